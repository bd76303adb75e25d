#pragma once

#include "grid/print/VirtualPrinter.h"

#include <QPointer>

#include <memory>
#include <vector>

class QPicture;
class QPrinter;
class TGridPrinter;

// What the preview printer tells the window that shows its sheets.
class TPreviewView
{
public:
    virtual ~TPreviewView();
    // Plain setters: the printer calls PrinterPreviewChanged() when it is done.
    virtual void SetSheetCount(int count) = 0;
    virtual void SetCurrentSheet(int sheet) = 0;
    virtual void PrinterPreviewChanged() = 0;
    virtual void OpenPreviewer() = 0;
    virtual void LayoutPage() = 0;
    // At the end of a run the view takes over the grid printer that drew it: the
    // view's page-setup command and a change of printer go back to it. Null when the
    // run had none.
    virtual void TakeGridPrinter(TGridPrinter *gridPrinter) = 0;
};

// A printer that records every sheet instead of printing it, so that the preview
// window can show the sheets at any size and print them later. Without an installed
// printer it answers with an A4 sheet at 600 dpi.
class TPrinterPreview : public TVirtualPrinter
{
public:
    TPrinterPreview();
    ~TPrinterPreview() override;

    bool IsAborted() const override;
    QPainter *PageCanvas() override;
    int PrintableHeight() const override;
    int PrintableWidth() const override;
    int CurrentPage() const override;
    bool IsPrinting() const override;
    int PaperWidth() const override;
    int PaperHeight() const override;
    int ResolutionX() const override;
    int ResolutionY() const override;
    void AbortJob() override;
    void StartJob() override;
    void FinishJob() override;
    void StartPage() override;
    // Takes the device's sizes again (another printer, paper or orientation) and
    // has the view lay the page out again.
    void DeviceChanged() override;

    // Sheet n (from 1) at (0, 0) at its recorded size in the painter's device pixels;
    // the caller scales. Sheets still being drawn and numbers out of range draw nothing.
    void DrawRecordedPage(QPainter *canvas, int n) const;
    int RecordedPageCount() const; // completed sheets

    int OffsetX() const; // physical offsets of the printable area
    int OffsetY() const;
    double PrintableWidthMM() const;
    double PrintableHeightMM() const;
    QPrinter *PrintDevice() const; // prints the recorded sheets

    void SetView(TPreviewView *view);
    TPreviewView *View() const;

    // The grid printer drawing the current run, set before the run by that printer;
    // handed on to the view at its end and cleared here. Forgotten when it is destroyed.
    void setGridPrinter(TGridPrinter *gridPrinter);
    TGridPrinter *gridPrinter() const;

private:
    class Sheet;
    void openPreviewerOnce();
    bool m_aborted = false;
    std::vector<std::unique_ptr<Sheet>> m_pages;
    int m_currentPage = -1;
    TPreviewView *m_view = nullptr;
    QPointer<TGridPrinter> m_gridPrinter;
    bool m_printing = false;
    // The previewer is brought up once per run: raising it on every sheet would take
    // the focus from whatever the user turned to while a long list is drawn.
    bool m_previewerOpened = false;
    std::unique_ptr<QPainter> m_painter; // the recording surface of the sheet being drawn

    // The device's answers, taken when the printer is made and after each change.
    struct Metrics
    {
        int printableWidth = 0, printableHeight = 0;
        int offsetX = 0, offsetY = 0;
        int resolutionX = 0, resolutionY = 0;
        double printableWidthMM = 0, printableHeightMM = 0;
    };
    Metrics m_metrics;

    void takeDevice();
    void beginSheet();
};
