#include "settings/inifile.h"

#include "platform/cp1250.h"
#include "platform/regularfile.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A settings file is a few kilobytes; anything this large is not one, and reading it whole
// would only cost memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Nothing is there, and nothing stands in the way of a file being there: the nearest folder
// that exists is a folder. A regular file in place of a folder makes the path unreadable, not
// missing.
bool isMissing(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return false;
    for (QString folder = info.absolutePath();;) {
        const QFileInfo f(folder);
        if (f.exists())
            return f.isDir();
        const QString up = f.absolutePath();
        if (up == folder)
            return true; // a drive that is not there
        folder = up;
    }
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(const QByteArray& raw)
{
    return raw.trimmed().isEmpty();
}

QString singleLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

IniFile::Line IniFile::parseLine(const QByteArray& raw)
{
    Line line;
    line.raw = raw;
    const QByteArray text = raw.trimmed();
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return line;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = decodeWindows1250(text.mid(1, close - 1)).trimmed();
        }
        return line;
    }
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0)
        return line;
    const QString name = decodeWindows1250(raw.left(eq)).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = name;
    line.valueStart = eq + 1;
    line.value = decodeWindows1250(raw.mid(eq + 1)).trimmed();
    return line;
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool lastLine = end < 0;
        if (lastLine)
            end = bytes.size();
        QByteArray raw = bytes.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        ini.m_lines.push_back(parseLine(raw));
        start = end + 1;
    }
    return ini;
}

QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    for (const Line& line : m_lines) {
        bytes += line.raw;
        bytes += "\r\n";
    }
    return bytes;
}

bool IniFile::load(const QString& path, QString* errorText)
{
    m_lines.clear();
    if (isMissing(path))
        return true;
    QFile file(path);
    QByteArray bytes;
    // A folder or a device is no settings file, and a pipe would not even open.
    bool ok = isRegularFile(path) && file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileSize;
    if (ok) {
        bytes = file.read(kMaxFileSize + 1);
        ok = file.error() == QFileDevice::NoError && bytes.size() <= kMaxFileSize;
    }
    if (!ok) {
        if (errorText)
            *errorText = QStringLiteral("Unable to read %1").arg(path);
        return false;
    }
    *this = fromBytes(bytes);
    return true;
}

bool IniFile::save(const QString& path, QString* errorText) const
{
    if (writeFileSafely(path, toBytes()))
        return true;
    if (errorText)
        *errorText = QStringLiteral("Unable to write to %1").arg(path);
    return false;
}

std::optional<std::pair<size_t, size_t>> IniFile::sectionRange(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section || !sameName(m_lines[i].name, section))
            continue;
        size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return std::pair{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::findKey(const QString& section, const QString& key) const
{
    const auto range = sectionRange(section);
    if (!range)
        return std::nullopt;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, key))
            return i;
    }
    return std::nullopt;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Section)
            continue;
        if (!names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const auto range = sectionRange(section);
    if (!range)
        return names;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Key && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key).has_value();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    if (const auto i = findKey(section, key))
        return m_lines[*i].value;
    return std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int number = text->toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString text = singleLine(value);
    if (const auto i = findKey(section, key)) {
        Line& line = m_lines[*i];
        // An unchanged value keeps its bytes, spacing included.
        if (line.value == text.trimmed())
            return;
        line.raw = line.raw.left(line.valueStart) + encodeWindows1250(text);
        line.value = text.trimmed();
        return;
    }
    const Line keyLine = parseLine(encodeWindows1250(QString(key + QLatin1Char('=') + text)));
    if (const auto range = sectionRange(section)) {
        size_t at = range->second;
        while (at > range->first + 1 && isBlank(m_lines[at - 1].raw))
            --at;
        m_lines.insert(m_lines.begin() + qsizetype(at), keyLine);
        return;
    }
    m_lines.push_back(
        parseLine(encodeWindows1250(QString(QLatin1Char('[') + section + QLatin1Char(']')))));
    m_lines.push_back(keyLine);
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    bool removed = false;
    while (const auto i = findKey(section, key)) {
        m_lines.erase(m_lines.begin() + qsizetype(*i));
        removed = true;
    }
    return removed;
}

bool IniFile::removeSection(const QString& section)
{
    bool removed = false;
    while (const auto range = sectionRange(section)) {
        m_lines.erase(m_lines.begin() + qsizetype(range->first),
                      m_lines.begin() + qsizetype(range->second));
        removed = true;
    }
    return removed;
}
