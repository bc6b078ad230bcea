#include "exchange/import.h"

#include "store/dm.h"

#include <QDate>
#include <QVariant>

namespace {

// NyomtUtolso of an imported order: 1899-01-01 as a day count from 1899-12-30.
const double kNeverPrinted = double(QDate(1899, 12, 30).daysTo(QDate(1899, 1, 1)));

const char* const kTransferFields[] = {"MegbizKelt",  "Atut_Bankja",  "Atut_Nev",  "Atut_SzlaSz",
                                       "Jogos_nev",   "Jogos_SzlaSz", "OSSZEG",    "ErtekNap",
                                       "BizonylatSz", "KozlHIVSZ",    "Kozlemeny", "Kozl2",
                                       "AtutOrszK",   "JogosOrszK",   "JogcKod"};
constexpr int kKozlHivszColumn = 9;

const char* const kPartyFields[] = {"Nev", "SzlaSzam", "Bankja", "Adoszam", "SzemSzam"};

int fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return -1;
}

// Fills the row being appended from one line of the set.
bool fillRow(MemTable& table, const QStringList& values, ImportPacket packet, bool printed,
             const QVariant& kozlHivsz)
{
    bool ok = true;
    if (packet == ImportPacket::Transfers) {
        for (int c = 0; c < int(std::size(kTransferFields)); ++c) {
            if (c == kKozlHivszColumn)
                continue;
            ok = ok && table.setText(QLatin1String(kTransferFields[c]), values.at(c));
        }
        ok = ok && table.setValue(QStringLiteral("KozlHIVSZ"), kozlHivsz);
        ok = ok && table.setInteger(QStringLiteral("NyomtPld"), printed ? 1 : 0);
        ok = ok && table.setDateTime(QStringLiteral("NyomtUtolso"), kNeverPrinted);
        ok = ok && table.setInteger(QStringLiteral("AtutTipus"), 4);
    } else {
        for (int c = 0; c < int(values.size()); ++c)
            ok = ok && table.setText(QLatin1String(kPartyFields[c]), values.at(c));
        ok = ok &&
             table.setInteger(QStringLiteral("RecTipus"), packet == ImportPacket::Payers ? 1 : 2);
    }
    return ok;
}

// Takes back the rows appended so far, so that a refused row leaves the table as it was.
void removeRows(MemTable& table, const QList<QVariant>& ids)
{
    for (const QVariant& id : ids) {
        if (table.locate(QStringLiteral("ID"), id))
            table.deleteRecord();
    }
}

} // namespace

QString importNotReadableText()
{
    return QStringLiteral("Hiba az importáláskor. Az importálni kívánt állomány nem megnyitható, "
                          "vagy nem olvasható.");
}

QVariant importBoolean(const QString& value, bool* ok)
{
    *ok = true;
    if (value.isEmpty())
        return {};
    if (QStringLiteral("False").startsWith(value, Qt::CaseInsensitive))
        return false;
    if (QStringLiteral("True").startsWith(value, Qt::CaseInsensitive))
        return true;
    *ok = false;
    return {};
}

int importRecords(TDM& dm, const ImpDSet& set, ImportPacket packet, bool printed,
                  QString* errorText)
{
    if (!set.isOpen() || set.columns() != importColumns(packet))
        return fail(errorText, importNotReadableText());

    // Every KozlHIVSZ value is checked before the first row is appended.
    QList<QVariant> kozlHivsz(set.recordCount());
    if (packet == ImportPacket::Transfers) {
        for (int r = 0; r < set.recordCount(); ++r) {
            bool ok = false;
            const QString value = set.value(r, kKozlHivszColumn);
            kozlHivsz[r] = importBoolean(value, &ok);
            if (!ok)
                return fail(errorText,
                            QStringLiteral("A(z) \"%1\" nem érvényes logikai érték a KozlHIVSZ "
                                           "mező számára (%2. sor).")
                                .arg(value)
                                .arg(r + 1));
        }
    }

    const bool orders = packet == ImportPacket::Transfers;
    MemTable& table = orders ? dm.MTable : dm.Felek_MTable;
    QList<QVariant> appended;
    for (int r = 0; r < set.recordCount(); ++r) {
        if (!table.append() || !fillRow(table, set.record(r), packet, printed, kozlHivsz[r]) ||
            !table.post()) {
            const QString reason = table.errorString();
            table.cancel();
            removeRows(table, appended);
            return fail(errorText, reason);
        }
        appended.append(QVariant(int(table.autoIncHighWater())));
    }
    if (!(orders ? dm.SaveOrderTable() : dm.SavePartyTable()))
        return fail(errorText, dm.errorString());
    return set.recordCount();
}
