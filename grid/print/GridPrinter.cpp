/*
 * Prints the visible columns of a record grid through a virtual printer in two passes: a run first
 * reads every record, measures every row on the printer's canvas and has GridPrintLayout place
 * rows, column groups and text lines on sheets, then paints each sheet from that layout, so the
 * page count is known before the first page is drawn. Laying out goes pageGeometry, columnWidths,
 * header and footer heights, measureHeights, rowHeights, build; rowHeights keeps the record texts
 * and footer totals that painting reuses. The painter on m_canvas must be set before anything is
 * measured, and m_fields before any cell content is asked for. TGridPrinter guards against a
 * second run while one is in progress, and keeps the margins, options and page-setup dialog
 * between runs.
 */
#include "grid/print/GridPrinter.h"
#include "grid/print/GridPrintLayout.h"

#include "data/Query.h"
#include "grid/CellParams.h"
#include "grid/ColumnFooter.h"
#include "grid/FixedPoint.h"
#include "grid/FooterTotalText.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/print/PageSetupDialog.h"
#include "grid/print/PreviewForm.h"
#include "grid/print/PrinterPreview.h"
#include "grid/print/TextHeights.h"
#include "grid/print/VirtualPrinter.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTransform>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Whole device pixels; halves go to the even neighbour.
int R(double x)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(x));
}

// value x numerator / denominator on the fixed-point grid, halves to even.
qint64 scaleFixed(qint64 value, qint64 numerator, qint64 denominator)
{
    return qint64(std::nearbyint(double(value) * double(numerator) / double(denominator)));
}

// Replaces every case-insensitive occurrence of macro: "Page &[page]" with value "3" gives "Page
// 3".
QString replaceMacro(const QString &text, const QString &macro, const QString &value)
{
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(macro, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // An occurrence right after an '&' is left as written, so "&&[Page]" is kept in the text.
        if (at > 0 && out.at(at - 1) == QLatin1Char('&')) {
            from = at + macro.size();
            continue;
        }
        out.replace(at, macro.size(), value);
        // The search resumes past the inserted value, so a value that itself contains the macro is
        // not expanded again.
        from = at + value.size();
    }
    return out;
}

// An hourglass while a run reads every record before drawing.
[[nodiscard]] auto waitCursor()
{
    // The guard restores the cursor when it is destroyed; discarding it would end the hourglass at
    // once, hence nodiscard.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
}

// Shared by ReplaceColontitleMacros and mentionsPages, so both look for the same spelling.
const QString PagesMacro = QStringLiteral("&[Pages]");

// The page-setup dialog judges the margins against the paper the list is laid out
// on, in the unit of the margins.
void showPaper(TPageSetupDialog *d, const TVirtualPrinter *printer, TMeasureUnits units)
{
    const double perInch = units == MM ? 2.54 : 1.0;
    // Device pixels over dots per inch give inches, scaled by the same factor pageGeometry divides
    // the margins by; qMax keeps a zero resolution from dividing by zero.
    d->PaperWidth = double(printer->PaperWidth()) / qMax(1, printer->ResolutionX()) * perInch;
    d->PaperHeight = double(printer->PaperHeight()) / qMax(1, printer->ResolutionY()) * perInch;
}

bool mentionsPages(const TPageColontitle &c)
{
    // Same case-insensitive match as replaceMacro, so a header that will show the page count is
    // always detected.
    for (const QStringList *list : { &c.LeftText, &c.CenterText, &c.RightText })
        for (const QString &line : *list)
            if (line.contains(PagesMacro, Qt::CaseInsensitive))
                return true;
    return false;
}

// Where a run is in the grid: a record, a footer row, or past both.
struct PrintPosition
{
    enum Kind { Record, Footer, End } kind = End;
    // The record number for Record, the footer row number for Footer.
    int index = 0;
};

// What one cell shows.
struct CellContent
{
    QString text;
    QFont font;
    QColor background;
    Qt::Alignment alignment;
    // Only footer cells set it; drawCell honours it only when rows do not wrap.
    bool endEllipsis = false;
};

} // namespace

QString ReplaceColontitleMacros(const QString &text, const TPrintMacroValues &values)
{
    // Dates and times follow the system locale; &[Date] and &[ShortDate] give the same text.
    const QLocale locale = QLocale::system();
    const QDate date = values.now.date();
    const QString shortDate = locale.toString(date, QLocale::ShortFormat);
    QString out = replaceMacro(text, QStringLiteral("&[Page]"), QString::number(values.page));
    out = replaceMacro(out, QStringLiteral("&[ShortDate]"), shortDate);
    out = replaceMacro(out, QStringLiteral("&[Date]"), shortDate);
    out = replaceMacro(
        out, QStringLiteral("&[LongDate]"), locale.toString(date, QLocale::LongFormat));
    out = replaceMacro(
        out, QStringLiteral("&[Time]"), locale.toString(values.now.time(), QLocale::LongFormat));
    // values.pages is filled by paint from the layout before any sheet is drawn; during layout it
    // is whatever the run's macros hold.
    out = replaceMacro(out, PagesMacro, QString::number(values.pages));
    return out;
}

// One run: lays the list out, reading every record and measuring every row on the
// printer, then paints the sheets from that layout.
class TGridPrinter::Run
{
public:
    Run(TGridPrinter &owner, TVirtualPrinter *printer);
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // The whole run. Its end comes in every case, whether it ended, failed or was
    // stopped: the after-print notification, the grid back on its record with its
    // display updates resumed, the job finished.
    void execute();

private:
    // Sizes that hold for the whole run, in device pixels.
    struct Metrics
    {
        // sx and sy are the larger of the screen and device resolutions over the smaller, so never
        // below 1: 600 dpi against 96 gives 6.25.
        double sx = 1, sy = 1; // screen pixels to device pixels
        int scrY = 96;
        int dpiX = 600, dpiY = 600;
        int padX = 0, padY = 0, halfPadY = 0;
        // Above 1 only when the grid was scaled to fit; setupCanvas then shrinks the sheet by 1 /
        // fit.
        double fit = 1; // logical units per device pixel when the grid is scaled to fit
        int defaultRowHeight = 0;
        bool wrap = false;
    };

