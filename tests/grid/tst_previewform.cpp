/*
 * Exercises the print preview window and its sheet box with Qt Test. Helpers record numbered
 * sheets into a TPrinterPreview, build a small order list drawn by TGridPrinter, count paints, run
 * external PDF tools and drag the splitter with synthetic mouse events. Every slot runs with a
 * FixedPrinterService installed by init and removed by cleanup, so setNames decides whether a
 * printer exists; a few slots install their own service or a FakeDialogService that answers print
 * and save dialogs. The checks cover button enabling through a run, zoom geometry, wheel and key
 * handling, printing and PDF files, and the toolbar look that follows the splitter height.
 */
#include "GridTestDb.h"

#include "grid/RecordGrid.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PreviewForm.h"
#include "platform/PrinterService.h"
#include "platform/ScopedService.h"
#include "support/FakeDialogService.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Records a run of `sheets` sheets, each showing its own number. StartJob opens the first sheet,
// so StartPage is called only from the second on: sheets = 3 gives StartJob, two StartPage calls
// and FinishJob, which is sheets 1, 2 and 3.
void recordSheets(TPrinterPreview *printer, int sheets)
{
    printer->StartJob();
    for (int n = 1; n <= sheets; ++n) {
        if (n > 1)
            printer->StartPage();
        printer->PageCanvas()->drawText(200, 200, QString::number(n));
    }
    printer->FinishJob();
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    // Has no parent; callers keep it as a local declared after the widget's owner, so it goes
    // first.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint still reach the widget, so the filter only observes.
        return false;
    }
};

// Runs a tool and returns what it printed; empty when it is not installed.
QString toolOutput(const QString &tool, const QStringList &args)
{
    // An empty result means the tool is missing; callers use that to skip the checks that need it.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    QProcess p;
    p.start(tool, args);
    // Waits at most 30 seconds and returns whatever standard output came by then; standard error
    // is dropped.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A small order list of `rows` lines with a page header, drawn into `printer`.
struct OrderRun
{
    // Declaration order matters: members are built top to bottom and destroyed in reverse, so the
    // printer goes before the grid it draws from, the grid before the query it shows, and the
    // query before the database it came from.
    GridTestDb db;
    std::unique_ptr<Query> q;
    TRecordGrid grid;
    TGridPrinter printer;

    // The recursive count fills table t with `rows` rows: rows = 3 gives codes c1, c2 and c3, each
    // with 1 copy, so the summed footer reads 3.
    explicit OrderRun(int rows)
        : db(QStringList { "create table t (code TEXT, copies INTEGER)",
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                           "where i < %1) insert into t select 'c' || i, 1 from n")
                .arg(rows) })
    {
        q = db.query("select * from t");
        grid.setDataSet(q.get());
        TGridColumn *code = grid.addColumn("code", "报刊代号", 80);
        grid.addColumn("copies", "份数", 50)->footer()->setValueType(fvtSum);
        // One footer row carries the sum of copies under the second column and fixed text under
        // the code column.
        grid.setFooterRowCount(1);
        code->footer()->setValueType(fvtStaticText);
        code->footer()->setValue("合计");
        // The grid must be fully set up here, since RenderTo later draws from it through this
        // pointer.
        printer.SetGrid(&grid);
        printer.PageHeader.CenterText = QStringList { QStringLiteral("报刊订阅清单（邮发报刊）") };
    }
};

// A print system with one printer that counts how often it is asked.
class CountingPrinterService : public PrinterService
{
public:
    QStringList printerNames() const override
    {
        ++queries;
        return { QStringLiteral("Office") };
    }
    int defaultIndex() const override
    {
        ++queries;
        return 0;
    }
    // Mutable so the const overrides can count; read before and after runs to see whether a run
    // asked the print system again.
    mutable int queries = 0;
};

// Keeps a fixed order that everyToolbarButtonHasItsOwnImage matches index by index against
// imlMain.
QList<QToolButton *> toolbarButtons(const TPreviewForm &form)
{
    return { form.tbtPrint, form.tbtPdf, form.tbtPrinterSetupDialog, form.tbtScale,
        form.tbtPrevPage, form.tbtNextPage, form.tbStop, form.tbClose };
}

