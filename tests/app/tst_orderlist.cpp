/*
 * Tests for the main window's order list, each run against its own TestDatabase and a MainFixture
 * that starts the window and collects message boxes and modal dialogs in f.dialogs. Each test
 * fills tOrder with lines on pages 0 to 2, then clicks the list's buttons or switches
 * PageControl1. It then checks the list query qOrder, the grid footer and the rows left in the
 * database file. Answers to questions are queued in f.dialogs.answers before the click that asks
 * them, so setup, start() and clicks must come in that order.
 */
#include "support/MainFixture.h"

#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "data/Query.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// The order list: page filter, "退订", "清空" and the footer totals.
class tst_OrderList : public QObject
{
    Q_OBJECT
private slots:
    void orderGridSetUp();
    void commandsAnswered_data();
    void commandsAnswered();
    void unsubscribeMovesToFollowingLine();
    void clearLeavesOtherPages();
    void failedSearchStillShowsThePagesLines_data();
    void failedSearchStillShowsThePagesLines();
    void totalsFollowPages();
    void clearIsAllOrNothing_data();
    void clearIsAllOrNothing();
};

namespace {
struct Totals
{
    QString copies, amount;
};
// Reads footer row 0 of column 2 (份数) and column 4 (金额) as text, so the comparisons also pin how
// the totals are formatted, not only their values.
Totals totals(TfMain &w)
{
    return { w.OrderGrid->footerValueText(0, w.OrderGrid->column(2)),
        w.OrderGrid->footerValueText(0, w.OrderGrid->column(4)) };
}

// Three lines go on page 0 (copies 2+1+3 = 6, amount 960+12.5+360 = 1332.5), one on page 1 (1
// copy, 60) and one on page 2 (4 copies, 4800); several tests take their expected totals from
// these numbers.
void fill(TestDatabase &db)
{
    db.fillSample();
    db.addOrder(0, "1-1", 2, 960);
    db.addOrder(0, "2-1", 1, 12.5);
    db.addOrder(0, "80-1", 3, 360);
    db.addOrder(1, "Z-1", 1, 60);
    db.addOrder(2, "W-1", 4, 4800);
}
}

void tst_OrderList::orderGridSetUp()
{
    TestDatabase db;
    fill(db);
    MainFixture f(db);
    f.start();
    TRecordGrid *g = f.main->OrderGrid;
    // Each column is checked for its field name and width in order, so reordering the grid's
    // columns breaks this test.
    QCOMPARE(g->columnCount(), 5);
    const QStringList fields = { "报刊代号", "报刊名称", "份数", "订期", "金额" };
    const int widths[] = { 66, 250, 50, 130, 60 };
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(g->column(i)->fieldName(), fields[i]);
        QCOMPARE(g->column(i)->width(), widths[i]);
    }
    QCOMPARE(g->column(4)->displayFormat(), QStringLiteral("0.00"));
    QCOMPARE(g->footerRowCount(), 1);
    QCOMPARE(g->footerColor(), QColor(252, 243, 184));
    QVERIFY(g->sumList()->active());
    // The first footer cell holds the label 合计 and the name column stays blank; the sums appear
    // under copies and amount.
    QCOMPARE(g->footerValueText(0, g->column(0)), QStringLiteral("合计"));
    QCOMPARE(g->footerValueText(0, g->column(1)), QString());
    // The second line's amount shows two decimals in its cell, the total does not.
    QCOMPARE(g->column(4)->displayTextAt(1), QStringLiteral("12.50"));
    // 6 and 1332.5 are the sums of page 0's three lines from fill(); the lines on pages 1 and 2
    // are not counted.
    QCOMPARE(totals(*f.main).copies, QStringLiteral("6"));
    QCOMPARE(totals(*f.main).amount, QStringLiteral("1332.5"));
}

void tst_OrderList::commandsAnswered_data()
{
    QTest::addColumn<bool>("clear"); // 清空, else 退订
    QTest::addColumn<bool>("emptyPage");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("linesLeftOnPage");

    // 退订 asks only when there is a line to remove, while 清空 asks even on an empty page; a cancel
    // leaves all three lines, and an OK removes one line or all of them.
    QTest::newRow("unsubscribe, empty list: nothing asked") << false << true << int(IdOk) << 0 << 0;
    QTest::newRow("unsubscribe, cancel") << false << false << int(IdCancel) << 1 << 3;
    QTest::newRow("unsubscribe, ok") << false << false << int(IdOk) << 1 << 2;
    QTest::newRow("clear, empty list still asks") << true << true << int(IdOk) << 1 << 0;
    QTest::newRow("clear, cancel") << true << false << int(IdCancel) << 1 << 3;
    QTest::newRow("clear, ok") << true << false << int(IdOk) << 1 << 0;
}

