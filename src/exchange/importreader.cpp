#include "exchange/importreader.h"

#include "platform/cp1250.h"
#include "platform/largepages.h"
#include "platform/regularfile.h"
#include "platform/systemreason.h"

#include <QFile>
#include <QVarLengthArray>

namespace {

constexpr char16_t kTab = u'\t';
constexpr char16_t kQuote = u'"';

// The cutting needs only TAB, quote, CR, LF and blanks, which are the same single byte in
// Windows-1250: a file is cut on its bytes, and only the values are decoded.
char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}
char16_t unitAt(QByteArrayView text, qsizetype i)
{
    return static_cast<unsigned char>(text[i]);
}

bool isSkipped(char16_t c)
{
    return c >= 1 && c <= 32;
}

} // namespace

QString importPacketText(ImportPacket packet)
{
    switch (packet) {
    case ImportPacket::Transfers:
        return QStringLiteral("Banki átutalási (megbízási) adatok importálása");
    case ImportPacket::Payers:
        return QStringLiteral("Fizető felek adatainak importálása");
    case ImportPacket::Beneficiaries:
        return QStringLiteral("Kedvezményezettek adatainak importálása");
    }
    return {};
}

QStringList importColumns(ImportPacket packet)
{
    switch (packet) {
    case ImportPacket::Transfers:
        return {QStringLiteral("Megbízás kelte"),
                QStringLiteral("Átutaló bankja"),
                QStringLiteral("Átutaló név"),
                QStringLiteral("Átutaló Számla"),
                QStringLiteral("Jogosult név"),
                QStringLiteral("Jogosult Számla"),
                QStringLiteral("ÖSSZEG"),
                QStringLiteral("Értéknap"),
                QStringLiteral("Bizonylatszám"),
                QStringLiteral("KozlHIVSZ"),
                QStringLiteral("Közlemény1"),
                QStringLiteral("Közlemény2"),
                QStringLiteral("Atutaló országkód"),
                QStringLiteral("Jogosult országkód"),
                QStringLiteral("Jogcímkód")};
    case ImportPacket::Payers:
        return {QStringLiteral("Fizető fél név (1)"), QStringLiteral("Számlaszám (2)"),
                QStringLiteral("Bankja (3)"), QStringLiteral("Adószáma (4)"),
                QStringLiteral("Szem.Szám (5)")};
    case ImportPacket::Beneficiaries:
        return {QStringLiteral("Kedvezményezett név (1)"), QStringLiteral("Számlaszáma (2)")};
    }
    return {};
}

namespace {

// Appends the places of the line's `columns` values in text to spans (see splitImportLine).
template <typename Text, typename Spans>
void cutLine(Text text, qsizetype pos, qsizetype n, int columns, Spans& spans)
{
    auto add = [&](qsizetype start, qsizetype end) {
        while (end > start && unitAt(text, end - 1) <= 32)
            --end;
        spans.push_back({start, end - start});
    };
    for (int c = 0; c < columns; ++c) {
        while (pos < n && isSkipped(unitAt(text, pos)))
            ++pos;
        if (pos >= n) {
            spans.push_back({n, 0});
            continue;
        }
        if (unitAt(text, pos) == kQuote) {
            qsizetype close = pos + 1;
            while (close < n && !(unitAt(text, close) == kQuote &&
                                  (close + 1 == n || unitAt(text, close + 1) == kTab)))
                ++close;
            if (close >= n) { // no closing quote: the rest of the line, opening quote and all
                add(pos, n);
                pos = n;
                continue;
            }
            add(pos + 1, close);
            pos = close + 1;
        } else {
            const qsizetype start = pos;
            while (pos < n && unitAt(text, pos) != kTab)
                ++pos;
            add(start, pos);
        }
        // Whatever follows a closing quote up to the TAB is ignored; the TAB is consumed.
        while (pos < n && unitAt(text, pos) != kTab)
            ++pos;
        if (pos < n)
            ++pos;
    }
}

// Calls line(start, end) for every line of text, the line break left out.
template <typename Text, typename Line> void forEachLine(Text text, Line line)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && unitAt(text, end) != u'\r' && unitAt(text, end) != u'\n')
            ++end;
        line(start, end);
        if (end < n && unitAt(text, end) == u'\r' && end + 1 < n && unitAt(text, end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
}

} // namespace

