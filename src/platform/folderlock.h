#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

// One writer at a time over the data of a program folder. The program holds the folder's lock
// for its whole run; each zorbatin-cli command that changes a table or the settings holds the
// lock that guards that file (Paths::lockFileOf) while it reads, changes and saves it. A lock
// left behind by a process that was killed is taken over.
class FolderLock {
public:
    enum class Result { Locked, Busy, CannotWrite };

    // How long a writer waits for its turn: another writer holds the lock only while it changes
    // one file.
    static constexpr std::chrono::milliseconds TurnWait{5000};

    explicit FolderLock(const QString& lockFile);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries for up to wait while a live process holds the lock.
    Result lock(std::chrono::milliseconds wait = {});

    // The folder the lock guards, in the platform's notation.
    QString folder() const;
    // After Busy: the holder's process id, and whether it runs the same executable as this
    // process (another copy of the program, or another zorbatin-cli command).
    qint64 holderPid() const;
    bool heldBySameExecutable() const;
    // After Busy: the holder's command line as far as the system tells it (its executable's
    // file name and, where the system shows them, its arguments); empty when unknown.
    QString holderCommand() const;
    // After CannotWrite: why, in Hungarian.
    QString cannotWriteReason() const;

private:
    QLockFile m_lock;
};
