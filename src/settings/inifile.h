#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QHash>

#include <optional>
#include <vector>

// An INI text file held as its lines, so that a rewrite changes only the values that were
// set: sections, keys, comments and lines of no known form keep their bytes and their place.
// The text is Windows-1250, or UTF-8 when it begins with a UTF-8 byte-order mark (kept, with
// the encoding, on rewrite). A line ends at CR LF, LF or a lone CR; lines are written with
// CR LF. Sections and keys are found without regard to letter case; the first of duplicates
// counts. Look-ups go through an index built once per change of the file's shape, so reading
// every key of a large file takes time in proportion to its size.
class IniFile {
public:
    IniFile() = default;

    // Reads the file at path. A missing file reads as an empty one and succeeds; a file that
    // exists but cannot be read (a folder, a path under a regular file, a device) fails with
    // "Unable to read <path>" and leaves this empty.
    bool load(const QString& path, QString* errorText = nullptr);
    // Writes the whole text safely (old or new content, never a mix). Fails with
    // "Unable to write to <path>".
    bool save(const QString& path, QString* errorText = nullptr) const;

    static IniFile fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // Section names in file order (each once, as first spelled), and the keys of one section.
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool contains(const QString& section, const QString& key) const;
    // The value with surrounding blanks removed; nullopt when the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // A missing key or a value that is not a decimal 32-bit integer gives defaultValue.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Read as an integer: true when it is not 0.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // An existing key keeps its place and its spelling; a new key goes after the last
    // non-blank line of its section, a new section to the end of the text. Line breaks in
    // the value become blanks, so a value can never start a line of its own.
    void setValue(const QString& section, const QString& key, const QString& value);
    void writeString(const QString& section, const QString& key, const QString& value)
    {
        setValue(section, key, value);
    }
    void writeInteger(const QString& section, const QString& key, int value)
    {
        setValue(section, key, QString::number(value));
    }
    void writeBool(const QString& section, const QString& key, bool value)
    {
        setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Removes the key line (every duplicate of it); false when there was none.
    bool removeKey(const QString& section, const QString& key);
    // Removes every section of that name with all its lines; false when there was none.
    bool removeSection(const QString& section);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw; // the line's bytes without its line end
        Kind kind = Kind::Other;
        QString name;             // the section's or key's name, blanks removed
        QString value;            // Key: the value, blanks removed
        qsizetype valueStart = 0; // Key: offset in raw just after the '='
    };

    // Where each first section and each first key of it is; built on demand, dropped whenever
    // lines are inserted or removed.
    struct SectionIndex {
        size_t header = 0;
        size_t end = 0;              // one past the section's last line
        QHash<QString, size_t> keys; // case-folded key name -> its line
        QStringList keyNames;        // each key once, in file order, as first spelled
    };
    struct Index {
        std::vector<SectionIndex> sections; // each section once, in file order
        QHash<QString, size_t> byName;      // case-folded section name -> its place above
        QStringList sectionNames;           // each section once, as first spelled
    };

    Line parseLine(const QByteArray& raw) const;
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(const QString& text) const;
    const Index& index() const;
    const SectionIndex* findSection(const QString& section) const;
    // The range of lines of the first section called name: [header, end). nullopt if none.
    std::optional<std::pair<size_t, size_t>> sectionRange(const QString& section) const;
    std::optional<size_t> findKey(const QString& section, const QString& key) const;

    std::vector<Line> m_lines;
    bool m_utf8 = false; // the text began with a UTF-8 byte-order mark
    mutable std::optional<Index> m_index;
};