QStringList splitImportLine(QStringView line, int columns)
{
    std::vector<ImportSpan> spans;
    cutLine(line, 0, line.size(), columns, spans);
    QStringList values;
    for (const ImportSpan& s : spans)
        values.append(line.sliced(s.start, s.length).toString());
    return values;
}

QList<QStringList> parseImportText(QStringView text, int columns)
{
    QList<QStringList> rows;
    forEachLine(text, [&](qsizetype start, qsizetype end) {
        rows.append(splitImportLine(text.sliced(start, end - start), columns));
    });
    return rows;
}

QString importNotReadableText()
{
    return QStringLiteral("Hiba az importáláskor. Az importálni kívánt állomány nem megnyitható, "
                          "vagy nem olvasható.");
}

bool ImpDSet::open()
{
    close();
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.exists()) {
        m_error = QStringLiteral("Az állomány nem található: %1").arg(m_fileName);
        return false;
    }
    // A pipe or a device would keep the reader waiting for ever, a folder holds no lines.
    if (!isRegularFile(m_fileName)) {
        m_error = importNotReadableText() +
                  QStringLiteral("\r%1\rEz nem közönséges állomány (hanem például mappa, "
                                 "csővezeték vagy eszköz).")
                      .arg(m_fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Az állomány nem nyitható meg: %1\r%2")
                      .arg(m_fileName, fileErrorReason(file));
        return false;
    }
    if (file.size() > MaxFileSize) {
        m_error = QStringLiteral("Az állomány túl nagy az importáláshoz: %1").arg(m_fileName);
        return false;
    }
    // Read in pieces up to the cap: the size the file system reports is only a hint.
    QByteArray bytes;
    qsizetype got = 0;
    for (;;) {
        if (bytes.size() - got < (1 << 16)) {
            bytes.resize(qMax(got + (1 << 20), qsizetype(file.size()) + 1));
            adviseLargePages(bytes.data(), size_t(bytes.size()));
        }
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            m_error = QStringLiteral("Az állomány nem olvasható: %1\r%2")
                          .arg(m_fileName, fileErrorReason(file));
            return false;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
        if (got > MaxFileSize) {
            m_error = QStringLiteral("Az állomány túl nagy az importáláshoz: %1").arg(m_fileName);
            return false;
        }
    }
    bytes.truncate(got);
    m_bytes = std::move(bytes);
    forEachLine(QByteArrayView(m_bytes), [this](qsizetype start, qsizetype end) {
        m_lines.push_back({start, end - start});
    });
    m_error.clear();
    m_open = true;
    return true;
}

void ImpDSet::close()
{
    m_bytes.clear();
    m_lines = {};
    m_open = false;
}

void ImpDSet::rawRecord(int row, RawRecord& values) const
{
    const ImportSpan& line = m_lines[size_t(row)];
    const QByteArrayView bytes = QByteArrayView(m_bytes).sliced(line.start, line.length);
    QVarLengthArray<ImportSpan, 16> spans;
    cutLine(bytes, 0, bytes.size(), int(m_columns.size()), spans);
    values.clear();
    for (const ImportSpan& s : spans)
        values.append(bytes.sliced(s.start, s.length));
}

QString ImpDSet::value(int row, int column) const
{
    RawRecord values;
    rawRecord(row, values);
    return decodeWindows1250(values[column]);
}

QStringList ImpDSet::record(int row) const
{
    RawRecord values;
    rawRecord(row, values);
    QStringList texts;
    for (QByteArrayView v : values)
        texts.append(decodeWindows1250(v));
    return texts;
}
