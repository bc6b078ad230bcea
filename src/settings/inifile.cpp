/*
 * Holds an INI text as a vector of parsed lines, each keeping its raw bytes, so a rewrite changes
 * only what was set. fromBytes splits the bytes into lines and parseLine classifies each one as
 * section, key or other; toBytes joins the raw bytes back with CR LF. Look-ups go through index(),
 * a cache built on first use that stays valid until a line is inserted or erased. setValue,
 * removeKey and removeSection edit m_lines and drop that cache, and load and save wrap the file
 * access.
 */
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
    // A symbolic link that exists counts as present even when its target is gone, so load goes on
    // and fails on it rather than reading it as empty.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return false;
    // Walks up the parents until one exists; that ancestor decides. With "C:/a.txt/x.ini" where
    // a.txt is a regular file, the result is false, so load reports the path unreadable.
    for (QString folder = info.absolutePath();;) {
        const QFileInfo f(folder);
        if (f.exists())
            return f.isDir();
        const QString up = f.absolutePath();
        // The absolute path of a root is the root itself, which ends the walk.
        if (up == folder)
            return true; // a drive that is not there
        folder = up;
    }
}

// The UTF-8 byte-order mark some editors put at the start of a text file.
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

QString folded(const QString& name)
{
    // Index keys are case-folded, so "Main" and "MAIN" find the same entry.
    return name.toCaseFolded();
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

QString IniFile::decode(QByteArrayView bytes) const
{
    // The encoding is chosen once per file, by the byte-order mark found in fromBytes.
    return m_utf8 ? QString::fromUtf8(bytes) : decodeWindows1250(bytes);
}

QByteArray IniFile::encode(const QString& text) const
{
    return m_utf8 ? text.toUtf8() : encodeWindows1250(text);
}

IniFile::Line IniFile::parseLine(const QByteArray& raw) const
{
    Line line;
    line.raw = raw;
    // The trimmed copy is only used to classify the line; raw stays untouched for the rewrite.
    const QByteArray text = raw.trimmed();
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return line;
    if (text.startsWith('[')) {
        // Since text starts with '[', a ']' found is always past index 0; without one the line
        // stays Other, and anything after ']' is ignored.
        const qsizetype close = text.indexOf(']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = decode(text.mid(1, close - 1)).trimmed();
        }
        return line;
    }
    // The '=' is searched in raw, not text, so valueStart is an offset into raw. Only the first
    // '=' splits, so "  Key = a=b" gives the name "Key" and the value "a=b".
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0)
        return line;
    const QString name = decode(raw.left(eq)).trimmed();
    // A line such as "=x" has no name and stays Other.
    if (name.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = name;
    line.valueStart = eq + 1;
    line.value = decode(raw.mid(eq + 1)).trimmed();
    return line;
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    qsizetype start = 0;
    // The mark is stripped from the first line and remembered; toBytes writes it back.
    if (bytes.startsWith(kUtf8Bom)) {
        ini.m_utf8 = true;
        start = kUtf8Bom.size();
    }
    // Files edited by hand or moved between systems end their lines in any of the three ways;
    // a lone CR is a line end too, so what is read is what a rewrite (CR LF) reads back.
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        ini.m_lines.push_back(ini.parseLine(bytes.mid(start, end - start)));
        // CR followed by LF is one line end: "a\r\nb" gives "a","b", while "a\r\rb" gives
        // "a","","b".
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        // A final line end starts no empty last line, so "a\r\n" is one line; empty bytes give no
        // lines.
        start = end + 1;
    }
    return ini;
}

QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    if (m_utf8)
        bytes += kUtf8Bom;
    for (const Line& line : m_lines) {
        bytes += line.raw;
        bytes += "\r\n";
    }
    return bytes;
}

