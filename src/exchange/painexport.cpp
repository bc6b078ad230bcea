#include "exchange/painexport.h"

#include "banking/account.h"
#include "platform/dates.h"
#include "store/dm.h"
#include "store/table.h"

#include <QHash>
#include <QRandomGenerator>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QString kNamespace = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03");
constexpr int kNameLength = 70;        // what netbanks take of a name
constexpr int kRemittanceLength = 140; // the schema's unstructured remittance
constexpr int kIdentifierLength = 35;  // the schema's identifiers

// A text as the schema takes it: control characters become blanks, blanks run together, at
// most length characters. Characters beyond the basic plane (no bank takes them) and
// non-characters drop out, so a cut never splits a character in two.
QString schemaText(const QString& text, int length)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSurrogate() || c.isNonCharacter())
            continue;
        clean += c.category() == QChar::Other_Control ? QLatin1Char(' ') : c;
    }
    return clean.simplified().left(length);
}

// The order's ID and document number, in the characters every bank accepts in a reference:
// accented letters lose their accents, other characters drop out.
QString endToEndId(const PainOrder& o)
{
    QString id = QString::number(o.ID);
    QString document;
    for (const QChar c : o.order.BizonylatSz.normalized(QString::NormalizationForm_D)) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            document += c;
    }
    if (!document.isEmpty())
        id += QLatin1Char('-') + document;
    return id.left(kIdentifierLength);
}

// A whole number of forints above zero, or 0 for anything else.
qint64 forints(const QString& amount)
{
    const QString digits = amount.trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    return digits.toLongLong();
}

// "+02:00" for a moment two hours ahead of UTC.
QString utcOffset(const QDateTime& moment)
{
    const int minutes = moment.offsetFromUtc() / 60;
    const int away = qAbs(minutes);
    return QString::asprintf("%c%02d:%02d", minutes < 0 ? '-' : '+', away / 60, away % 60);
}

QString messageId(const QDateTime& created)
{
    // The second alone does not tell two files apart; the bank refuses a repeated ID.
    return QStringLiteral("ZB") + created.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
}

struct Transfer {
    const PainOrder* source;
    QString payerIban;
    QString payeeIban;
    qint64 amount;
    QDate date;
};

struct Block {
    QString payerIban;
    QDate date;
    QList<const Transfer*> transfers;
    qint64 sum = 0;
};

// A text on one line: control characters (line breaks, tabs) become blanks, blanks run together.
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return line.simplified();
}

// An account as the list shows it: in groups of eight when it is a number, else as stored.
QString accountShown(const QString& account)
{
    const QString digits = accountDigits(account);
    return digits.isEmpty() ? oneLine(account) : accountDisplay(digits);
}

// Why an account cannot go into the file, or empty when it can.
QString accountFault(const QString& account, const QString& whose)
{
    const QString digits = accountDigits(account);
    if (!isAccountLength(digits.size())) // empty when not all digits
        return QStringLiteral("Kimaradt: %1 számlaszáma nem 16 vagy 24 számjegyű").arg(whose);
    if (!accountCheckDigitsValid(digits))
        return QStringLiteral("Kimaradt: %1 számlaszámában hibás az ellenőrző számjegy").arg(whose);
    return {};
}

void writeName(QXmlStreamWriter& xml, const QString& element, const QString& name)
{
    const QString text = schemaText(name, kNameLength);
    xml.writeStartElement(element);
    if (!text.isEmpty()) // an empty name is no name to the schema
        xml.writeTextElement(QStringLiteral("Nm"), text);
    xml.writeEndElement();
}

void writeIban(QXmlStreamWriter& xml, const QString& element, const QString& iban)
{
    xml.writeStartElement(element);
    xml.writeStartElement(QStringLiteral("Id"));
    xml.writeTextElement(QStringLiteral("IBAN"), iban);
    xml.writeEndElement();
    xml.writeEndElement();
}

QString isoDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