    // Laying out: reads and measures, paints nothing.
    GridPrintLayout layOut();
    QFont printFont(const QFont &screen) const;
    void pageGeometry(GridPrintLayout::Frame &frame);
    std::vector<int> columnWidths(GridPrintLayout::Frame &frame);
    void optimalWidths(std::vector<int> &widths);
    int textWidth(const QFont &font, const QString &text) const;
    int textHeight(const QFont &font, const QString &text, int width, bool wrap) const;
    QString colontitleText(const QStringList &lines) const;
    int colontitleHeight(const TPageColontitle &c, int width) const;
    void measureHeights(GridPrintLayout::Frame &frame, const std::vector<int> &widths);
    std::vector<int> rowHeights(const std::vector<int> &widths);
    std::vector<int> textHeights(
        const QStringList &lines, const GridPrintLayout::Frame &frame) const;
    PrintPosition positionOf(int row) const;
    void moveTo(const PrintPosition &p);
    CellContent content(const PrintPosition &p, int column);
    int rowHeight(
        const PrintPosition &p, const std::vector<int> &widths, std::vector<QString> &texts);
    void accumulate();

    // Painting one sheet of the layout; false when the run was stopped on it.
    bool paintSheet(
        QPainter *canvas, const GridPrintLayout &layout, const GridPrintLayout::Sheet &sheet);
    void setupCanvas(int pen);
    void drawColontitle(const TPageColontitle &c, const QRect &rect, bool header);
    void drawText(const GridPrintLayout &layout, const QStringList &lines,
        const std::vector<GridPrintLayout::TextLine> &placed);
    bool drawBlock(const GridPrintLayout &layout, const GridPrintLayout::Block &block);
    void drawTitle(const GridPrintLayout &layout, int first, int last, int y, QList<QLine> &lines);
    void drawTitleBlock(
        const GridPrintLayout &layout, int first, const QRect &block, QList<QLine> &lines);
    void drawCell(const QRect &cell, const CellContent &c);
    void paint(const GridPrintLayout &layout);
    bool stopRequested();
    void letEventsThrough();
    void endRun(const TRecordGrid::Position &saved, bool suspended) noexcept;

    TGridPrinter &m_owner;
    TVirtualPrinter *m_printer;
    QPointer<TRecordGrid> m_grid;
    QPointer<Query> m_data;
    QList<TGridColumn *> m_columns;
    // Filled in execute before layOut, because content looks each field up with at().
    std::vector<int> m_fields; // each printed column's field, looked up once a run
    // Row-major: the text of record r, column c is at r * columns + c, the order rowHeight appends
    // them in.
    std::vector<QString> m_recordTexts; // record by record, as laid out
    // Fixed-point totals, one per footer row and column, at footerRow * columns + column.
    std::vector<qint64> m_footerValues;
    Metrics m_metrics;
    TPrintMacroValues m_macros;
    // Points at the first page's canvas during layout, then at each sheet's canvas as paint begins
    // it.
    QPainter *m_canvas = nullptr; // the sheet being drawn; its device measures the fonts
    // Rebuilt by textHeight whenever the canvas device changes.
    mutable TextHeights m_heights;
    struct PrintFontKey
    {
        QFont screen;
        int scrY;
        QString family;
        bool operator==(const PrintFontKey &) const = default;
    };
    // A one-entry cache: the key holds the screen font, screen dpi and override family, so a
    // change to any of them misses.
    mutable std::optional<std::pair<PrintFontKey, QFont>> m_lastPrintFont;
    // Once set it stays set: every later sheet and cell is skipped.
    bool m_stopped = false;
};

TGridPrinter::Run::Run(TGridPrinter &owner, TVirtualPrinter *printer)
    : m_owner(owner)
    , m_printer(printer)
    , m_grid(owner.m_grid)
    , m_data(owner.m_grid ? owner.m_grid->dataSet() : nullptr)
{
}

QFont TGridPrinter::Run::printFont(const QFont &screen) const
{
    // Every cell asks for its column's font; the last answer is kept.
    const PrintFontKey key { screen, m_metrics.scrY, m_owner.PrintFontName };
    if (m_lastPrintFont && m_lastPrintFont->first == key)
        return m_lastPrintFont->second;
    QFont font = screen;
    // A font sized in screen pixels keeps its point size on the printer: -12 pixels at
    // 96 dpi is 9 points.
    if (font.pixelSize() > 0)
        font.setPointSize(qMax(1, R(font.pixelSize() * 72.0 / m_metrics.scrY)));
    if (!m_owner.PrintFontName.isEmpty())
        font.setFamilies({ m_owner.PrintFontName });
    m_lastPrintFont.emplace(key, font);
    return font;
}

void TGridPrinter::Run::setupCanvas(int pen)
{
    // Called for every sheet, since each sheet may come with a new painter.
    m_canvas->setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_canvas->setBrush(Qt::NoBrush);
    m_canvas->setBackgroundMode(Qt::TransparentMode);
    m_canvas->setFont(printFont(m_grid->font()));
    if (m_metrics.fit != 1.0) {
        // The whole sheet shrinks, text included; a device with unequal resolutions
        // keeps the proportions.
        const double kx = 1.0 / m_metrics.fit;
        // Layout coordinates were multiplied by fit, so scaling by 1 / fit maps them back: fit
        // 1.25 gives kx 0.8, and on a 600 by 300 dpi device ky 0.4.
        const double ky = kx * double(m_metrics.dpiY) / double(m_metrics.dpiX);
        m_canvas->setWorldTransform(QTransform::fromScale(kx, ky));
    } else {
        m_canvas->resetTransform();
    }
}