void tst_OrderList::commandsAnswered()
{
    QFETCH(bool, clear);
    QFETCH(bool, emptyPage);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(int, linesLeftOnPage);

    TestDatabase db;
    db.fillSample();
    if (!emptyPage) {
        db.addOrder(0, "1-1", 2, 960);
        db.addOrder(0, "2-1", 1, 360);
        db.addOrder(0, "80-1", 3, 360);
    }
    db.addOrder(1, "Z-1", 1, 60);
    MainFixture f(db);
    f.start();
    // One queued answer is enough, since at most one question is expected per click.
    f.dialogs.answers = { answer };
    (clear ? f.main->GlgBtn7 : f.main->GlgBtn2)->click();

    QCOMPARE(f.dialogs.messages.size(), questions);
    if (questions) {
        const auto &m = f.dialogs.messages[0];
        QCOMPARE(m.text,
            clear ? QStringLiteral("温馨提示：真的要清空订阅资料吗？")
                  : QStringLiteral("温馨提示：真的要删除此报刊吗？"));
        QCOMPARE(m.title, QStringLiteral("请回答"));
        // DefButton2 makes the second button, Cancel, the default of the question.
        QCOMPARE(m.flags,
            MessageFlags::OkCancel | MessageFlags::IconQuestion | MessageFlags::DefButton2);
    }
    // The query and the file must agree, and the page-1 line Z-1 must survive every row, so
    // neither command reaches beyond the current page.
    QCOMPARE(f.main->qOrder->recordCount(), linesLeftOnPage);
    QCOMPARE(db.count("tOrder where 报刊类型=0"), linesLeftOnPage);
    QCOMPARE(db.count("tOrder where 报刊类型=1"), 1);
}

void tst_OrderList::unsubscribeMovesToFollowingLine()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 1, 480);
    db.addOrder(0, "1-1", 1, 480); // the same line twice: only one goes
    db.addOrder(0, "2-1", 1, 360);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    Query *q = w.qOrder;
    // setRecNo(1) selects the second of the two identical 1-1 lines, since recNo counts from 0, as
    // the later recNo() of 0 shows.
    q->setRecNo(1);
    w.GlgBtn2->click();
    QCOMPARE(q->recordCount(), 2);
    QCOMPARE(q->recNo(), 1);
    QCOMPARE(q->fieldByName("报刊代号").asString(), QStringLiteral("2-1"));
    // The file keeps one 1-1 row, so the delete touched a single row even though two rows hold the
    // same values.
    QCOMPARE(db.rows("select 报刊代号 from tOrder order by rowid"), QStringList({ "1-1", "2-1" }));
    QCOMPARE(w.focusWidget(), w.EditN1);
    // The last line gone, the new last line is current.
    w.GlgBtn2->click();
    QCOMPARE(q->recNo(), 0);
    QCOMPARE(q->fieldByName("报刊代号").asString(), QStringLiteral("1-1"));
    // The 1 copy is the remaining 1-1 line, showing the footer recounts after each delete.
    QCOMPARE(totals(w).copies, QStringLiteral("1"));
    w.GlgBtn2->click();
    QCOMPARE(q->recordCount(), 0);
    // An empty list totals to the text 0 for both copies and amount, not an empty text.
    QCOMPARE(totals(w).copies, QStringLiteral("0"));
    QCOMPARE(totals(w).amount, QStringLiteral("0"));
    // With the list empty, "修改" does nothing at all.
    const int asked = f.dialogs.messages.size();
    w.GlgBtn3->click();
    // Neither the order dialog opens nor a message appears.
    QCOMPARE(f.dialogs.modalCount, 0);
    QCOMPARE(f.dialogs.messages.size(), asked);
}

void tst_OrderList::clearLeavesOtherPages()
{
    TestDatabase db;
    fill(db);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    // Page 1 holds only Z-1. No answer is queued here, so the question must come back OK for the
    // clear to happen, as the counts below expect.
    w.PageControl1->setCurrentIndex(1);
    w.GlgBtn7->click();
    QCOMPARE(w.qOrder->recordCount(), 0);
    // Five lines minus Z-1 leaves 4, so the clear removed only page 1's line.
    QCOMPARE(db.count("tOrder"), 4);
    w.PageControl1->setCurrentIndex(0);
    // Switching back reloads page 0, whose 3 lines and 6 copies are untouched.
    QCOMPARE(w.qOrder->recordCount(), 3);
    QCOMPARE(totals(w).copies, QStringLiteral("6"));
}

void tst_OrderList::failedSearchStillShowsThePagesLines_data()
{
    QTest::addColumn<QString>("sql"); // run on the file before start-up
    QTest::addColumn<QString>("keyword"); // page 1's keyword
    QTest::addColumn<bool>("partial");
    // Each row makes the search that runs on switching to page 1 fail in its own way: either
    // NOPOST is dropped before start-up, or the keyword is an overlong partial-match pattern.
    QTest::newRow("table missing") << "drop table NOPOST"
                                   << "" << false;
    // Escaped, 30,000 '%' make a pattern longer than the engine accepts.
    QTest::newRow("pattern too complex") << "" << QString(30000, u'%') << true;
}

