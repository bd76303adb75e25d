/*
 * Tests the catalogue tool's library calls and, where it is built one directory above the test
 * binary, the tessival-db program itself: creating, filling and generating databases, CSV and
 * .xlsx import with their encodings and modes, CSV export, and the command line. Each case works
 * on a fresh copy from newDatabase(), so cases do not see each other's rows. Failing imports and
 * refused commands are checked by taking a SHA-256 digest of the file before the call and
 * comparing it after, along with row counts. Cases that need the program or Python with openpyxl
 * skip when those are not there.
 */
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/DatabaseLock.h"
#include "data/Query.h"
#include "support/TestDatabase.h"
#include "tools/DbTool.h"
#include "tools/XlsxReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>

namespace {

// Opens its own connection for each count, apart from any the test holds, and counts every row of
// the table.
int rowCount(const QString &path, const QString &table)
{
    auto c = DbTool::open(path);
    Query q;
    q.setConnection(c.get());
    q.setSql({ QStringLiteral("select * from ") + table });
    q.open();
    return q.recordCount();
}

// A CSV text of a header and `rows` lines, made as it is read, that counts the bytes
// handed out.
class GeneratedCsv : public QIODevice
{
public:
    // The header is handed out first; the rows are made only when a read needs them, by calling
    // line with 0, 1, 2 and so on. The device opens itself so the import can read from it at once.
    GeneratedCsv(QByteArray header, int rows, QByteArray (*line)(int))
        : m_pending(header)
        , m_rows(rows)
        , m_line(line)
    {
        open(QIODevice::ReadOnly);
    }
    // A sequential device has no size or position, so the reader must take the text as a stream.
    bool isSequential() const override { return true; }
    bool atEnd() const override
    {
        // Reading ends only when nothing is pending, every row has been made and QIODevice's own
        // buffer is empty too.
        return m_pending.isEmpty() && m_next >= m_rows && QIODevice::atEnd();
    }
    qint64 bytesHandedOut() const { return m_handedOut; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Makes lines until at least max bytes are pending or the rows run out; e.g. with max
        // 16384 and lines like "A123\n" of 5 to 7 bytes, about 2,400 lines are made in one call.
        while (m_pending.size() < max && m_next < m_rows)
            m_pending += m_line(m_next++);
        const qint64 n = qMin<qint64>(max, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, n);
        // Counts what QIODevice asked for, which may include bytes it buffers ahead of the import,
        // so the count is at least what the import read.
        m_handedOut += n;
        return n;
    }
    // The device is read-only; -1 tells QIODevice a write failed.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
    int m_rows, m_next = 0;
    QByteArray (*m_line)(int);
    qint64 m_handedOut = 0;
};

// Returns the path whether or not the write worked, so the call can stand inside an argument list;
// a failed write shows up later as a missing or empty file.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// The Python that has openpyxl: Debian's, whatever else is first on the path.
QString python()
{
    // Prefers /usr/bin/python3 and falls back to the first python3 on the path; an empty result
    // makes QProcess fail to start, which makeXlsx reports as false.
    const QString debian
        = QStandardPaths::findExecutable(QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
    return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}

// Runs the fixture script; false when it cannot (no Python, no openpyxl).
bool makeXlsx(const QStringList &args)
{
    QProcess p;
    // QFINDTESTDATA finds the script beside the test sources, whatever the current directory.
    p.start(python(), QStringList { QFINDTESTDATA("fixtures/make_xlsx.py") } + args);
    // Waits up to 300000 ms, five minutes, for the large workbooks; a timeout or a non-zero exit
    // logs the script's error output and lets the caller skip.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        qWarning("make_xlsx.py %s: %s", qPrintable(args.join(u' ')),
            p.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString toolPath()
{
    // The program is looked for one directory above the directory of the test binary.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tessival-db");
}

} // namespace

class TestDbTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the copies db1.gdb, db2.gdb and so on; every copy stays in m_dir until the test
    // object goes, so names never repeat within a run.
    int m_files = 0;

    QString m_empty;

    // A copy of one database the tool made: a copy keeps the salt, so the key is
    // derived once for the whole program (the tests of `create` make their own).
    QString newDatabase()
    {
        // The empty database is made on the first call only.
        if (m_empty.isEmpty()) {
            m_empty = m_dir.filePath(QStringLiteral("empty.gdb"));
            DbTool::createDatabase(m_empty);
        }
        // The counter is raised before use, so the first copy is db1.gdb.
        const QString path = m_dir.filePath(QStringLiteral("db%1.gdb").arg(++m_files));
        // The names are new, so a failed copy means the disk or directory failed; qFatal stops the
        // whole program.
        if (!QFile::copy(m_empty, path))
            qFatal("cannot copy %s", qPrintable(m_empty));
        return path;
    }

private slots:
    void demoExportImportRoundTrip()
    {
        const QString demo = newDatabase();
        // 320 is the sum of the three counts below: 200 + 60 + 60.
        QCOMPARE(DbTool::fillDemo(demo), 320);
        QCOMPARE(rowCount(demo, QStringLiteral("POST")), 200);
        QCOMPARE(rowCount(demo, QStringLiteral("NOPOST")), 60);
        QCOMPARE(rowCount(demo, QStringLiteral("POSTFOREIGN")), 60);

        {
            auto c = DbTool::open(demo);
            Query q;
            q.setConnection(c.get());
            q.setSql({ QStringLiteral("select * from POST") });
            q.open();
            QCOMPARE(
                q.fieldByName(QStringLiteral("报刊名称")).asString(), QStringLiteral("人民日报"));
            QCOMPARE(q.fieldByName(QStringLiteral("报刊代号")).asString(), QStringLiteral("1-1"));
            QCOMPARE(q.fieldByName(QStringLiteral("国内统一刊号")).asString(),
                QStringLiteral("CN11-0065"));
            QCOMPARE(q.fieldKind(q.fieldIndex(QStringLiteral("全年价"))), FieldKind::Float);
            // Prices agree: the month price is the full-year price over twelve.
            for (q.first(); !q.eof(); q.next()) {
                const double year = q.fieldByName(QStringLiteral("全年价")).asFloat();
                const double month = q.fieldByName(QStringLiteral("月价")).asFloat();
                QVERIFY(year > 0);
                // The bound allows a month price rounded to two decimals: a year price of 100
                // gives 8.333…, stored as 8.33, off by about 0.0033; the failing row's name is
                // printed.
                QVERIFY2(std::abs(month - year / 12) < 0.006,
                    qPrintable(q.fieldByName(QStringLiteral("报刊名称")).asString()));
            }
            // Exact search ignores ASCII case; codes are unique.
            q.setSql({ QStringLiteral("select * from POST where 报刊代号=?") });
            q.setParameters({ QStringLiteral("1-1") });
            q.open();
            // One row found also shows no second row shares the code.
            QCOMPARE(q.recordCount(), 1);
            q.setSql({ QStringLiteral("select * from NOPOST where 报刊代号=?") });
            q.setParameters({ QStringLiteral("zb1001") });
            q.open();
            QCOMPARE(q.recordCount(), 1);
        }

        // Every table survives export and import unchanged, nulls and empty texts included.
        DbTool::execute(demo,
            QStringLiteral(
                "insert into tOrder values ('1-1','人民日报',2,0,'2008.04.01-12.31',120,180,NULL);"
                "insert into KH values ('张三, \"老张\"','北京\n朝阳区','');"));
        // The copy starts empty, so its export can only equal the demo's if import puts back every
        // value the export wrote.
        const QString copy = newDatabase();
        for (const QString &table : { QStringLiteral("POST"), QStringLiteral("NOPOST"),
                 QStringLiteral("POSTFOREIGN"), QStringLiteral("tOrder"), QStringLiteral("KH") }) {
            const QByteArray csv = DbTool::exportCsv(demo, table);
            DbTool::importCsv(copy, table, csv);
            // The comparison is byte for byte: field order, quoting, nulls and empty texts must
            // all come back the same.
            QCOMPARE(DbTool::exportCsv(copy, table), csv);
        }
        {
            auto c = DbTool::open(copy);
            Query q;
            q.setConnection(c.get());
            q.setSql({ QStringLiteral("select * from KH") });
            q.open();
            // The name holds a comma and double quotes and the address a line break, so the CSV
            // text must quote them for them to come back whole.
            QCOMPARE(q.field(0).asString(), QStringLiteral("张三, \"老张\""));
            QCOMPARE(q.field(1).asString(), QStringLiteral("北京\n朝阳区"));
            QVERIFY(!q.field(2).isNull()); // an empty text stays a text
            q.setSql({ QStringLiteral("select * from tOrder") });
            q.open();
            // The NULL written by the insert must come back as null, not as 0 or an empty text.
            QVERIFY(q.fieldByName(QStringLiteral("月价")).isNull());
            // A whole-number column must come back as a whole number after passing through text.
            QCOMPARE(q.fieldByName(QStringLiteral("份数")).value().typeId(), QMetaType::LongLong);
        }
    }

    void gbkImport()
    {
        const QString path = newDatabase();
        QStringEncoder gbk("GBK");
        // The header names two of KH's three fields, so the address left out exports as an empty
        // field between name and phone.
        const QByteArray csv = gbk(QStringLiteral("客户名称,电话\r\n王五,8888\r\n"));
        QCOMPARE(DbTool::importCsv(path, QStringLiteral("KH"), csv, QStringLiteral("GBK")), 1);
        QVERIFY(DbTool::exportCsv(path, QStringLiteral("KH"))
                    .contains(QStringLiteral("王五,,8888").toUtf8()));
    }

    // Each row gives the table, the bytes, the encoding asked for and a part the error text must
    // contain.
    void badImportWritesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("message");
        const QByteArray header = "报刊代号,份数,金额\n";
        QTest::newRow("unknown field") << "tOrder" << QByteArray("报刊代号,单价\nx,1\n") << "UTF-8"
                                       << "'单价'";
        QTest::newRow("field twice") << "tOrder" << QByteArray("份数,份数\n1,2\n") << "UTF-8"
                                     << "twice";
        QTest::newRow("not a whole number") << "tOrder" << header + "a,1,2\nb,1.5,2\n"
                                            << "UTF-8"
                                            << "line 3, field 份数";
        QTest::newRow("not a number") << "tOrder" << header + "a,1,abc\n"
                                      << "UTF-8"
                                      << "line 2, field 金额";
        QTest::newRow("too few fields") << "tOrder" << header + "a,1,2\nb,1\n"
                                        << "UTF-8"
                                        << "line 3";
        QTest::newRow("unclosed quote") << "tOrder" << header + "a,1,2\n\"b,1,2\n"
                                        << "UTF-8"
                                        << "line 3";
        // A quote in the middle of an unquoted field is named by its position, field 1, rather
        // than by its field's name.
        QTest::newRow("quote inside") << "tOrder" << header + "a\"b,1,2\n"
                                      << "UTF-8"
                                      << "line 2, field 1";
        QTest::newRow("not UTF-8") << "tOrder" << header + "\xC4\xE3\xBA\xC3,1,2\n"
                                   << "UTF-8"
                                   << "UTF-8";
        QTest::newRow("unknown encoding") << "tOrder" << header << "Latin-9"
                                          << "encoding";
        QTest::newRow("unknown table") << "ORDERS" << header << "UTF-8"
                                       << "unknown table";
        QTest::newRow("empty") << "KH" << QByteArray() << "UTF-8"
                               << "header";
        QTest::newRow("inf") << "tOrder" << header + "a,1,2\nb,1,inf\n"
                             << "UTF-8"
                             << "line 3, field 金额";
        QTest::newRow("-inf") << "tOrder" << header + "a,1,-inf\n"
                              << "UTF-8"
                              << "line 2, field 金额";
        QTest::newRow("nan") << "tOrder" << header + "a,1,nan\n"
                             << "UTF-8"
                             << "line 2, field 金额";
        QTest::newRow("Infinity") << "tOrder" << header + "a,1, +Infinity\n"
                                  << "UTF-8"
                                  << "line 2, field 金额";
        QTest::newRow("NaN quoted") << "tOrder" << header + "a,1,\"NaN\"\n"
                                    << "UTF-8"
                                    << "line 2, field 金额";
        QTest::newRow("too large") << "tOrder" << header + "a,1,1e999\n"
                                   << "UTF-8"
                                   << "line 2, field 金额";
        // The length is given so the NUL byte and what follows it are kept: 6 bytes for the first
        // line and 8 for the second.
        QTest::newRow("NUL in a text")
            << "tOrder" << header + QByteArray("a,1,2\nb\0c,1,2\n", 14) << "UTF-8"
            << "line 3, field 报刊代号";
        // 18 bytes: 13 for the header and its line break, then the quote, x, NUL, quote and line
        // break.
        QTest::newRow("NUL in a quoted text")
            << "KH" << QByteArray("客户名称\n\"x\0\"\n", 18) << "UTF-8"
            << "line 2, field 客户名称";
        QTest::newRow("not UTF-8 after a good row")
            << "KH" << QByteArray("电话\n1\n\xC4\xE3\n") << "UTF-8"
            << "line 3";
        QTest::newRow("not GBK") << "KH" << QByteArray("\xB5\xE7\xBB\xB0\n1\n\x81\n") << "GBK"
                                 << "GBK";
        QTest::newRow("negative price")
            << "POST" << QByteArray("报刊代号,全年价\nA,120\nB,-12\n") << "UTF-8"
            << "line 3, field 全年价";
        QTest::newRow("negative amount") << "tOrder" << header + "a,1,-0.5\n"
                                         << "UTF-8"
                                         << "line 2, field 金额";
        // GBK bytes read without the option: the same line says what they are.
        QTest::newRow("GBK without the option")
            << "KH" << QByteArray("客户名称\n\xCD\xF5\xCE\xE5\n") << "UTF-8"
            << "line 2: the CSV text is not valid UTF-8; its bytes read as GBK: add --encoding gbk";
        // The length is given so the zero bytes are kept.
        QTest::newRow("UTF-32 text") << "KH" << QByteArray("\xFF\xFE\0\0k\0\0\0", 8) << "UTF-8"
                                     << "UTF-32";
        // The trigger made in the test refuses code B only, so A goes in first and the failure
        // comes inside the transaction.
        QTest::newRow("engine refuses late row")
            << "NOPOST" << QByteArray("报刊代号\nA\nB\n") << "UTF-8"
            << "line 3";
    }
    void badImportWritesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, csv);
        QFETCH(QString, encoding);
        QFETCH(QString, message);
        const QString path = newDatabase();
        // A row that must outlive every failed import, Replace or not, so a partial write would
        // show in the count.
        DbTool::execute(path, QStringLiteral("insert into tOrder (报刊代号) values ('kept')"));
        // For the last row: a rule that lets the first row in and refuses the second,
        // so the failure happens in the middle of the transaction.
        DbTool::execute(path,
            QStringLiteral("create trigger refuse before insert on NOPOST when new.报刊代号='B' "
                           "begin select raise(abort, 'refused'); end"));
        // The digest is taken after the setup, so only the import can change it.
        const QByteArray before = fileHash(path);
        try {
            DbTool::importCsv(path, table, csv, encoding);
            QFAIL("import succeeded");
        } catch (const std::runtime_error &e) {
            // The actual error text is printed when it lacks the expected part; an exception not
            // derived from std::runtime_error escapes the try and fails the case.
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        // The same digest means not a byte was written, not just that the rows were taken back.
        QCOMPARE(fileHash(path), before);
        QCOMPARE(rowCount(path, QStringLiteral("tOrder")), 1);
        QCOMPARE(rowCount(path, QStringLiteral("NOPOST")), 0);
    }

    // Rows the tool takes in as they should be stored: lines of nothing but commas and
    // blanks are skipped and counted, blanks around a text are dropped.
    void importSkipsBlankLinesAndTrims()
    {
        const QString path = newDatabase();
        const QByteArray csv = "报刊代号,报刊名称,全年价\r\n"
                               " 1-1 , 人民日报 ,120\r\n"
                               ",,\r\n"
                               " ,\t, \r\n"
                               "\r\n"
                               "\"2-2\",\"  光明日报 \",60\r\n"
                               ",,\r\n";
        // -1 cannot be a count, so the test sees whether the import wrote it at all.
        int blank = -1;
        // Two rows go in; the blank lines are ",,", " ,\t, ", the empty line and the last ",,",
        // four in all.
        QCOMPARE(DbTool::importCsv(path, QStringLiteral("POST"), csv, QStringLiteral("UTF-8"),
                     DbTool::ImportMode::Append, &blank),
            2);
        QCOMPARE(blank, 4);
        auto c = DbTool::open(path);
        Query q;
        q.setConnection(c.get());
        // The name is found only if the blanks around " 人民日报 " were dropped; the quoted "  光明日报 "
        // must be trimmed the same way.
        q.setSql({ QStringLiteral("select * from POST where 报刊名称=?") });
        q.setParameters({ QStringLiteral("人民日报") });
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("报刊代号")).asString(), QStringLiteral("1-1"));
        q.setParameters({ QStringLiteral("光明日报") });
        q.open();
        QCOMPARE(q.recordCount(), 1);

        // The tool's report counts them too.
        const QString tool
            = QCoreApplication::applicationDirPath() + QStringLiteral("/../tessival-db");
        // The skip comes after the library checks, so those still count when the program is not
        // built.
        if (!QFile::exists(tool))
            QSKIP("tessival-db is not built beside the tests");
        const QString file = writeFile(m_dir.filePath(QStringLiteral("blank.csv")), csv);
        QProcess p;
        // A fresh database, since the first one already holds the two rows.
        p.start(tool, { QStringLiteral("import"), newDatabase(), QStringLiteral("POST"), file });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("2 rows imported, 4 blank lines skipped")),
            qPrintable(err));
    }

    // The names of the encoding that GBK files go by, and UTF-16 told by its mark.
    void importEncodings_data()
    {
        // The three GBK names all get the same GBK bytes; the UTF-16 rows name UTF-8 or GBK, so
        // they go in only if the mark decides the encoding over the option.
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("客户名称,电话\r\n王五,8888\r\n");
        QStringEncoder gbk("GBK");
        QTest::newRow("gb18030") << "gb18030" << QByteArray(gbk(text));
        QTest::newRow("cp936") << "cp936" << QByteArray(gbk(text));
        QTest::newRow("CP936") << "CP936" << QByteArray(gbk(text));
        // An encoder writes its mark only once: one for each text.
        auto utf16 = [&text](QStringConverter::Encoding e) {
            QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
            return QByteArray(encoder(text));
        };
        QTest::newRow("UTF-16LE with its mark") << "UTF-8" << utf16(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16BE with its mark") << "UTF-8" << utf16(QStringConverter::Utf16BE);
        QTest::newRow("UTF-16LE, GBK asked for") << "GBK" << utf16(QStringConverter::Utf16LE);
    }
    void importEncodings()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, bytes);
        const QString path = newDatabase();
        const QString file = writeFile(m_dir.filePath(QStringLiteral("enc.csv")), bytes);
        // The file holds one data row; the export in UTF-8 must match whatever the file's encoding
        // was.
        QCOMPARE(DbTool::importCsvFile(path, QStringLiteral("KH"), file, encoding), 1);
        QCOMPARE(DbTool::exportCsv(path, QStringLiteral("KH")),
            QStringLiteral("客户名称,地址,电话\r\n王五,,8888\r\n").toUtf8());
    }

    // generate rebuilds the catalogue's indexes from the names it knows; the text of an
    // index in the file's own schema is never run, whatever it holds.
    void generateRunsNoTextFromTheFile()
    {
        const QString path = newDatabase();
        // Rewrites the stored text of the POST index so that running it would also insert a row
        // named crafted into KH; the empty KH below shows generate never ran that text.
        DbTool::execute(path,
            QStringLiteral(
                "PRAGMA writable_schema = 1;"
                "update sqlite_master set sql = 'CREATE INDEX \"POST_报刊代号\" ON "
                "\"POST\" (\"报刊代号\"); INSERT INTO KH (客户名称) VALUES (''crafted'')' "
                "where name = 'POST_报刊代号';"
                "PRAGMA writable_schema = 0;"));
        DbTool::generate(path, 20);
        QCOMPARE(rowCount(path, QStringLiteral("KH")), 0);
        // generate filled POST with the 20 rows asked for.
        QCOMPARE(rowCount(path, QStringLiteral("POST")), 20);
        // The index is there again, built from its known definition.
        auto c = DbTool::open(path);
        Query q;
        q.setConnection(c.get());
        q.setSql({ QStringLiteral("select sql from sqlite_master where name = 'POST_报刊代号'") });
        q.open();
        // The stored text is back to the index definition alone, without the INSERT.
        QCOMPARE(q.field(0).asString(),
            QStringLiteral("CREATE INDEX \"POST_报刊代号\" ON \"POST\" (\"报刊代号\")"));
    }

    // While a running program holds the file, the writing commands leave it alone,
    // reached by its own name or through a link; reading it is still allowed.
    void writingCommandsRefuseAHeldFile()
    {
        const QString path = newDatabase();
        const QString link = m_dir.filePath(QStringLiteral("link.gdb"));
        // The lock is taken through a symbolic link while the commands get the real path, so the
        // lock must reach the same file by either name.
        QVERIFY(QFile::link(path, link));
        DatabaseLock running;
        QCOMPARE(running.acquire(link), DatabaseLock::Result::Acquired);
        const QByteArray before = fileHash(path);
        const QByteArray csv = "客户名称\n王五\n";
        auto refused = [](const std::function<void()> &command) {
            // true only for a ToolError whose text says the program is running; no exception gives
            // false, and any other exception escapes and fails the case.
            try {
                command();
            } catch (const DbTool::ToolError &e) {
                return e.text().contains(QStringLiteral("Tessival is running"));
            }
            return false;
        };
        QVERIFY(refused([&] { DbTool::createDatabase(path); }));
        QVERIFY(refused([&] { DbTool::fillDemo(path); }));
        QVERIFY(refused([&] { DbTool::generate(path, 5); }));
        QVERIFY(refused([&] { DbTool::importCsv(path, QStringLiteral("KH"), csv); }));
        // Four refused commands leave the file byte for byte as it was.
        QCOMPARE(fileHash(path), before);
        // Reading still works under the lock: the empty KH exports as its header line alone.
        QCOMPARE(
            DbTool::exportCsv(path, QStringLiteral("KH")), QByteArray("客户名称,地址,电话\r\n"));
        running.release();
        // The same import now succeeds, so the refusals came from the lock and not from the text.
        QCOMPARE(DbTool::importCsv(path, QStringLiteral("KH"), csv), 1);
    }

    // Rows go in as they are read: a row refused near the start of a long text stops
    // the reading there, and the rows written before it are taken back.
    void importReadsAsItGoes()
    {
        const QString path = newDatabase();
        DbTool::execute(path,
            QStringLiteral("create trigger refuse before insert on NOPOST when new.报刊代号='B' "
                           "begin select raise(abort, 'refused'); end"));
        GeneratedCsv csv("报刊代号\n", 100000,
            [](int n) { return n == 2 ? QByteArray("B\n") : "A" + QByteArray::number(n) + '\n'; });
        try {
            DbTool::importCsv(path, QStringLiteral("NOPOST"), csv);
            QFAIL("import succeeded");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("line 4")), qPrintable(e.text()));
        }
        // The whole text is about 690,000 bytes, 100,000 rows of about 7 bytes each, so fewer than
        // 100,000 handed out means reading stopped soon after the refused row; the count is
        // printed on failure.
        QVERIFY2(csv.bytesHandedOut() < 100000, qPrintable(QString::number(csv.bytesHandedOut())));
        // Rows A0 and A1, written before the refusal, were taken back.
        QCOMPARE(rowCount(path, QStringLiteral("NOPOST")), 0);

        // The same text without the refused row goes in whole.
        GeneratedCsv good(
            "报刊代号\n", 100000, [](int n) { return "A" + QByteArray::number(n) + '\n'; });
        // The trigger is still there but no row is B, so every one of the 100,000 rows goes in.
        QCOMPARE(DbTool::importCsv(path, QStringLiteral("NOPOST"), good), 100000);
        QCOMPARE(rowCount(path, QStringLiteral("NOPOST")), 100000);
    }

    // A file longer than the reader's buffer, with two-byte characters and quoted
    // fields holding line breaks and quotes, reads back exactly, in either encoding.
    void importLongFile_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8") << "UTF-8";
        QTest::newRow("GBK") << "GBK";
    }
    void importLongFile()
    {
        QFETCH(QString, encoding);
        QString text = QStringLiteral("客户名称,地址,电话\r\n");
        for (int n = 0; n < 3000; ++n)
            text += QStringLiteral("王五%1,\"北京\n朝阳区, \"\"%1\"\"\",%2\r\n")
                        .arg(n)
                        .arg(n % 3 ? QString::number(n) : QString());
        QStringEncoder encoder(encoding == QLatin1String("GBK") ? "GBK" : "UTF-8");
        const QByteArray bytes = encoder(text);
        // Keeps the text over 100,000 bytes in both encodings.
        QVERIFY(bytes.size() > 100000);
        const QString path = newDatabase();
        const QString file = writeFile(m_dir.filePath(QStringLiteral("long.csv")), bytes);
        QCOMPARE(DbTool::importCsvFile(path, QStringLiteral("KH"), file, encoding), 3000);
        // The export must give back the very text written, quoting included.
        QCOMPARE(DbTool::exportCsv(path, QStringLiteral("KH")), text.toUtf8());
    }

    // Append adds to the table's rows, Replace puts the file's rows in their place;
    // a bad file leaves them as they were either way.
    void importAppendOrReplace_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray good = "客户名称\n新\n";
        // The second data line has one field where the header has two, so it fails after the first
        // row was read.
        const QByteArray bad = "客户名称,电话\n新,1\n坏\n";
        QTest::newRow("append") << int(DbTool::ImportMode::Append) << good
                                << QByteArray("客户名称,地址,电话\r\n旧,,\r\n新,,\r\n");
        QTest::newRow("replace") << int(DbTool::ImportMode::Replace) << good
                                 << QByteArray("客户名称,地址,电话\r\n新,,\r\n");
        // Replace with no rows still empties the table.
        QTest::newRow("replace with a header only")
            << int(DbTool::ImportMode::Replace) << QByteArray("客户名称\n")
            << QByteArray("客户名称,地址,电话\r\n");
        QTest::newRow("bad append") << int(DbTool::ImportMode::Append) << bad
                                    << QByteArray("客户名称,地址,电话\r\n旧,,\r\n");
        QTest::newRow("bad replace") << int(DbTool::ImportMode::Replace) << bad
                                     << QByteArray("客户名称,地址,电话\r\n旧,,\r\n");
    }
    void importAppendOrReplace()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, expected);
        const QString path = newDatabase();
        DbTool::execute(path, QStringLiteral("insert into KH (客户名称) values ('旧')"));
        // A bad file is expected to throw a ToolError and a good one not; either way the export
        // below decides, and any other exception type fails the case.
        try {
            DbTool::importCsv(
                path, QStringLiteral("KH"), csv, QStringLiteral("UTF-8"), DbTool::ImportMode(mode));
        } catch (const DbTool::ToolError &) {
        }
        QCOMPARE(DbTool::exportCsv(path, QStringLiteral("KH")), expected);
    }

    // Workbooks written by LibreOffice and by openpyxl go in as a spreadsheet user
    // sees them: texts shared, inline or rich, formulas by their saved results, dates
    // as text, numbers stored as text as numbers, missing cells as null, empty rows
    // skipped; the first sheet in the workbook's order is read.
    void importXlsx_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("blankRows");
        QTest::addColumn<QByteArray>("expected");
        // LibreOffice leaves an empty row out of the file, openpyxl writes it.
        QTest::newRow("LibreOffice")
            << "fixtures/lo-catalogue.xlsx" << 0
            << QByteArray("1-1,人民日报,北京,,2024-03-15,,15,180,每日出版,,,\r\n"
                          "0123,中国青年报,,,每周三出版,,12.5,150,周报,,,\r\n"
                          "3005,新华文摘,北京,,半月刊,,12.34,148.08,两端有空格,,,\r\n");
        QTest::newRow("openpyxl") << "fixtures/openpyxl-catalogue.xlsx" << 1
                                  << QByteArray(
                                         "1-1,人民日报,北京,,2024-03-15,,15,180,每日出版,,,\r\n"
                                         "0123,光明日报,,,08:30,,12.5,150,,,,\r\n"
                                         "3005,新华文摘,北京,,半月刊,,12.34,148.08,TRUE,,,\r\n");
    }
    void importXlsx()
    {
        QFETCH(QString, file);
        QFETCH(int, blankRows);
        QFETCH(QByteArray, expected);
        const QString xlsx = QFINDTESTDATA(file);
        QVERIFY(!xlsx.isEmpty());
        const QString path = newDatabase();
        int blank = -1;
        // Both workbooks give three rows.
        QCOMPARE(DbTool::importXlsxFile(
                     path, QStringLiteral("POST"), xlsx, DbTool::ImportMode::Append, &blank),
            3);
        QCOMPARE(blank, blankRows);
        // The expected rows follow POST's header of twelve fields, in the table's order.
        QCOMPARE(DbTool::exportCsv(path, QStringLiteral("POST")),
            "报刊代号,报刊名称,出版地,分类,出版日期,单价,月价,全年价,备注,刊期,报刊种类,"
            "国内统一刊号\r\n"
                + expected);
        // A price is a number, a missing cell null, a number stored as text in a text
        // field keeps its leading zero.
        auto c = DbTool::open(path);
        Query q;
        q.setConnection(c.get());
        q.setSql({ QStringLiteral("select * from POST where 报刊代号='0123'") });
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // The price keeps a number type, and the missing place cell is null, not an empty text.
        QCOMPARE(q.fieldByName(QStringLiteral("全年价")).value().typeId(), QMetaType::Double);
        QVERIFY(q.fieldByName(QStringLiteral("出版地")).isNull());
    }

    // A bad row is named by its row number and field, a bad file by what is wrong with
    // it; either way the database stays as it was.
    void importXlsxBadWritesNothing_data()
    {
        // The kind picks how the file is made: text, empty and truncated are written here, the
        // others by the Python script.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative price") << "negative"
                                        << "row 4, field 全年价: '-5' is negative";
        QTest::newRow("error cell") << "error"
                                    << "row 4, field 全年价: the cell holds the error #DIV/0!";
        QTest::newRow("formula without result") << "formula"
                                                << "row 4, field 全年价: a formula";
        QTest::newRow("value beyond the header") << "beyond"
                                                 << "row 4: cell D4 holds a value";
        QTest::newRow("no workbook") << "noworkbook"
                                     << "not an .xlsx workbook (it has no xl/workbook.xml)";
        QTest::newRow("malformed sheet") << "malformed"
                                         << "xl/worksheets/sheet1.xml is not well-formed XML";
        // The limit set in the test is 1 << 20 = 1,048,576 bytes, the 1 MB of the message.
        QTest::newRow("huge sheet") << "huge"
                                    << "xl/worksheets/sheet1.xml unpacks to more than 1 MB";
        QTest::newRow("not a zip") << "text"
                                   << "not a zip archive";
        QTest::newRow("truncated zip") << "truncated"
                                       << "not an .xlsx workbook";
        QTest::newRow("empty file") << "empty"
                                    << "not an .xlsx workbook";
    }
    void importXlsxBadWritesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString xlsx = m_dir.filePath(kind + QStringLiteral(".xlsx"));
        if (kind == QLatin1String("text")) {
            writeFile(xlsx, "报刊代号,全年价\nA,1\n");
        } else if (kind == QLatin1String("empty")) {
            writeFile(xlsx, QByteArray());
        } else if (kind == QLatin1String("truncated")) {
            QFile f(QFINDTESTDATA("fixtures/lo-catalogue.xlsx"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The first half of a good workbook.
            writeFile(xlsx, f.readAll().left(f.size() / 2));
        } else if (!makeXlsx({ QStringLiteral("bad"), kind, xlsx })) {
            QSKIP("python3-openpyxl is not installed");
        }
        const QString path = newDatabase();
        DbTool::execute(path, QStringLiteral("insert into POST (报刊代号) values ('kept')"));
        const QByteArray before = fileHash(path);
        const qint64 limit = XlsxReader::sheetLimit;
        // sheetLimit is static and shared with later cases, so the guard puts it back even when
        // QFAIL or a failed check leaves the function early.
        XlsxReader::sheetLimit = 1 << 20;
        const auto restore = qScopeGuard([limit] { XlsxReader::sheetLimit = limit; });
        try {
            // Replace mode: a write before the failure would have removed the kept row.
            DbTool::importXlsxFile(path, QStringLiteral("POST"), xlsx, DbTool::ImportMode::Replace);
            QFAIL("import succeeded");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        QCOMPARE(fileHash(path), before);
        // The kept row is still the only one.
        QCOMPARE(rowCount(path, QStringLiteral("POST")), 1);
    }

    // Through the tool: a workbook is told by its name in any letter case or by its
    // content, --replace puts its rows in place of the table's, --encoding is refused.
    void importXlsxCommandLine()
    {
        const QString tool = toolPath();
        if (!QFile::exists(tool))
            QSKIP("tessival-db is not built beside the tests");
        const QString db = newDatabase();
        DbTool::execute(db, QStringLiteral("insert into POST (报刊代号) values ('old')"));
        // Gives -1 when the program does not finish within 60000 ms, otherwise its exit code;
        // error output is read only when asked for.
        auto run = [&](const QStringList &args, QString *err = nullptr) {
            QProcess p;
            p.start(tool, args);
            if (!p.waitForFinished(60000))
                return -1;
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QFile fixture(QFINDTESTDATA("fixtures/lo-catalogue.xlsx"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray bytes = fixture.readAll();
        const QString upper = writeFile(m_dir.filePath(QStringLiteral("CATALOGUE.XLSX")), bytes);
        // The same workbook bytes under an upper-case .XLSX name and under a .csv name.
        const QString renamed = writeFile(m_dir.filePath(QStringLiteral("catalogue.csv")), bytes);
        QString err;
        QCOMPARE(run({ QStringLiteral("import"), db, QStringLiteral("POST"), upper }, &err), 0);
        QVERIFY2(err.contains(QStringLiteral("3 rows imported\n")), qPrintable(err));
        // The three workbook rows join the old one: 4 rows.
        QCOMPARE(rowCount(db, QStringLiteral("POST")), 4);
        QCOMPARE(run({ QStringLiteral("import"), db, QStringLiteral("POST"), renamed,
                     QStringLiteral("--replace") }),
            0);
        // The .csv name did not stop the workbook being read, and --replace left only its three
        // rows.
        QCOMPARE(rowCount(db, QStringLiteral("POST")), 3);
        QCOMPARE(run({ QStringLiteral("import"), db, QStringLiteral("POST"), upper,
                         QStringLiteral("--encoding=gbk") },
                     &err),
            2);
        // Exit code 2 comes with a message naming --encoding, and the table keeps its three rows.
        QVERIFY2(err.contains(QStringLiteral("--encoding")), qPrintable(err));
        QCOMPARE(rowCount(db, QStringLiteral("POST")), 3);
    }

    // A sheet is read as it is unpacked and its rows go in one by one: ten times the
    // rows take about the same memory at their peak.
    void importXlsxMemoryIsFlat()
    {
        const QString tool = toolPath();
        if (!QFile::exists(tool))
            QSKIP("tessival-db is not built beside the tests");
        const QString small = m_dir.filePath(QStringLiteral("rows-10000.xlsx"));
        const QString large = m_dir.filePath(QStringLiteral("rows-100000.xlsx"));
        if (!makeXlsx({ QStringLiteral("rows"), small, QStringLiteral("10000") })
            || !makeXlsx({ QStringLiteral("rows"), large, QStringLiteral("100000") }))
            QSKIP("python3-openpyxl is not installed");
        // The peak resident size of the tool, in kB, as its parent sees it.
        auto peakOfImport = [&](const QString &xlsx) -> qint64 {
            const QString db = newDatabase();
            QProcess p;
#if defined(__SANITIZE_ADDRESS__)
            // The sanitizer keeps freed blocks aside, up to a quarter of a gigabyte, and
            // a longer run frees more: without that the peak shows what the tool holds.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=0"));
            p.setProcessEnvironment(env);
#endif
            // The Python wrapper runs the program as its child and prints the children's peak
            // resident size from getrusage, which Linux gives in kilobytes, then exits with the
            // program's code.
            p.start(python(),
                { QStringLiteral("-c"),
                    QStringLiteral("import resource, subprocess, sys\n"
                                   "r = subprocess.run(sys.argv[1:])\n"
                                   "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
                                   "sys.exit(r.returncode)"),
                    tool, QStringLiteral("import"), db, QStringLiteral("POST"), xlsx });
            if (!p.waitForFinished(300000) || p.exitCode() != 0) {
                qWarning("%s", p.readAllStandardError().constData());
                return -1;
            }
            // A run that imports the wrong number of rows counts as failed, so a run that stops
            // early cannot pass with a low peak.
            if (rowCount(db, QStringLiteral("POST")) != (xlsx == small ? 10000 : 100000))
                return -1;
            return p.readAllStandardOutput().trimmed().toLongLong();
        };
        const qint64 smallPeak = peakOfImport(small);
        const qint64 largePeak = peakOfImport(large);
        QVERIFY(smallPeak > 0);
        QVERIFY(largePeak > 0);
        qInfo(
            "peak resident size: 10,000 rows %lld kB, 100,000 rows %lld kB", smallPeak, largePeak);
        // Integer arithmetic: a small peak of 40,000 kB lets the large one reach 49,999 kB; the
        // two sizes are printed on failure.
        QVERIFY2(largePeak < smallPeak * 5 / 4,
            qPrintable(QStringLiteral("%1 kB against %2 kB").arg(largePeak).arg(smallPeak)));
    }

    // One table generated alone gets the rows it gets with the others, and the other
    // tables stay as they were.
    void generateOneTable()
    {
        const QString all = newDatabase();
        // The reference: all three tables generated together with 40 rows each.
        DbTool::generate(all, 40);
        for (const QString &table :
            { QStringLiteral("POST"), QStringLiteral("NOPOST"), QStringLiteral("POSTFOREIGN") }) {
            const QString one = newDatabase();
            DbTool::execute(one, QStringLiteral("insert into POST (报刊代号) values ('kept')"));
            if (table == QLatin1String("POST")) {
                // A POST that already holds a row is refused; once emptied it can be generated.
                QVERIFY_THROWS_EXCEPTION(DbTool::ToolError, DbTool::generate(one, 40, table));
                DbTool::execute(one, QStringLiteral("delete from POST"));
            }
            DbTool::generate(one, 40, table);
            // A table's rows are the same whether it is generated alone or with the others.
            QCOMPARE(DbTool::exportCsv(one, table), DbTool::exportCsv(all, table));
            for (const QString &other :
                { QStringLiteral("POST"), QStringLiteral("NOPOST"), QStringLiteral("POSTFOREIGN") })
                if (other != table)
                    QCOMPARE(rowCount(one, other), other == QLatin1String("POST") ? 1 : 0);
        }
        // KH is not among the tables generate fills, so it is refused.
        QVERIFY_THROWS_EXCEPTION(
            DbTool::ToolError, DbTool::generate(newDatabase(), 5, QStringLiteral("KH")));
    }

    // Options anywhere, both spellings of an option's value, demo over a new file,
    // --replace and the help text, through the tool itself.
    void commandLineForms()
    {
        const QString tool
            = QCoreApplication::applicationDirPath() + QStringLiteral("/../tessival-db");
        if (!QFile::exists(tool))
            QSKIP("tessival-db is not built beside the tests");
        auto run = [&](const QStringList &args, QByteArray *out = nullptr) {
            QProcess p;
            p.start(tool, args);
            if (!p.waitForFinished(60000))
                return -1;
            if (out)
                *out = p.readAllStandardOutput();
            return p.exitCode();
        };
        QByteArray out;
        QCOMPARE(run({ QStringLiteral("--help") }, &out), 0);
        const QString help = QString::fromUtf8(out);
        // The help text must name the options and list the tables' fields with their kinds.
        for (const QString &part : { QStringLiteral("--replace"), QStringLiteral("--encoding"),
                 QStringLiteral("--table"), QStringLiteral("POSTFOREIGN: 报刊代号"),
                 QStringLiteral("KH:"), QStringLiteral("份数 (whole number)") })
            QVERIFY2(help.contains(part), qPrintable(part));
        QCOMPARE(run({ QStringLiteral("import"), QStringLiteral("--help") }, &out), 0);
        // import --help prints the same text as --help.
        QCOMPARE(QString::fromUtf8(out), help);
        QCOMPARE(run({ QStringLiteral("--version") }, &out), 0);
        QVERIFY(out.startsWith("tessival-db "));

        // demo makes a file that is not there yet.
        const QString db = m_dir.filePath(QStringLiteral("made-by-demo.gdb"));
        // The command, unlike DbTool::fillDemo below, makes a file that is not there.
        QCOMPARE(run({ QStringLiteral("demo"), db }), 0);
        QCOMPARE(rowCount(db, QStringLiteral("POST")), 200);
        QCOMPARE(run({ QStringLiteral("demo"), db }), 1); // a filled catalogue is refused
        QCOMPARE(rowCount(db, QStringLiteral("POST")), 200);

        QStringEncoder gbk("GBK");
        const QString csv = writeFile(
            m_dir.filePath(QStringLiteral("kh-gbk.csv")), gbk(QStringLiteral("客户名称\n王五\n")));
        // The option before the command and the option split into two arguments both work, so KH
        // ends with two rows.
        QCOMPARE(run({ QStringLiteral("--encoding=gbk"), QStringLiteral("import"), db,
                     QStringLiteral("KH"), csv }),
            0);
        QCOMPARE(run({ QStringLiteral("import"), db, QStringLiteral("--encoding"),
                     QStringLiteral("GBK"), QStringLiteral("KH"), csv }),
            0);
        QCOMPARE(DbTool::exportCsv(db, QStringLiteral("KH")),
            QByteArray("客户名称,地址,电话\r\n王五,,\r\n王五,,\r\n"));
        QCOMPARE(run({ QStringLiteral("import"), db, QStringLiteral("KH"), csv,
                     QStringLiteral("--replace"), QStringLiteral("--encoding=GBK") }),
            0);
        // --replace leaves the one row just imported.
        QCOMPARE(DbTool::exportCsv(db, QStringLiteral("KH")),
            QByteArray("客户名称,地址,电话\r\n王五,,\r\n"));
        // An option of another command is refused and changes nothing.
        QCOMPARE(run({ QStringLiteral("import"), db, QStringLiteral("KH"), csv,
                     QStringLiteral("--rows"), QStringLiteral("5") }),
            2);
        QCOMPARE(run({ QStringLiteral("export"), db, QStringLiteral("KH"),
                     QStringLiteral("--replace") }),
            2);
        // Both refused runs left KH with its one row.
        QCOMPARE(rowCount(db, QStringLiteral("KH")), 1);

        const QString generated = m_dir.filePath(QStringLiteral("generated.gdb"));
        // A file made here rather than copied, so generate starts from the tool's own empty
        // database.
        DbTool::createDatabase(generated);
        // --table before the path and --rows after it.
        QCOMPARE(run({ QStringLiteral("generate"), QStringLiteral("--table=NOPOST"), generated,
                     QStringLiteral("--rows"), QStringLiteral("30") }),
            0);
        QCOMPARE(rowCount(generated, QStringLiteral("NOPOST")), 30);
        QCOMPARE(rowCount(generated, QStringLiteral("POST")), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("create over a file") << "create";
        QTest::newRow("demo twice") << "demo";
        QTest::newRow("generate over a catalogue") << "generate";
        QTest::newRow("wrong password") << "password";
    }
    void refusals()
    {
        QFETCH(QString, command);
        const QString path = newDatabase();
        // The demo fills the catalogue, so each command below meets a file that already holds
        // data.
        DbTool::fillDemo(path);
        if (command == QLatin1String("password")) {
            // A file keyed with another password is no database to the tool.
            DbTool::execute(path, QStringLiteral("PRAGMA rekey = 'other'"));
        }
        const QByteArray before = fileHash(path);
        // Each command must be refused; for a file keyed with another password even export fails,
        // with a DatabaseError.
        if (command == QLatin1String("create"))
            QVERIFY_THROWS_EXCEPTION(DbTool::ToolError, DbTool::createDatabase(path));
        else if (command == QLatin1String("demo"))
            QVERIFY_THROWS_EXCEPTION(DbTool::ToolError, DbTool::fillDemo(path));
        else if (command == QLatin1String("generate"))
            QVERIFY_THROWS_EXCEPTION(DbTool::ToolError, DbTool::generate(path, 10));
        else
            QVERIFY_THROWS_EXCEPTION(
                DatabaseError, DbTool::exportCsv(path, QStringLiteral("POST")));
        // Whichever command was refused, the file is byte for byte as it was.
        QCOMPARE(fileHash(path), before);
        const QString missing = m_dir.filePath(QStringLiteral("missing.gdb"));
        // The library call refuses a file that is not there and leaves none behind.
        QVERIFY_THROWS_EXCEPTION(DbTool::ToolError, DbTool::fillDemo(missing));
        QVERIFY(!QFile::exists(missing));
    }

    // The command line: exit codes and one-line messages.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrPart");
        // @db, @dir and @csv stand for paths made in the test and are replaced there.
        QTest::newRow("help") << QStringList { "--help" } << 0 << "";
        QTest::newRow("no command") << QStringList {} << 2 << "no command";
        QTest::newRow("unknown command") << QStringList { "drop", "x" } << 2 << "unknown command";
        QTest::newRow("rows not a number")
            << QStringList { "generate", "@db", "--rows", "many" } << 2 << "--rows";
        QTest::newRow("missing file")
            << QStringList { "export", "@dir/none.gdb", "KH" } << 1 << "no such database file";
        QTest::newRow("unknown table")
            << QStringList { "export", "@db", "ORDERS" } << 1 << "unknown table";
        QTest::newRow("import bad value")
            << QStringList { "import", "@db", "tOrder", "@csv" } << 1 << "line 2, field 份数";
        QTest::newRow("export") << QStringList { "export", "@db", "KH" } << 0 << "";
        QTest::newRow("create with an empty name")
            << QStringList { "create", "" } << 1 << "empty file name";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrPart);
        const QString tool
            = QCoreApplication::applicationDirPath() + QStringLiteral("/../tessival-db");
        if (!QFile::exists(tool))
            QSKIP("tessival-db is not built beside the tests");
        const QString db = newDatabase();
        const QString csv = m_dir.filePath(QStringLiteral("bad.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("报刊代号,份数\nx,two\n");
        }
        // Each placeholder is replaced in place, so the program gets real paths.
        for (QString &a : args)
            a.replace(QLatin1String("@dir"), m_dir.path())
                .replace(QLatin1String("@db"), db)
                .replace(QLatin1String("@csv"), csv);
        QProcess p;
        p.start(tool, args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(stderrPart), qPrintable(err));
        if (exitCode != 0)
            QCOMPARE(err.count(u'\n'), 1);
        if (args.value(0) == QLatin1String("export") && exitCode == 0)
            QCOMPARE(p.readAllStandardOutput(), QByteArray("客户名称,地址,电话\r\n"));
    }
};

// The tests need no widgets, so the application is started without a GUI.
QTEST_GUILESS_MAIN(TestDbTool)
#include "tst_dbtool.moc"