void TGridPrinter::Run::pageGeometry(GridPrintLayout::Frame &frame)
{
    Metrics &m = m_metrics;
    m.dpiX = qMax(1, m_printer->ResolutionX());
    m.dpiY = qMax(1, m_printer->ResolutionY());
    const int scrX = qMax(1, m_grid->logicalDpiX());
    m.scrY = qMax(1, m_grid->logicalDpiY());
    m.sx = double(qMax(scrX, m.dpiX)) / double(qMin(scrX, m.dpiX));
    m.sy = double(qMax(m.scrY, m.dpiY)) / double(qMin(m.scrY, m.dpiY));
    // The printable area is taken as centred on the paper; subtracting half the unprintable width
    // makes frame coordinates relative to the printable area.
    const int offX = (m_printer->PaperWidth() - m_printer->PrintableWidth()) / 2;
    const int offY = (m_printer->PaperHeight() - m_printer->PrintableHeight()) / 2;
    const double u = m_owner.m_units == MM ? 2.54 : 1.0;
    const TPageParams &p = m_owner.Page;
    // Margin in its unit over u gives inches, times dpi gives device pixels: 1 inch at 600 dpi
    // with offX 50 gives left 550.
    frame.left = R(m.dpiX * FixedPoint::toDouble(p.LeftMargin) / u) - offX;
    frame.top = R(m.dpiY * FixedPoint::toDouble(p.TopMargin) / u) - offY;
    frame.right
        = m_printer->PrintableWidth() + offX - R(m.dpiX * FixedPoint::toDouble(p.RightMargin) / u);
    frame.bottom = m_printer->PrintableHeight() + offY
        - R(m.dpiY * FixedPoint::toDouble(p.BottomMargin) / u);
    // The order grid draws flat cells.
    m.padX = R(2 * m.sx);
    m.padY = R(m.sy);
    m.halfPadY = R(m.sy / 2);
    // About 1/100 inch: 600 by 600 dpi gives 6 pixels, never below 1.
    frame.pen = qMax(1, R((m.dpiX + m.dpiY) / 200.0));
}

std::vector<int> TGridPrinter::Run::columnWidths(GridPrintLayout::Frame &frame)
{
    std::vector<int> widths;
    for (TGridColumn *c : m_columns)
        widths.push_back(R((c->width() + 1) * m_metrics.sx));

    const TGridPrintOptions o = m_owner.Options;
    if (o.testFlag(gpOptimalColWidths))
        optimalWidths(widths);

    const int room = frame.right - frame.left;
    if (o.testFlag(gpFitGridToPageWidth)) {
        qint64 sum = 0;
        for (int w : widths)
            sum += w;
        if (o.testFlag(gpFitByColWidths)) {
            const int inside = room - frame.pen;
            if (sum > inside && sum > 0) {
                qint64 newSum = 0;
                for (int &w : widths) {
                    // Each width scales by inside / sum: inside 1000, sum 1500, width 600 becomes
                    // 400; truncation keeps newSum at or below inside for non-negative widths, and
                    // the last column absorbs any excess.
                    w = int(qint64(w) * inside / sum);
                    newSum += w;
                }
                if (newSum > inside && !widths.empty())
                    widths.back() -= int(newSum - inside);
            }
        } else if (frame.pen + sum > room && room > 0) {
            // Instead of narrowing columns the whole sheet is enlarged logically: room 4000, pen
            // 6, sum 4994 gives fit 1.25, and frame.left 300 becomes 375.
            const double fit = double(frame.pen + sum) / double(room);
            m_metrics.fit = fit;
            frame.left = R(frame.left * fit);
            frame.right = R(frame.right * fit);
            frame.top = R(frame.top * fit);
            frame.bottom = R(frame.bottom * fit);
        }
    }
    return widths;
}

