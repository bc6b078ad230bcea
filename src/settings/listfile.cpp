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

    const QString text = decodeWindows1250(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && text.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        lines->append(text.mid(start, lineEnd - start));
        start = next;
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
