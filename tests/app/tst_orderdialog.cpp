/*
 * Drives the order dialog TfOrder on its own, without the main window, and checks how its confirm
 * button GlgBtn1 accepts or refuses the copies and month entries on a fixed day. It also checks
 * the message each refusal raises, where the focus lands, how cancel and Return behave, and the
 * form's layout. ShownDialog pins the day with a FixedClock, hands it to ScopedService<Clock>,
 * records message boxes in a FakeDialogService and shows the dialog. Each test then sets the
 * boxes, clicks, and reads the dialog's result and the recorded messages. The table rows pair a
 * day and typed texts with the expected message and focused box.
 */
#include "app/pOrder.h"
#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "platform/Clock.h"
#include "platform/ScopedService.h"
#include "support/FakeDialogService.h"

#include <QtTest>

namespace {
// The order dialog shown on a given day, its message boxes recorded.
struct ShownDialog
{
    // Set to ten o'clock on the given day; every row below is chosen by its date and month.
    explicit ShownDialog(const QDate &today)
        : clock(QDateTime(today, QTime(10, 0)))
    {
        // Shown here so a test can check that the dialog is still visible after a refused confirm.
        dialog.show();
    }
    // Members are built in declaration order. The clock exists before useClock takes its address,
    // and the dialog is built last, after the clock service and the message recorder, so it is
    // also destroyed first.
    FixedClock clock;
    ScopedService<Clock> useClock { &clock };
    FakeDialogService dialogs;
    TfOrder dialog;
};
} // namespace

class tst_OrderDialog : public QObject
{
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void conversionFailureGoesToErrorReport_data();
    void conversionFailureGoesToErrorReport();
    void cancelCloses();
    void enterWalksEntriesToConfirm();
    void layout();
};

void tst_OrderDialog::checks_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("focus");

    // These three days set the cut-off for the first month. In March it must be 4 or later, in
    // August 9 or later, and in October month 1 passes, as the ordering tests show the order
    // moving to the next year.
    const QDate march(2008, 3, 15), august(2008, 8, 1), october(2008, 10, 2);
    const QString late = QStringLiteral("输入的起订日期已截止订阅。");
    const QString copies = QStringLiteral("请输入订阅份数。");
    const QString wrong = QStringLiteral("输入订阅日期有误。");
    const QString fullYear = QStringLiteral("温馨提示：自办发行报刊只能订全年。");

    QTest::newRow("march, month 3 is past the deadline") << march << 0 << "1"
                                                         << "3"
                                                         << "12" << late << "EditN5";
    QTest::newRow("march, month 4 passes") << march << 0 << "1"
                                           << "4"
                                           << "12"
                                           << ""
                                           << "";
    QTest::newRow("august, month 8 is late") << august << 0 << "1"
                                             << "8"
                                             << "12" << late << "EditN5";
    QTest::newRow("august, month 9 passes") << august << 0 << "1"
                                            << "9"
                                            << "12"
                                            << ""
                                            << "";
    QTest::newRow("october, month 1 passes") << october << 0 << "1"
                                             << "1"
                                             << "12"
                                             << ""
                                             << "";
    QTest::newRow("copies 0") << october << 0 << "0"
                              << "1"
                              << "12" << copies << "EditN4";
    QTest::newRow("copies blank") << october << 0 << "  "
                                  << "1"
                                  << "12" << copies << "EditN4";
    // Copies 0 with month 2 in March raises the deadline message, not the copies one, so the
    // deadline is checked before the copies.
    QTest::newRow("deadline before copies") << march << 0 << "0"
                                            << "2"
                                            << "12" << late << "EditN5";
    QTest::newRow("first month 13") << october << 0 << "1"
                                    << "13"
                                    << "12" << wrong << "EditN5";
    // An empty first month in October is reported as a wrong date; before September the same empty
    // box fails integer conversion instead, as the conversion test shows.
    QTest::newRow("first month empty after september") << october << 0 << "1"
                                                       << ""
                                                       << "12" << wrong << "EditN5";
    QTest::newRow("last month 0") << october << 0 << "1"
                                  << "1"
                                  << "0" << wrong << "EditN6";
    QTest::newRow("last month empty") << october << 0 << "1"
                                      << "1"
                                      << "" << wrong << "EditN6";
    // A last month before the first month is refused, and the focus goes to the last-month box
    // EditN6.
    QTest::newRow("5 to 4") << october << 0 << "1"
                            << "5"
                            << "4" << wrong << "EditN6";
    // A leading zero is accepted: 04 in March passes as 4 does.
    QTest::newRow("first month 01") << march << 0 << "1"
                                    << "04"
                                    << "12"
                                    << ""
                                    << "";
    QTest::newRow("self-distributed full year") << october << 1 << "1"
                                                << "1"
                                                << "12"
                                                << ""
                                                << "";
    // Type 1, set through PublicationType, must run from month 1 to 12. The focus goes to the box
    // that breaks this: the last month here, the first month in the next row.
    QTest::newRow("self-distributed 1 to 6") << october << 1 << "1"
                                             << "1"
                                             << "6" << fullYear << "EditN6";
    QTest::newRow("self-distributed 2 to 12") << october << 1 << "1"
                                              << "2"
                                              << "12" << fullYear << "EditN5";
    // Types 0 and 2 may order part of the year, here months 2 to 6.
    QTest::newRow("post 2 to 6") << october << 0 << "1"
                                 << "2"
                                 << "6"
                                 << ""
                                 << "";
    QTest::newRow("foreign 2 to 6") << october << 2 << "1"
                                    << "2"
                                    << "6"
                                    << ""
                                    << "";
    QTest::newRow("leading zero 01 in october") << october << 0 << "1"
                                                << "01"
                                                << "12"
                                                << ""
                                                << "";
}

