#include "data/DatabaseLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The engine locks bytes from 1 GiB on; this one lies far beyond them, so the two
// kinds of lock never meet.
constexpr off_t LockByte = off_t(1) << 62;
}

DatabaseLock::~DatabaseLock()
{
    release();
}

DatabaseLock::Result DatabaseLock::acquire(const QString &path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe in the file's place cannot hold the program up.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    short type = F_WRLCK;
    int fd = ::open(name.constData(), O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A file the user may only read: a shared lock still keeps a writer away.
        fd = ::open(name.constData(), O_RDONLY | flags);
        type = F_RDLCK;
    }
    if (fd < 0)
        return Result::NotApplicable;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result::NotApplicable;
    }
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        // Closing drops this process's record locks on the file as well; the engine
        // holds none while no statement runs, and this is called before a connection
        // is opened.
        ::close(fd);
        return error == EAGAIN || error == EACCES ? Result::HeldElsewhere : Result::NotApplicable;
    }
    m_fd = fd;
    return Result::Acquired;
}

void DatabaseLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
