#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// Two ways to make a write fail on the device itself, so that a test sees the failure whoever
// runs it (permission bits stop nobody who runs as root).

// Lowers this process's file-size limit for its lifetime, with SIGXFSZ ignored so that a write
// beyond the limit fails (EFBIG) instead of ending the process. Programs started meanwhile
// inherit both, so a command-line run meets the same limit. Any user may lower the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    quint64 m_oldLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// A tmpfs of a few pages mounted for one test, so that a save meets a really full disk.
// Mounting needs root (as in CI); otherwise isMounted() is false and skipReason() says why.
class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 bytes = 512 * 1024);
    ~SmallTmpfs();
    Q_DISABLE_COPY_MOVE(SmallTmpfs)

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    // The mount point, ending with '/'.
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

    // Takes up all the space that is left with a filler file; true when nothing more fits.
    bool fill() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
};
