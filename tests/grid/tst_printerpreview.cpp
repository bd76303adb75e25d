/*
 * Tests of TPrinterPreview. Before each test, init installs m_noPrinter as the printer service,
 * and cleanup uninstalls it afterwards, so a preview built inside a test finds no printer and
 * falls back to fixed 600 dpi sheet figures. RecordingView keeps a record of what the preview
 * tells its view, which lets the tests check the order of sheet counts, open and layout calls and
 * the hand-over of the grid printer across StartJob, StartPage and FinishJob. The remaining tests
 * cover dropping old sheets, ignoring pages outside a job, aborting, font size at printer
 * resolution, scaled playback, device figures and landscape.
 */
#include "grid/print/GridPrinter.h"
#include "grid/print/PrinterPreview.h"
#include "platform/PrinterService.h"
#include "platform/ScopedService.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// Records what the preview printer tells its view.
class RecordingView : public TPreviewView
{
public:
    void SetSheetCount(int count) override { sheetCount = count; }
    void SetCurrentSheet(int sheet) override { currentSheet = sheet; }
    void PrinterPreviewChanged() override { ++changed; }
    // Stores the sheet count at the moment of the call, so a test can tell after which sheet the
    // previewer was opened.
    void OpenPreviewer() override { opens.append(sheetCount); }
    void LayoutPage() override { layouts.append(sheetCount); }
    void TakeGridPrinter(TGridPrinter *gridPrinter) override { handedGridPrinter = gridPrinter; }

    // The -1 values mark a method that was never called, so they differ from any real count.
    int sheetCount = -1;
    int currentSheet = -1;
    int changed = 0;
    QList<int> opens; // sheet count at each "open the previewer"
    QList<int> layouts; // sheet count at each "lay out again"
    TGridPrinter *handedGridPrinter = nullptr;
};
}

class TestPrinterPreview : public QObject
{
    Q_OBJECT
private slots:
    // Tests that need a device install their own service before they build the preview.
    void init() { PrinterService::setInstance(&m_noPrinter); }
    void cleanup() { PrinterService::setInstance(nullptr); }

    void a4FallbackWithoutPrinter()
    {
        TPrinterPreview printer;
        QVERIFY(!printer.HasPrinter());
        QCOMPARE(printer.PrintableWidth(), 4676);
        QCOMPARE(printer.PrintableHeight(), 6744);
        // The paper is 260 px wider and 300 px taller than the printable area: 4936 - 4676 and
        // 7044 - 6744.
        QCOMPARE(printer.PaperWidth(), 4936);
        QCOMPARE(printer.PaperHeight(), 7044);
        QCOMPARE(printer.ResolutionX(), 600);
        QCOMPARE(printer.ResolutionY(), 600);
        QCOMPARE(printer.PrintableWidthMM(), 198.0);
        QCOMPARE(printer.PrintableHeightMM(), 285.0);
        QVERIFY(!printer.IsPrinting());
    }

