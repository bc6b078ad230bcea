#include "exchange/importreader.h"

#include "platform/cp1250.h"

#include <QFile>

namespace {

constexpr QChar kTab = QLatin1Char('\t');
constexpr QChar kQuote = QLatin1Char('"');

bool isSkipped(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QString trimmedRight(QStringView value)
{
    qsizetype end = value.size();
    while (end > 0 && value[end - 1].unicode() <= 32)
        --end;
    return value.first(end).toString();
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

QStringList splitImportLine(QStringView line, int columns)
{
    QStringList values;
    values.reserve(columns);
    const qsizetype n = line.size();
    qsizetype pos = 0;
    for (int c = 0; c < columns; ++c) {
        while (pos < n && isSkipped(line[pos]))
            ++pos;
        if (pos >= n) {
            values.append(QString());
            continue;
        }
        if (line[pos] == kQuote) {
            qsizetype close = pos + 1;
            while (close < n &&
                   !(line[close] == kQuote && (close + 1 == n || line[close + 1] == kTab)))
                ++close;
            if (close >= n) { // no closing quote: the rest of the line, opening quote and all
                values.append(trimmedRight(line.sliced(pos)));
                pos = n;
                continue;
            }
            values.append(trimmedRight(line.sliced(pos + 1, close - pos - 1)));
            pos = close + 1;
        } else {
            const qsizetype start = pos;
            while (pos < n && line[pos] != kTab)
                ++pos;
            values.append(trimmedRight(line.sliced(start, pos - start)));
        }
        // Whatever follows a closing quote up to the TAB is ignored; the TAB is consumed.
        while (pos < n && line[pos] != kTab)
            ++pos;
        if (pos < n)
            ++pos;
    }
    return values;
}

QList<QStringList> parseImportText(QStringView text, int columns)
{
    QList<QStringList> rows;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        rows.append(splitImportLine(text.sliced(start, end - start), columns));
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n &&
            text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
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
    bytes.reserve(qsizetype(file.size()));
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError) {
            m_error = QStringLiteral("Az állomány nem olvasható: %1\r%2")
                          .arg(m_fileName, file.errorString());
            return false;
        }
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > MaxFileSize) {
            m_error = QStringLiteral("Az állomány túl nagy az importáláshoz: %1").arg(m_fileName);
            return false;
        }
    }
    m_rows = parseImportText(decodeWindows1250(bytes), int(m_columns.size()));
    m_error.clear();
    m_open = true;
    return true;
}

void ImpDSet::close()
{
    m_rows.clear();
    m_open = false;
}
