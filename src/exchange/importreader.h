#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

// The kinds of data the import reads ("adatcsomag"), in the order the wizard lists them.
enum class ImportPacket { Transfers = 0, Payers = 1, Beneficiaries = 2 };

// The wizard's text for a packet type and the captions of its columns, in file order.
QString importPacketText(ImportPacket packet);
QStringList importColumns(ImportPacket packet);

// The message the wizard and zorbatin-cli give when the set could not be read.
QString importNotReadableText();

// Cuts one line of an import file into exactly `columns` values: blanks and control
// characters before a value are skipped (so an unquoted empty value between two TABs does
// not exist), a value in double quotes ends at a quote followed by a TAB or the end of the
// line, an unclosed quote runs to the end of the line and keeps its quote, trailing blanks
// are removed, surplus values are dropped and missing ones are empty.
QStringList splitImportLine(QStringView line, int columns);

// Splits the decoded text of an import file into records at CR LF, CR or LF. Every line is a
// record, an empty one too, but the line break that ends the last line does not start another.
QList<QStringList> parseImportText(QStringView text, int columns);

// Where one value lies in the text it was cut from.
struct ImportSpan {
    qsizetype start;
    qsizetype length;
};

// The import file as a read-only table of text values, read whole when it is opened: a
// Windows-1250 file, TAB between the values, no header line.
//
// Errors: open() returns false and leaves the reason in errorString(); nothing is shown.
class ImpDSet {
public:
    // A file larger than any real import is refused rather than read into memory.
    static constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    // The column captions; the number of them is the number of values cut from each line.
    // Changes only while closed.
    void setColumns(const QStringList& captions) { m_columns = captions; }
    const QStringList& columns() const { return m_columns; }

    // Reads the whole file; a file that is not a regular file (a folder, a pipe, a device) is
    // refused before it is opened.
    bool open();
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return int(m_lines.size()); }
    // Bytes of the file: about the size of the text its values hold.
    qsizetype textSize() const { return m_bytes.size(); }
    QStringList record(int row) const;
    QString value(int row, int column) const;
    // The values of a record as the Windows-1250 bytes they are in the file, for a reader
    // that decodes them itself; they point into the set and last while it is open.
    using RawRecord = QVarLengthArray<QByteArrayView, 16>;
    void rawRecord(int row, RawRecord& values) const;

    QString errorString() const { return m_error; }

private:
    QString m_fileName;
    QStringList m_columns;
    // The file's bytes and the place of every line in them: a line is cut into its values
    // and a value decoded only when it is read, so a large file costs little more than its
    // bytes.
    QByteArray m_bytes;
    std::vector<ImportSpan> m_lines;
    QString m_error;
    bool m_open = false;
};
