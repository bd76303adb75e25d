#pragma once

// A throw-away encrypted database for the grid tests: one table created with the
// declared types the test asks for, filled by SQL, read through a Query.

#include "data/Cipher.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

class GridTestDb
{
public:
    explicit GridTestDb(const QStringList &statements)
    {
        QVERIFY2(m_dir.isValid(), "temporary directory");
        const QString path = m_dir.filePath(QStringLiteral("grid.gdb"));
        // A copy of one keyed file per test program: the copies share its salt, so the
        // key is derived once.
        QVERIFY(QFile::copy(seedFile(), path));
        m_connection.setConnectionString(
            QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=gridtest").arg(path));
        m_connection.open();
        // Every post writes at once; a test does not need each write on the disk.
        m_connection.execute(QStringLiteral("PRAGMA synchronous=OFF"));
        for (const QString &s : statements)
            m_connection.execute(s);
        m_ok = true;
    }

    // The table of the grid and totals tests: a small order list.
    static QString orderTable()
    {
        return QStringLiteral(
            "create table t (code TEXT, copies INTEGER, amount REAL, kind INTEGER)");
    }

    bool ok() const { return m_ok; }
    Connection *connection() { return &m_connection; }

    std::unique_ptr<Query> query(const QString &sql)
    {
        auto q = std::make_unique<Query>();
        q->setConnection(&m_connection);
        q->setSql({ sql });
        q->open();
        return q;
    }

private:
    static QString seedFile()
    {
        static QTemporaryDir dir;
        static const QString path = [] {
            const QString p = dir.filePath(QStringLiteral("seed.gdb"));
            sqlite3 *db = nullptr;
            sqlite3_open_v2(
                p.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            Cipher::applyKey(db, "gridtest", Cipher::Format::Pinned);
            sqlite3_exec(db, "create table seed(x INTEGER)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return p;
        }();
        return path;
    }

    QTemporaryDir m_dir;
    Connection m_connection;
    bool m_ok = false;
};
