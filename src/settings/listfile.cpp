#include "settings/listfile.h"

#include "platform/cp1250.h"
#include "platform/safefile.h"

#include <QFile>

namespace {

// A list file holds a few dozen short lines; anything far beyond that is not one of ours.
constexpr qint64 kMaxListFileSize = 4 * 1024 * 1024;

} // namespace

bool ReadListFile(const QString& path, QStringList* lines)
{
    lines->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > kMaxListFileSize)
        return false;
    const QByteArray bytes = file.read(kMaxListFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxListFileSize)
        return false;

    // A UTF-8 byte-order mark says the text is UTF-8 (an editor saved it so); the next write
    // gives the list its usual Windows-1250 again.
    static const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
    const QString text = bytes.startsWith(utf8Bom)
                             ? QString::fromUtf8(QByteArrayView(bytes).sliced(utf8Bom.size()))
                             : decodeWindows1250(bytes);
    // A line ends at CR LF, LF or a lone CR.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') &&
               text.at(end) != QLatin1Char('\r'))
            ++end;
        lines->append(text.mid(start, end - start));
        if (end + 1 < text.size() && text.at(end) == QLatin1Char('\r') &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return true;
}

bool WriteListFile(const QString& path, const QStringList& lines, QString* errorText)
{
    QString text;
    for (QString line : lines) {
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += line;
        text += QLatin1String("\r\n");
    }
    return writeFileSafely(path, encodeWindows1250(text), errorText);
}

LegalTitleEntry SplitLegalTitleLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {line, QString()};
    return {line.left(eq), line.mid(eq + 1)};
}

QString JoinLegalTitleLine(const QString& code, const QString& description)
{
    return code + QLatin1Char('=') + description;
}