bool IniFile::load(const QString& path, QString* errorText)
{
    *this = IniFile();
    if (isMissing(path))
        return true;
    QFile file(path);
    QByteArray bytes;
    // A folder or a device is no settings file, and a pipe would not even open.
    bool ok = isRegularFile(path) && file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileSize;
    if (ok) {
        // Reading one byte past the limit catches a file that grew after the size check.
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

const IniFile::Index& IniFile::index() const
{
    if (m_index)
        return *m_index;
    Index index;
    constexpr size_t kNone = size_t(-1);
    size_t current = kNone; // the section the lines now read belong to, if it counts
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Section) {
            // The next header closes the range of the section being read; the last counted section
            // keeps m_lines.size() as its end. Keys above any header belong to no section and are
            // not indexed.
            if (current != kNone)
                index.sections[current].end = i;
            const QString name = folded(line.name);
            // A later section of the same name is skipped, and so are its keys.
            if (index.byName.contains(name)) {
                current = kNone;
                continue;
            }
            current = index.sections.size();
            index.byName.insert(name, current);
            index.sections.push_back({i, m_lines.size(), {}, {}});
            index.sectionNames.append(line.name);
        } else if (current != kNone && line.kind == Kind::Key) {
            SectionIndex& s = index.sections[current];
            const QString name = folded(line.name);
            // Of duplicate keys in a section, the first one wins.
            if (!s.keys.contains(name)) {
                s.keys.insert(name, i);
                s.keyNames.append(line.name);
            }
        }
    }
    // m_index is mutable, so a const look-up can fill the cache.
    m_index = std::move(index);
    return *m_index;
}

const IniFile::SectionIndex* IniFile::findSection(const QString& section) const
{
    const Index& all = index();
    const auto it = all.byName.constFind(folded(section));
    return it == all.byName.constEnd() ? nullptr : &all.sections[it.value()];
}

std::optional<std::pair<size_t, size_t>> IniFile::sectionRange(const QString& section) const
{
    if (const SectionIndex* s = findSection(section))
        return std::pair{s->header, s->end};
    return std::nullopt;
}

std::optional<size_t> IniFile::findKey(const QString& section, const QString& key) const
{
    const SectionIndex* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keys.constFind(folded(key));
    if (it == s->keys.constEnd())
        return std::nullopt;
    return it.value();
}

QStringList IniFile::sections() const
{
    return index().sectionNames;
}

QStringList IniFile::keys(const QString& section) const
{
    const SectionIndex* s = findSection(section);
    return s ? s->keyNames : QStringList();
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
    // Base 10 only: "0x10" or "12a" give the default.
    const int number = text->toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Text that is not an integer, such as "true", gives defaultValue.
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
        // The bytes up to and including '=' keep the key's spelling and spacing. With " Key =
        // old", valueStart is 6, and setting "new" gives " Key =new".
        line.raw = line.raw.left(line.valueStart) + encode(text);
        line.value = text.trimmed();
        return;
    }
    // Parsing the built line fills name, value and valueStart just as a line read from the file
    // would have them.
    const Line keyLine = parseLine(encode(QString(key + QLatin1Char('=') + text)));
    if (const auto range = sectionRange(section)) {
        // Steps back over trailing blank lines so that a blank separating sections stays below the
        // new key, but never above the header. With header 0, key 1, blank 2 and the next header
        // 3, the range is (0,3) and the key goes in at 2.
        size_t at = range->second;
        while (at > range->first + 1 && isBlank(m_lines[at - 1].raw))
            --at;
        m_lines.insert(m_lines.begin() + qsizetype(at), keyLine);
        // Inserting shifts the line numbers that the index holds.
        m_index.reset();
        return;
    }
    // A new section is appended with no blank line before it.
    m_lines.push_back(parseLine(encode(QString(QLatin1Char('[') + section + QLatin1Char(']')))));
    m_lines.push_back(keyLine);
    m_index.reset();
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    bool removed = false;
    // Each pass rebuilds the index, so a later key of the same name in that section becomes the
    // one found next.
    while (const auto i = findKey(section, key)) {
        m_lines.erase(m_lines.begin() + qsizetype(*i));
        m_index.reset();
        removed = true;
    }
    return removed;
}

bool IniFile::removeSection(const QString& section)
{
    bool removed = false;
    // Once the first section of that name is erased, the next one of the same name becomes the
    // first, so the loop removes them all, comments inside included.
    while (const auto range = sectionRange(section)) {
        m_lines.erase(m_lines.begin() + qsizetype(range->first),
                      m_lines.begin() + qsizetype(range->second));
        m_index.reset();
        removed = true;
    }
    return removed;
}
