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

} // namespace

bool writeFileSafely(const QString& path, const QByteArray& data, QString* errorText)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered: a buffered small write would reach the disk only inside commit(), which
    // does not report that it failed (a full disk), and would rename a cut file over the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText)
            *errorText = fileErrorReason(file);
        return false;
    }
    // A short write (the disk filled up on the way) is tried again for the rest, so that the
    // failure is told with the system's reason.
    for (qint64 written = 0; written < data.size();) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0) {
            if (errorText)
                *errorText = fileErrorReason(file);
            file.cancelWriting();
            return false;
        }
        written += n;
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = fileErrorReason(file);
        return false;
    }
    syncFolderOf(path);
    return true;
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
