#pragma once

#include <QString>

// Keeps a second copy of the program, and the catalogue tool's writing commands, off a
// database file while one process works with it. The lock is the system's lock on the
// file itself (an open-file-description lock on one byte far beyond the bytes the
// engine locks), so it is the same lock through any link or path to the file, and it
// goes with the process that held it however that process ends.
class DatabaseLock
{
public:
    enum class Result {
        Acquired,
        HeldElsewhere, // another process, or another lock object of this one, holds it
        NotApplicable, // no regular file there to lock (missing, a device, unreadable)
    };

    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // Tries to take the lock on the file at this path, without waiting; gives up a lock
    // this object held before.
    Result acquire(const QString &path);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