int TGridPrinter::Run::textWidth(const QFont &font, const QString &text) const
{
    // Measured on the canvas device, so m_canvas must already be set; the widest line of
    // multi-line text counts.
    const QFontMetrics fm(font, m_canvas->device());
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

void TGridPrinter::Run::optimalWidths(std::vector<int> &widths)
{
    // Every column as wide as its caption and its widest cell, footers included; the
    // footer totals are worked out on the way and started afresh afterwards.
    const auto hourglass = waitCursor();
    const QFont title = printFont(m_grid->titleFont());
    const int pad = 2 * m_metrics.padX;
    for (int c = 0; c < int(m_columns.size()); ++c)
        widths[size_t(c)] = qMax(10, textWidth(title, m_columns[c]->title()) + pad);
    const auto widen = [&](const PrintPosition &p) {
        for (int c = 0; c < int(m_columns.size()); ++c) {
            const CellContent cell = content(p, c);
            widths[size_t(c)] = qMax(widths[size_t(c)], textWidth(cell.font, cell.text) + pad);
        }
    };
    // m_recordTexts is still empty here, so content reads each cell from its record; totals are
    // accumulated so the footer cells are measured with their real values.
    for (int r = 0; r < m_data->recordCount(); ++r) {
        m_data->setRecNo(r);
        widen({ PrintPosition::Record, r });
        accumulate();
    }
    for (int r = 0; r < m_grid->footerRowCount(); ++r)
        widen({ PrintPosition::Footer, r });
    // Cleared and rewound so rowHeights accumulates the totals from the first record again without
    // counting any twice.
    std::fill(m_footerValues.begin(), m_footerValues.end(), 0);
    m_data->first();
}

int TGridPrinter::Run::textHeight(
    const QFont &font, const QString &text, int width, bool wrap) const
{
    // A cache built for another device would give heights for the wrong resolution.
    if (m_heights.device() != m_canvas->device())
        m_heights = TextHeights(m_canvas->device());
    return m_heights.height(font, text, width, wrap);
}

QString TGridPrinter::Run::colontitleText(const QStringList &lines) const
{
    // Uses the run's current macro values, so the page number drawn is the one set by paintSheet.
    return ReplaceColontitleMacros(lines.join(QLatin1Char('\n')), m_macros);
}

namespace {
// Same order as colontitleParts: left, centre, right.
const Qt::Alignment colontitleAlign[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };

std::array<const QStringList *, 3> colontitleParts(const TPageColontitle &c)
{
    return { &c.LeftText, &c.CenterText, &c.RightText };
}
}

int TGridPrinter::Run::colontitleHeight(const TPageColontitle &c, int width) const
{
    const QFont font = printFont(c.Font);
    const QFontMetrics fm(font, m_canvas->device());
    int h = 0;
    for (const QStringList *lines : colontitleParts(c))
        if (!lines->isEmpty())
            h = qMax(h, textHeight(font, colontitleText(*lines), width, false) + fm.leading());
    // A gap of 1/20 inch below any text and another before a rule; a double rule adds 1/30 inch
    // more: at 600 dpi 30 and 20 pixels.
    const int gap = R(m_metrics.dpiY / 20.0);
    if (h > 0)
        h += gap;
    if (c.LineType != pcltNon)
        h += gap + (c.LineType == pcltDoubleLine ? R(m_metrics.dpiY / 30.0) : 0);
    return h;
}

void TGridPrinter::Run::drawColontitle(const TPageColontitle &c, const QRect &rect, bool header)
{
    m_canvas->setFont(printFont(c.Font));
    const auto parts = colontitleParts(c);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i]->isEmpty())
            continue;
        // Header text hangs from the top of its rect, footer text sits on the bottom, so both stay
        // near the paper edge.
        const Qt::Alignment v = header ? Qt::AlignTop : Qt::AlignBottom;
        m_canvas->drawText(rect,
            int(colontitleAlign[i] | v) | Qt::TextExpandTabs | Qt::TextDontClip,
            colontitleText(*parts[i]));
    }
    if (c.LineType != pcltNon) {
        // Rules sit between the text and the grid.
        const int gap = R(m_metrics.dpiY / 20.0);
        const int dir = header ? -1 : 1;
        // QRect::bottom() is top + height - 1, so the header rule is measured up from the edge
        // just below the rect.
        const int edge = header ? rect.bottom() + 1 : rect.top();
        const int y1 = edge + dir * gap;
        m_canvas->drawLine(rect.left(), y1, rect.right(), y1);
        if (c.LineType == pcltDoubleLine) {
            const int y2 = y1 + dir * R(m_metrics.dpiY / 30.0);
            m_canvas->drawLine(rect.left(), y2, rect.right(), y2);
        }
    }
    // Colontitles switch to their own font; the cells that follow expect the grid's.
    m_canvas->setFont(printFont(m_grid->font()));
}

void TGridPrinter::Run::measureHeights(
    GridPrintLayout::Frame &frame, const std::vector<int> &widths)
{
    const Metrics &m = m_metrics;
    const QFont font = printFont(m_grid->font());
    const QFontMetrics fm(font, m_canvas->device());
    // Rows without wrapping text are at least one line of the grid font tall plus top and bottom
    // padding.
    m_metrics.defaultRowHeight = fm.height() + 2 * m.padY;
    m_metrics.wrap = m_owner.Options.testFlag(gpRowAutoStretch);

    // Captions have one level each: every one spans the whole title row.
    const QFont title = printFont(m_grid->titleFont());
    int tallest = 0;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        QString caption = m_columns[i]->title();
        if (caption.isEmpty())
            caption = QStringLiteral(" ");
        tallest = qMax(tallest, textHeight(title, caption, widths[size_t(i)] - R(4 * m.sx), true));
    }
    // 10 screen pixels of vertical padding, scaled to the device.
    frame.titleRowHeight = tallest + R(10 * m.sy);

    frame.titleBlockHeight = 0;
    if (!m_owner.Title.isEmpty()) {
        int full = 0;
        for (int w : widths)
            full += w;
        // The title block is measured across the sum of all columns, not one group, because
        // drawTitleBlock lays its text across that full width.
        frame.titleBlockHeight
            = textHeight(title, m_owner.Title.join(QLatin1Char('\n')), full - 2 * m.padX, true)
            + 2 * R(10 * m.sy / 2);
    }
}

PrintPosition TGridPrinter::Run::positionOf(int row) const
{
    const int records = m_data->recordCount();
    // Rows past the records are footer rows: with 10 records, row 12 is footer row 2.
    if (row < records)
        return { PrintPosition::Record, row };
    return { PrintPosition::Footer, row - records };
}

void TGridPrinter::Run::moveTo(const PrintPosition &p)
{
    // Footer rows never move the data set; a record already current is not set again.
    if (p.kind == PrintPosition::Record && m_data->recNo() != p.index)
        m_data->setRecNo(p.index);
}

