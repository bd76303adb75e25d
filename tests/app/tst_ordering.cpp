/*
 * Runs the main window against a fresh test database and answers its modal dialogs through the
 * fixture's dialog service. It checks what GlgBtn1 (subscribe), GlgBtn3 (amend) and GlgBtn10 (the
 * TfKh dialog) write to tOrder and KH, and what the list, the footer totals and the focus show
 * afterwards. Each test builds a TestDatabase, may add sample data and order lines, and starts a
 * MainFixture on a chosen day. It then sets onModal to a function that fills the dialog and
 * confirms or cancels it, clicks a main-window button, and reads the stored rows back with
 * orderLines or plain SQL. confirmOrder is the usual answer for the order dialog, and
 * confirmCustomer for TfKh.
 */
#include "support/MainFixture.h"

#include "data/Connection.h"
#include "tools/DbTool.h"

#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "data/Query.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"

#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// Subscribing, amending and the customer record.
class tst_Ordering : public QObject
{
    Q_OBJECT
private slots:
    void subscribe_data();
    void subscribe();
    void amountStoredExactly_data();
    void amountStoredExactly();
    void dialogKeepsItsTexts();
    void cancelWritesNothing();
    void sameTwiceGivesTwoLines();
    void postingStepsTheTotals();
    void emptyCatalogue();
    void amend();
    void failedPostLeavesListUsable();
    void customer_data();
    void customer();
    void customerSecondUseEditsTheRow();
    void customerCancelKeepsTexts();
    void closedWhileEditingEntersAfresh();
};

namespace {
// Answers the order dialog: sets the entries that are given and presses "确定".
std::function<int(QDialog *)> confirmOrder(TfOrder *order, const QString &copies = QString(),
    const QString &first = QString(), const QString &last = QString())
{
    // Captures by value, so the returned function can be called long after confirmOrder returns.
    // Any dialog other than the order dialog is cancelled. A null argument leaves that box as the
    // dialog preset it, which lets a row check the preset first month.
    return [=](QDialog *d) {
        if (d != order)
            return int(IdCancel);
        if (!copies.isNull())
            order->EditN4->setText(copies);
        if (!first.isNull())
            order->EditN5->setText(first);
        if (!last.isNull())
            order->EditN6->setText(last);
        // The result is reset so Accepted can only come from this click. A refused check leaves it
        // at 0, and the answer becomes IdCancel.
        order->setResult(0);
        order->GlgBtn1->click();
        return order->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
}

QStringList orderLines(TestDatabase &db)
{
    // Each row comes back with its fields joined by '|', in insertion order. A trailing empty
    // field means the line has no value in 月价.
    return db.rows("select 报刊代号, 报刊名称, 份数, 报刊类型, 订期, 全年价, 金额, 月价 from "
                   "tOrder order by rowid");
}
}

void tst_Ordering::subscribe_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("first"); // null: as preset
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("presetFirst");
    QTest::addColumn<QString>("line");

    // An amount is the annual price / 12 × months × copies. Here 480 / 12 × 9 months (4 to 12) × 2
    // copies = 720.
    QTest::newRow("march, preset april, 9 months")
        << QDate(2008, 3, 15) << 0 << "2" << QString() << "12"
        << "4"
        << "1-1|人民日报|2|0|2008.04.01-12.31|480|720|";
    // From October the period moves to the next year and month 1 is preset, so one copy for the
    // full year costs 480.
    QTest::newRow("october: next year, no preset")
        << QDate(2008, 10, 2) << 0 << "1" << QString() << "12"
        << "1"
        << "1-1|人民日报|1|0|2009.01.01-12.31|480|480|";
    // August presets September: 4 months × 40 = 160.
    QTest::newRow("august: preset september") << QDate(2008, 8, 20) << 0 << "1" << QString() << "12"
                                              << "9"
                                              << "1-1|人民日报|1|0|2008.09.01-12.31|480|160|";
    // A period inside one year, 2 to 5: 4 months × 40 = 160, ending on the last day of May.
    QTest::newRow("leap year, february and may") << QDate(2024, 1, 5) << 0 << "1"
                                                 << "2"
                                                 << "5"
                                                 << "2"
                                                 << "1-1|人民日报|1|0|2024.02.01-05.31|480|160|";
    // 3 copies × 1 month × 40 = 120.
    QTest::newRow("february ends on 28") << QDate(2024, 1, 5) << 0 << "3"
                                         << "2"
                                         << "2"
                                         << "2"
                                         << "1-1|人民日报|3|0|2024.02.01-02.28|480|120|";
    // 01 after September gives the same full year as 1: 2 copies × 480 = 960.
    QTest::newRow("first month 01 after september") << QDate(2008, 11, 1) << 0 << "2"
                                                    << "01"
                                                    << "12"
                                                    << "1"
                                                    << "1-1|人民日报|2|0|2009.01.01-12.31|480|960|";
    QTest::newRow("self-distributed full year") << QDate(2008, 10, 1) << 1 << "1"
                                                << "1"
                                                << "12"
                                                << "1"
                                                << "Z-1|自办周刊|1|1|2009.01.01-12.31|60|60|";
    // On page 2 (type 2) part of the year is allowed: 1200 / 12 × 3 months (7 to 9) = 300.
    QTest::newRow("foreign page") << QDate(2008, 10, 1) << 2 << "1"
                                  << "7"
                                  << "9"
                                  << "1"
                                  << "W-1|Time|1|2|2009.07.01-09.30|1200|300|";
}

