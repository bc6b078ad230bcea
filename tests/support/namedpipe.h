#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A named pipe (FIFO) for a test of code that must refuse one instead of waiting on it. A
// reader that opens it waits for a writer for ever; so that such a test fails instead of
// hanging, a watchdog opens the write end once a reader waits (after graceMs) and closes it
// again, and the reader sees an empty file. released() tells whether it had to.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path, int graceMs = 2000);
    ~NamedPipe();
    Q_DISABLE_COPY_MOVE(NamedPipe)

    bool isMade() const { return m_made; }
    QString path() const { return m_path; }
    // True when a reader opened the pipe and had to be released.
    bool released() const { return m_released; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::thread m_watchdog;
};