CellContent TGridPrinter::Run::content(const PrintPosition &p, int c)
{
    TGridColumn *column = m_columns.at(c);
    const bool colored = m_owner.Options.testFlag(gpColored);
    CellContent out;
    if (p.kind == PrintPosition::Record) {
        TCellParams params;
        // The index of this cell in m_recordTexts; beyond its end while the texts are still being
        // collected, and then the cell is read from the current record.
        const size_t kept = size_t(p.index) * size_t(m_columns.size()) + size_t(c);
        const bool known = kept < m_recordTexts.size();
        // The last argument is true only when no kept text exists for the cell.
        column->fillCellParams(params, m_fields.at(size_t(c)), !known);
        out.text = known ? m_recordTexts[kept] : params.text;
        out.font = printFont(params.font);
        out.alignment = params.alignment;
        // Without gpColored every background is white, which drawCell leaves unfilled.
        out.background = colored ? params.background : QColor(Qt::white);
        return out;
    }
    const TColumnFooter *footer = column->footerFor(p.index);
    if (footer->valueType() == fvtSum || footer->valueType() == fvtCount) {
        const int field = m_data->fieldIndex(footer->effectiveFieldName());
        // A sum or count over a field the data set lacks prints "0" for a count and nothing for a
        // sum.
        if (field < 0) {
            out.text = footer->valueType() == fvtCount ? QStringLiteral("0") : QString();
        } else {
            const size_t i = size_t(c) + size_t(p.index) * size_t(m_columns.size());
            out.text = FooterTotalText(footer, m_data->fieldKind(field), m_footerValues[i]);
        }
    } else {
        out.text = m_grid->footerValueText(p.index, column);
    }
    out.font = printFont(footer->font());
    out.alignment = footer->alignment();
    out.background = colored ? footer->color() : QColor(Qt::white);
    out.endEllipsis = footer->endEllipsis();
    return out;
}

int TGridPrinter::Run::rowHeight(
    const PrintPosition &p, const std::vector<int> &widths, std::vector<QString> &texts)
{
    // Reading a record's cells needs that record current.
    moveTo(p);
    int h = m_metrics.defaultRowHeight;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const CellContent cell = content(p, c);
        if (p.kind == PrintPosition::Record)
            texts.push_back(cell.text);
        const int width = widths[size_t(c)] - 2 * m_metrics.padX;
        h = qMax(h, textHeight(cell.font, cell.text, width, m_metrics.wrap) + 2 * m_metrics.padY);
    }
    return h;
}

void TGridPrinter::Run::accumulate()
{
    AccumulateFooterTotals(m_data, m_columns, m_grid->footerRowCount(), m_footerValues);
}

std::vector<int> TGridPrinter::Run::rowHeights(const std::vector<int> &widths)
{
    // The footer rows follow every record: their totals are complete when measured.
    // The record texts read for the heights are the texts drawn: they are kept, so
    // that the sheets do not read and format every cell a second time.
    std::vector<int> heights;
    std::vector<QString> texts;
    texts.reserve(size_t(m_data->recordCount()) * size_t(m_columns.size()));
    const int rows = m_data->recordCount() + m_grid->footerRowCount();
    for (int row = 0; row < rows; ++row) {
        const PrintPosition p = positionOf(row);
        // Measured before accumulating, so a record's own value is in the totals only once, and
        // footer rows come after all records.
        heights.push_back(rowHeight(p, widths, texts));
        if (p.kind == PrintPosition::Record)
            accumulate();
    }
    m_recordTexts = std::move(texts);
    return heights;
}

std::vector<int> TGridPrinter::Run::textHeights(
    const QStringList &lines, const GridPrintLayout::Frame &frame) const
{
    const QFont font = printFont(m_grid->font());
    std::vector<int> heights;
    for (const QString &line : lines)
        heights.push_back(textHeight(
            font, line.isEmpty() ? QStringLiteral(" ") : line, frame.right - frame.left, true));
    return heights;
}

GridPrintLayout TGridPrinter::Run::layOut()
{
    // Every record is read and measured before the first sheet is drawn; a count of
    // the sheets shown on them keeps the hourglass up meanwhile.
    std::optional<decltype(waitCursor())> hourglass;
    // Only a header or footer with the page count needs the hourglass; otherwise layout runs
    // without it.
    if (mentionsPages(m_owner.PageHeader) || mentionsPages(m_owner.PageFooter))
        hourglass.emplace(waitCursor());
    GridPrintLayout::Input in;
    GridPrintLayout::Frame &frame = in.frame;
    pageGeometry(frame);
    // Runs before the header and footer heights because scaling to fit multiplies the frame's
    // coordinates.
    in.columnWidths = columnWidths(frame);

    const int headerHeight = m_owner.PageHeader.isEmpty()
        ? 0
        : colontitleHeight(m_owner.PageHeader, frame.right - frame.left);
    const int footerHeight = m_owner.PageFooter.isEmpty()
        ? 0
        : colontitleHeight(m_owner.PageFooter, frame.right - frame.left);
    // Header and footer take the top and bottom of the frame; shrinking the frame below keeps the
    // grid and text between them.
    const QRect headerRect(frame.left, frame.top, frame.right - frame.left, headerHeight);
    const QRect footerRect(
        frame.left, frame.bottom - footerHeight, frame.right - frame.left, footerHeight);
    frame.top += headerHeight;
    frame.bottom -= footerHeight;

    std::vector<int> widths = in.columnWidths;
    // Only the narrowed widths are wanted here: build narrows in.columnWidths again the same way,
    // so the widths measured are the widths drawn.
    GridPrintLayout::columnGroups(widths, frame);
    measureHeights(frame, widths);
    in.rowHeights = rowHeights(widths);
    in.textBeforeHeights = textHeights(m_owner.BeforeGridText, frame);
    in.textAfterHeights = textHeights(m_owner.AfterGridText, frame);

    GridPrintLayout layout = GridPrintLayout::build(in);
    layout.headerRect = headerRect;
    layout.footerRect = footerRect;
    return layout;
}