void tst_Ordering::subscribe()
{
    QFETCH(QDate, today);
    QFETCH(int, page);
    QFETCH(QString, copies);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, presetFirst);
    QFETCH(QString, line);

    TestDatabase db;
    db.fillSample();
    // One line is already on the page, so the new line is the second one and the copies total is 1
    // plus the new copies.
    db.addOrder(page, "X-9", 1, 10);
    MainFixture f(db, today);
    f.start();
    TfMain &w = *f.main;
    w.PageControl1->setCurrentIndex(page);
    QString shownFirst, shownPrice, shownMonthPrice;
    int shownType = -1;
    auto confirm = confirmOrder(f.order, copies, first, last);
    // Records what the dialog shows as it opens, before confirmOrder changes any box.
    f.dialogs.onModal = [&](QDialog *d) {
        shownFirst = f.order->EditN5->text();
        shownPrice = f.order->EditN3->text();
        shownMonthPrice = f.order->EditN7->text();
        shownType = f.order->PublicationType;
        return confirm(d);
    };
    w.GlgBtn1->click();

    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QCOMPARE(shownFirst, presetFirst);
    QCOMPARE(shownType, page);
    // The dialog's price box must match the stored line's annual price, field 5.
    QCOMPARE(shownPrice, line.section('|', 5, 5));
    QVERIFY(!shownMonthPrice.isEmpty());
    const QStringList lines = orderLines(db);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1], line);
    // The new line shows in the page's list and the totals follow; the filter is on.
    QVERIFY(w.qOrder->isFiltered());
    QVERIFY(!w.qOrder->controlsDisabled());
    QCOMPARE(w.qOrder->recordCount(), 2);
    // The column 2 footer is the copies total, so it includes the 1 copy of the line that was
    // already there.
    QCOMPARE(w.OrderGrid->footerValueText(0, w.OrderGrid->column(2)),
        QString::number(1 + line.section('|', 2, 2).toInt()));
    // After a post the focus returns to the keyword box of the current page.
    QCOMPARE(w.focusWidget(), w.pageKeyword(page));
}

void tst_Ordering::amountStoredExactly_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<double>("amount");
    // The same price and months are stored as different doubles depending on whether the first
    // month is typed 01 or 1. These rows pin both results.
    QTest::newRow("01 to 12") << "1"
                              << "01"
                              << "12" << 48.31999999999999;
    QTest::newRow("1 to 12") << "1"
                             << "1"
                             << "12" << 48.32;
    QTest::newRow("01 to 12, three copies") << "3"
                                            << "01"
                                            << "12" << 144.95999999999998;
    QTest::newRow("1 to 12, three copies") << "3"
                                           << "1"
                                           << "12" << 144.96;
}

void tst_Ordering::amountStoredExactly()
{
    QFETCH(QString, copies);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(double, amount);
    TestDatabase db;
    db.addCatalogue(0, "P-1", "价格刊", 48.32, 0);
    MainFixture f(db, QDate(2008, 10, 2));
    f.start();
    f.dialogs.onModal = confirmOrder(f.order, copies, first, last);
    f.main->GlgBtn1->click();
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    // Opened on its own connection, apart from the window's, so the value is read back from the
    // file.
    auto connection = DbTool::open(db.path());
    Query q;
    q.setConnection(connection.get());
    q.setSql({ QStringLiteral("select 金额 from tOrder") });
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // Exactly, to the last bit.
    QCOMPARE(QString::number(q.field(0).asFloat(), 'g', 17), QString::number(amount, 'g', 17));
}

