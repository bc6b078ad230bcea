#include "platform/folderlock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

FolderLock::FolderLock(const QString& lockFile) : m_lock(lockFile)
{
    // The program holds its lock for hours: a lock is stale only when its process is gone.
    m_lock.setStaleLockTime(0);
}

FolderLock::Result FolderLock::lock(std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (m_lock.tryLock(0))
            return Result::Locked;
        if (m_lock.error() != QLockFile::LockFailedError)
            return Result::CannotWrite;
        if (deadline.hasExpired())
            return Result::Busy;
        // Short steps instead of QLockFile's own doubling ones: a writer's turn is brief.
        QThread::msleep(10);
    }
}

QString FolderLock::folder() const
{
    return QDir::toNativeSeparators(QFileInfo(m_lock.fileName()).absolutePath());
}

qint64 FolderLock::holderPid() const
{
    qint64 pid = 0;
    return m_lock.getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

bool FolderLock::heldBySameExecutable() const
{
    // QLockFile records the holder's executable name; it uses it to tell a reused process id.
    QString name;
    return m_lock.getLockInfo(nullptr, nullptr, &name) &&
           name == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString FolderLock::holderCommand() const
{
    qint64 pid = 0;
    QString name;
    if (!m_lock.getLockInfo(&pid, nullptr, &name))
        return {};
#ifdef Q_OS_LINUX
    // The words the holder was started with, each ended by a NUL.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
        QStringList words;
        for (const QByteArray& word : cmdline.read(64 * 1024).split('\0'))
            words << QFile::decodeName(word);
        while (!words.isEmpty() && words.last().isEmpty())
            words.removeLast();
        // The same process still: its executable is the one the lock names.
        if (!words.isEmpty() && QFileInfo(words[0]).fileName() == name) {
            words[0] = name;
            return words.join(QLatin1Char(' '));
        }
    }
#endif
    return name;
}

QString FolderLock::cannotWriteReason() const
{
    if (m_lock.error() == QLockFile::PermissionError)
        return QStringLiteral("Nincs jog írni a könyvtárba, vagy az adathordozó csak olvasható.");
    if (!QFileInfo(QFileInfo(m_lock.fileName()).absolutePath()).isDir())
        return QStringLiteral("Nincs ilyen könyvtár.");
    return QStringLiteral("A zárolófájl nem írható a könyvtárba; lehet, hogy megtelt a lemez.");
}