void TGridPrinter::Run::drawCell(const QRect &cell, const CellContent &c)
{
    // White and invalid backgrounds are left to the paper.
    if (c.background.isValid() && c.background != QColor(Qt::white))
        m_canvas->fillRect(cell, c.background);
    const Metrics &m = m_metrics;
    const QRect textRect = cell.adjusted(m.padX, m.padY, -m.padX, -m.padY);
    // Cells mostly share one font: setting it again would make the canvas resolve it
    // and record a font change for every cell.
    if (m_canvas->font() != c.font)
        m_canvas->setFont(c.font);
    QString text = c.text;
    // Eliding only applies to single-line text; wrapped text has the cell's height for its lines.
    if (c.endEllipsis && !m.wrap)
        text = QFontMetrics(c.font, m_canvas->device())
                   .elidedText(text, Qt::ElideRight, textRect.width());
    // Vertical alignment is always top, matching the heights measured from the top of each cell.
    const int flags = int(c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
        | Qt::TextExpandTabs | (m.wrap ? Qt::TextWordWrap : 0);
    m_canvas->drawText(textRect, flags, text);
}

void TGridPrinter::Run::drawTitleBlock(
    const GridPrintLayout &layout, int first, const QRect &block, QList<QLine> &lines)
{
    // The block spans all printed columns; each sheet shows the part above its own.
    const Metrics &m = m_metrics;
    // The width of the columns left of this sheet's group; shifting the text left by it shows on
    // each sheet the part of the title above its own columns.
    int before = 0;
    for (int c = 0; c < first; ++c)
        before += layout.widths[size_t(c)];
    int full = 0;
    for (int w : layout.widths)
        full += w;
    if (m_owner.Options.testFlag(gpColored))
        m_canvas->fillRect(block, m_grid->palette().color(QPalette::Button));
    m_canvas->save();
    // Clipped so the parts of the title belonging to other sheets are not drawn.
    m_canvas->setClipRect(block);
    m_canvas->setFont(printFont(m_grid->titleFont()));
    const int vInset = R(10 * m.sy / 2);
    m_canvas->drawText(QRect(block.left() - before + m.padX, block.top() + vInset,
                           full - 2 * m.padX, block.height() - 2 * vInset),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_owner.Title.join(QLatin1Char('\n')));
    m_canvas->restore();
    const int left = block.left(), right = block.left() + block.width();
    const int top = block.top(), bottom = block.top() + block.height();
    // Left, top and right edges; the bottom edge is the top line drawDisplay of the title row adds
    // in drawTitle.
    lines << QLine(left, bottom, left, top) << QLine(left, top, right, top)
          << QLine(right, top, right, bottom);
}

void TGridPrinter::Run::drawTitle(
    const GridPrintLayout &layout, int first, int last, int y, QList<QLine> &lines)
{
    const GridPrintLayout::Frame &frame = layout.frame;
    const std::vector<int> &widths = layout.widths;
    const Metrics &m = m_metrics;
    const int left = frame.left;
    int right = left;
    for (int c = first; c <= last; ++c)
        right += widths[size_t(c)];
    const bool colored = m_owner.Options.testFlag(gpColored);
    const QColor fixed = m_grid->palette().color(QPalette::Button);
    const QFont title = printFont(m_grid->titleFont());

    if (frame.titleBlockHeight > 0) {
        drawTitleBlock(layout, first, QRect(left, y, right - left, frame.titleBlockHeight), lines);
        y += frame.titleBlockHeight;
    }

    const int bottom = y + frame.titleRowHeight;
    int x = left;
    for (int c = first; c <= last; ++c) {
        const int cw = widths[size_t(c)];
        const QRect cell(x, y, cw, frame.titleRowHeight);
        if (colored)
            m_canvas->fillRect(cell, fixed);
        m_canvas->setFont(title);
        m_canvas->drawText(cell.adjusted(m.padX, m.halfPadY, -m.padX, -m.halfPadY),
            Qt::AlignCenter | Qt::TextWordWrap, m_columns.at(c)->title());
        // Each cell adds its left and bottom lines; the last right line and the top come after the
        // loop.
        lines << QLine(x, y, x, bottom) << QLine(x, bottom, x + cw, bottom);
        x += cw;
    }
    lines << QLine(left, y, x, y) << QLine(x, y, x, bottom);
}

void TGridPrinter::Run::letEventsThrough()
{
    // Called after every cell, so the preview repaints and its stop is seen between any two cells.
    QCoreApplication::processEvents();
    // The window may have closed the grid or its data while events ran.
    if (!m_grid || !m_data || !m_data->isActive())
        m_stopped = true;
}

bool TGridPrinter::Run::stopRequested()
{
    if (m_printer->IsAborted())
        m_stopped = true;
    return m_stopped;
}

bool TGridPrinter::Run::drawBlock(
    const GridPrintLayout &layout, const GridPrintLayout::Block &block)
{
    const GridPrintLayout::Frame &frame = layout.frame;
    const GridPrintLayout::ColumnGroup &group = layout.groups.at(size_t(block.group));
    // Lines are collected and drawn after all cells so the fills cannot cover them; a stopped
    // sheet returns before drawing any.
    QList<QLine> lines;
    drawTitle(layout, group.first, group.last, block.top, lines);
    int y = block.top + frame.titleBlockHeight + frame.titleRowHeight;
    for (int row = block.firstRow; row < block.endRow; ++row) {
        const PrintPosition position = positionOf(row);
        const int height = layout.rowHeights.at(size_t(row));
        moveTo(position);
        int x = frame.left;
        for (int c = group.first; c <= group.last; ++c) {
            const int cw = layout.widths[size_t(c)];
            drawCell(QRect(x, y, cw, height), content(position, c));
            // The preview stays responsive and its stop command is seen at once.
            letEventsThrough();
            if (m_stopped)
                return false;
            // Only the first column adds a left line; every cell adds its bottom and right lines,
            // so shared edges are drawn once.
            if (c == group.first)
                lines << QLine(x, y, x, y + height);
            lines << QLine(x, y + height, x + cw, y + height)
                  << QLine(x + cw, y, x + cw, y + height);
            x += cw;
        }
        y += height;
    }
    m_canvas->setPen(QPen(Qt::black, frame.pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_canvas->drawLines(lines);
    return true;
}

void TGridPrinter::Run::drawText(const GridPrintLayout &layout, const QStringList &lines,
    const std::vector<GridPrintLayout::TextLine> &placed)
{
    const GridPrintLayout::Frame &frame = layout.frame;
    const QFont font = printFont(m_grid->font());
    for (const GridPrintLayout::TextLine &line : placed) {
        m_canvas->setFont(font);
        m_canvas->drawText(QRect(frame.left, line.top, frame.right - frame.left, line.height),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines.value(line.line));
    }
}

bool TGridPrinter::Run::paintSheet(
    QPainter *canvas, const GridPrintLayout &layout, const GridPrintLayout::Sheet &sheet)
{
    m_canvas = canvas;
    // Set before the colontitles are drawn so &[Page] shows this sheet's number.
    m_macros.page = sheet.page;
    setupCanvas(layout.frame.pen);
    if (layout.headerRect.height() > 0)
        drawColontitle(m_owner.PageHeader, layout.headerRect, true);
    if (layout.footerRect.height() > 0)
        drawColontitle(m_owner.PageFooter, layout.footerRect, false);
    drawText(layout, m_owner.BeforeGridText, sheet.textBefore);
    if (sheet.grid) {
        // A stop on a sheet begun by the grid is seen in paint before the sheet starts; here it
        // covers the rest, after their text is drawn.
        if (!sheet.gridBeginsSheet && stopRequested())
            return false;
        if (!drawBlock(layout, *sheet.grid))
            return false;
    }
    drawText(layout, m_owner.AfterGridText, sheet.textAfter);
    return true;
}

void TGridPrinter::Run::endRun(const TRecordGrid::Position &saved, bool suspended) noexcept
{
    // Reached also while an error of the run is on its way to the caller; that error
    // is the one to report, so the clean-up swallows its own.
    try {
        if (m_owner.OnAfterPrint)
            m_owner.OnAfterPrint();
    } catch (...) {
    }
    // Restored before controls are resumed and again after, since resuming resets the scroll
    // position.
    try {
        if (m_grid)
            m_grid->restorePosition(saved);
    } catch (...) {
    }
    try {
        if (suspended && m_data)
            m_data->enableControls();
        // Resuming rebuilds the rows, which puts the scroll bars back at the start.
        if (m_grid)
            m_grid->restorePosition(saved);
    } catch (...) {
    }
    try {
        // Finishing comes last so the job ends even when an earlier step threw.
        m_printer->FinishJob();
    } catch (...) {
    }
}

void TGridPrinter::Run::execute()
{
    // Nothing is started when there is no grid or active data.
    if (!m_grid || !m_data || !m_data->isActive())
        return;
    m_macros.now = Clock::instance()->now();
    m_columns = m_grid->visibleColumns();
    m_footerValues.assign(size_t(m_grid->footerRowCount()) * size_t(m_columns.size()), 0);

    m_printer->StartJob();
    TRecordGrid::Position saved;
    bool suspended = false;
    // Created right after the job starts, so every later exit, a thrown error and the
    // missing-canvas return included, runs endRun once.
    const auto finish = qScopeGuard([&] { endRun(saved, suspended); });
    m_canvas = m_printer->PageCanvas();
    saved = m_grid->savePosition();
    if (m_owner.OnBeforePrint)
        m_owner.OnBeforePrint();
    m_data->disableControls();
    // Marks that controls were disabled, so endRun resumes them only then.
    suspended = true;
    m_data->first();
    m_printer->SetJobTitle(QStringLiteral("Tabular information"));
    if (!m_canvas)
        return;

    m_fields.clear();
    for (const TGridColumn *c : std::as_const(m_columns))
        m_fields.push_back(c->fieldIndex());
    paint(layOut());
}

void TGridPrinter::Run::paint(const GridPrintLayout &layout)
{
    // Known before the first sheet is drawn, so &[Pages] is right on every page.
    m_macros.pages = layout.pageCount();
    for (const GridPrintLayout::Sheet &sheet : layout.sheets) {
        // Checked before the page is started, so a stop leaves no empty page behind.
        if (sheet.gridBeginsSheet && stopRequested())
            return;
        // The first sheet draws on the canvas execute obtained; each later one starts a new page.
        if (sheet.page > 1) {
            m_printer->StartPage();
            m_canvas = m_printer->PageCanvas();
            if (!m_canvas)
                return; // the device gave no sheet to draw on
        }
        if (!paintSheet(m_canvas, layout, sheet))
            return;
    }
}

TGridPrinter::TGridPrinter(QObject *parent)
    : QObject(parent)
{
}

TGridPrinter::~TGridPrinter() = default;

void TGridPrinter::SetUnits(TMeasureUnits units)
{
    if (units == m_units)
        return;
    // 25400 / 10000 multiplies by 2.54 into MM, 3937 / 10000 about divides by it into inches: a
    // 1.0 inch margin becomes 2.54.
    const qint64 num = units == Inches ? 3937 : 25400;
    for (qint64 *m : { &Page.TopMargin, &Page.BottomMargin, &Page.LeftMargin, &Page.RightMargin })
        *m = scaleFixed(*m, num, 10000);
    m_units = units;
}

bool TGridPrinter::canRun() const
{
    // False during a run, so a preview or print asked for while events run is ignored.
    return !m_running && m_grid && m_grid->dataSet() && m_grid->dataSet()->isActive();
}

void TGridPrinter::RenderTo(TVirtualPrinter *printer)
{
    // A run lets window messages through; a second one waits for the first to end.
    if (!printer || !canRun())
        return;
    // Reset by the guard even when the run throws, so the printer never stays marked as running.
    m_running = true;
    emit runningChanged(true);
    const auto ended = qScopeGuard([this] {
        m_running = false;
        emit runningChanged(false);
    });
    Run run(*this, printer);
    run.execute();
}

void TGridPrinter::ShowPreview()
{
    if (!canRun())
        return;
    // The preview keeps this printer for its page-setup command, and for another run
    // when another printer or paper is chosen there before printing; it forgets it
    // when this printer goes before the preview window does.
    TPrinterPreview *preview = PreviewPrinter();
    preview->setGridPrinter(this);
    RenderTo(preview);
}

void TGridPrinter::PreviewPageSetup()
{
    // A handler set by the owner replaces the built-in dialog entirely; otherwise the preview is
    // redrawn only when EditPageSetup reports a change.
    if (OnPrinterSetupDialog)
        OnPrinterSetupDialog();
    else if (EditPageSetup())
        ShowPreview();
}

TPageSetupDialog *TGridPrinter::pageSetupDialog()
{
    // Created once on first use and kept; its printer-setup command is wired to printerSetup.
    if (!m_setupDialog) {
        m_setupDialog = std::make_unique<TPageSetupDialog>();
        m_setupDialog->OnPrinterSetup = [this] { printerSetup(); };
    }
    return m_setupDialog.get();
}

void TGridPrinter::printerSetup()
{
    // The printer, paper and orientation of the preview the list is laid out on.
    TPageSetupDialog *d = m_setupDialog.get();
    TPrinterPreview *preview = PreviewPrinter();
    DialogService::PrinterSetup setup;
    setup.printers = preview->DeviceList();
    setup.printer = preview->DeviceIndex();
    setup.paper = preview->PrintDevice()->pageLayout().pageSize();
    setup.orientation = preview->PaperOrientation();
    if (!DialogService::instance()->printerSetupDialog(d, &setup))
        return;
    preview->SelectDevice(setup.printer);
    if (setup.paper.isValid())
        preview->SetPaperSize(setup.paper);
    preview->SetPaperOrientation(setup.orientation);
    // The dialog's paper size is refreshed so margins are judged against the newly chosen paper.
    showPaper(d, preview, m_units);
    // Tells EditPageSetup to report a change even if the page setup is then cancelled.
    m_printerChanged = true;
}

namespace {
std::array<std::pair<QLineEdit *, qint64 *>, 4> marginEdits(TPageSetupDialog *d, TPageParams &page)
{
    // One fixed order, used both to fill the edits and to read them back.
    return { {
        { d->TopEdit, &page.TopMargin },
        { d->BottomEdit, &page.BottomMargin },
        { d->LeftEdit, &page.LeftMargin },
        { d->RightEdit, &page.RightMargin },
    } };
}
}

bool TGridPrinter::EditPageSetup()
{
    TPageSetupDialog *d = pageSetupDialog();
    TPrinterPreview *preview = PreviewPrinter();
    d->PrinterSetup->setEnabled(preview->HasPrinter());
    showPaper(d, preview, m_units);
    // Cleared before the dialog opens, so only a printer change made in this session counts.
    m_printerChanged = false;
    const auto margins = marginEdits(d, Page);
    for (const auto &[edit, margin] : margins)
        edit->setText(FixedPoint::formatGeneral(*margin));
    d->FitWidth->setChecked(Options.testFlag(gpFitGridToPageWidth));
    d->FontName->setText(PrintFontName);
    d->StretchLines->setChecked(Options.testFlag(gpRowAutoStretch));
    d->Colored->setChecked(Options.testFlag(gpColored));
    (Options.testFlag(gpFitByColWidths) ? d->ChangeWidths : d->ScaleGrid)->setChecked(true);
    d->OptimalWidths->setChecked(Options.testFlag(gpOptimalColWidths));
    // Another printer or paper needs the list drawn again, even when the
    // page setup itself is cancelled.
    if (DialogService::instance()->execModal(d) != IdOk)
        return m_printerChanged;
    return takePageSetup(d) || m_printerChanged;
}

bool TGridPrinter::takePageSetup(TPageSetupDialog *d)
{
    // Nothing changes unless every margin is a number that leaves room on the paper.
    const auto margins = marginEdits(d, Page);
    // Parsed in a first pass and stored in a second, so one unacceptable margin leaves all four as
    // they were.
    qint64 values[4];
    for (size_t i = 0; i < margins.size(); ++i) {
        double v = 0;
        if (!d->marginAcceptable(margins[i].first, &v))
            return false;
        values[i] = FixedPoint::fromDouble(v);
    }
    for (size_t i = 0; i < margins.size(); ++i)
        *margins[i].second = values[i];
    PrintFontName = d->FontName->text().trimmed();
    // Options is rebuilt from the five check boxes alone; no other flag keeps its earlier value.
    TGridPrintOptions o;
    o.setFlag(gpFitGridToPageWidth, d->FitWidth->isChecked());
    o.setFlag(gpColored, d->Colored->isChecked());
    o.setFlag(gpRowAutoStretch, d->StretchLines->isChecked());
    o.setFlag(gpFitByColWidths, d->ChangeWidths->isChecked());
    o.setFlag(gpOptimalColWidths, d->OptimalWidths->isChecked());
    Options = o;
    return true;
}