void tst_Ordering::dialogKeepsItsTexts()
{
    TestDatabase db;
    db.fillSample();
    MainFixture f(db, QDate(2008, 10, 1));
    f.start();
    TfMain &w = *f.main;
    // 3 copies, months 2 to 7, in October.
    f.dialogs.onModal = confirmOrder(f.order, "3", "2", "7");
    w.GlgBtn1->click();
    // The next order starts from what the dialog held: copies 3, months 2 to 7.
    QStringList seen;
    f.dialogs.onModal = [&](QDialog *) {
        seen << f.order->EditN4->text() << f.order->EditN5->text() << f.order->EditN6->text();
        return int(IdCancel);
    };
    // The second catalogue entry is selected, so the dialog opens for 2-1 but keeps the texts of
    // the last confirmation.
    w.qPost->setRecNo(1);
    w.GlgBtn1->click();
    QCOMPARE(seen, QStringList({ "3", "2", "7" }));
    QCOMPARE(f.order->EditN1->text(), QStringLiteral("2-1"));
}

void tst_Ordering::cancelWritesNothing()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 1, 480, "2008.04.01-12.31");
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    const QStringList before = orderLines(db);
    // Both the subscribe and the amend dialogs are cancelled. Each must leave tOrder and the list
    // as they were and put the focus back on EditN1, even after the amend button had the focus.
    f.dialogs.onModal = [](QDialog *) { return int(IdCancel); };
    w.GlgBtn1->click();
    QCOMPARE(w.focusWidget(), w.EditN1);
    w.GlgBtn3->setFocus();
    w.GlgBtn3->click();
    QCOMPARE(w.focusWidget(), w.EditN1);
    // Two modal dialogs were shown, so each button reached its dialog before the cancel.
    QCOMPARE(f.dialogs.modalCount, 2);
    QCOMPARE(orderLines(db), before);
    QCOMPARE(w.qOrder->recordCount(), 1);
}

void tst_Ordering::sameTwiceGivesTwoLines()
{
    TestDatabase db;
    db.fillSample();
    MainFixture f(db, QDate(2008, 10, 1));
    f.start();
    f.dialogs.onModal = confirmOrder(f.order, "1", "1", "12");
    f.main->GlgBtn1->click();
    f.main->GlgBtn1->click();
    const QStringList lines = orderLines(db);
    QCOMPARE(lines.size(), 2);
    // Lines are not merged: two identical confirmations give two identical lines, and the amount
    // footer is 2 × 480 = 960.
    QCOMPARE(lines[0], lines[1]);
    QCOMPARE(f.main->qOrder->recordCount(), 2);
    QCOMPARE(
        f.main->OrderGrid->footerValueText(0, f.main->OrderGrid->column(4)), QStringLiteral("960"));
}

// Orders step the footer totals; none walks the list to recount them, and they
// end where a recount of the list ends.
void tst_Ordering::postingStepsTheTotals()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 1, 480);
    db.addOrder(1, "Z-1", 2, 60.25);
    MainFixture f(db, QDate(2008, 10, 1));
    f.start();
    TfMain &w = *f.main;
    w.PageControl1->setCurrentIndex(1);
    TGridSumList *sums = w.OrderGrid->sumList();
    auto footer
        = [&](int column) { return w.OrderGrid->footerValueText(0, w.OrderGrid->column(column)); };
    // The walk count is taken before posting. If it is unchanged afterwards, the footer was
    // stepped per line and never recounted by walking the list.
    const int walks = sums->walkCount();
    // The grid follows each new line row by row: no post makes it read the list again.
    QSignalSpy resets(w.OrderGrid->view()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(w.OrderGrid->view()->model(), &QAbstractItemModel::rowsInserted);
    // 3 + 1 + 7 + 2 = 13 new copies on page 1; with the 2 already there the total is 15.
    const char *copies[] = { "3", "1", "7", "2" };
    for (const char *c : copies) {
        f.dialogs.onModal = confirmOrder(f.order, c, "1", "12");
        w.GlgBtn1->click();
    }
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    QCOMPARE(sums->walkCount(), walks);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserted.count(), 4);
    QCOMPARE(w.qOrder->recordCount(), 5);
    QCOMPARE(w.OrderGrid->view()->model()->rowCount(), 5);
    QVERIFY(w.qOrder->isFiltered());
    QCOMPARE(w.qOrder->recNo(), 0); // the filter on again puts the list at its start
    // The stepped copies total agrees with a SQL sum over the type 1 lines.
    QCOMPARE(footer(2), db.rows("select sum(份数) from tOrder where 报刊类型=1").value(0));
    const QString amount = footer(4);
    // A full recount must end on the same copies and amount totals that the steps reached.
    sums->fullRecount();
    QCOMPARE(footer(2), QStringLiteral("15"));
    QCOMPARE(footer(4), amount);
    // The single line on page 0 is untouched by the posts on page 1.
    QCOMPARE(db.count("tOrder where 报刊类型=0"), 1);
}

