/*
 * Drives the preview's page-setup dialog against a fake dialog service and two fixed printers. One
 * case opens a preview for a 30-row table and clicks the printer set-up button from inside the
 * page-setup dialog. It then checks that the preview switches printer, paper and orientation and
 * lays the grid out again. The other cases type a margin, move focus away, and check whether the
 * dialog shows one error and keeps focus or lets focus move on.
 */
#include "GridTestDb.h"

#include "grid/RecordGrid.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PageSetupDialog.h"
#include "grid/print/PreviewForm.h"
#include "grid/print/PrinterPreview.h"
#include "platform/PrinterService.h"
#include "support/FakeDialogService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The page-setup dialog of the preview: its printer set-up and its margin checks.
// The program's preview printer is made once, here with two printers installed.
class TestPageSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The service is installed before PreviewPrinter() is first used, so that it sees the two
        // printers of m_printers; cleanupTestCase removes it again.
        PrinterService::setInstance(&m_printers);
        QVERIFY(PreviewPrinter()->HasPrinter());
    }
    void cleanupTestCase() { PrinterService::setInstance(nullptr); }

    void printerSetupChangesPaperAndDrawsAgain()
    {
        // Thirty rows, 'c1' to 'c30', from a recursive query give the preview data to lay out.
        GridTestDb db({ "create table t (code TEXT)",
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) "
            "insert into t select 'c' || i from n" });
        auto q = db.query("select * from t");
        TRecordGrid grid;
        grid.setDataSet(q.get());
        grid.addColumn("code", "报刊代号", 80);
        TGridPrinter printer;
        printer.SetGrid(&grid);
        int runs = 0;
        // OnBeforePrint fires once per layout run, so runs counts how often the preview was laid
        // out.
        printer.OnBeforePrint = [&] { ++runs; };
        printer.ShowPreview();
        QCOMPARE(runs, 1);
        TPrinterPreview *preview = PreviewPrinter();
        // The default paper is portrait, the baseline the landscape check later compares against.
        QVERIFY(preview->PrintableHeight() > preview->PrintableWidth());

        FakeDialogService dialogs;
        bool enabled = false;
        // Any modal other than the page-setup dialog is cancelled. For page setup, the hook
        // records whether Printer Setup is enabled, clicks it while the dialog is open, then
        // cancels.
        dialogs.onModal = [&](QDialog *d) {
            auto *setup = qobject_cast<TPageSetupDialog *>(d);
            if (!setup)
                return int(IdCancel);
            enabled = setup->PrinterSetup->isEnabled();
            setup->PrinterSetup->click();
            return int(IdCancel); // the page setup itself is cancelled
        };
        // The printer set-up reply picks the second printer, A5 and landscape, and confirms.
        dialogs.onPrinterSetup = [](DialogService::PrinterSetup *s) {
            s->printer = 1;
            s->paper = QPageSize(QPageSize::A5);
            s->orientation = QPageLayout::Landscape;
            return true;
        };
        auto *box = dynamic_cast<TPreviewBox *>(preview->View());
        QVERIFY(box);
        box->RunPageSetup();

        QVERIFY(enabled);
        QCOMPARE(dialogs.printerSetups.size(), 1);
        // The set-up was offered both printer names with the current, first printer selected.
        QCOMPARE(dialogs.printerSetups.at(0).printers, m_printers.printerNames());
        QCOMPARE(dialogs.printerSetups.at(0).printer, 0);
        QVERIFY(dialogs.printRequests.isEmpty()); // nothing printed
        // The printer choice sticks even though the page-setup dialog itself was cancelled.
        QCOMPARE(preview->DeviceIndex(), 1);
        QCOMPARE(preview->PaperOrientation(), QPageLayout::Landscape);
        // Laid out again on the new paper: A5 across.
        QCOMPARE(runs, 2);
        QVERIFY(preview->PrintableWidth() > preview->PrintableHeight());
        // Pixels times 25.4 over dots per inch gives millimetres: A5 landscape is about 210 across
        // and 148 down, each within 3.
        QVERIFY(qAbs(preview->PaperWidth() * 25.4 / preview->ResolutionX() - 210) < 3);
        QVERIFY(qAbs(preview->PaperHeight() * 25.4 / preview->ResolutionY() - 148) < 3);
    }

    void marginCheckedWhenLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("number") << "12.5" << true;
        QTest::newRow("not a number") << "1x" << false;
        QTest::newRow("empty") << "" << false;
        // Text such as "inf" or "nan" is refused, so only finite numbers pass.
        QTest::newRow("infinite") << "inf" << false;
        QTest::newRow("not a number either") << "nan" << false;
    }

    // On A4 (21 x 29.7 cm), the other margins 10: a margin must leave paper to
    // print on between itself and the opposite one.
    void marginLeavesRoom_data()
    {
        QTest::addColumn<bool>("top"); // the top margin, else the left one
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Left 10.9 plus right 10 leaves 0.1 of the 21 wide paper. 11 leaves nothing and is
        // refused, as is top 25 + bottom 10 against 29.7.
        QTest::newRow("room left") << false << "10.9" << true;
        QTest::newRow("negative within the paper") << false << "-2" << true;
        QTest::newRow("top with room") << true << "19.6" << true;
        QTest::newRow("left and right meet") << false << "11" << false;
        QTest::newRow("top and bottom overlap") << true << "25" << false;
        QTest::newRow("top past the paper") << true << "29.7" << false;
        QTest::newRow("huge") << false << "1e300" << false;
        QTest::newRow("huge negative") << false << "-1e300" << false;
    }

    void marginLeavesRoom()
    {
        QFETCH(bool, top);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        FakeDialogService dialogs;
        TPageSetupDialog dialog;
        // The paper size is set directly, in the same units as the margins, so the room check has
        // something to measure against.
        dialog.PaperWidth = 21;
        dialog.PaperHeight = 29.7;
        for (QLineEdit *e :
            { dialog.TopEdit, dialog.BottomEdit, dialog.LeftEdit, dialog.RightEdit })
            e->setText(QStringLiteral("10"));
        dialog.show();
        dialog.activateWindow();
        // Checks driven by focus changes need an active window, so the test waits for activation
        // before moving focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit *edit = top ? dialog.TopEdit : dialog.LeftEdit;
        edit->setFocus();
        edit->setText(text);
        // Tabbing to FontName leaves the margin edit, which runs the check.
        dialog.FontName->setFocus(Qt::TabFocusReason);
        if (accepted) {
            // On failure, the first message's text is printed; value(0) yields an empty message
            // when there is none.
            QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
            QCOMPARE(QApplication::focusWidget(), dialog.FontName);
            dialog.OkButton->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            // A margin without room gets the same message as an unparseable number, and focus goes
            // back to the edit.
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.at(0).text,
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
            QCOMPARE(QApplication::focusWidget(), edit);
        }
    }

    void marginCheckedWhenLeft()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        FakeDialogService dialogs;
        TPageSetupDialog dialog;
        for (QLineEdit *e :
            { dialog.TopEdit, dialog.BottomEdit, dialog.LeftEdit, dialog.RightEdit })
            e->setText(QStringLiteral("10"));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.LeftEdit->setFocus();
        dialog.LeftEdit->setText(text);
        // Leaving LeftEdit for RightEdit runs the number check; no paper size is set in this case.
        dialog.RightEdit->setFocus(Qt::TabFocusReason);
        if (accepted) {
            QVERIFY(dialogs.messages.isEmpty());
            QCOMPARE(QApplication::focusWidget(), dialog.RightEdit);
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.at(0).text,
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
            QCOMPARE(QApplication::focusWidget(), dialog.LeftEdit);
        }
    }

private:
    // A member, so the service lives as long as every test that reaches it through PrinterService.
    FixedPrinterService m_printers { { QStringLiteral("Office"), QStringLiteral("Back office") } };
};

// QTEST_MAIN creates the QApplication that the dialogs and the preview need.
QTEST_MAIN(TestPageSetup)
#include "tst_pagesetup.moc"