// Drags the handle of the splitter's second pane with the mouse until the first pane
// is `height` pixels tall.
void dragSplitter(QSplitter *splitter, int height)
{
    // Handle 1 sits between pane 0 and pane 1; the press lands on its centre.
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const QPoint from = handle->pos() + grip;
    // Keeps the x and moves the grip centre to `height` plus half the handle height, which puts
    // the handle's top edge, and so the end of the first pane, at `height`.
    const QPoint to(from.x(), height + grip.y());
    // Events go straight to the handle, with the local position made relative to the handle and
    // the global one mapped from the splitter, so no real cursor or focus is needed.
    auto send = [&](QEvent::Type type, const QPoint &inSplitter, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(inSplitter - handle->pos()),
            QPointF(splitter->mapToGlobal(inSplitter)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    // The move carries LeftButton in its buttons because a QSplitterHandle only follows a move
    // while that button is held.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
}

// Registers TToolbarLook with the meta-type system so it can be a column of QTest data.
Q_DECLARE_METATYPE(TToolbarLook)

class TestPreviewForm : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each slot: installs the fixed service and clears its names, so a slot has no
    // printer unless it names one.
    void init()
    {
        PrinterService::setInstance(&m_printers);
        m_printers.setNames({});
    }
    // Runs after each slot so no service stays installed.
    void cleanup() { PrinterService::setInstance(nullptr); }

    void oneSheet()
    {
        TPreviewForm form;
        // Sheets recorded through the form's own box are what update its status bar, title and
        // buttons.
        TPrinterPreview *printer = form.PreviewBox()->Printer();
        QCOMPARE(form.windowTitle(), QStringLiteral("Preview"));
        QCOMPARE(form.stbMain->text(), QStringLiteral("Page 1 of 0"));
        printer->SetJobTitle(QStringLiteral("Tabular information"));
        recordSheets(printer, 1);
        QVERIFY(form.isVisible()); // a one-sheet run opens the window at its end
        QCOMPARE(form.stbMain->text(), QStringLiteral("Page 1 of 1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Preview - Tabular information"));
        QVERIFY(!form.tbtPrevPage->isEnabled());
        QVERIFY(!form.tbtNextPage->isEnabled());
        QVERIFY(!form.tbStop->isEnabled());
        QVERIFY(form.tbClose->isEnabled());
        QVERIFY(!form.tbtPrint->isEnabled()); // no printer installed
        QVERIFY(!form.tbtPrinterSetupDialog->isEnabled());
        // Item 9 of the scale menu is the whole-page mode the box starts in.
        QVERIFY(form.ScaleItems.at(9)->isChecked());
    }

    void enableRulesThroughARun()
    {
        // With a printer named, Print depends only on the run: off while recording, on after
        // FinishJob.
        m_printers.setNames({ QStringLiteral("Office") });
        TPreviewForm form;
        TPrinterPreview *printer = form.PreviewBox()->Printer();
        int setupCalls = 0;
        TGridPrinter grid;
        grid.OnPrinterSetupDialog = [&] { ++setupCalls; };
        printer->setGridPrinter(&grid);
        // While a run is open, Stop is on, Close and Print are off, and the window stays hidden
        // until a second sheet starts.
        printer->StartJob();
        QVERIFY(!form.isVisible());
        QVERIFY(form.tbStop->isEnabled());
        QVERIFY(!form.tbClose->isEnabled());
        QVERIFY(!form.tbtPrint->isEnabled());
        printer->StartPage();
        QVERIFY(form.isVisible()); // the second sheet brings the window up
        printer->StartPage();
        // Three sheets have begun, yet the bar counts two; once FinishJob ends the run, two Next
        // clicks reach sheet 3 of 3.
        QCOMPARE(form.stbMain->text(), QStringLiteral("Page 1 of 2"));
        QVERIFY(form.tbtNextPage->isEnabled());
        // Page setup stays off for the whole run, even with a grid printer attached.
        QVERIFY(!form.tbtPrinterSetupDialog->isEnabled());
        printer->FinishJob();
        QVERIFY(!form.tbStop->isEnabled());
        QVERIFY(form.tbClose->isEnabled());
        QVERIFY(form.tbtPrint->isEnabled());
        QVERIFY(form.tbtPrinterSetupDialog->isEnabled());

        form.tbtNextPage->click();
        form.tbtNextPage->click();
        QCOMPARE(form.stbMain->text(), QStringLiteral("Page 3 of 3"));
        QVERIFY(form.tbtPrevPage->isEnabled());
        QVERIFY(!form.tbtNextPage->isEnabled());
        // A sheet past the end lands on the last recorded one, 3 here rather than 99.
        form.PreviewBox()->GoToSheet(99); // clamped
        QCOMPARE(form.PreviewBox()->CurrentSheet(), 3);

        // Once the run has ended, the page setup button reaches the attached grid printer's
        // OnPrinterSetupDialog hook exactly once.
        form.tbtPrinterSetupDialog->click();
        QCOMPARE(setupCalls, 1);
    }

    // The preview window outlives the main window's grid printer: its page-setup
    // command must not reach a printer that has gone.
    void pageSetupForgetsAGonePrinter()
    {
        TPreviewForm form;
        TPrinterPreview *printer = form.PreviewBox()->Printer();
        int setupCalls = 0;
        {
            // The grid printer lives only inside this block, so leaving it destroys the printer
            // while the form stays.
            TGridPrinter grid;
            grid.OnPrinterSetupDialog = [&] { ++setupCalls; };
            printer->setGridPrinter(&grid);
            recordSheets(printer, 1);
            QVERIFY(form.PreviewBox()->HasPageSetup());
        }
        QVERIFY(!form.PreviewBox()->HasPageSetup());
        // Both calls must do nothing once the printer is gone; the counter shows the hook was
        // never reached.
        form.PreviewBox()->RunPageSetup();
        form.PreviewBox()->RedrawForDevice();
        QCOMPARE(setupCalls, 0);
    }

    void zoomLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRect>("page");
        QTest::addColumn<int>("percent");
        // A4 fallback on an 800 x 600 box at 96 dpi: 100% is 4676 x 96 / 600 = 748 wide.
        QTest::newRow("100%") << 3 << QRect(26, 8, 748, 1076) << 100;
        // At 10% the page is centred both ways: (800 - 74) / 2 = 363 across and (600 - 106) / 2 =
        // 247 down.
        QTest::newRow("10%") << 7 << QRect(363, 247, 74, 106) << 10;
        // At 500% the page is 748 x 5 = 3740 wide, bigger than the box both ways, so it starts at
        // the 8-pixel margin on each axis.
        QTest::newRow("500%") << 0 << QRect(8, 8, 3740, 5383) << 500;
        // Whole page fits the height, 600 - 2 x 8 = 584, with the width 405 centred at (800 - 405)
        // / 2 = 197, rounded down; its percent column reads 100.
        QTest::newRow("whole page") << 9 << QRect(197, 8, 405, 584) << 100;
    }
    void zoomLayout()
    {
        QFETCH(int, mode);
        QFETCH(QRect, page);
        QFETCH(int, percent);
        TPreviewBox box;
        // Without a frame, the page rect is in the box's own coordinates with no frame width
        // added.
        box.setFrameShape(QFrame::NoFrame);
        box.resize(800, 600);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetZoomMode(mode);
        QCOMPARE(box.PageRect(), page);
        QCOMPARE(box.ZoomPercent(), percent);
        QCOMPARE(box.ShadowPanel()->geometry(), page.translated(4, 4));
    }

    void pageWidthLayout()
    {
        TPreviewBox box;
        box.setFrameShape(QFrame::NoFrame);
        box.resize(800, 600);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Mode 8 fits the width. The page is taller than the box, so a vertical bar takes its
        // share; with a 16-pixel bar, w = 764, the height is 764 x 285 / 198 = 1099 and the
        // percent is 764 x 100 x 600 / (4676 x 96) = 102, rounded down.
        box.SetZoomMode(8);
        const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
        const int w = 800 - bar - 20;
        QCOMPARE(box.PageRect(), QRect(8, 8, w, w * 285 / 198));
        QCOMPARE(box.ZoomPercent(), w * 100 * 600 / (4676 * 96));
        QCOMPARE(box.horizontalScrollBar()->maximum(), 0);
        QVERIFY(box.verticalScrollBar()->maximum() > 0);
    }

    void clickZoomsAroundThePointAndBack_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("point");
        // The point is measured from the page's top left and must fall inside the whole-page rect,
        // which the slot checks first.
        QTest::newRow("small box") << QSize(800, 600) << QPoint(300, 300);
        // The box of a window maximised on a 1280 x 800 screen: the zoomed page is
        // narrower than the box, so only the vertical scroll bar comes up.
        QTest::newRow("maximised, upper left") << QSize(1280, 720) << QPoint(120, 200);
        QTest::newRow("maximised, lower right") << QSize(1280, 720) << QPoint(400, 600);
    }

    void clickZoomsAroundThePointAndBack()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, point);
        TPreviewBox box;
        box.setFrameShape(QFrame::NoFrame);
        box.resize(size);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // One recorded sheet leaves the box in whole-page mode 9, the state a click zooms from.
        recordSheets(box.Printer(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(box.ZoomMode(), 9);
        const QRect before = box.PageRect();
        QVERIFY(before.contains(before.topLeft() + point));
        // A click on the page in whole-page mode goes to mode 2 at 150% and scrolls so that the
        // clicked spot stays under the mouse.
        QTest::mouseClick(box.PagePanel(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents(); // the scroll bars come up
        QCOMPARE(box.ZoomMode(), 2);
        QCOMPARE(box.ZoomPercent(), 150);
        // The same spot of the sheet is still under the mouse.
        const QRect after = box.PageRect();
        // The spot is the click point scaled by the change of page size: a page going from 405 to
        // 1122 wide moves x = 300 to 300 x 1122 / 405 = 831 from the new page's left edge.
        const QPoint spot = after.topLeft()
            + QPoint(point.x() * after.width() / before.width(),
                point.y() * after.height() / before.height());
        const QPoint mouse = before.topLeft() + point;
        // Up to two pixels of rounding are allowed, summed over both axes.
        QVERIFY2((spot - mouse).manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2 for %3,%4")
                           .arg(spot.x())
                           .arg(spot.y())
                           .arg(mouse.x())
                           .arg(mouse.y())));
        // A second click anywhere on the zoomed page returns to whole page with the very same
        // rect.
        QTest::mouseClick(box.PagePanel(), Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        QCOMPARE(box.ZoomMode(), 9);
        QCOMPARE(box.PageRect(), before);
    }

    void wheelTurnsSheetsWhenThePageFits()
    {
        TPreviewBox box;
        box.resize(800, 600);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        recordSheets(box.Printer(), 3);
        // A delta of -120 on the vertical axis is one notch downward.
        QWheelEvent down(QPointF(50, 50), QPointF(50, 50), {}, QPoint(0, -120), Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        // While the whole page fits the box, a notch down turns to the next sheet instead of
        // scrolling.
        QApplication::sendEvent(box.viewport(), &down);
        QCOMPARE(box.CurrentSheet(), 2);
        box.SetZoomMode(3); // taller than the box: the wheel scrolls instead
        QApplication::sendEvent(box.viewport(), &down);
        // At 100% the same notch scrolls the view and leaves the sheet unchanged.
        QCOMPARE(box.CurrentSheet(), 2);
        QVERIFY(box.verticalScrollBar()->value() > 0);
    }

    // A long run brings the window up once, not on every sheet: the user may have
    // turned to another program meanwhile. A one-sheet run still comes up at its end.
    void raisedOncePerRun_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::newRow("one sheet") << 1;
        QTest::newRow("two sheets") << 2;
        QTest::newRow("six sheets") << 6;
    }
    void raisedOncePerRun()
    {
        QFETCH(int, sheets);
        TPreviewForm form;
        TPreviewBox *box = form.PreviewBox();
        int raised = 0;
        // Wraps the box's existing hook so each call is counted and still opens the window.
        const std::function<void()> open = box->OnOpenPreviewer;
        box->OnOpenPreviewer = [&] {
            ++raised;
            open();
        };
        // Two runs in one form: the count rises by exactly one per run, whatever the number of
        // sheets.
        for (int run = 1; run <= 2; ++run) {
            recordSheets(box->Printer(), sheets);
            QVERIFY(form.isVisible());
            QCOMPARE(raised, run);
        }
    }

    // After the Scale menu the keys go to the sheet box, not to the toolbar button.
    void keysReachTheBoxAfterTheScaleMenu()
    {
        TPreviewForm form;
        recordSheets(form.PreviewBox()->Printer(), 2);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TPreviewBox *box = form.PreviewBox();
        // Waits for focus to settle on the box once the window is active.
        QTRY_COMPARE(QApplication::focusWidget(), box);

        // The choice is queued before the click so that it runs while the menu is open: it waits
        // for the menu, marks item 3 and confirms with Return.
        QTimer::singleShot(0, &form, [&form] {
            QMenu *menu = form.pmnScale;
            QTRY_VERIFY(menu->isVisible());
            menu->setActiveAction(form.ScaleItems.at(3)); // 100%: the page scrolls
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(form.tbtScale, Qt::LeftButton);
        QTRY_VERIFY(!form.pmnScale->isVisible());
        QCOMPARE(box->ZoomMode(), 3);
        QCOMPARE(form.focusWidget(), box);

        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        // Keys are sent to the window, so they reach whatever holds focus; only the box makes Page
        // Down scroll and Ctrl+Home return to the top.
        QTest::keyClick(form.windowHandle(), Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QTest::keyClick(form.windowHandle(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
    }

    // A run lets messages through after every cell; the sheet on show is painted
    // when it appears, not again for every sheet recorded behind it.
    void runRepaintsOnlyWhatChanged()
    {
        TPreviewForm form;
        PaintCounter paints(form.PreviewBox()->PagePanel());
        // 600 rows fill ten sheets or more.
        OrderRun run(600);
        // RenderTo records every sheet into the form's printer, which brings the window up during
        // the run.
        run.printer.RenderTo(form.PreviewBox()->Printer());
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        const int sheets = form.PreviewBox()->Printer()->RecordedPageCount();
        QVERIFY(sheets >= 10);
        // One to four paints are allowed for the whole run, however many sheets it records.
        QVERIFY2(paints.count >= 1 && paints.count <= 4,
            qPrintable(QStringLiteral("%1 paints for %2 sheets").arg(paints.count).arg(sheets)));
        // Turning the sheet still repaints it at once.
        const int before = paints.count;
        form.tbtNextPage->click();
        QCoreApplication::processEvents();
        QCOMPARE(form.PreviewBox()->CurrentSheet(), 2);
        QVERIFY(paints.count > before);
    }

    void closeDuringARunClosesAfterIt()
    {
        TPreviewForm form;
        TPrinterPreview *printer = form.PreviewBox()->Printer();
        printer->StartJob();
        printer->StartPage();
        QVERIFY(form.isVisible());
        // Closing during a run aborts it but keeps the window; the window goes only when FinishJob
        // ends the run.
        form.close();
        QVERIFY(form.isVisible());
        QVERIFY(printer->IsAborted());
        printer->FinishJob();
        QVERIFY(!form.isVisible());
    }

    void escapeStopsARunThenCloses()
    {
        TPreviewForm form;
        TPrinterPreview *printer = form.PreviewBox()->Printer();
        printer->StartJob();
        printer->StartPage();
        // The first Escape only stops the run; after FinishJob a second Escape closes the window.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(printer->IsAborted());
        QVERIFY(form.isVisible());
        printer->FinishJob();
        QVERIFY(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    void printRangeSendsOnlyThoseSheets()
    {
        m_printers.setNames({ QStringLiteral("Office") });
        FakeDialogService dialogs;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // The fake dialog accepts and narrows the range to sheets 2 to 3, while the request shows
        // it was offered the full range 1 to 5.
        dialogs.printAccept = true;
        dialogs.printFrom = 2;
        dialogs.printTo = 3;
        // Output goes to a PDF so that the sheets actually sent can be counted.
        dialogs.onPrint = [&](QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        };
        TPreviewForm form;
        recordSheets(form.PreviewBox()->Printer(), 5);
        QVERIFY(form.tbtPrint->isEnabled());
        form.tbtPrint->click();
        QCOMPARE(dialogs.printRequests.size(), 1);
        QCOMPARE(dialogs.printRequests.at(0).fromPage, 1);
        QCOMPARE(dialogs.printRequests.at(0).toPage, 5);
        QVERIFY(dialogs.messages.isEmpty());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromLatin1(file.readAll());
        // Counts /Type /Page not followed by s, which leaves out the /Pages tree node; the range 2
        // to 3 gives 2.
        QCOMPARE(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
    }

    void printCancelledSendsNothing()
    {
        m_printers.setNames({ QStringLiteral("Office") });
        FakeDialogService dialogs; // cancels the print dialog
        TPreviewForm form;
        recordSheets(form.PreviewBox()->Printer(), 2);
        form.tbtPrint->click();
        QCOMPARE(dialogs.printRequests.size(), 1);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void printSystemAskedOncePerPrinter()
    {
        CountingPrinterService counting;
        // Puts the counting service in place of the fixed one for the rest of this slot.
        ScopedService<PrinterService> installed(&counting);
        TPreviewForm form;
        TPrinterPreview *printer = form.PreviewBox()->Printer();
        QVERIFY(printer->HasPrinter());
        // Queries made while building the form are the baseline; runs and paints after it must add
        // none.
        const int made = counting.queries;
        // Records a run, paints each sheet by grabbing the form, and returns the queries made
        // meanwhile.
        auto runAndPaint = [&](int sheets) {
            const int before = counting.queries;
            recordSheets(printer, sheets);
            for (int n = 1; n <= sheets; ++n) {
                form.PreviewBox()->GoToSheet(n);
                form.grab();
            }
            return counting.queries - before;
        };
        const int one = runAndPaint(1);
        const int many = runAndPaint(12);
        // A run of 12 asks no more than a run of 1, and the final check shows both asked nothing.
        QCOMPARE(many, one);
        QCOMPARE(counting.queries, made);
    }

    void pdfOfARun()
    {
        FakeDialogService dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("订单.pdf"));
        // The fake save dialog answers with this path, whatever name the form offers.
        dialogs.saveAnswer = path;
        TPreviewForm form;
        // The name the save dialog is offered, checked against the request below.
        form.PdfFileName = QStringLiteral("某公司（邮发报刊）.pdf");
        QVERIFY(!form.tbtPdf->isEnabled()); // nothing recorded yet
        // 160 rows fill three sheets or more, and the last row's code is c160.
        OrderRun run(160);
        run.printer.RenderTo(form.PreviewBox()->Printer());
        const int sheets = form.PreviewBox()->Printer()->RecordedPageCount();
        QVERIFY(sheets >= 3);
        QVERIFY(!form.tbtPrint->isEnabled()); // no printer, yet a file can be had
        QVERIFY(form.tbtPdf->isEnabled());
        QCOMPARE(form.tbtPdf->toolTip(), QStringLiteral("Save as PDF"));
        form.tbtPdf->click();
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
        QCOMPARE(dialogs.saveRequests.size(), 1);
        QCOMPARE(dialogs.saveRequests.at(0).fileName, form.PdfFileName);
        QCOMPARE(dialogs.saveRequests.at(0).defaultSuffix, QStringLiteral("pdf"));
        QVERIFY(QFile::exists(path));

        const QString info = toolOutput(QStringLiteral("pdfinfo"), { path });
        if (info.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        // pdfinfo must report exactly as many pages as were recorded.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets))),
            qPrintable(info));
        // A4 without a printer: 210 x 297 mm.
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                  .match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Millimetres to points: 210 x 72 / 25.4 is about 595.3 and 297 x 72 / 25.4 about 841.9,
        // each allowed within one point.
        QVERIFY(qAbs(size.captured(1).toDouble() - 210 * 72 / 25.4) < 1.0);
        QVERIFY(qAbs(size.captured(2).toDouble() - 297 * 72 / 25.4) < 1.0);
        const QString text = toolOutput(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
        // The page header is drawn once per sheet, so its count equals the sheet count.
        QCOMPARE(text.count(QStringLiteral("报刊订阅清单（邮发报刊）")), sheets);
        QVERIFY(text.contains(QStringLiteral("合计")));
        QVERIFY(text.contains(QStringLiteral("c160")));
        const QString fonts = toolOutput(QStringLiteral("pdffonts"), { path });
        // In pdffonts output, a font row whose embedded column reads no, followed by the two other
        // yes/no columns and an object number, marks a font left out of the file.
        QVERIFY2(!fonts.contains(
                     QRegularExpression(QStringLiteral("\\bno\\s+(no|yes)\\s+(no|yes)\\s+\\d+"))),
            qPrintable(fonts)); // every font embedded
    }

    // A saved PDF follows the umask like every file of the program, replaces the file a
    // link points at and keeps the link, and is never written onto a pipe.
    void pdfTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("new file, umask 077") << "new";
        QTest::newRow("link to an older file") << "link";
        QTest::newRow("named pipe") << "fifo";
    }
    void pdfTargets()
    {
        QFETCH(QString, target);
        FakeDialogService dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("订单.pdf"));
        const QString real = dir.filePath(QStringLiteral("real.pdf"));
        // For the link case the chosen path is a symbolic link to a real file holding older bytes.
        if (target == QLatin1String("link")) {
            QFile f(real);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF an older file");
            f.close();
            QVERIFY(QFile::link(real, path));
        } else if (target == QLatin1String("fifo")) {
            // For the fifo case a named pipe sits at the chosen path; the form must refuse it with
            // a message that names it.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        dialogs.saveAnswer = path;
        TPreviewForm form;
        OrderRun run(3);
        run.printer.RenderTo(form.PreviewBox()->Printer());
        // Umask 077 holds only around the save and is restored at once, so a new file comes out as
        // 0600.
        const mode_t oldMask = umask(077);
        form.tbtPdf->click();
        umask(oldMask);
        struct stat st = {};
        // lstat looks at the path itself and not a link's target, so a link kept in place shows as
        // a link.
        QCOMPARE(lstat(QFile::encodeName(path).constData(), &st), 0);
        if (target == QLatin1String("new")) {
            QVERIFY(dialogs.messages.isEmpty());
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
        } else if (target == QLatin1String("link")) {
            QVERIFY(dialogs.messages.isEmpty());
            QVERIFY(S_ISLNK(st.st_mode));
            QFile f(real);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The link's target now holds a full PDF over 1000 bytes instead of the older content.
            QVERIFY(bytes.startsWith("%PDF-") && bytes.size() > 1000);
        } else {
            QVERIFY(S_ISFIFO(st.st_mode));
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY2(dialogs.messages.at(0).text.contains(QStringLiteral("named pipe")),
                qPrintable(dialogs.messages.at(0).text));
        }
    }

    void failedPdfKeepsOlderFile()
    {
        FakeDialogService dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("订单.pdf"));
        const QByteArray older = "%PDF an older file";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(older);
        }
        dialogs.saveAnswer = path;
        TPreviewForm form;
        OrderRun run(40);
        run.printer.RenderTo(form.PreviewBox()->Printer());
        {
            // Writes past 2000 bytes fail, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            // The old limit is saved and put back right after the click; with SIGXFSZ ignored just
            // above, a write past the 2000-byte soft limit fails with an error rather than ending
            // the process.
            rlimit old {};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 2000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            form.tbtPdf->click();
            setrlimit(RLIMIT_FSIZE, &old);
        }
        // Besides one error report, the older file must be intact byte for byte, and the
        // directory, hidden files included, may hold only that name, so nothing partly written
        // stays behind.
        QCOMPARE(dialogs.messages.size(), 1); // the general error report
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), older);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("订单.pdf") });
    }

    void toolbarLookForHeight_data()
    {
        // Each row maps a current look and a toolbar height to the next look; the bands overlap,
        // so where the look changes depends on where it starts.
        QTest::addColumn<TToolbarLook>("current");
        QTest::addColumn<int>("height");
        QTest::addColumn<TToolbarLook>("expected");
        // Rising from captions only.
        QTest::newRow("captions 24") << tlCaptions << 24 << tlCaptions;
        QTest::newRow("captions 25") << tlCaptions << 25 << tlCaptions;
        QTest::newRow("captions 40") << tlCaptions << 40 << tlCaptions;
        // At 41 the result depends on the start: captions give way to images here, while images
        // coming down from both also hold at 41.
        QTest::newRow("captions 41") << tlCaptions << 41 << tlImages;
        QTest::newRow("captions 54") << tlCaptions << 54 << tlImages;
        QTest::newRow("captions 55, a jump") << tlCaptions << 55 << tlImagesAndCaptions;
        // Images only hold from 25 to 54.
        QTest::newRow("images 24") << tlImages << 24 << tlCaptions;
        QTest::newRow("images 25") << tlImages << 25 << tlImages;
        QTest::newRow("images 40") << tlImages << 40 << tlImages;
        QTest::newRow("images 41") << tlImages << 41 << tlImages;
        QTest::newRow("images 42") << tlImages << 42 << tlImages;
        QTest::newRow("images 54") << tlImages << 54 << tlImages;
        QTest::newRow("images 55") << tlImages << 55 << tlImagesAndCaptions;
        // Falling from images with captions.
        QTest::newRow("both 55") << tlImagesAndCaptions << 55 << tlImagesAndCaptions;
        QTest::newRow("both 54") << tlImagesAndCaptions << 54 << tlImagesAndCaptions;
        QTest::newRow("both 42") << tlImagesAndCaptions << 42 << tlImagesAndCaptions;
        QTest::newRow("both 41") << tlImagesAndCaptions << 41 << tlImages;
        QTest::newRow("both 25") << tlImagesAndCaptions << 25 << tlImages;
        QTest::newRow("both 24, a jump") << tlImagesAndCaptions << 24 << tlCaptions;
        // Far outside the thresholds.
        QTest::newRow("captions 0") << tlCaptions << 0 << tlCaptions;
        // Heights far out of range, even negative, land on the end look of the scale without any
        // special case.
        QTest::newRow("both -5") << tlImagesAndCaptions << -5 << tlCaptions;
        QTest::newRow("images 600") << tlImages << 600 << tlImagesAndCaptions;
    }
    void toolbarLookForHeight()
    {
        QFETCH(TToolbarLook, current);
        QFETCH(int, height);
        QFETCH(TToolbarLook, expected);
        // A free function, so the bands are checked without building a form.
        QCOMPARE(ToolbarLookForHeight(current, height), expected);
    }

    void everyToolbarButtonHasItsOwnImage()
    {
        TPreviewForm form;
        const QList<QToolButton *> buttons = toolbarButtons(form);
        // One image per button in imlMain, in the order toolbarButtons gives.
        QCOMPARE(form.imlMain.size(), buttons.size());
        QList<QImage> seen;
        for (int i = 0; i < buttons.size(); ++i) {
            const QIcon icon = buttons.at(i)->icon();
            const QByteArray nameBytes = buttons.at(i)->objectName().toLatin1();
            const char *name = nameBytes.constData();
            QVERIFY2(!icon.isNull(), name);
            QVERIFY2(icon.availableSizes().contains(QSize(32, 32)), name);
            QCOMPARE(form.imlMain.at(i).size(), QSize(32, 32));
            const QImage image = icon.pixmap(QSize(32, 32)).toImage();
            QCOMPARE(image.size(), QSize(32, 32));
            // The entry is converted to the icon image's pixel format, so the comparison sees
            // pixels and not formats.
            QCOMPARE(image, form.imlMain.at(i).toImage().convertToFormat(image.format()));
            // A drawing, not an empty square, and not another button's.
            int opaque = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            // More than 150 of the 1024 pixels must be over half opaque.
            QVERIFY2(opaque > 150, name);
            QVERIFY2(!seen.contains(image), name);
            seen.append(image);
        }
    }

    void toolbarLookFollowsTheSplitter()
    {
        TPreviewForm form;
        // A normal window state at a fixed size gives the drags below room to set the toolbar
        // height directly.
        form.setWindowState(Qt::WindowNoState);
        form.resize(1000, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *splitter = form.findChild<QSplitter *>();
        QVERIFY(splitter);
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        // The toolbar sits in the top pane and the box is the bottom pane, so moving the handle
        // sets the toolbar's height.
        QVERIFY(splitter->widget(0)->isAncestorOf(form.tbrMain));
        QCOMPARE(splitter->widget(1), form.PreviewBox());
        const QList<QToolButton *> buttons = toolbarButtons(form);
        auto checkStyle = [&](Qt::ToolButtonStyle style) {
            for (QToolButton *b : buttons) {
                if (b->toolButtonStyle() != style || !b->isVisible())
                    return false;
                // Icon-only buttons must be exactly 39 x 38; the other looks are checked only for
                // style and visibility.
                if (style == Qt::ToolButtonIconOnly && b->size() != QSize(39, 38))
                    return false;
            }
            return true;
        };
        // It opens with captions only, at a height that keeps that look.
        QVERIFY(checkStyle(Qt::ToolButtonTextOnly));
        QVERIFY2(form.tbrMain->height() <= 40, qPrintable(QString::number(form.tbrMain->height())));

        // The steps walk both bands up and down, with jumps from 24 to 80 and from 80 to 20 that
        // skip the middle look.
        const struct
        {
            int height;
            Qt::ToolButtonStyle style;
        } steps[] = {
            { 40, Qt::ToolButtonTextOnly },
            { 41, Qt::ToolButtonIconOnly },
            { 54, Qt::ToolButtonIconOnly },
            { 55, Qt::ToolButtonTextUnderIcon },
            { 42, Qt::ToolButtonTextUnderIcon },
            { 41, Qt::ToolButtonIconOnly },
            { 25, Qt::ToolButtonIconOnly },
            { 24, Qt::ToolButtonTextOnly },
            { 80, Qt::ToolButtonTextUnderIcon },
            { 20, Qt::ToolButtonTextOnly },
            { 60, Qt::ToolButtonTextUnderIcon },
        };
        for (const auto &step : steps) {
            dragSplitter(splitter, step.height);
            const QByteArray where = QByteArray::number(step.height);
            // The drag must land exactly, so the toolbar height equals the requested one.
            QCOMPARE(form.tbrMain->height(), step.height);
            QVERIFY2(checkStyle(step.style), where.constData());
        }
        // A taller window goes to the preview box.
        form.resize(1000, 800);
        QCoreApplication::processEvents();
        QCOMPARE(form.tbrMain->height(), 60);
        QVERIFY(form.PreviewBox()->geometry().top() > 60);
    }

    void previewPrinterIsOneHiddenWindow()
    {
        // Two calls must give the same printer, with a view, while every preview form stays
        // hidden.
        TPrinterPreview *printer = PreviewPrinter();
        QVERIFY(printer);
        QCOMPARE(PreviewPrinter(), printer);
        QVERIFY(printer->View());
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TPreviewForm *>(w))
                QVERIFY(!w->isVisible());
    }

private:
    // Installed in init; its list of names decides for each slot whether a printer exists.
    FixedPrinterService m_printers;
};

// Expands to the binary's main, which builds the application object the widgets need and runs
// every slot.
QTEST_MAIN(TestPreviewForm)
#include "tst_previewform.moc"