void tst_Ordering::emptyCatalogue()
{
    TestDatabase db;
    MainFixture f(db);
    f.start();
    f.main->GlgBtn1->click();
    QCOMPARE(f.dialogs.modalCount, 0);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("温馨提示：没有报刊资料。"));
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("提示"));
    QCOMPARE(f.dialogs.messages[0].flags, MessageFlags::Ok | MessageFlags::IconWarning);
    QCOMPARE(f.main->focusWidget(), f.main->EditN1);
}

void tst_Ordering::amend()
{
    TestDatabase db;
    db.fillSample();
    // 1-1: 2 copies from April, annual price 480.
    db.addOrder(0, "1-1", 2, 720, "2008.04.01-12.31", 480);
    db.addOrder(0, "2-1", 1, 360, "2008.01.01-12.31", 360);
    // 2-1 gets its own monthly price of 50.
    db.execute("update tOrder set 月价 = 50 where 报刊代号 = '2-1'");
    MainFixture f(db, QDate(2008, 10, 1)); // amending in October moves the year on
    f.start();
    TfMain &w = *f.main;
    QStringList shown;
    // Only the copies change, to 3; the months stay as the dialog presets them from the line.
    auto confirm = confirmOrder(f.order, "3");
    f.dialogs.onModal = [&](QDialog *d) {
        shown << f.order->EditN1->text() << f.order->EditN3->text() << f.order->EditN4->text()
              << f.order->EditN5->text() << f.order->EditN6->text();
        return confirm(d);
    };
    w.GlgBtn3->click();
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    // The dialog opens with the line's code, price and copies, and with first month 4 taken from
    // its period.
    QCOMPARE(shown, QStringList({ "1-1", "480", "2", "4", "12" }));
    QStringList lines = orderLines(db);
    // Amended in October, the period moves to 2009: 480 / 12 × 9 months × 3 copies = 1080.
    QCOMPARE(lines[0], QStringLiteral("1-1|1-1报|3|0|2009.04.01-12.31|480|1080|"));
    QCOMPARE(w.focusWidget(), w.EditN1);
    // The copies footer is 3 on the amended line plus 1 on 2-1, giving 4.
    QCOMPARE(w.OrderGrid->footerValueText(0, w.OrderGrid->column(2)), QStringLiteral("4"));

    // A line with its own monthly price is charged by it for part of the year.
    w.qOrder->setRecNo(1);
    f.dialogs.onModal = confirmOrder(f.order, "2", "3", "5");
    w.GlgBtn3->click();
    lines = orderLines(db);
    // This line is charged by its monthly price: 50 × 3 months (3 to 5) × 2 copies = 300. The
    // amend rewrites the line in place, so there are still two lines.
    QCOMPARE(lines[1], QStringLiteral("2-1|2-1报|2|0|2009.03.01-05.31|360|300|50"));
    QCOMPARE(lines.size(), 2);
}

