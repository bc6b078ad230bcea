#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <QStringList>

// Replaces the file at path with data so that, whatever happens meanwhile (a crash, a full
// disk, a killed process), the file holds either its old or its new content, never a mix.
// Returns false and sets errorText (the system's reason, in Hungarian where known) when the
// file was not replaced.
bool writeFileSafely(const QString& path, const QByteArray& data, QString* errorText = nullptr);

// The same replacement for content written in pieces as it is made, so that a large file is
// never held whole in memory: open(), write() each piece, commit(). Until commit() succeeds the
// file at path is untouched; a writer dropped without commit() removes what it wrote. Each call
// returns false and sets errorText (the system's reason) when it failed; after a failure the
// writer is closed and the file at path stays as it was.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString& path);
    Q_DISABLE_COPY_MOVE(SafeFileWriter)

    bool open(QString* errorText = nullptr);
    bool write(QByteArrayView data, QString* errorText = nullptr);
    bool commit(QString* errorText = nullptr);

private:
    bool fail(QString* errorText);

    QString m_path;
    QSaveFile m_file;
    qint64 m_written = 0;
    qint64 m_handedToDisk = 0; // bytes whose writeback was started
};

// A write beyond the process's file-size limit then fails with "A fájl túl nagy.",
// reported like any other failed write, instead of ending the process without a word
// (SIGXFSZ). Called once at the start of each program.
void ignoreFileSizeSignal();

// A save killed after its new content got a name beside the file and before that name replaced
// the file leaves a full copy named path + "." + six letters (QSaveFile's temporary name).
// Removes those of each file in paths, and nothing else. Call it only while holding the lock
// that guards the files, when no save of them can be under way. Returns the files removed.
QStringList removeSaveLeftovers(const QStringList& paths);