    void jobCountersAndNotifications_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QList<int>>("opens");
        QTest::addColumn<QList<int>>("layouts");
        // The previewer is opened once per run: a one-sheet run at its end, a longer
        // run as soon as its second sheet begins (one sheet completed), and not again
        // for later sheets or at the end, so the user may turn to another program.
        QTest::newRow("one sheet") << 1 << QList<int> { 1 } << QList<int> { 1 };
        // Each list is {1} whatever the run's length. A one-sheet run opens at FinishJob with one
        // sheet counted. A longer run opens at its second StartPage, also with one sheet counted.
        QTest::newRow("two sheets") << 2 << QList<int> { 1 } << QList<int> { 1 };
        QTest::newRow("four sheets") << 4 << QList<int> { 1 } << QList<int> { 1 };
    }
    void jobCountersAndNotifications()
    {
        QFETCH(int, sheets);
        QFETCH(QList<int>, opens);
        QFETCH(QList<int>, layouts);
        TPrinterPreview printer;
        RecordingView view;
        printer.SetView(&view);
        TGridPrinter gridPrinter;
        int pageSetups = 0;
        gridPrinter.OnPrinterSetupDialog = [&] { ++pageSetups; };
        printer.setGridPrinter(&gridPrinter);

        // StartJob opens sheet 1 at once: the current page is 1, the view hears of one sheet and
        // one change, and nothing is recorded yet.
        printer.StartJob();
        QVERIFY(printer.IsPrinting());
        QCOMPARE(printer.CurrentPage(), 1);
        QCOMPARE(view.sheetCount, 1);
        QCOMPARE(view.currentSheet, 1);
        QCOMPARE(view.changed, 1);
        QVERIFY(view.opens.isEmpty());
        QVERIFY(printer.PageCanvas());
        // Each StartPage records the previous sheet, so the view's count and RecordedPageCount lag
        // the current page by one; on the third sheet both read 2.
        for (int n = 2; n <= sheets; ++n) {
            printer.StartPage();
            QCOMPARE(printer.CurrentPage(), n);
            QCOMPARE(view.sheetCount, n - 1);
            QCOMPARE(printer.RecordedPageCount(), n - 1);
        }
        // The grid printer reaches the view only at FinishJob, not while the run is going on.
        QVERIFY(!view.handedGridPrinter);
        // FinishJob records the last open sheet. The view hears one change at StartJob, one per
        // StartPage and one here: for four sheets that is 1 + 3 + 1 = 5.
        printer.FinishJob();
        QVERIFY(!printer.IsPrinting());
        QVERIFY(!printer.PageCanvas());
        QCOMPARE(printer.CurrentPage(), -1);
        QCOMPARE(view.sheetCount, sheets);
        QCOMPARE(printer.RecordedPageCount(), sheets);
        QCOMPARE(view.opens, opens);
        QCOMPARE(view.layouts, layouts);
        QCOMPARE(view.changed, sheets + 1);
        // The run's handlers go to the view and are cleared here.
        QCOMPARE(view.handedGridPrinter, &gridPrinter);
        view.handedGridPrinter->PreviewPageSetup(); // the page setup the run handed over
        QCOMPARE(pageSetups, 1);
        QVERIFY(!printer.gridPrinter());
    }

    void newJobDropsOldSheets()
    {
        TPrinterPreview printer;
        printer.StartJob();
        printer.StartPage();
        printer.StartPage();
        printer.FinishJob();
        // One StartJob and two StartPage calls give three sheets. A new StartJob drops them, and
        // an empty FinishJob still records its one open sheet.
        QCOMPARE(printer.RecordedPageCount(), 3);
        printer.StartJob();
        QCOMPARE(printer.RecordedPageCount(), 0);
        printer.FinishJob();
        QCOMPARE(printer.RecordedPageCount(), 1);
    }

    void pagesOutsideAJobAreIgnored()
    {
        TPrinterPreview printer;
        RecordingView view;
        printer.SetView(&view);
        // Without a StartJob first, StartPage and FinishJob record nothing and tell the view
        // nothing.
        printer.StartPage();
        printer.FinishJob();
        QCOMPARE(view.changed, 0);
        QCOMPARE(printer.RecordedPageCount(), 0);
        QVERIFY(!printer.PageCanvas());
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        printer.DrawRecordedPage(&painter, 1); // nothing recorded: draws nothing, no crash
    }

    void abortJob()
    {
        TPrinterPreview printer;
        printer.StartJob();
        QVERIFY(!printer.IsAborted());
        printer.AbortJob();
        QVERIFY(printer.IsAborted());
        QVERIFY(printer.IsPrinting()); // the run itself ends the job
        printer.FinishJob();
        QVERIFY(printer.IsAborted());
        printer.StartJob();
        QVERIFY(!printer.IsAborted());
        printer.FinishJob();
    }

    void fontsMeasureAtPrinterResolution()
    {
        TPrinterPreview printer;
        printer.StartJob();
        QPainter *canvas = printer.PageCanvas();
        QVERIFY(canvas);
        // The canvas reports 600 dpi and the printable width, so a 9 pt font measures 9 / 72 * 600
        // = 75 px while its point size stays 9.
        QCOMPARE(canvas->device()->logicalDpiY(), 600);
        QCOMPARE(canvas->device()->width(), 4676);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(9);
        canvas->setFont(font);
        QCOMPARE(QFontInfo(canvas->font()).pixelSize(), 75);
        QVERIFY(canvas->fontMetrics().height() >= 75);
        QCOMPARE(canvas->font().pointSize(), 9);
        printer.FinishJob();
    }

    // A sheet recorded at 600 dpi plays back at any scale with the drawing at the
    // proportional place, on a 96 dpi target and on a 600 dpi one.
    void playbackScales_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("targetDpi");
        QTest::newRow("tenth, screen") << 0.1 << 96;
        QTest::newRow("quarter, screen") << 0.25 << 96;
        QTest::newRow("recorded size, 600 dpi") << 1.0 << 600;
    }
    void playbackScales()
    {
        QFETCH(double, scale);
        QFETCH(int, targetDpi);
        TPrinterPreview printer;
        printer.StartJob();
        // Only this rectangle may show; ink from sheet 2's square at (3000, 100) would mean the
        // wrong sheet was played back.
        printer.PageCanvas()->fillRect(1000, 2000, 600, 400, Qt::black);
        printer.StartPage();
        printer.PageCanvas()->fillRect(3000, 100, 200, 200, Qt::black);
        printer.FinishJob();

        // The +1 leaves room for rounding at the right and bottom edges; at 0.1 the image is 468
        // by 675 px.
        QImage image(int(4676 * scale) + 1, int(6744 * scale) + 1, QImage::Format_RGB32);
        // 96 dpi gives qRound(96 / 0.0254) = 3780 dots per metre. The drawing must follow the
        // painter's scale, not the target's resolution.
        const int dotsPerMeter = qRound(targetDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(scale, scale);
            printer.DrawRecordedPage(&painter, 1);
        }
        // Collects the bounding box of the dark pixels. At 0.25 it must equal (250, 500, 150,
        // 100).
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        const QRect expected(
            qRound(1000 * scale), qRound(2000 * scale), qRound(600 * scale), qRound(400 * scale));
        QCOMPARE(ink, expected);
    }

    void printerStateComesFromTheDevice()
    {
        FixedPrinterService one({ QStringLiteral("Office") });
        // Installed before the preview is built, so that the preview reads this one device instead
        // of m_noPrinter.
        ScopedService<PrinterService> installed(&one);
        TPrinterPreview printer;
        QVERIFY(printer.HasPrinter());
        QCOMPARE(printer.DeviceList(), QStringList { QStringLiteral("Office") });
        QCOMPARE(printer.DeviceIndex(), 0);
        // The figures are the device's own, with paper = printable + twice the offsets.
        QCOMPARE(printer.PaperWidth(), printer.PrintableWidth() + 2 * printer.OffsetX());
        QCOMPARE(printer.PaperHeight(), printer.PrintableHeight() + 2 * printer.OffsetY());
        QVERIFY(printer.PrintableWidth() > 0);
        QVERIFY(printer.OffsetX() >= 0 && printer.OffsetY() >= 0);
        QVERIFY(printer.PaperWidth() >= printer.PrintableWidth());
        QVERIFY(printer.PaperHeight() >= printer.PrintableHeight());
    }

    void landscapeFallbackTurnsTheSheet()
    {
        TPrinterPreview printer;
        // Landscape swaps width and height for both the printable area and the paper of the
        // fallback figures.
        printer.SetPaperOrientation(QPageLayout::Landscape);
        QCOMPARE(printer.PrintableWidth(), 6744);
        QCOMPARE(printer.PrintableHeight(), 4676);
        QCOMPARE(printer.PaperWidth(), 7044);
        QCOMPARE(printer.PaperHeight(), 4936);
    }

private:
    // Built with no device list; init installs it before every test.
    FixedPrinterService m_noPrinter;
};

QTEST_MAIN(TestPrinterPreview)
#include "tst_printerpreview.moc"
