#include "exchange/import.h"

#include "platform/cp1250.h"
#include "store/dm.h"

#include <QDate>
#include <QHash>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// NyomtUtolso of an imported order: 1899-01-01 as a day count from 1899-12-30.
const double kNeverPrinted = double(QDate(1899, 12, 30).daysTo(QDate(1899, 1, 1)));

const char* const kTransferFields[] = {"MegbizKelt",  "Atut_Bankja",  "Atut_Nev",  "Atut_SzlaSz",
                                       "Jogos_nev",   "Jogos_SzlaSz", "OSSZEG",    "ErtekNap",
                                       "BizonylatSz", "KozlHIVSZ",    "Kozlemeny", "Kozl2",
                                       "AtutOrszK",   "JogosOrszK",   "JogcKod"};
constexpr int kKozlHivszColumn = 9;

const char* const kPartyFields[] = {"Nev", "SzlaSzam", "Bankja", "Adoszam", "SzemSzam"};

// The columns that make two records of a packet type the same: for transfers the payer's name
// and account, the beneficiary's name and account, the amount, the value date, the document
// number and both remittance lines; for parties the name and the account.
constexpr int kTransferKey[] = {2, 3, 4, 5, 6, 7, 8, 10, 11};
constexpr int kPartyKey[] = {0, 1};

int fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return -1;
}

// The fields each column and default of a packet type goes to, looked up once per import.
struct Targets {
    QList<int> columns;              // field of each column; -1: not stored as text (KozlHIVSZ)
    QList<MemTable::RowValue> fixed; // defaults every row gets
    int kozlHivsz = -1;
    QString missing; // the name of a field the table lacks
};

Targets targets(const MemTable& table, ImportPacket packet, bool printed)
{
    Targets t;
    auto index = [&](const char* name) {
        const int f = table.fieldIndex(QLatin1String(name));
        if (f < 0 && t.missing.isEmpty())
            t.missing = QLatin1String(name);
        return f;
    };
    if (packet == ImportPacket::Transfers) {
        for (int c = 0; c < int(std::size(kTransferFields)); ++c)
            t.columns.append(c == kKozlHivszColumn ? -1 : index(kTransferFields[c]));
        t.kozlHivsz = index("KozlHIVSZ");
        t.fixed = {{index("NyomtPld"), QVariant(printed ? 1 : 0)},
                   {index("NyomtUtolso"), QVariant(kNeverPrinted)},
                   {index("AtutTipus"), QVariant(4)}};
    } else {
        const qsizetype columns = importColumns(packet).size(); // the beneficiary packet: 2
        for (qsizetype c = 0; c < columns; ++c)
            t.columns.append(index(kPartyFields[c]));
        t.fixed = {{index("RecTipus"), QVariant(packet == ImportPacket::Payers ? 1 : 2)}};
    }
    return t;
}

// Appends one line of the set as a new row: its texts decoded straight into the table.
bool appendLine(MemTable& table, const Targets& t, const ImpDSet::RawRecord& line,
                const QVariant& kozlHivsz, QByteArray& scratch)
{
    qsizetype bytes = 0;
    for (QByteArrayView v : line)
        bytes += v.size();
    if (scratch.size() < 3 * bytes)
        scratch.resize(3 * bytes);
    QVarLengthArray<MemTable::RowText, 16> texts;
    char* out = scratch.data();
    for (int c = 0; c < int(t.columns.size()); ++c) {
        if (t.columns[c] < 0)
            continue;
        const qsizetype n = windows1250ToUtf8(line[c], out);
        texts.append({t.columns[c], QByteArrayView(out, n)});
        out += n;
    }
    QVarLengthArray<MemTable::RowValue, 4> values(t.fixed.begin(), t.fixed.end());
    if (t.kozlHivsz >= 0)
        values.append({t.kozlHivsz, kozlHivsz});
    return table.appendRow(texts, values);
}

// The comparison key of a record: each key field's UTF-8 text after its length, so that no two
// different records give the same bytes. Blanks at either end are left out, as the import
// leaves them out of a value: a text cut to its field may end in a blank once stored (an
// exported "Kovács és Társa " comes back as "Kovács és Társa") and is still the same text.
void addKeyText(QByteArray& key, QByteArrayView text)
{
    while (!text.isEmpty() && quint8(text.front()) <= 32)
        text = text.sliced(1);
    while (!text.isEmpty() && quint8(text.back()) <= 32)
        text.chop(1);
    const auto n = quint32(text.size());
    char length[sizeof n];
    std::memcpy(length, &n, sizeof n);
    key.append(length, sizeof n);
    key.append(text.data(), text.size());
}

// Records by the hash of their key, in one open-addressed array sized once: a record is held as
// its hash and a reference (a stored row or a line of the file) whose key is built again only
// when a hash matches, so that nothing is copied or allocated per record.
class KeyIndex {
public:
    explicit KeyIndex(qsizetype records)
    {
        size_t size = 16;
        while (size < size_t(records) * 2)
            size *= 2;
        m_slots.resize(size);
        m_mask = size - 1;
    }
    // The first reference held under an equal key, or -1 when none: same(ref) tells whether the
    // record of ref has the key whose hash is hash. Without one the key is held under ref.
    template <typename Same> qint64 findOrInsert(size_t hash, qint64 ref, Same same)
    {
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.ref < 0) {
                slot = {hash, ref};
                return -1;
            }
            if (slot.hash == hash && same(slot.ref))
                return slot.ref;
        }
    }

private:
    struct Slot {
        size_t hash = 0;
        qint64 ref = -1;
    };
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace

