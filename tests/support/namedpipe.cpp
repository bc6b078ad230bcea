/*
 * Makes a FIFO and, only when mkfifo succeeds, starts a watchdog thread that, once graceMs has
 * passed, opens the write end without waiting every 20 ms and closes it at once, which lets a
 * waiting reader see end of file. The destructor stops and joins the thread before it removes the
 * FIFO.
 */
#include "namedpipe.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NamedPipe::NamedPipe(const QString& path, int graceMs) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // When this fails, for example because the path already exists, no thread starts and the
    // destructor leaves the existing file alone.
    m_made = ::mkfifo(name.constData(), 0600) == 0;
    if (!m_made)
        return;
    m_watchdog = std::thread([this, name, graceMs] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Without waiting: this succeeds only while a reader has the pipe open.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                m_released = true;
            }
        }
    });
}

NamedPipe::~NamedPipe()
{
    // Set before the join: the loop checks it after each 20 ms sleep, so the join waits about one
    // sleep.
    m_stop = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
    if (m_made)
        QFile::remove(m_path);
}