void tst_Ordering::failedPostLeavesListUsable()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 1, 480);
    // The trigger makes every insert into tOrder fail, so posting raises a database error that the
    // window has to report.
    db.execute("create trigger refuse before insert on tOrder "
               "begin select raise(abort, 'order table is read-only'); end");
    MainFixture f(db, QDate(2008, 10, 1));
    f.start();
    TfMain &w = *f.main;
    f.dialogs.onModal = confirmOrder(f.order, "1", "1", "12");
    w.GlgBtn1->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    // The database's own error text reaches the user in the single message box.
    QVERIFY(f.dialogs.messages[0].text.contains("order table is read-only"));
    // The unsaved row is gone, the page filter is on and the list shows what is stored.
    Query *q = w.qOrder;
    QCOMPARE(q->state(), Query::State::Browse);
    QVERIFY(q->isFiltered());
    QVERIFY(!q->controlsDisabled());
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(w.OrderGrid->view()->model()->rowCount(), 1);
    QCOMPARE(w.OrderGrid->footerValueText(0, w.OrderGrid->column(2)), QStringLiteral("1"));
    QCOMPARE(db.count("tOrder"), 1);
    // And the next order goes through once the table takes it again.
    db.execute("drop trigger refuse");
    w.GlgBtn1->click();
    QCOMPARE(db.count("tOrder"), 2);
    QCOMPARE(q->recordCount(), 2);
}

void tst_Ordering::customer_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The checks run name, address, telephone, and only the first one that fails is reported.
    QTest::newRow("all empty: only the name") << QStringList { "", "", "" } << "请输入您的名称。"
                                              << "EditN1";
    // A value of whitespace alone counts as empty.
    QTest::newRow("name of blanks") << QStringList { "   ", "路", "1" } << "请输入您的名称。"
                                    << "EditN1";
    QTest::newRow("no address") << QStringList { "某公司", " ", "1" } << "请输入您的地址。"
                                << "EditN2";
    QTest::newRow("no telephone") << QStringList { "某公司", "北京路1号", "" } << "请输入您的电话。"
                                  << "EditN3";
    // Leading and trailing spaces and tabs are trimmed before storing.
    QTest::newRow("all there, trimmed") << QStringList { " 某公司 ", "北京路1号\t", " 123" } << ""
                                        << "";
}

void tst_Ordering::customer()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestDatabase db;
    MainFixture f(db);
    f.start();
    TfKh *k = f.customer;
    f.dialogs.onModal = confirmCustomer(k, typed);
    f.main->GlgBtn10->click();
    if (message.isEmpty()) {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(db.rows("select * from KH"), QStringList { "某公司|北京路1号|123" });
    } else {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, message);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("温馨提示"));
        QCOMPARE(f.dialogs.messages[0].flags, MessageFlags::Ok | MessageFlags::IconError);
        // The focus is left on the box that the message asks for.
        QCOMPARE(k->focusWidget()->objectName(), focus);
        QCOMPARE(db.count("KH"), 0);
    }
}