void tst_OrderDialog::checks()
{
    QFETCH(QDate, today);
    QFETCH(int, type);
    QFETCH(QString, copies);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // Built for each row, so each run has its own day, its own messages and fresh dialog defaults.
    ShownDialog shown(today);
    TfOrder &dialog = shown.dialog;
    const FakeDialogService &dialogs = shown.dialogs;
    dialog.PublicationType = type;
    dialog.EditN4->setText(copies);
    dialog.EditN5->setText(first);
    dialog.EditN6->setText(last);
    // Read back after setting, so the comparison further down uses what the boxes actually hold.
    const QStringList before
        = { dialog.EditN4->text(), dialog.EditN5->text(), dialog.EditN6->text() };
    // The result is reset so that Accepted below can only come from this click.
    dialog.setResult(0);
    dialog.GlgBtn1->click();

    if (message.isEmpty()) {
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, message);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("提示"));
        QCOMPARE(dialogs.messages[0].flags, MessageFlags::Ok | MessageFlags::IconWarning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        // Checked first so that a missing focus widget fails here instead of being dereferenced on
        // the next line.
        QVERIFY(dialog.focusWidget());
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        // Nothing the user typed was changed by the refusal.
        const QStringList after
            = { dialog.EditN4->text(), dialog.EditN5->text(), dialog.EditN6->text() };
        QCOMPARE(after, before);
    }
}

void tst_OrderDialog::conversionFailureGoesToErrorReport_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("bad");
    // Before September an empty first month reaches integer conversion, and the failure text
    // quotes the empty string.
    QTest::newRow("empty first month before september") << QDate(2008, 3, 1) << "1"
                                                        << ""
                                                        << "";
    // A lone minus in the copies box also fails conversion, and the message quotes the minus.
    QTest::newRow("lone minus as copies") << QDate(2008, 10, 1) << "-"
                                          << "1"
                                          << "-";
}

void tst_OrderDialog::conversionFailureGoesToErrorReport()
{
    QFETCH(QDate, today);
    QFETCH(QString, copies);
    QFETCH(QString, first);
    QFETCH(QString, bad);
    ShownDialog shown(today);
    TfOrder &dialog = shown.dialog;
    dialog.EditN4->setText(copies);
    dialog.EditN5->setText(first);
    // The last month is fixed at 12 so that only the copies or first-month entry can fail.
    dialog.EditN6->setText("12");
    dialog.setResult(0);
    dialog.GlgBtn1->click();
    QCOMPARE(shown.dialogs.messages.size(), 1);
    // The conversion error text itself becomes the message, in place of one of the fixed prompts
    // that checks expects.
    QCOMPARE(shown.dialogs.messages[0].text,
        QStringLiteral("'%1' is not a valid integer value").arg(bad));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

void tst_OrderDialog::cancelCloses()
{
    // The recorder is built before the dialog and shows that cancelling raises no message box.
    FakeDialogService dialogs;
    TfOrder dialog;
    dialog.show();
    dialog.GlgBtn2->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_OrderDialog::enterWalksEntriesToConfirm()
{
    ShownDialog shown(QDate(2008, 10, 2));
    TfOrder &dialog = shown.dialog;
    // Key clicks only reach the focus widget of an active window, so the test waits for activation
    // instead of racing the window system.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.EditN4->setFocus();
    QCOMPARE(QApplication::focusWidget(), dialog.EditN4);
    // Each Return moves the focus one step: copies, first month, last month, then the confirm
    // button. Return on that button accepts the defaults 1, 1 and 12 in October.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.EditN5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.EditN6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.GlgBtn1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_OrderDialog::layout()
{
    TfOrder dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("订阅信息"));
    // The pixel geometry is pinned, so any change to the form's layout fails here first.
    QCOMPARE(dialog.size(), QSize(444, 256));
    QCOMPARE(dialog.EditN4->geometry(), QRect(72, 142, 49, 18));
    QCOMPARE(dialog.EditN6->geometry(), QRect(306, 142, 49, 18));
    QCOMPARE(dialog.GlgBtn1->geometry(), QRect(232, 216, 75, 22));
    QCOMPARE(dialog.GlgBtn2->geometry(), QRect(350, 216, 75, 22));
    QVERIFY(
        dialog.EditN1->isReadOnly() && dialog.EditN2->isReadOnly() && dialog.EditN3->isReadOnly());
    // The read-only boxes are also kept out of the Tab chain.
    QVERIFY(!(dialog.EditN1->focusPolicy() & Qt::TabFocus));
    QCOMPARE(dialog.EditN4->EditType(), etInteger);
    QCOMPARE(dialog.EditN4->text(), QStringLiteral("1"));
    QCOMPARE(dialog.EditN5->text(), QStringLiteral("1"));
    QCOMPARE(dialog.EditN6->text(), QStringLiteral("12"));
    // EditN7 is hidden, yet the ordering tests still read a text from it.
    QVERIFY(dialog.EditN7->isHidden());
}

QTEST_MAIN(tst_OrderDialog)
#include "tst_orderdialog.moc"
