#pragma once

#include <QByteArray>

struct sqlite3;

// The encrypted file format of every database this program makes, the same whichever
// SQLCipher it is linked with: the settings of SQLCipher 3 (PBKDF2-HMAC-SHA1 with
// 64,000 rounds, 1,024-byte pages, HMAC-SHA1), the only ones Debian 12's library
// reads. SQLCipher 4 writes another format by default, which 3 cannot read; pinning
// the old one keeps a file readable on both systems.
namespace Cipher {

enum class Format {
    // The settings above: every file we make, and the files of SQLCipher 3.
    Pinned,
    // The linked library's own defaults (SQLCipher 4's newer format). Only read, for a
    // file made by other tools with that library; it is never converted.
    LibraryDefault,
};

// The major version of the linked SQLCipher (3 or 4), read once.
int libraryMajorVersion();

// Keys a handle that is open but has not been read yet. For the pinned format of an
// existing file, the key is derived here once per password and salt and handed to
// the engine raw, so that opening the same file (or a copy of it) again does not
// derive it again; a new file is keyed with the password itself. Returns the engine's
// result code.
int applyKey(sqlite3 *db, const QByteArray &password, Format format);

// The key derivation of the pinned format: 32 bytes.
QByteArray deriveKey(const QByteArray &password, const QByteArray &salt);

} // namespace Cipher