void tst_Ordering::customerSecondUseEditsTheRow()
{
    TestDatabase db;
    // Two rows are already in KH, and the dialog shows the first one.
    db.addCustomer("甲", "乙", "1");
    db.addCustomer("second", "row", "2");
    MainFixture f(db);
    f.start();
    TfKh *k = f.customer;
    QStringList shown;
    f.dialogs.onModal = [&](QDialog *) {
        shown << k->EditN1->text() << k->EditN2->text() << k->EditN3->text();
        k->EditN1->setText("新名称");
        k->GlgBtn1->click();
        return k->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
    f.main->GlgBtn10->click();
    f.main->GlgBtn10->click();
    // The second opening shows what the first one stored. Both saves changed the first row in
    // place and left the second row as it was.
    QCOMPARE(shown, QStringList({ "甲", "乙", "1", "新名称", "乙", "1" }));
    QCOMPARE(
        db.rows("select * from KH order by rowid"), QStringList({ "新名称|乙|1", "second|row|2" }));
}

void tst_Ordering::customerCancelKeepsTexts()
{
    TestDatabase db;
    MainFixture f(db);
    f.start();
    TfKh *k = f.customer;
    f.dialogs.onModal = [&](QDialog *) {
        k->EditN1->setText("未保存");
        // Cancelled: nothing is stored, but the typed text stays in the dialog for its next use.
        k->GlgBtn2->click();
        return k->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
    f.main->GlgBtn10->click();
    QCOMPARE(db.count("KH"), 0);
    QString again;
    f.dialogs.onModal = [&](QDialog *) {
        again = k->EditN1->text();
        return int(IdCancel);
    };
    f.main->GlgBtn10->click();
    QCOMPARE(again, QStringLiteral("未保存"));
}

// A dialog closed by its close button (or Alt+F4) while an edit box has the focus:
// the box has left by then, so the next use shows it unfocused and enters it afresh,
// and Esc brings back that use's text, not the earlier one.
void tst_Ordering::closedWhileEditingEntersAfresh()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 1, 90, "2008.04.01-12.31");
    db.addOrder(0, "2-1", 1, 30, "2008.04.01-06.30");
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    TfOrder *o = f.order;
    TfKh *k = f.customer;
    // An edit box without the focus is expected to be drawn with this base colour. The checks
    // below use it to catch a box still drawn focused when its dialog reopens.
    const QColor notFocused(223, 223, 223);
    QStringList seen;
    // Shows and activates the dialog so mouse and key clicks reach it. A failed activation is
    // added to seen, which then fails the final comparison.
    const auto showActive = [&seen](QDialog *d) {
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            seen << QStringLiteral("not active");
    };

    // Amending the first line, closed from its last-month box.
    f.dialogs.onModal = [&](QDialog *d) {
        showActive(d);
        // The click gives EditN6 the focus; the '*' appended below records that it has it.
        QTest::mouseClick(o->EditN6, Qt::LeftButton);
        seen << o->EditN6->text() + (o->EditN6->hasFocus() ? "*" : "");
        // Closed through the window rather than a button, so the result is not Accepted and the
        // line is left as it was.
        d->close();
        return d->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
    w.GlgBtn3->click();
    QVERIFY(!o->isVisible());

    // Amending the second one: 9 typed into the last month and taken back by Esc.
    w.qOrder->setRecNo(1);
    f.dialogs.onModal = [&](QDialog *d) {
        showActive(d);
        if (o->EditN6->palette().color(QPalette::Base) != notFocused)
            seen << QStringLiteral("last month drawn focused");
        QTest::mouseClick(o->EditN6, Qt::LeftButton);
        // End, then 9, turns 6 into 69. Esc must bring back 6, the text this use opened with, not
        // the 12 from the first line.
        QTest::keyClick(o->EditN6, Qt::Key_End);
        QTest::keyClicks(o->EditN6, "9");
        seen << o->EditN6->text();
        QTest::keyClick(o->EditN6, Qt::Key_Escape);
        seen << o->EditN6->text();
        o->setResult(0);
        // Confirmed with the restored 6, so the line is written with the values it already had.
        o->GlgBtn1->click();
        return o->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
    w.GlgBtn3->click();
    QCOMPARE(seen, (QStringList { "12*", "69", "6" }));
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    const QStringList lines = orderLines(db);
    // 1-1 keeps 90 (120 / 12 × 9 months) and 2-1 keeps 30 (3 months), so neither the close nor the
    // Esc changed what is stored.
    QCOMPARE(lines[0], QStringLiteral("1-1|1-1报|1|0|2008.04.01-12.31|120|90|"));
    QCOMPARE(lines[1], QStringLiteral("2-1|2-1报|1|0|2008.04.01-06.30|120|30|"));

    // The customer dialog: an address typed and the window closed; the next use
    // enters the box with the text it shows then.
    seen.clear();
    f.dialogs.onModal = [&](QDialog *d) {
        showActive(d);
        QTest::mouseClick(k->EditN2, Qt::LeftButton);
        // Typed, but then the window is closed, so nothing reaches KH; the text stays in the box.
        QTest::keyClicks(k->EditN2, "Old road");
        d->close();
        return d->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
    w.GlgBtn10->click();
    QCOMPARE(db.count("KH"), 0);
    f.dialogs.onModal = [&](QDialog *d) {
        showActive(d);
        if (k->EditN2->palette().color(QPalette::Base) != notFocused)
            seen << QStringLiteral("address drawn focused");
        QTest::mouseClick(k->EditN2, Qt::LeftButton);
        QTest::keyClick(k->EditN2, Qt::Key_End);
        QTest::keyClicks(k->EditN2, "X");
        // Esc brings back Old road, the text the box showed when this use began, and drops the X.
        QTest::keyClick(k->EditN2, Qt::Key_Escape);
        seen << k->EditN2->text();
        k->EditN1->setText("甲");
        k->EditN3->setText("123");
        k->setResult(0);
        k->GlgBtn1->click();
        return k->result() == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    };
    w.GlgBtn10->click();
    QCOMPARE(seen, QStringList { "Old road" });
    QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.messages.value(0).text));
    // The stored row takes the restored address.
    QCOMPARE(db.rows("select * from KH"), QStringList { "甲|Old road|123" });
}

QTEST_MAIN(tst_Ordering)
#include "tst_ordering.moc"
