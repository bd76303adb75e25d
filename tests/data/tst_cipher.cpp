#include "data/Cipher.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Tables.h"
#include "product/Product.h"
#include "support/TestDatabase.h"
#include "tools/DbTool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QByteArray Password = QString::fromUtf16(Product::Password).toUtf8();

// Opens a file straight through the engine, keyed with the password and then the given
// pragmas, and reads the schema: SQLITE_OK when the file opens with those settings.
int openWithSettings(const QString &path, const QByteArray &password,
    const QList<QByteArray> &pragmas, QStringList *tables = nullptr)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(db, password.constData(), int(password.size()));
    for (const QByteArray &p : pragmas)
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, p.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(db,
            "select name from sqlite_master where type='table' order by name", -1, &st, nullptr);
        int step = SQLITE_ROW;
        while (rc == SQLITE_OK && (step = sqlite3_step(st)) == SQLITE_ROW)
            if (tables)
                *tables << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (rc == SQLITE_OK && step != SQLITE_DONE)
            rc = step;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rc;
}

// The pinned settings spelled out, in the words each library version knows.
QList<QByteArray> pinnedSettings()
{
    if (Cipher::libraryMajorVersion() >= 4)
        return { "PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000",
            "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
            "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1" };
    return { "PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000" };
}

} // namespace

// The file format: every file is made with one set of cipher settings, the one the
// oldest supported library reads, and files of either system open on the other.
class TestCipher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Files the tool made with each system's library, kept as they were: Debian 12's
    // SQLCipher 3.4 and Debian 13's SQLCipher 4.6. Each opens on both systems.
    void fileOfEitherSystemOpens_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("Debian 12") << QStringLiteral("fixtures/made-by-sqlcipher3.gdb");
        QTest::newRow("Debian 13") << QStringLiteral("fixtures/made-by-sqlcipher4.gdb");
    }
    void fileOfEitherSystemOpens()
    {
        QFETCH(QString, fixture);
        const QString source = QFINDTESTDATA(fixture);
        QVERIFY2(!source.isEmpty(), qPrintable(fixture));
        const QString path = m_dir.filePath(QStringLiteral("%1.gdb").arg(QTest::currentDataTag()));
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(rowsOf(path,
                     QStringLiteral("select 报刊代号, 报刊名称, 全年价 from POST order by rowid")),
            QStringList({ QStringLiteral("1-1|人民日报|480"), QStringLiteral("3-4|文汇报|336") }));
        QCOMPARE(rowsOf(path, QStringLiteral("select 报刊代号, 份数, 订期, 金额 from tOrder")),
            QStringList({ QStringLiteral("1-1|2|2027.04.01-12.31|720") }));
        QCOMPARE(rowsOf(path, QStringLiteral("select 客户名称, 电话 from KH")),
            QStringList({ QStringLiteral("张三|010-12345678") }));
        // Written here, it still opens with the old library's settings.
        DbTool::execute(path, QStringLiteral("insert into KH (客户名称) values ('李四')"));
        QCOMPARE(openWithSettings(path, Password, pinnedSettings()), SQLITE_OK);
    }

    // What the tool makes opens with the pinned settings given one by one, and with no
    // other set: not with SQLCipher 4's rounds or page size, nor with another password.
    void madeFileHasThePinnedSettings_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QList<QByteArray>>("pragmas");
        QTest::addColumn<bool>("opens");
        QTest::newRow("pinned") << Password << pinnedSettings() << true;
        QList<QByteArray> rounds = pinnedSettings();
        rounds[1] = "PRAGMA kdf_iter = 256000";
        QTest::newRow("other rounds") << Password << rounds << false;
        QList<QByteArray> page = pinnedSettings();
        page[0] = "PRAGMA cipher_page_size = 4096";
        QTest::newRow("other page size") << Password << page << false;
        QTest::newRow("other password") << QByteArray("qmzrvm") << pinnedSettings() << false;
        if (Cipher::libraryMajorVersion() >= 4)
            QTest::newRow("library defaults") << Password << QList<QByteArray>() << false;
    }
    void madeFileHasThePinnedSettings()
    {
        QFETCH(QByteArray, password);
        QFETCH(QList<QByteArray>, pragmas);
        QFETCH(bool, opens);
        const QString path
            = m_dir.filePath(QStringLiteral("made-%1.gdb").arg(QTest::currentDataTag()));
        DbTool::createDatabase(path);
        QStringList tables;
        const int rc = openWithSettings(path, password, pragmas, &tables);
        if (opens) {
            QCOMPARE(rc, SQLITE_OK);
            QVERIFY2(tables.contains(QStringLiteral("tOrder")), qPrintable(tables.join(u',')));
        } else {
            QCOMPARE(rc, SQLITE_NOTADB);
        }
    }

    // A file in SQLCipher 4's own format opens where the library reads it, and stays in
    // that format after a write: it is never converted behind the user's back.
    void fileOfTheLibraryDefaultsOpensAndStays()
    {
        if (Cipher::libraryMajorVersion() < 4)
            QSKIP("the linked SQLCipher knows only the pinned format");
        const QString path = m_dir.filePath(QStringLiteral("v4.gdb"));
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                SQLITE_OK);
            QCOMPARE(sqlite3_key(db, Password.constData(), int(Password.size())), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db,
                         "create table KH (客户名称 TEXT, 地址 TEXT, 电话 TEXT);"
                         "insert into KH values ('王五', '上海', '021-1');",
                         nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close_v2(db);
        }
        QCOMPARE(rowsOf(path, QStringLiteral("select 客户名称 from KH")),
            QStringList({ QStringLiteral("王五") }));
        DbTool::execute(path, QStringLiteral("update KH set 客户名称 = '赵六'"));
        QCOMPARE(openWithSettings(path, Password, {}), SQLITE_OK);
        QCOMPARE(openWithSettings(path, Password, pinnedSettings()), SQLITE_NOTADB);
        QCOMPARE(rowsOf(path, QStringLiteral("select 客户名称 from KH")),
            QStringList({ QStringLiteral("赵六") }));
    }

    // Opening a file again, or a copy of it, uses the key derived the first time; a
    // file of another password still fails, and fails without changing a byte.
    void reopeningKeepsFailuresAndFiles()
    {
        const QString path = m_dir.filePath(QStringLiteral("again.gdb"));
        DbTool::createDatabase(path);
        const QString copy = m_dir.filePath(QStringLiteral("again-copy.gdb"));
        QVERIFY(QFile::copy(path, copy));
        for (const QString &p : { path, copy, path })
            QCOMPARE(rowsOf(p, QStringLiteral("select count(*) from tOrder")),
                QStringList({ QStringLiteral("0") }));

        const QByteArray before = fileHash(copy);
        Connection c;
        c.setConnectionString(
            QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=other").arg(copy));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, c.open());
        QVERIFY(!c.isConnected());
        QCOMPARE(fileHash(copy), before);
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