void tst_OrderList::failedSearchStillShowsThePagesLines()
{
    QFETCH(QString, sql);
    QFETCH(QString, keyword);
    QFETCH(bool, partial);
    TestDatabase db;
    fill(db);
    if (!sql.isEmpty())
        db.execute(sql);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    w.EditN2->setText(keyword);
    w.cMh1->setChecked(partial);
    const int before = f.dialogs.messages.size();
    // Switching to page 1 runs both the failing search and the reload of the order list. Exactly
    // one message is expected and qPostN must be inactive, yet the list reload must still happen.
    w.PageControl1->setCurrentIndex(1);
    QCOMPARE(f.dialogs.messages.size(), before + 1); // the search's error
    QVERIFY(!w.qPostN->isActive());
    // The list and its totals are page 1's, whatever the search did.
    QCOMPARE(w.qOrder->recordCount(), 1);
    QCOMPARE(totals(w).copies, QStringLiteral("1"));
    // Only Z-1 goes: the clear acts on page 1 even though the search on that page failed, and
    // lines on pages 0 and 2 stay.
    w.GlgBtn7->click(); // "清空", answered OK
    QCOMPARE(db.rows("select 报刊代号 from tOrder order by rowid"),
        QStringList({ "1-1", "2-1", "80-1", "W-1" }));
    w.PageControl1->setCurrentIndex(0);
    QCOMPARE(w.qOrder->recordCount(), 3);
}

void tst_OrderList::totalsFollowPages()
{
    TestDatabase db;
    fill(db);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    struct Expect
    {
        int page;
        const char *copies, *amount;
    };
    // The sequence leaves page 0 and comes back and revisits pages, so the footer must be
    // recomputed on every switch. Each switch also resets the current line to the first one (recNo
    // 0).
    for (const Expect &e : { Expect { 1, "1", "60" }, Expect { 2, "4", "4800" },
             Expect { 0, "6", "1332.5" }, Expect { 2, "4", "4800" }, Expect { 1, "1", "60" } }) {
        w.PageControl1->setCurrentIndex(e.page);
        QCOMPARE(totals(w).copies, QString::fromLatin1(e.copies));
        QCOMPARE(totals(w).amount, QString::fromLatin1(e.amount));
        QCOMPARE(w.qOrder->recNo(), 0);
    }
}

void tst_OrderList::clearIsAllOrNothing_data()
{
    QTest::addColumn<QString>("meanwhile"); // run by another program after the start
    QTest::addColumn<QString>("error"); // part of the message shown
    QTest::newRow("the database refuses one line")
        << QString("create trigger keep before delete on tOrder when old.份数 = 99 "
                   "begin select raise(abort, 'line is locked'); end")
        << QString("line is locked");
    QTest::newRow("a line changed by another program")
        << QString("update tOrder set 份数 = 98 where 报刊代号 = '80-1'")
        << QString("该记录已被其他程序修改或删除，未作更改");
    QTest::newRow("a line deleted by another program")
        << QString("delete from tOrder where 报刊代号 = '80-1'")
        << QString("该记录已被其他程序修改或删除，未作更改");
}

void tst_OrderList::clearIsAllOrNothing()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, error);
    TestDatabase db;
    db.fillSample();
    // Copies 1, 99 and 3 on page 0 total 103; 99 is the value the trigger refuses.
    db.addOrder(0, "1-1", 1, 480);
    db.addOrder(0, "2-1", 99, 360);
    db.addOrder(0, "80-1", 3, 360);
    db.addOrder(1, "Z-1", 1, 60);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    db.execute(meanwhile);
    // stored is read after the outside change, so it is what the file must still hold once the
    // whole clear is undone.
    const QStringList stored = db.rows("select 报刊代号 from tOrder order by rowid");
    w.GlgBtn7->click();
    QCOMPARE(f.dialogs.messages.size(), 2); // the question, then the error
    QVERIFY2(f.dialogs.messages[1].text.contains(error), qPrintable(f.dialogs.messages[1].text));
    // No line of the page went, not even those before the failing one.
    QCOMPARE(db.rows("select 报刊代号 from tOrder order by rowid"), stored);
    // After the failure the query's controls are enabled again, and the list still shows its 3
    // lines and 103 copies, even where 80-1 is already gone from the file.
    QVERIFY(!w.qOrder->controlsDisabled());
    QCOMPARE(w.qOrder->recordCount(), 3);
    QCOMPARE(w.OrderGrid->view()->model()->rowCount(), 3);
    QCOMPARE(totals(w).copies, QStringLiteral("103"));

    // Once the refusing trigger is gone, the page empties in one go and the totals
    // recount. (The list keeps the lines as it read them, so a line changed outside
    // stays refused until the program reads the list again.)
    if (!meanwhile.startsWith("create trigger"))
        return;
    db.execute("drop trigger keep");
    // The second clear asks again, which makes the third message, and this time it leaves only the
    // page-1 line.
    w.GlgBtn7->click();
    QCOMPARE(f.dialogs.messages.size(), 3);
    QCOMPARE(db.rows("select 报刊代号 from tOrder order by rowid"), QStringList({ "Z-1" }));
    QCOMPARE(w.qOrder->recordCount(), 0);
    QCOMPARE(w.OrderGrid->view()->model()->rowCount(), 0);
    QCOMPARE(totals(w).copies, QStringLiteral("0"));
}

QTEST_MAIN(tst_OrderList)
#include "tst_orderlist.moc"
