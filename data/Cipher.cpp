#include "data/Cipher.h"

#include <QFile>
#include <QHash>

#include <openssl/evp.h>
#include <sqlite3.h>

namespace Cipher {

namespace {

constexpr int SaltSize = 16;
constexpr int KeySize = 32;
constexpr int PinnedRounds = 64000;

// The salt SQLCipher keeps in the first bytes of the file; empty for a file too short
// to have one (a new file).
QByteArray saltOf(sqlite3 *db)
{
    const char *name = sqlite3_db_filename(db, "main");
    if (!name || !*name)
        return {};
    QFile file(QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray salt = file.read(SaltSize);
    return salt.size() == SaltSize ? salt : QByteArray();
}

// Derived keys by password and salt. Deriving costs tens of milliseconds by design;
// the program opens its file once, but the tool and the tests open the same file
// many times.
QByteArray cachedKey(const QByteArray &password, const QByteArray &salt)
{
    static QHash<QByteArray, QByteArray> keys;
    const QByteArray id = password.toHex() + ':' + salt.toHex();
    auto it = keys.constFind(id);
    if (it != keys.constEnd())
        return *it;
    const QByteArray key = deriveKey(password, salt);
    if (!key.isEmpty())
        keys.insert(id, key);
    return key;
}

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

int libraryMajorVersion()
{
    static const int major = [] {
        sqlite3 *db = nullptr;
        int version = 3;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
                if (text)
                    version = QByteArray(text).split('.').value(0).toInt();
            }
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        return version;
    }();
    return major;
}

QByteArray deriveKey(const QByteArray &password, const QByteArray &salt)
{
    QByteArray key(KeySize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
            PinnedRounds, EVP_sha1(), KeySize, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return {};
    return key;
}

int applyKey(sqlite3 *db, const QByteArray &password, Format format)
{
    if (password.isEmpty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    const QByteArray salt = format == Format::Pinned ? saltOf(db) : QByteArray();
    const QByteArray key = salt.isEmpty() ? QByteArray() : cachedKey(password, salt);
    if (!key.isEmpty()) {
        // A raw key: the engine uses it as it stands and derives nothing.
        const QByteArray raw = "x'" + key.toHex() + '\'';
        rc = sqlite3_key(db, raw.constData(), int(raw.size()));
    } else {
        rc = sqlite3_key(db, password.constData(), int(password.size()));
    }
    if (rc != SQLITE_OK)
        return rc;
    // SQLCipher 3 knows only the pinned settings (and has no such pragma); SQLCipher 4
    // takes them, for reading and writing, from this pragma after the key.
    if (format == Format::Pinned && libraryMajorVersion() >= 4)
        rc = exec(db, "PRAGMA cipher_compatibility = 3");
    return rc;
}

} // namespace Cipher
