#pragma once

#include "grid/RecordGrid.h"

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class TPageSetupDialog;
class TVirtualPrinter;

// Unit of the page margins: MM counts in centimetres (a margin of 2 is 2 cm), Inches
// in inches.
enum TMeasureUnits { MM = 0, Inches = 1 };

// Page margins, fixed point (value x 10000), 2 units on every side by default.
struct TPageParams
{
    qint64 TopMargin = 20000;
    qint64 BottomMargin = 20000;
    qint64 LeftMargin = 20000;
    qint64 RightMargin = 20000;
};

enum TPageColontitleLineType { pcltNon = 0, pcltSingleLine = 1, pcltDoubleLine = 2 };

// A block of text at the top (header) or bottom (footer) of every sheet: three
// line lists aligned left, centred and right, with page and date macros.
struct TPageColontitle
{
    QStringList LeftText;
    QStringList CenterText;
    QStringList RightText;
    QFont Font;
    TPageColontitleLineType LineType = pcltNon;

    bool isEmpty() const
    {
        return LeftText.isEmpty() && CenterText.isEmpty() && RightText.isEmpty();
    }
};

// Values that stand for the colontitle macros in one run.
struct TPrintMacroValues
{
    int page = 1;
    int pages = 1;
    QDateTime now;
};

// Replaces "&[Page]", "&[ShortDate]", "&[Date]", "&[LongDate]", "&[Time]" and
// "&[Pages]", in that order and regardless of case; an occurrence right after '&'
// stays as it is.
QString ReplaceColontitleMacros(const QString &text, const TPrintMacroValues &values);

// Lays a record grid out on sheets (page header and footer blocks, a title row, one
// row per record, the footer rows with totals of its own, grid lines) and draws them
// into a virtual printer. The grid's current record is back in place after a run,
// whether it ended, failed or was stopped.
class TGridPrinter : public QObject
{
    Q_OBJECT
public:
    // Print options; all are off unless set.
    enum TGridPrintOption {
        gpFitGridToPageWidth = 0x01,
        gpColored = 0x02,
        gpRowAutoStretch = 0x04,
        gpFitByColWidths = 0x08,
        gpOptimalColWidths = 0x10,
    };
    Q_DECLARE_FLAGS(TGridPrintOptions, TGridPrintOption)
    Q_FLAG(TGridPrintOptions)

    explicit TGridPrinter(QObject *parent = nullptr);
    ~TGridPrinter() override;

    // The grid to print; forgotten when the grid is destroyed.
    TRecordGrid *Grid() const { return m_grid; }
    void SetGrid(TRecordGrid *grid) { m_grid = grid; }

    TGridPrintOptions Options;
    TPageParams Page;
    TPageColontitle PageHeader;
    TPageColontitle PageFooter;
    // When set, replaces the face name of every font a run selects.
    QString PrintFontName;
    // A block above the title row on every sheet.
    QStringList Title;
    // Plain text lines printed before the first row and after the last one.
    QStringList BeforeGridText;
    QStringList AfterGridText;
    std::function<void()> OnBeforePrint;
    std::function<void()> OnAfterPrint;
    // Replaces the built-in page-setup handler of the preview window.
    std::function<void()> OnPrinterSetupDialog;

    TMeasureUnits Units() const { return m_units; }
    // A change converts the four margins into the new unit.
    void SetUnits(TMeasureUnits units);

    // One run into the given printer. Does nothing without a grid or an open data set,
    // and while a run is already in progress.
    void RenderTo(TVirtualPrinter *printer);
    // A run into the program's preview printer, which shows the sheets; its page-setup
    // command comes back to PreviewPageSetup, and a printer chosen there to another run.
    void ShowPreview();
    // The preview's page-setup command for the sheets this printer drew:
    // OnPrinterSetupDialog when set, else EditPageSetup and, when that asks for it,
    // another run into the preview.
    void PreviewPageSetup();
    // The page-setup dialog on the margins, the print font and the options; true when
    // the list must be drawn again: the settings were confirmed, or another printer,
    // paper or orientation was chosen through its printer set-up.
    bool EditPageSetup();

    bool isPrinting() const { return m_running; }

signals:
    // A run began (true) or ended (false). A run lets window messages through, so
    // whoever offers commands on the grid's data holds them back meanwhile.
    void runningChanged(bool running);

private:
    class Run;
    bool canRun() const;
    TPageSetupDialog *pageSetupDialog();
    void printerSetup();
    // Stores what the confirmed dialog holds; false, changing nothing, when a margin
    // is refused.
    bool takePageSetup(TPageSetupDialog *d);
    QPointer<TRecordGrid> m_grid;
    TMeasureUnits m_units = MM;
    bool m_running = false;
    bool m_printerChanged = false; // during EditPageSetup
    std::unique_ptr<TPageSetupDialog> m_setupDialog; // made once and kept
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TGridPrinter::TGridPrintOptions)
using TGridPrintOptions = TGridPrinter::TGridPrintOptions;
