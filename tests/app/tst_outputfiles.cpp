/*
 * Starts the main window on input it must refuse: a database path that is a link to /dev/null or a
 * named pipe, and orders whose amount becomes infinite. Each test checks the message recorded in
 * the fixture's dialogs. For orders, it also checks that tOrder is left as it was.
 */
#include "support/MainFixture.h"

#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "data/Query.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// What the program refuses to read or write: a database file that is no file, and an
// order whose amount is no finite number.
class tst_OutputFiles : public QObject
{
    Q_OBJECT
private slots:
    void databaseNotARegularFile_data();
    void databaseNotARegularFile();
    void infiniteAmountRefused_data();
    void infiniteAmountRefused();
};

void tst_OutputFiles::databaseNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to /dev/null") << "null";
    QTest::newRow("named pipe") << "fifo";
}

void tst_OutputFiles::databaseNotARegularFile()
{
    QFETCH(QString, kind);
    TestDatabase db;
    // The fresh database file is removed first so the link or FIFO can take its path.
    QVERIFY(QFile::remove(db.path()));
    if (kind == QLatin1String("null"))
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), db.path()));
    else
        QCOMPARE(mkfifo(QFile::encodeName(db.path()).constData(), 0600), 0);
    MainFixture f(db);
    alarm(30); // an engine waiting on the pipe ends the test instead of hanging it
    f.start();
    // alarm(0) cancels the pending alarm once start() has returned.
    alarm(0);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.at(0).text, QStringLiteral("温馨提示：不能打开数据库文件。"));
    QCOMPARE(f.dialogs.messages.at(0).title, QStringLiteral("出错提示"));
    // The single message must come with startupFailed() set.
    QVERIFY(f.main->startupFailed());
}

void tst_OutputFiles::infiniteAmountRefused_data()
{
    QTest::addColumn<bool>("amend");
    QTest::newRow("订阅") << false;
    QTest::newRow("修改") << true;
}

// 全年价 1e308 for two copies: the amount overflows to an infinity.
void tst_OutputFiles::infiniteAmountRefused()
{
    QFETCH(bool, amend);
    TestDatabase db;
    db.fillSample();
    db.execute(QStringLiteral("update POST set 全年价=1e308"));
    if (amend)
        db.addOrder(0, "1-1", 1, 1e308, QStringLiteral("2008.01.01-12.31"), 1e308);
    MainFixture f(db);
    f.start();
    const QStringList before = db.rows(QStringLiteral("select * from tOrder"));
    TfOrder *o = f.order;
    // The modal order dialog is filled with 2, 1 and 12 while it is open and closed with OK, so
    // the click reaches the amount check.
    f.dialogs.onModal = [o](QDialog *) {
        o->EditN4->setText(QStringLiteral("2"));
        o->EditN5->setText(QStringLiteral("1"));
        o->EditN6->setText(QStringLiteral("12"));
        return int(IdOk);
    };
    (amend ? f.main->GlgBtn3 : f.main->GlgBtn1)->click();
    QCOMPARE(f.dialogs.modalCount, 1);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages.at(0).text.contains(QStringLiteral("金额 inf")),
        qPrintable(f.dialogs.messages.at(0).text));
    // The table, read before the click, must be unchanged; the list keeps its one line when
    // amending and stays empty when subscribing.
    QCOMPARE(db.rows(QStringLiteral("select * from tOrder")), before);
    QCOMPARE(f.main->qOrder->recordCount(), amend ? 1 : 0);
}

QTEST_MAIN(tst_OutputFiles)
#include "tst_outputfiles.moc"