ImportDuplicates findImportDuplicates(const TDM& dm, const ImpDSet& set, ImportPacket packet)
{
    ImportDuplicates found;
    if (!set.isOpen() || set.columns() != importColumns(packet))
        return found;
    found.m_marks.assign(size_t(set.recordCount()), ImportDuplicates::kNew);
    const bool orders = packet == ImportPacket::Transfers;
    const MemTable& table = orders ? dm.MTable : dm.Felek_MTable;
    const Targets t = targets(table, packet, false);
    if (!t.missing.isEmpty() || !table.isOpen())
        return found; // the import itself says what is wrong
    const std::span<const int> keyColumns =
        orders ? std::span<const int>(kTransferKey) : std::span<const int>(kPartyKey);
    const int recTipus = table.fieldIndex(QStringLiteral("RecTipus"));
    const int kind = packet == ImportPacket::Payers ? 1 : 2;

    // A reference below the number of stored rows is a stored row, above it a line of the file.
    const int rows = table.totalRowCount();
    auto storedKey = [&](int row, QByteArray& key) {
        key.clear();
        for (int c : keyColumns)
            addKeyText(key, table.textAtPosition(row, t.columns[c]));
    };
    // Each line decoded and cut to its field exactly as appendLine() and the table store it.
    ImpDSet::RawRecord line;
    QByteArray scratch;
    auto lineKey = [&](int r, QByteArray& key) {
        set.rawRecord(r, line);
        key.clear();
        for (int c : keyColumns) {
            if (scratch.size() < 3 * line[c].size())
                scratch.resize(3 * line[c].size());
            const qsizetype n = windows1250ToUtf8(line[c], scratch.data());
            const QByteArrayView text(scratch.constData(), n);
            addKeyText(key, text.first(table.field(t.columns[c]).cutUtf8(text)));
        }
    };

    KeyIndex index(qsizetype(rows) + set.recordCount());
    QByteArray key;
    QByteArray other;
    auto same = [&](qint64 ref) {
        if (ref < rows)
            storedKey(int(ref), other);
        else
            lineKey(int(ref - rows), other);
        return other == key;
    };
    for (int r = 0; r < rows; ++r) {
        if (!orders && table.valueAtPosition(r, recTipus).toInt() != kind)
            continue;
        storedKey(r, key);
        index.findOrInsert(qHash(QByteArrayView(key)), r, same);
    }
    for (int r = 0; r < set.recordCount(); ++r) {
        lineKey(r, key);
        const qint64 ref = index.findOrInsert(qHash(QByteArrayView(key)), qint64(rows) + r, same);
        if (ref < 0)
            continue;
        found.m_marks[size_t(r)] = ref < rows ? ImportDuplicates::kStored : int(ref - rows);
        ++found.m_count;
    }
    return found;
}

QString importNotSavedText(const QString& reason)
{
    return QStringLiteral("Az importálás nem történt meg: egyetlen sor sem került be az "
                          "adatbázisba, az adatok változatlanok.\rOka: %1\rA hiba elhárítása "
                          "után az állomány újra importálható.")
        .arg(reason);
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
                  QString* errorText, const ImportDuplicates* skip)
{
    auto skipped = [skip](int r) { return skip && skip->isDuplicate(r); };
    if (!set.isOpen() || set.columns() != importColumns(packet))
        return fail(errorText, importNotReadableText());

    // Every KozlHIVSZ value is checked before the first row is appended.
    // One byte a line (a QVariant would take 32): -1 null, 0 false, 1 true.
    ImpDSet::RawRecord line;
    std::vector<qint8> kozlHivsz(size_t(set.recordCount()), -1);
    if (packet == ImportPacket::Transfers) {
        for (int r = 0; r < set.recordCount(); ++r) {
            if (skipped(r))
                continue;
            set.rawRecord(r, line);
            bool ok = false;
            const QString value = decodeWindows1250(line[kKozlHivszColumn]);
            const QVariant b = importBoolean(value, &ok);
            kozlHivsz[size_t(r)] = b.isValid() ? qint8(b.toBool()) : qint8(-1);
            if (!ok)
                return fail(errorText,
                            QStringLiteral("A(z) \"%1\" nem érvényes logikai érték a KozlHIVSZ "
                                           "mező számára (%2. sor).")
                                .arg(value)
                                .arg(r + 1));
        }
        if (set.readFailed())
            return fail(errorText, importNotSavedText(set.errorString()));
    }

    const bool orders = packet == ImportPacket::Transfers;
    MemTable& table = orders ? dm.MTable : dm.Felek_MTable;
    const Targets t = targets(table, packet, printed);
    if (!t.missing.isEmpty())
        return fail(errorText, QStringLiteral("Field '%1' not found").arg(t.missing));
    // A row the table refuses or a failed save takes back every row of this import: the
    // table stays as its file holds it, and the same file imported again is imported once.
    int appended = 0;
    auto appendAll = [&](MemTable& target) {
        appended = 0;
        target.reserve(set.recordCount(), set.textSize());
        QByteArray scratch;
        for (int r = 0; r < set.recordCount(); ++r) {
            if (skipped(r))
                continue;
            set.rawRecord(r, line);
            if (set.readFailed())
                return false;
            const qint8 b = kozlHivsz[size_t(r)];
            if (!appendLine(target, t, line, b < 0 ? QVariant() : QVariant(b != 0), scratch))
                return false;
            ++appended;
        }
        return true;
    };
    if (!(orders ? dm.AppendToOrderTable(appendAll) : dm.AppendToPartyTable(appendAll)))
        return fail(errorText,
                    importNotSavedText(set.readFailed() ? set.errorString() : dm.errorString()));
    return appended;
}
