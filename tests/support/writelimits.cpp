/*
 * FileSizeLimit lowers the soft RLIMIT_FSIZE value and ignores SIGXFSZ, and its destructor
 * restores both only when the lowering took effect. SmallTmpfs mounts a size-limited tmpfs on a
 * temporary folder or records why it could not, and unmounts it in its destructor before the
 * folder itself is removed. fill uses up the space that is left until the device reports it is
 * full.
 */
#include "writelimits.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
#ifdef Q_OS_LINUX
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_oldLimit = limit.rlim_cur;
    // Ignored before the limit drops, so that no write can raise the signal with its default
    // action; restored if setrlimit fails.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes and the hard limit stays, so the destructor can raise it back
    // without privilege.
    limit.rlim_cur = rlim_t(bytes);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_active)
        std::signal(SIGXFSZ, m_oldHandler);
#else
    Q_UNUSED(bytes);
#endif
}

FileSizeLimit::~FileSizeLimit()
{
#ifdef Q_OS_LINUX
    if (!m_active)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
#endif
}

SmallTmpfs::SmallTmpfs(qint64 bytes)
{
#ifdef Q_OS_LINUX
    if (geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a small tmpfs needs root (CI runs as root)");
        return;
    }
    if (!m_dir.isValid()) {
        m_skipReason = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    const QByteArray target = QFile::encodeName(m_dir.path());
    m_mounted = ::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData()) == 0;
    if (!m_mounted)
        m_skipReason = QStringLiteral("cannot mount a tmpfs here: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
#else
    Q_UNUSED(bytes);
    m_skipReason = QStringLiteral("a small tmpfs is made only on Linux");
#endif
}

SmallTmpfs::~SmallTmpfs()
{
#ifdef Q_OS_LINUX
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
}

bool SmallTmpfs::fill() const
{
#ifdef Q_OS_LINUX
    if (!m_mounted)
        return false;
    const QByteArray name = QFile::encodeName(path() + QStringLiteral("filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Whole pages first, then single bytes into the last page the filler holds.
    const std::vector<char> block(4096, 'x');
    // Each size repeats until write stops returning a positive count.
    for (size_t chunk : {block.size(), size_t(1)}) {
        while (::write(fd, block.data(), chunk) > 0) {
        }
    }
    // errno comes from the last failed write, and only ENOSPC counts as full; any other failure
    // gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
#else
    return false;
#endif
}
