#include "exchange/importreader.h"

#include "platform/cp1250.h"

#include <QFile>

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
template <typename Text>
void cutLine(Text text, qsizetype pos, qsizetype n, int columns, std::vector<ImportSpan>& spans)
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

// Cuts every line of text; returns the number of lines.
template <typename Text> qsizetype cutText(Text text, int columns, std::vector<ImportSpan>& spans)
{
    qsizetype lines = 0;
    const qsizetype n = text.size();
    // One pass to count the lines spares growing the places again and again.
    qsizetype lineFeeds = 0;
    for (qsizetype i = 0; i < n; ++i)
        lineFeeds += unitAt(text, i) == u'\n' ? 1 : 0;
    spans.reserve(spans.size() + size_t(lineFeeds + 1) * size_t(columns));
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && unitAt(text, end) != u'\r' && unitAt(text, end) != u'\n')
            ++end;
        cutLine(text, start, end, columns, spans);
        ++lines;
        if (end < n && unitAt(text, end) == u'\r' && end + 1 < n && unitAt(text, end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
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
    std::vector<ImportSpan> spans;
    const qsizetype lines = cutText(text, columns, spans);
    QList<QStringList> rows;
    for (qsizetype r = 0; r < lines; ++r) {
        QStringList values;
        for (int c = 0; c < columns; ++c) {
            const ImportSpan& s = spans[size_t(r * columns + c)];
            values.append(text.sliced(s.start, s.length).toString());
        }
        rows.append(values);
    }
    return rows;
}

bool ImpDSet::open()
{
    close();
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.exists()) {
        m_error = QStringLiteral("Az állomány nem található: %1").arg(m_fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Az állomány nem nyitható meg: %1\r%2")
                      .arg(m_fileName, file.errorString());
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
        if (bytes.size() - got < (1 << 16))
            bytes.resize(qMax(got + (1 << 20), qsizetype(file.size()) + 1));
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            m_error = QStringLiteral("Az állomány nem olvasható: %1\r%2")
                          .arg(m_fileName, file.errorString());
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
    m_rowCount = int(cutText(QByteArrayView(m_bytes), int(m_columns.size()), m_spans));
    m_error.clear();
    m_open = true;
    return true;
}

void ImpDSet::close()
{
    m_bytes.clear();
    m_spans.clear();
    m_rowCount = 0;
    m_open = false;
}

QString ImpDSet::value(int row, int column) const
{
    const ImportSpan& s = m_spans[size_t(row) * size_t(m_columns.size()) + size_t(column)];
    return decodeWindows1250(QByteArrayView(m_bytes).sliced(s.start, s.length));
}

QStringList ImpDSet::record(int row) const
{
    QStringList values;
    for (int c = 0; c < int(m_columns.size()); ++c)
        values.append(value(row, c));
    return values;
}
