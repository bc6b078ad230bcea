#include "exchange/importreader.h"

#include "platform/cp1250.h"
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

namespace {

// What one read of the file brings in: large enough that reading costs little, small enough
// that the set needs no memory to speak of.
constexpr qint64 kWindowBytes = qint64(1) << 20;

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The file is no longer the one whose lines were found when it was opened.
QString changedText(const QString& fileName)
{
    return QStringLiteral("Az importálandó állomány (%1) a megnyitása óta megváltozott vagy "
                          "nem olvasható.")
        .arg(fileName);
}

} // namespace

ImpDSet::ImpDSet() = default;
ImpDSet::~ImpDSet() = default;

bool ImpDSet::open()
{
    close();
    auto file = std::make_unique<QFile>(m_fileName);
    if (m_fileName.isEmpty() || !file->exists()) {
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
    if (!file->open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Az állomány nem nyitható meg: %1\r%2")
                      .arg(m_fileName, fileErrorReason(*file));
        return false;
    }
    const QString tooLarge =
        QStringLiteral("Az állomány túl nagy az importáláshoz: %1").arg(m_fileName);
    if (file->size() > MaxFileSize) {
        m_error = tooLarge;
        return false;
    }
    // The lines, found a piece at a time up to the cap (the size the file system reports is
    // only a hint), as forEachLine() finds them in a whole text.
    std::vector<ImportSpan> lines;
    QByteArray piece(qsizetype(kWindowBytes), Qt::Uninitialized);
    qint64 pos = 0;
    qint64 lineStart = 0;
    bool afterCr = false;
    for (;;) {
        const qint64 n = file->read(piece.data(), piece.size());
        if (n < 0) {
            m_error = QStringLiteral("Az állomány nem olvasható: %1\r%2")
                          .arg(m_fileName, fileErrorReason(*file));
            return false;
        }
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = piece[qsizetype(i)];
            if (afterCr) {
                afterCr = false;
                if (c == '\n') { // CR LF is one line break
                    lineStart = pos + i + 1;
                    continue;
                }
            }
            if (isLineBreak(c)) {
                lines.push_back({qsizetype(lineStart), qsizetype(pos + i - lineStart)});
                lineStart = pos + i + 1;
                afterCr = c == '\r';
            }
        }
        pos += n;
        if (pos > MaxFileSize) {
            m_error = tooLarge;
            return false;
        }
    }
    if (lineStart < pos)
        lines.push_back({qsizetype(lineStart), qsizetype(pos - lineStart)});
    m_file = std::move(file);
    m_size = pos;
    m_lines = std::move(lines);
    m_error.clear();
    m_open = true;
    return true;
}

void ImpDSet::close()
{
    m_file.reset();
    m_size = 0;
    m_lines = {};
    m_window = QByteArray();
    m_windowStart = 0;
    m_readFailed = false;
    m_open = false;
}

QByteArrayView ImpDSet::lineBytes(int row) const
{
    const ImportSpan& line = m_lines[size_t(row)];
    // The line with the byte before it and the one after it, which are line breaks as long as
    // the file is the one that was opened.
    const qint64 from = qMax<qint64>(line.start - 1, 0);
    const qint64 to = qMin<qint64>(line.start + line.length + 1, m_size);
    if (m_readFailed)
        return {};
    if (from < m_windowStart || to > m_windowStart + m_window.size()) {
        const qint64 bytes = qMin(qMax(kWindowBytes, to - from), m_size - from);
        m_window.resize(qsizetype(bytes));
        m_windowStart = from;
        qint64 got = 0;
        if (m_file->size() == m_size && m_file->seek(from)) {
            while (got < bytes) {
                const qint64 n = m_file->read(m_window.data() + got, bytes - got);
                if (n <= 0)
                    break;
                got += n;
            }
        }
        if (got < bytes) {
            m_window.clear();
            m_readFailed = true;
            m_error = changedText(m_fileName);
            return {};
        }
    }
    const qsizetype at = qsizetype(line.start - m_windowStart);
    const char* w = m_window.constData();
    if ((line.start > 0 && !isLineBreak(w[at - 1])) ||
        (line.start + line.length < m_size && !isLineBreak(w[at + line.length]))) {
        m_readFailed = true;
        m_error = changedText(m_fileName);
        return {};
    }
    return QByteArrayView(w + at, line.length);
}

void ImpDSet::rawRecord(int row, RawRecord& values) const
{
    const QByteArrayView bytes = lineBytes(row);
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