std::vector<PainOrder> painOrders(MemTable& orders, bool everyOrder)
{
    std::vector<PainOrder> out;
    if (!orders.isOpen())
        return out;
    const QString filter = orders.filter();
    const bool filtered = orders.isFiltered();
    if (everyOrder)
        orders.setFiltered(false);
    else if (!orders.setFilter(QStringLiteral("(NyomtPld=0)")) || !orders.setFiltered(true))
        return out;
    const int count = orders.recordCount();
    out.reserve(size_t(qMax(0, count)));
    for (int r = 1; r <= count && orders.setRecNo(r); ++r) {
        PainOrder o;
        o.ID = orders.asInteger(QStringLiteral("ID"));
        loadOrderRow(orders, o.order);
        out.push_back(std::move(o));
    }
    orders.setFilter(filter);
    orders.setFiltered(filtered);
    return out;
}

QDate painExecutionDate(const TOrderRecord& order, const QDateTime& created)
{
    const QDate value = QDate::fromString(order.ErtekNap.trimmed(), Dates::format());
    // A day gone by is no date a bank executes on: it would refuse the order or the file.
    return value.isValid() && value >= created.date() ? value : created.date().addDays(1);
}

PainDocument painDocument(const std::vector<PainOrder>& orders, const QDateTime& created)
{
    PainDocument doc;
    std::vector<Transfer> transfers;
    transfers.reserve(orders.size());
    const auto note = [&doc](const TOrderRecord& o, const QString& account, const QString& reason,
                             bool leftOut) {
        doc.notes.append({o, account, reason, leftOut});
    };
    for (const PainOrder& o : orders) {
        const TOrderRecord& r = o.order;
        const QString payerFault = accountFault(r.Atut_SzlaSz, QStringLiteral("a fizető fél"));
        const QString payeeFault =
            accountFault(r.Jogos_SzlaSz, QStringLiteral("a kedvezményezett"));
        const qint64 amount = forints(r.OSSZEG);
        if (!payerFault.isEmpty()) {
            note(r, r.Atut_SzlaSz, payerFault, true);
            continue;
        }
        if (!payeeFault.isEmpty()) {
            note(r, r.Jogos_SzlaSz, payeeFault, true);
            continue;
        }
        if (amount <= 0) {
            note(r, r.Jogos_SzlaSz,
                 QStringLiteral("Kimaradt: az összeg nem nullánál nagyobb egész szám"), true);
            continue;
        }
        const QDate date = painExecutionDate(r, created);
        const QString value = r.ErtekNap.trimmed();
        const QDate own = QDate::fromString(value, Dates::format());
        // An empty value date means "the next day" by the form's own rule; any other date that
        // is not kept is named, so that the user sees which orders move.
        if (!value.isEmpty() && own != date)
            note(r, r.Jogos_SzlaSz,
                 QStringLiteral("Teljesítési nap: %1 (az értéknap %2)")
                     .arg(Dates::toText(date), own.isValid() ? QStringLiteral("elmúlt")
                                                             : QStringLiteral("nem valódi dátum")),
                 false);
        transfers.push_back({&o, accountIban(accountDigits(r.Atut_SzlaSz)),
                             accountIban(accountDigits(r.Jogos_SzlaSz)), amount, date});
    }
    if (transfers.empty())
        return doc;

    // Blocks in the order their first transfer comes.
    std::vector<Block> blocks;
    QHash<QString, size_t> blockOf;
    qint64 total = 0;
    for (const Transfer& t : transfers) {
        const QString key = t.payerIban + QLatin1Char(' ') + isoDate(t.date);
        auto found = blockOf.constFind(key);
        if (found == blockOf.cend()) {
            found = blockOf.insert(key, blocks.size());
            blocks.push_back({t.payerIban, t.date, {}, 0});
        }
        Block& b = blocks[*found];
        b.transfers.append(&t);
        b.sum += t.amount;
        total += t.amount;
    }

    // No indentation: the bank's program reads the file, not a person, and with 100,000
    // transfers half of an indented file would be blanks that cost writing, sending and the
    // schema check.
    QXmlStreamWriter xml(&doc.xml);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kNamespace);
    xml.writeStartElement(kNamespace, QStringLiteral("Document"));
    xml.writeStartElement(QStringLiteral("CstmrCdtTrfInitn"));

    const QString msgId = messageId(created);
    xml.writeStartElement(QStringLiteral("GrpHdr"));
    xml.writeTextElement(QStringLiteral("MsgId"), msgId);
    xml.writeTextElement(QStringLiteral("CreDtTm"),
                         created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                             utcOffset(created));
    xml.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(transfers.size()));
    xml.writeTextElement(QStringLiteral("CtrlSum"), QString::number(total));
    writeName(xml, QStringLiteral("InitgPty"), transfers.front().source->order.Atut_Nev);
    xml.writeEndElement();

    int number = 0;
    for (const Block& b : blocks) {
        xml.writeStartElement(QStringLiteral("PmtInf"));
        xml.writeTextElement(QStringLiteral("PmtInfId"),
                             msgId + QLatin1Char('-') + QString::number(++number));
        xml.writeTextElement(QStringLiteral("PmtMtd"), QStringLiteral("TRF"));
        xml.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(b.transfers.size()));
        xml.writeTextElement(QStringLiteral("CtrlSum"), QString::number(b.sum));
        xml.writeTextElement(QStringLiteral("ReqdExctnDt"), isoDate(b.date));
        writeName(xml, QStringLiteral("Dbtr"), b.transfers.front()->source->order.Atut_Nev);
        writeIban(xml, QStringLiteral("DbtrAcct"), b.payerIban);
        xml.writeStartElement(QStringLiteral("DbtrAgt"));
        xml.writeStartElement(QStringLiteral("FinInstnId"));
        xml.writeStartElement(QStringLiteral("Othr"));
        xml.writeTextElement(QStringLiteral("Id"), QStringLiteral("NOTPROVIDED"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        for (const Transfer* t : b.transfers) {
            const TOrderRecord& o = t->source->order;
            xml.writeStartElement(QStringLiteral("CdtTrfTxInf"));
            xml.writeStartElement(QStringLiteral("PmtId"));
            xml.writeTextElement(QStringLiteral("EndToEndId"), endToEndId(*t->source));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("Amt"));
            xml.writeStartElement(QStringLiteral("InstdAmt"));
            xml.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("HUF"));
            xml.writeCharacters(QString::number(t->amount));
            xml.writeEndElement();
            xml.writeEndElement();
            writeName(xml, QStringLiteral("Cdtr"), o.Jogos_nev);
            writeIban(xml, QStringLiteral("CdtrAcct"), t->payeeIban);
            const QString remittance =
                schemaText(o.Kozlemeny + QLatin1Char(' ') + o.Kozl2, kRemittanceLength);
            if (!remittance.isEmpty()) {
                xml.writeStartElement(QStringLiteral("RmtInf"));
                xml.writeTextElement(QStringLiteral("Ustrd"), remittance);
                xml.writeEndElement();
            }
            xml.writeEndElement();
            doc.written.append(t->source->ID);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return doc;
}

