#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class QFile;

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

// The import file as a read-only table of text values: a Windows-1250 file, TAB between the
// values, no header line. Opening reads the file once to find its lines; a line's values are
// read from the file again when they are asked for, a window of lines at a time, so that even
// a file of a million lines takes little memory while it is imported.
//
// Errors: open() returns false and leaves the reason in errorString(); nothing is shown. A
// file that changes or becomes unreadable while the set is open makes readFailed() true (with
// the reason in errorString()); the values read then are empty, and an import must stop.
class ImpDSet {
public:
    // A file larger than any real import is refused rather than read.
    static constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

    ImpDSet();
    ~ImpDSet();
    Q_DISABLE_COPY_MOVE(ImpDSet)

    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    // The column captions; the number of them is the number of values cut from each line.
    // Changes only while closed.
    void setColumns(const QStringList& captions) { m_columns = captions; }
    const QStringList& columns() const { return m_columns; }

    // Reads the whole file to find its lines and keeps it open; a file that is not a regular
    // file (a folder, a pipe, a device) is refused before it is opened.
    bool open();
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return int(m_lines.size()); }
    // Bytes of the file: about the size of the text its values hold.
    qsizetype textSize() const { return qsizetype(m_size); }
    QStringList record(int row) const;
    QString value(int row, int column) const;
    // The values of a record as the Windows-1250 bytes they are in the file, for a reader
    // that decodes them itself; they point into the set and last until the next record is
    // read from it.
    using RawRecord = QVarLengthArray<QByteArrayView, 16>;
    void rawRecord(int row, RawRecord& values) const;

    // The file changed or could not be read again since it was opened.
    bool readFailed() const { return m_readFailed; }
    QString errorString() const { return m_error; }

private:
    // The bytes of a line, read into the window first when it is not there; empty with
    // readFailed() set when the file no longer holds the line.
    QByteArrayView lineBytes(int row) const;

    QString m_fileName;
    QStringList m_columns;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    std::vector<ImportSpan> m_lines;
    // The lines read last: the file's bytes from m_windowStart on.
    mutable QByteArray m_window;
    mutable qint64 m_windowStart = 0;
    mutable bool m_readFailed = false;
    mutable QString m_error;
    bool m_open = false;
};
