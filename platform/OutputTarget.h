#pragma once

#include <QString>

class QFile;

// What an export or a PDF may be written onto when the name is taken by something that
// is not a plain file. A new file can take the place of a regular one (through any
// link); a device is written into; a pipe or a socket is refused, since writing to it
// would wait for a reader that may never come.
namespace OutputTarget {

// Empty when the path is free, a regular file or a device; else the reason it takes no file.
QString refusalForExport(const QString &path);
// Empty when the path is free or a regular file; else the reason it takes no file.
QString refusalForNewFile(const QString &path);
// True when something other than a regular file or a directory is at the path.
bool isDevice(const QString &path);
// Opens a device to write into it without waiting on it; the reason on failure.
QString openDevice(QFile &file, const QString &path);

} // namespace OutputTarget
