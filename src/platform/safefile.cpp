#include "platform/safefile.h"
#include "platform/systemreason.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// After the rename the new directory entry must reach the disk too; QSaveFile flushes only
// the file's own data.
void syncFolderOf(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// Asks the system to start writing the given part of the file to the disk, without waiting:
// the flush before the rename then waits only for the last part of a large file instead of
// all of it.
void startWriteback(int fd, qint64 offset, qint64 bytes)
{
#ifdef Q_OS_LINUX
    if (fd >= 0)
        ::sync_file_range(fd, offset, bytes, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(offset);
    Q_UNUSED(bytes);
#endif
}

// How much is written before its writeback is started.
constexpr qint64 kWritebackBytes = qint64(8) << 20;

} // namespace

SafeFileWriter::SafeFileWriter(const QString& path) : m_path(path), m_file(path)
{
    m_file.setDirectWriteFallback(false);
}

bool SafeFileWriter::fail(QString* errorText)
{
    if (errorText)
        *errorText = fileErrorReason(m_file);
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

bool SafeFileWriter::open(QString* errorText)
{
    // Unbuffered: a buffered small write would reach the disk only inside commit(), which
    // does not report that it failed (a full disk), and would rename a cut file over the old.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(errorText);
    return true;
}

bool SafeFileWriter::write(QByteArrayView data, QString* errorText)
{
    if (!m_file.isOpen())
        return fail(errorText);
    // A short write (the disk filled up on the way) is tried again for the rest, so that the
    // failure is told with the system's reason.
    for (qint64 written = 0; written < data.size();) {
        const qint64 n = m_file.write(data.data() + written, data.size() - written);
        if (n <= 0)
            return fail(errorText);
        written += n;
    }
    m_written += data.size();
    if (m_written - m_handedToDisk >= kWritebackBytes) {
        startWriteback(m_file.handle(), m_handedToDisk, m_written - m_handedToDisk);
        m_handedToDisk = m_written;
    }
    return true;
}

bool SafeFileWriter::commit(QString* errorText)
{
    if (!m_file.isOpen() || !m_file.commit()) {
        if (errorText)
            *errorText = fileErrorReason(m_file);
        return false;
    }
    syncFolderOf(m_path);
    return true;
}

bool writeFileSafely(const QString& path, const QByteArray& data, QString* errorText)
{
    SafeFileWriter file(path);
    return file.open(errorText) && file.write(data, errorText) && file.commit(errorText);
}

void ignoreFileSizeSignal()
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

QStringList removeSaveLeftovers(const QStringList& paths)
{
    QStringList removed;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        QDir folder(file.absolutePath());
        // QSaveFile names its file after the target with ".XXXXXX" appended, each X a letter.
        const QRegularExpression leftover(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(file.fileName()) + QStringLiteral("\\.[A-Za-z]{6}")));
        const QStringList names =
            folder.entryList({file.fileName() + QStringLiteral(".??????")},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
        for (const QString& name : names) {
            if (leftover.match(name).hasMatch() && folder.remove(name))
                removed.append(folder.filePath(name));
        }
    }
    return removed;
}
