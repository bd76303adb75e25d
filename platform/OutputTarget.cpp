/*
 * Classifies what a path names using stat, which follows links, and answers the export and
 * new-file checks from that kind; a name that cannot be stat'ed counts as free. Devices are opened
 * non-blocking through a raw descriptor. That descriptor is checked again with fstat before QFile
 * takes it over and closes it itself.
 */
#include "platform/OutputTarget.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputTarget {

namespace {
enum class Kind { Free, Regular, Directory, Device, Pipe };

Kind kindOf(const struct stat &st)
{
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISDIR(st.st_mode))
        return Kind::Directory;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Kind::Device;
    return Kind::Pipe; // a named pipe, a socket
}

// Follows links, as the writing does.
Kind kindOf(const QString &path)
{
    struct stat st = {};
    // Any stat failure, not only a missing name, reads as Free.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Free;
    return kindOf(st);
}

QString pipeReason()
{
    return QStringLiteral("It is a named pipe or a socket, not a file.");
}
} // namespace

QString refusalForExport(const QString &path)
{
    return kindOf(path) == Kind::Pipe ? pipeReason() : QString();
}

QString refusalForNewFile(const QString &path)
{
    switch (kindOf(path)) {
    case Kind::Free:
    case Kind::Regular:
        return QString();
    case Kind::Pipe:
        return pipeReason();
    default:
        return QStringLiteral("It is not a regular file.");
    }
}

bool isDevice(const QString &path)
{
    const Kind kind = kindOf(path);
    // Pipes count here too, so callers go through openDevice, whose fstat check then refuses them.
    return kind == Kind::Device || kind == Kind::Pipe;
}

QString openDevice(QFile &file, const QString &path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // What was opened is checked again: the name may have changed hands since.
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || kindOf(st) != Kind::Device) {
        ::close(fd);
        return pipeReason();
    }
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

} // namespace OutputTarget