QString painNotesSummary(const QList<PainNote>& notes)
{
    const auto left =
        std::count_if(notes.cbegin(), notes.cend(), [](const PainNote& n) { return n.leftOut; });
    const auto moved = notes.size() - left;
    QStringList told;
    if (left > 0)
        told.append(QStringLiteral("%1 megbízás nem került az állományba, ezek a gyűjtőben "
                                   "maradnak.")
                        .arg(left));
    if (moved > 0)
        told.append(QStringLiteral("%1 megbízás értéknapja elmúlt vagy nem valódi dátum, ezek "
                                   "teljesítési napja az állomány készítését követő nap.")
                        .arg(moved));
    return told.join(QLatin1Char(' '));
}

QStringList painNoteHeadings()
{
    return {QStringLiteral("Bizonylatszám"),
            QStringLiteral("Fizető fél"),
            QStringLiteral("Kedvezményezett"),
            QStringLiteral("Számlaszám"),
            QStringLiteral("Összeg (Ft)"),
            QStringLiteral("Értéknap"),
            QStringLiteral("Ok")};
}

QStringList painNoteRow(const PainNote& note)
{
    const TOrderRecord& o = note.order;
    const QString document = oneLine(o.BizonylatSz);
    return {document.isEmpty() ? QStringLiteral("(nincs)") : document,
            oneLine(o.Atut_Nev),
            oneLine(o.Jogos_nev),
            accountShown(note.account),
            oneLine(o.OSSZEG),
            oneLine(o.ErtekNap),
            note.reason};
}
