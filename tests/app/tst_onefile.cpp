#include "support/MainFixture.h"

#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "data/Connection.h"
#include "data/DatabaseLock.h"
#include "data/Query.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest>

// One database file, one program: a second copy ends at once, and a command never
// writes to a row that is no longer the one the window shows.
class tst_OneFile : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyEnds();
    void staleLineRefused_data();
    void staleLineRefused();
    void customerNotDoubled();
};

namespace {
bool heldElsewhere(const QString &path)
{
    DatabaseLock probe;
    return probe.acquire(path) == DatabaseLock::Result::HeldElsewhere;
}

const QString OrderRows = QStringLiteral("select rowid, * from tOrder order by rowid");
}

// The real program holds the file; a second copy, in the same folder or through a
// link, says so once and ends, and the file stays as it was. Killed, the first copy
// leaves no lock behind.
void tst_OneFile::secondCopyEnds()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../tessival");
    if (!QFile::exists(program))
        QSKIP("tessival is not built beside the tests");
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 240);
    TestDatabase linked(QStringLiteral("linked"));
    QVERIFY(QFile::remove(linked.path()));
    QVERIFY(QFile::link(db.path(), linked.path()));

    QProcess first;
    first.setWorkingDirectory(db.dir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(heldElsewhere(db.path()), 30000);
    const QByteArray before = fileHash(db.path());

    for (TestDatabase *where : { &db, &linked }) {
        MainFixture f(*where);
        f.start();
        QCOMPARE(f.dialogs.messages.size(), 1);
        const FakeDialogService::Message &m = f.dialogs.messages.constFirst();
        QVERIFY2(m.text.contains(QStringLiteral("已经在运行")), qPrintable(m.text));
        QVERIFY2(m.text.contains(QFileInfo(db.path()).canonicalFilePath()), qPrintable(m.text));
        QCOMPARE(m.title, QStringLiteral("提示"));
        QVERIFY(f.main->startupFailed());
        QVERIFY(!f.main->isVisible());
        QVERIFY(!f.main->adoDb->isConnected());
    }
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(fileHash(db.path()), before);

    first.kill(); // SIGKILL: no clean-up of its own
    QVERIFY(first.waitForFinished());
    MainFixture after(linked);
    after.start();
    QVERIFY(after.dialogs.messages.isEmpty());
    QVERIFY(!after.main->startupFailed());
    QCOMPARE(after.main->qOrder->recordCount(), 1);
}

// The last line of page 0 is deleted or changed by another program while the window
// shows it; deleting a row gives its rowid to the next new row.
void tst_OneFile::staleLineRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("退订, rowid used again") << "unsubscribe"
                                            << "reuse";
    QTest::newRow("退订, line changed") << "unsubscribe"
                                        << "change";
    QTest::newRow("修改, line changed") << "amend"
                                        << "change";
    QTest::newRow("修改, rowid used again") << "amend"
                                            << "reuse";
    QTest::newRow("清空, rowid used again") << "clear"
                                            << "reuse";
}

void tst_OneFile::staleLineRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, elsewhere);
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 240);
    db.addOrder(0, "2-1", 1, 12.5);
    db.addOrder(0, "80-1", 3, 360);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    QCOMPARE(w.qOrder->recordCount(), 3);
    w.qOrder->last();
    const qint64 rowid = w.qOrder->bookmark();

    if (elsewhere == QLatin1String("reuse")) {
        db.execute(QStringLiteral("delete from tOrder where rowid=%1").arg(rowid));
        db.execute(QStringLiteral("insert into tOrder (报刊代号, 报刊名称, 份数, 报刊类型, 订期, "
                                  "全年价, 金额) values ('9-9', '光明日报', 777, 0, "
                                  "'2008.04.01-12.31', 60, 34965)"));
        QCOMPARE(db.rows(QStringLiteral("select rowid from tOrder where 份数=777")),
            QStringList { QString::number(rowid) });
    } else {
        db.execute(QStringLiteral("update tOrder set 报刊名称='光明日报', 全年价=60 where rowid=%1")
                       .arg(rowid));
    }
    const QStringList before = db.rows(OrderRows);
    const QStringList theirs
        = db.rows(QStringLiteral("select * from tOrder where rowid=%1").arg(rowid));

    f.dialogs.answers = { IdOk };
    f.dialogs.onModal = [](QDialog *) { return int(IdOk); };
    if (command == QLatin1String("unsubscribe"))
        w.GlgBtn2->click();
    else if (command == QLatin1String("amend"))
        w.GlgBtn3->click();
    else {
        w.qOrder->first(); // the lines shown before the stale one go first
        w.GlgBtn7->click();
    }
    QCOMPARE(f.dialogs.messages.size(), command == QLatin1String("amend") ? 1 : 2);

    QVERIFY(!f.dialogs.messages.isEmpty());
    const QString report = f.dialogs.messages.constLast().text;
    QVERIFY2(report.contains(QStringLiteral("已被其他程序修改或删除")), qPrintable(report));
    QCOMPARE(db.rows(QStringLiteral("select * from tOrder where rowid=%1").arg(rowid)), theirs);
    // "清空" is one transaction: the lines shown before the stale one stay as well.
    QCOMPARE(db.rows(OrderRows), before);
}

// The window shows no customer; another program stores one before "确认".
void tst_OneFile::customerNotDoubled()
{
    TestDatabase db;
    db.fillSample();
    MainFixture f(db);
    f.start();
    db.addCustomer(QStringLiteral("别人"), QStringLiteral("外地"), QStringLiteral("1"));
    f.dialogs.onModal = confirmCustomer(f.customer, { "张三", "北京", "123" });
    f.main->GlgBtn10->click();
    QVERIFY(!f.dialogs.messages.isEmpty());
    QVERIFY2(f.dialogs.messages.constLast().text.contains(QStringLiteral("已有")),
        qPrintable(f.dialogs.messages.constLast().text));
    QCOMPARE(db.rows(QStringLiteral("select * from KH")), QStringList { "别人|外地|1" });
}

QTEST_MAIN(tst_OneFile)
#include "tst_onefile.moc"
