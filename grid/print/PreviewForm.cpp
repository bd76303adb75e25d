/*
 * Shows the recorded sheets of a print run in a preview window and sends them on to a printer or a
 * PDF file. TPreviewBox owns the TPrinterPreview that records the sheets, lays a page panel and
 * its shadow out in its viewport for the chosen zoom, scrolls them by scroll bars, keys, wheel and
 * dragging, and zooms on a click; TDrawPanel only hands painting and mouse input to it.
 * TPreviewForm wraps the box with a toolbar inside a splitter, a scale menu and a status line, all
 * refreshed from the box's change callback. PreviewPrinter makes one such window on first use and
 * hands out its printer.
 */
#include "grid/print/PreviewForm.h"

#include "grid/print/GridPrinter.h"
#include "platform/DialogService.h"
#include "platform/ErrorReport.h"
#include "platform/OutputTarget.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The toolbar images live in a static library, so their resources must be registered
// by hand; this has to happen outside any namespace.
static void initPreviewResources()
{
    // The static local's initializer runs only on the first call, so the resources are registered
    // once however many forms are made.
    static const bool done = [] {
        Q_INIT_RESOURCE(preview);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Zoom modes 0 to 7 index this table; mode 8 fits the page width and mode 9 the whole page, so
// every valid mode lies in 0..9.
constexpr int kZoomPercents[8] = { 500, 200, 150, 100, 75, 50, 25, 10 };
constexpr int kPageWidthMode = 8;
constexpr int kWholePageMode = 9;
constexpr int kZoomInMode = 2; // 150%, where a click on the whole page goes
// Pixels kept free around the page inside the scrolled content.
constexpr int kMargin = 8;
constexpr int kImageSize = 32; // the toolbar images
constexpr int kImageButtonWidth = 39; // a toolbar button showing only its image
constexpr int kImageButtonHeight = 38;
constexpr int kToolbarMinHeight = 20;

// The splitter's upper pane. It lets the splitter give the toolbar any height from
// a small minimum up, whatever its buttons need: a toolbar lower than its buttons is
// how the user gets back to captions only.
class ToolbarPane : public QWidget
{
public:
    explicit ToolbarPane(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumHeight(kToolbarMinHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void setToolbar(QToolBar *toolbar)
    {
        m_toolbar = toolbar;
        // The toolbar is in no layout: the pane gives it its whole area here and again on every
        // resize.
        m_toolbar->setGeometry(rect());
    }
    QSize sizeHint() const override
    {
        // The splitter prefers the toolbar's own height, while minimumSizeHint lets the user drag
        // the pane down to kToolbarMinHeight, below what the buttons need.
        return m_toolbar ? m_toolbar->sizeHint() : QWidget::sizeHint();
    }
    QSize minimumSizeHint() const override { return QSize(0, kToolbarMinHeight); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_toolbar)
            m_toolbar->setGeometry(rect());
    }

private:
    QToolBar *m_toolbar = nullptr;
};

// Draws a lens with a handle twice, a wide white stroke under a thin black one, so the cursor
// shows on light and dark sheets alike; the hotspot (12, 12) is the lens centre.
QCursor magnifierCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.end();
    return QCursor(pixmap, 12, 12);
}
}

// ---------------------------------------------------------------- TDrawPanel

TDrawPanel::TDrawPanel(TPreviewBox *box)
    : QFrame(box->viewport())
    , m_box(box)
{
    // The panel is a child of the box's viewport, so placePanels scrolls it by moving its
    // geometry.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setCursor(magnifierCursor());
}

// The sheet's painter is closed in its own scope before QFrame paints, so the frame lies over the
// sheet and two painters are never open on the widget at once.
void TDrawPanel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        m_box->paintSheet(&painter, rect());
    }
    QFrame::paintEvent(event);
}

void TDrawPanel::mousePressEvent(QMouseEvent *event)
{
    m_box->pageMousePress(event);
}

void TDrawPanel::mouseMoveEvent(QMouseEvent *event)
{
    m_box->pageMouseMove(event);
}

void TDrawPanel::mouseReleaseEvent(QMouseEvent *event)
{
    m_box->pageMouseRelease(event);
}

// ---------------------------------------------------------------- TPreviewBox

TPreviewBox::TPreviewBox(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_printer(std::make_unique<TPrinterPreview>())
{
    // SetView ties the printer to this box; the destructor clears it again so the printer keeps no
    // pointer to a destroyed box.
    m_printer->SetView(this);
    setFocusPolicy(Qt::StrongFocus);
    // The shadow is made before the page panel, so the page, the later sibling, is drawn above it.
    m_shadow = new QWidget(viewport());
    m_shadow->setAutoFillBackground(true);
    QPalette pal = m_shadow->palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    m_shadow->setPalette(pal);
    m_page = new TDrawPanel(this);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    // The first layout uses whatever zoom mode the box starts with.
    LayoutPage();
}

TPreviewBox::~TPreviewBox()
{
    m_printer->SetView(nullptr);
}

QWidget *TPreviewBox::PagePanel() const
{
    return m_page;
}

QWidget *TPreviewBox::ShadowPanel() const
{
    return m_shadow;
}

QRect TPreviewBox::PageRect() const
{
    return m_page->geometry();
}

QSize TPreviewBox::clientSize() const
{
    // The box without scroll bars: the layout decides about them itself.
    return maximumViewportSize();
}

void TPreviewBox::SetZoomMode(int mode)
{
    // An out-of-range mode is clamped, e.g. 12 becomes the whole page. The change callback runs
    // even when the mode stays the same, so the form's checked scale item is refreshed after every
    // choice.
    mode = qBound(0, mode, kWholePageMode);
    if (mode != m_zoomMode) {
        m_zoomMode = mode;
        LayoutPage();
    }
    PrinterPreviewChanged();
}

void TPreviewBox::GoToSheet(int n)
{
    // With no sheets the allowed range is just 1; moving to the sheet already shown neither
    // repaints nor calls back.
    n = qBound(1, n, qMax(1, m_sheetCount));
    if (n == m_currentSheet)
        return;
    m_currentSheet = n;
    sheetShownMayChange();
    PrinterPreviewChanged();
}

void TPreviewBox::LayoutPage()
{
    const QSize client = clientSize();
    m_laidOutFor = client;
    const qint64 printableW = m_printer->PrintableWidth();
    const double mmW = m_printer->PrintableWidthMM();
    const double mmH = m_printer->PrintableHeightMM();
    const qint64 screenDpi = logicalDpiX();
    const qint64 deviceDpi = qMax(1, m_printer->ResolutionX());
    // Both conversions keep the printable area's proportions in millimetres.
    auto heightFor = [&](int w) { return int(w * mmH / mmW); };
    auto widthFor = [&](int h) { return int(h * mmW / mmH); };

    if (m_zoomMode < kPageWidthMode) {
        const int p = kZoomPercents[m_zoomMode];
        // Example: at 100% with a printable width of 4800 device dots at 600 dpi on a 96 dpi
        // screen, the page is 100 * 4800 * 96 / 600 / 100 = 768 pixels wide. On each axis the page
        // is centred when it fits with its margins, else it starts at kMargin and scrolls.
        m_pageW = int(p * printableW * screenDpi / deviceDpi / 100);
        m_pageH = heightFor(m_pageW);
        m_contentW = m_pageW + 2 * kMargin;
        m_contentH = m_pageH + 2 * kMargin;
        m_pageX = m_contentW < client.width() ? (client.width() - m_pageW) / 2 : kMargin;
        m_pageY = m_contentH < client.height() ? (client.height() - m_pageH) / 2 : kMargin;
        m_zoomPercent = p;
    } else if (m_zoomMode == kPageWidthMode) {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // The width leaves room for a vertical scroll bar plus 20 pixels, so the bar can come for
        // a tall page without the page getting narrower; a content width of 0 means no horizontal
        // scrolling.
        m_pageW = qMax(1, client.width() - scrollBar - 20);
        m_pageH = heightFor(m_pageW);
        m_contentW = 0;
        m_contentH = m_pageH + 2 * kMargin;
        m_pageX = kMargin;
        m_pageY = kMargin;
        // The zoom percent is the fixed-zoom formula solved for the percent; the wheel step is
        // scaled by it.
        m_zoomPercent = int(m_pageW * 100 * deviceDpi / qMax<qint64>(1, printableW * screenDpi));
    } else {
        // The page first fills the height and is narrowed to the width only when too wide.
        // Example: a box of 800 by 600 and a 210 by 297 mm area give a height of 584 and a width
        // of 412, centred at x 194; no content size, so no scrolling.
        m_pageH = qMax(1, client.height() - 2 * kMargin);
        m_pageW = widthFor(m_pageH);
        if (m_pageW > client.width() - 2 * kMargin) {
            m_pageW = qMax(1, client.width() - 2 * kMargin);
            m_pageH = heightFor(m_pageW);
        }
        m_contentW = 0;
        m_contentH = 0;
        m_pageX = (client.width() - m_pageW) / 2;
        m_pageY = (client.height() - m_pageH) / 2;
        m_zoomPercent = 100;
    }
    // Each layout starts unscrolled, with both bars at 0, which is where placePanels below puts
    // the panels from.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateRanges();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    placePanels();
}

QSize TPreviewBox::updateRanges()
{
    // The viewport once the scroll bars this layout needs are shown, so that a
    // position set right after a layout is not clamped to a stale range.
    const QSize client = clientSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A shown vertical bar takes width from the view and can make the width too small as well, and
    // a horizontal bar likewise the height, so each direction is tested once more against the
    // other's bar.
    bool vertical = m_contentH > client.height();
    bool horizontal = m_contentW > client.width();
    if (vertical && !horizontal)
        horizontal = m_contentW > client.width() - bar;
    if (horizontal && !vertical)
        vertical = m_contentH > client.height() - bar;
    const QSize view(
        client.width() - (vertical ? bar : 0), client.height() - (horizontal ? bar : 0));
    // Each range is the content beyond the view, never negative; a page step is one view and a
    // single step a twentieth of it, at least 1.
    horizontalScrollBar()->setRange(0, qMax(0, m_contentW - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(qMax(1, view.width() / 20));
    verticalScrollBar()->setRange(0, qMax(0, m_contentH - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(qMax(1, view.height() / 20));
    return view;
}

void TPreviewBox::placePanels()
{
    const QPoint at(
        m_pageX - horizontalScrollBar()->value(), m_pageY - verticalScrollBar()->value());
    m_page->setGeometry(QRect(at, QSize(m_pageW, m_pageH)));
    // The shadow has the page's size, 4 pixels down and right, behind the page.
    m_shadow->setGeometry(QRect(at + QPoint(4, 4), QSize(m_pageW, m_pageH)));
}

// The deltas are not used: the panels are placed from the bars' current values.
void TPreviewBox::scrollContentsBy(int, int)
{
    placePanels();
}

void TPreviewBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QSize client = clientSize();
    if (client == m_laidOutFor) {
        // Only the scroll bars came or went: the layout already counted them.
        updateRanges();
        placePanels();
        return;
    }
    // The page fills the box when, with its margins, it covers it on both axes. A fixed zoom that
    // still fills keeps its layout and so its scroll position; a smaller page is laid out again to
    // be centred, and the two fitted modes always follow the new size.
    const bool fills
        = m_pageW + 2 * kMargin >= client.width() && m_pageH + 2 * kMargin >= client.height();
    if (m_zoomMode >= kPageWidthMode || !fills) {
        LayoutPage();
    } else {
        updateRanges();
        placePanels();
    }
}

void TPreviewBox::paintSheet(QPainter *painter, const QRect &rect) const
{
    // Nothing is drawn while there are no sheets or the panel is empty.
    if (m_sheetCount <= 0 || rect.isEmpty())
        return;
    // The paper size is at least 1 so the scale never divides by zero. Example: paper 5000 dots
    // wide in a panel of 500 pixels scales by 0.1, and an offset of 100 dots moves the origin by
    // 10 pixels.
    const qreal paperW = qMax(1, m_printer->PaperWidth());
    const qreal paperH = qMax(1, m_printer->PaperHeight());
    // The whole paper fills the panel; the recorded origin sits at the physical offsets.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->translate(m_printer->OffsetX() * rect.width() / paperW,
        m_printer->OffsetY() * rect.height() / paperH);
    painter->scale(rect.width() / paperW, rect.height() / paperH);
    m_printer->DrawRecordedPage(painter, m_currentSheet);
    painter->restore();
}

void TPreviewBox::pageMousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The global press position measures the drag threshold, and the last global position gives
    // each move's delta.
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = m_lastGlobal = event->globalPosition().toPoint();
    m_pressInPage = event->position().toPoint();
}

void TPreviewBox::pageMouseMove(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // Until the mouse is startDragDistance away from the press, measured as a Manhattan length,
    // nothing scrolls, so a small shake of the hand still counts as a click.
    if (!m_dragging
        && (global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_dragging) {
        m_dragging = true;
        m_page->setCursor(Qt::ClosedHandCursor);
    }
    // The bars move against the mouse, so the sheet follows the hand; the bars clamp their values
    // at their ends.
    const QPoint delta = global - m_lastGlobal;
    m_lastGlobal = global;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
}

void TPreviewBox::pageMouseRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        m_page->setCursor(magnifierCursor());
        return;
    }
    // A release without dragging is a click zoom at the point in the page panel's coordinates.
    clickZoom(event->position().toPoint());
}

void TPreviewBox::clickZoom(const QPoint &point)
{
    // From any other mode a click shows the whole page; only from the whole page does a click zoom
    // in to 150%.
    if (m_zoomMode != kWholePageMode) {
        SetZoomMode(kWholePageMode);
        return;
    }
    // The click point in viewport coordinates, from the page's geometry before the zoom changes
    // it.
    const QPoint mouse = PageRect().topLeft() + point;
    const int oldW = qMax(1, m_pageW);
    const int oldH = qMax(1, m_pageH);
    SetZoomMode(kZoomInMode);
    // Keep the clicked point of the sheet under the mouse in both directions: where
    // the page would sit centred, it is placed there instead, with room to scroll
    // when it reaches past the box.
    const QPoint at(
        int(qint64(point.x()) * m_pageW / oldW), int(qint64(point.y()) * m_pageH / oldH));
    // Per direction: the page's origin in the content, the content size (0 when no scrolling is
    // needed) and the bar position.
    struct Axis
    {
        int page, content, scroll;
    };
    // The origin is the mouse position less the scaled click point. Example: an origin of 120
    // keeps the page there and only widens the content when it reaches past the view; an origin of
    // -300 puts the page at kMargin with the bar at 308, and the content at least large enough for
    // that bar position to be in range.
    const auto place = [](int origin, int size, int view) {
        if (origin >= kMargin)
            return Axis { origin, origin + size + kMargin > view ? origin + size + kMargin : 0, 0 };
        const int scroll = kMargin - origin;
        return Axis { kMargin, qMax(size + 2 * kMargin, scroll + view), scroll };
    };
    Axis x {}, y {};
    QSize view = updateRanges();
    // A placement changes which bars are shown, and so the view it was made for; a second pass
    // places again for the new view, and the loop stops as soon as the view stays the same.
    for (int pass = 0; pass < 2; ++pass) {
        x = place(mouse.x() - at.x(), m_pageW, view.width());
        y = place(mouse.y() - at.y(), m_pageH, view.height());
        m_pageX = x.page;
        m_pageY = y.page;
        m_contentW = x.content;
        m_contentH = y.content;
        const QSize next = updateRanges(); // the scroll bars this placement needs
        if (next == view)
            break;
        view = next;
    }
    horizontalScrollBar()->setValue(x.scroll);
    verticalScrollBar()->setValue(y.scroll);
    placePanels();
}

void TPreviewBox::wheelEvent(QWheelEvent *event)
{
    // Only the vertical wheel delta counts; an event without one is ignored and goes to the
    // parent.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Without vertical range the page fits the box, and the wheel turns sheets instead: a turn
    // down goes to the next sheet.
    if (verticalScrollBar()->maximum() == 0) {
        GoToSheet(m_currentSheet + (delta < 0 ? 1 : -1));
    } else {
        // A delta of 120 is one notch; a smaller delta from a fine-grained wheel still counts as
        // one notch in its direction. The step grows with the zoom: at 200% a notch scrolls twice
        // as far as at 100%.
        const int notches = delta / 120 != 0 ? delta / 120 : (delta < 0 ? -1 : 1);
        const int step = verticalScrollBar()->singleStep() * QApplication::wheelScrollLines()
            * m_zoomPercent / 100;
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * step);
    }
    event->accept();
}

void TPreviewBox::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A page key moves one view less one single step, so a strip of the previous view stays in
    // sight; Ctrl with a page key goes to the top or the bottom.
    const int pageV = qMax(1, viewport()->height() - v->singleStep());
    const int pageH = qMax(1, viewport()->width() - h->singleStep());
    switch (event->key()) {
    case Qt::Key_PageUp:
        v->setValue(ctrl ? v->minimum() : v->value() - pageV);
        break;
    case Qt::Key_PageDown:
        v->setValue(ctrl ? v->maximum() : v->value() + pageV);
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - (ctrl ? pageV : v->singleStep()));
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + (ctrl ? pageV : v->singleStep()));
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - (ctrl ? pageH : h->singleStep()));
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + (ctrl ? pageH : h->singleStep()));
        break;
    case Qt::Key_Home:
        h->setValue(h->minimum());
        if (ctrl)
            v->setValue(v->minimum());
        break;
    case Qt::Key_End:
        h->setValue(h->maximum());
        if (ctrl)
            v->setValue(v->maximum());
        break;
    default:
        // Keys not handled here go to the base class and are not accepted by this method.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TPreviewBox::HasPageSetup() const
{
    // Page setup is offered only once a grid printer has been handed over through TakeGridPrinter.
    return m_gridPrinter;
}

void TPreviewBox::RunPageSetup()
{
    if (TGridPrinter *gridPrinter = m_gridPrinter)
        gridPrinter->PreviewPageSetup();
}

void TPreviewBox::RedrawForDevice()
{
    // The grid printer's preview run lays the sheets out again for the current device.
    if (TGridPrinter *gridPrinter = m_gridPrinter)
        gridPrinter->ShowPreview();
}

void TPreviewBox::PrintSheets(QPrinter *device, int from, int to)
{
    // The range is clipped to 1 through the recorded sheet count; no device or an empty range
    // prints nothing.
    from = qMax(1, from);
    to = qMin(to, m_printer->RecordedPageCount());
    if (!device || from > to)
        return;
    QPainter painter;
    if (!painter.begin(device))
        throw TessivalError(QStringLiteral("Printing failed"));
    for (int n = from; n <= to; ++n) {
        // On a failed new page the painter is ended before the error is raised, so the device is
        // not left with an open painter.
        if (n > from && !device->newPage()) {
            painter.end();
            throw TessivalError(QStringLiteral("Printing failed"));
        }
        m_printer->DrawRecordedPage(&painter, n);
    }
    if (!painter.end())
        throw TessivalError(QStringLiteral("Printing failed"));
}

void TPreviewBox::SavePdf(const QString &fileName)
{
    const int count = m_printer->RecordedPageCount();
    // Nothing is written while a run is still recording or when no sheet has been recorded.
    if (count <= 0 || m_printer->IsPrinting())
        return;
    const QFileInfo target(fileName);
    const QString path = target.absoluteFilePath();
    const auto failed = [&](const QString &reason) {
        return FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    };
    // A pipe in the target's place would hold the window until someone reads it, and a
    // device cannot be replaced by a file.
    const QString refusal = OutputTarget::refusalForNewFile(path);
    if (!refusal.isEmpty())
        throw failed(refusal);
    // The sheets go to a file beside the target, which takes its place only once it is
    // complete, as the spreadsheet export does: a link keeps pointing at its file, which
    // is replaced; a new file gets the rights the umask leaves, a replaced one its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());

    // The PDF gets the printer's resolution, so the recorded device coordinates keep their size on
    // the PDF page.
    const int dpi = m_printer->ResolutionX();
    QPdfWriter pdf(&file);
    pdf.setResolution(dpi);
    pdf.setTitle(m_printer->JobTitle());
    // The paper the sheets were laid out on: the printer's, or A4 without one. Without
    // margins the sheet's origin is the paper's corner.
    const QPageLayout::Orientation orientation = m_printer->PaperOrientation();
    const QPageSize paper = m_printer->HasPrinter()
        ? m_printer->PrintDevice()->pageLayout().pageSize()
        : QPageSize(QPageSize::A4);
    pdf.setPageLayout(QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&pdf))
        throw failed(QStringLiteral("The PDF writer could not start."));
    for (int n = 1; n <= count; ++n) {
        if (n > 1 && !pdf.newPage()) {
            painter.end();
            throw failed(QStringLiteral("The PDF writer could not start a page."));
        }
        // The recorded origin is the printable area's corner on the paper.
        painter.save();
        painter.translate(m_printer->OffsetX(), m_printer->OffsetY());
        m_printer->DrawRecordedPage(&painter, n);
        painter.restore();
    }
    if (!painter.end())
        throw FileError(QStringLiteral("Stream write error"));
    // A failed write (a full disk) leaves the file in error, and commit() then keeps
    // the older file.
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw FileError(QStringLiteral("Stream write error"));
}

void TPreviewBox::SetSheetCount(int count)
{
    // A negative count is stored as 0.
    m_sheetCount = qMax(0, count);
    sheetShownMayChange();
}

void TPreviewBox::SetCurrentSheet(int sheet)
{
    m_currentSheet = qMax(1, sheet);
    sheetShownMayChange();
}

void TPreviewBox::sheetShownMayChange()
{
    // Each paint replays the whole sheet; a run that lets messages through after
    // every cell would otherwise replay it for every sheet it adds.
    const int sheet = m_sheetCount > 0 ? m_currentSheet : 0;
    // Whether the sheet shown has been recorded yet: the panel is repainted only when the sheet
    // number or this state changes, e.g. when the sheet on screen is finally recorded during a
    // run.
    const bool recorded = sheet > 0 && sheet <= m_printer->RecordedPageCount();
    if (sheet == m_shownSheet && recorded == m_shownRecorded)
        return;
    m_shownSheet = sheet;
    m_shownRecorded = recorded;
    m_page->update();
}

void TPreviewBox::PrinterPreviewChanged()
{
    if (OnPrinterPreviewChanged)
        OnPrinterPreviewChanged();
}

void TPreviewBox::OpenPreviewer()
{
    if (OnOpenPreviewer)
        OnOpenPreviewer();
}

void TPreviewBox::TakeGridPrinter(TGridPrinter *gridPrinter)
{
    // Kept for HasPageSetup, RunPageSetup and RedrawForDevice.
    m_gridPrinter = gridPrinter;
}

// ---------------------------------------------------------------- TPreviewForm

TPreviewForm::TPreviewForm(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Preview"));
    setWindowState(Qt::WindowMaximized);
    // The preview lives as long as the program but does not keep it running: closing
    // the main window ends the program with the preview still open.
    setAttribute(Qt::WA_QuitOnClose, false);

    initPreviewResources();
    // The images are appended in the order the toolbar buttons are made, and each button takes the
    // image at its own index, so the two orders must stay in step.
    for (const char *name :
        { "print", "pdf", "printer-setup", "scale", "previous", "next", "stop", "close" })
        imlMain.append(QPixmap(QStringLiteral(":/preview/%1.png").arg(QLatin1String(name))));

    // createToolbar makes splMain, which the box is placed into next, and tbtScale, which
    // createScaleMenu gives its menu; the calls must keep this order.
    QWidget *pane = createToolbar();
    createScaleMenu();

    m_box = new TPreviewBox(splMain);
    m_box->setObjectName(QStringLiteral("PreviewBox"));
    splMain->addWidget(pane);
    splMain->addWidget(m_box);
    // A larger window goes to the preview box; the toolbar keeps its height.
    splMain->setStretchFactor(0, 0);
    splMain->setStretchFactor(1, 1);
    setCentralWidget(splMain);
    // Whenever the window is active, its keys go to the sheet box.
    setFocusProxy(m_box);
    m_box->setFocus();
    // Dragging the splitter lets the toolbar's height choose its look.
    connect(splMain, &QSplitter::splitterMoved, this, [this] { splMainMoved(); });
    m_box->OnPrinterPreviewChanged = [this] { PrinterPreviewChanged(); };
    m_box->OnOpenPreviewer = [this] { OpenPreviewer(); };

    stbMain = new QLabel(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    statusBar()->addWidget(stbMain, 1);

    // The first refresh sets the buttons, status line, scale item and title before anything has
    // been recorded.
    PrinterPreviewChanged();
}

QWidget *TPreviewForm::createToolbar()
{
    // The toolbar sits in a splitter above the preview box; dragging the splitter
    // changes the toolbar's look.
    splMain = new QSplitter(Qt::Vertical, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    // Neither pane can be dragged away: the toolbar keeps its minimum height and the box stays
    // visible.
    splMain->setChildrenCollapsible(false);
    splMain->setOpaqueResize(true);
    auto *pane = new ToolbarPane(splMain);
    tbrMain = new QToolBar(QStringLiteral("tbrMain"), pane);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    tbrMain->setIconSize(QSize(kImageSize, kImageSize));
    pane->setToolbar(tbrMain);
    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(tbrMain);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        // value() gives an empty pixmap for an index past the images, so such a button has no
        // image.
        b->setIcon(QIcon(imlMain.value(m_buttons.size())));
        b->setIconSize(QSize(kImageSize, kImageSize));
        // The keys of the window belong to the sheet box; a clicked button (or the
        // Scale menu it drops) must not keep them.
        b->setFocusPolicy(Qt::NoFocus);
        tbrMain->addWidget(b);
        m_buttons.append(b);
        return b;
    };
    tbtPrint = button("tbtPrint", QStringLiteral("Print"), QStringLiteral("Print"));
    tbtPdf = button("tbtPdf", QStringLiteral("PDF"), QStringLiteral("Save as PDF"));
    tbtPrinterSetupDialog = button(
        "tbtPrinterSetupDialog", QStringLiteral("Printer setup"), QStringLiteral("Printer setup"));
    tbtScale = button("tbtScale", QStringLiteral("Scale"), QStringLiteral("Scale"));
    tbtPrevPage
        = button("tbtPrevPage", QStringLiteral("Previous"), QStringLiteral("Previous page"));
    tbtNextPage = button("tbtNextPage", QStringLiteral("Next"), QStringLiteral("Next page"));
    tbStop = button("tbStop", QStringLiteral("Stop"), QString());
    tbClose = button("tbClose", QStringLiteral("Close"), QStringLiteral("Close preview"));
    // Applied once every button exists, so each one gets the current look and its size limits.
    applyToolbarLook();
    // Held down, a step button repeats after 400 ms and then every 100 ms.
    for (QToolButton *b : { tbtPrevPage, tbtNextPage }) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
    }
    connect(tbtPrint, &QToolButton::clicked, this, [this] { tbtPrintClick(); });
    connect(tbtPdf, &QToolButton::clicked, this, [this] { tbtPdfClick(); });
    connect(tbtPrinterSetupDialog, &QToolButton::clicked, this,
        [this] { tbtPrinterSetupDialogClick(); });
    connect(tbtPrevPage, &QToolButton::clicked, this, [this] { stepClicked(tbtPrevPage, -1); });
    connect(tbtNextPage, &QToolButton::clicked, this, [this] { stepClicked(tbtNextPage, 1); });
    connect(tbStop, &QToolButton::clicked, this, [this] { tbStopClick(); });
    connect(tbClose, &QToolButton::clicked, this, [this] { tbCloseClick(); });
    return pane;
}

void TPreviewForm::createScaleMenu()
{
    pmnScale = new QMenu(this);
    pmnScale->setObjectName(QStringLiteral("pmnScale"));
    m_scaleGroup = new QActionGroup(this);
    m_scaleGroup->setExclusive(true);
    const char *names[] = { "mni500", "mni200", "mni150", "mni100", "mni75", "mni50", "mni25",
        "mni10", "mniWidth", "mniFull" };
    const QString captions[] = { "500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%",
        "Page Width", "Whole Page" };
    // Each mode is the item's index in ScaleItems and its data, the same numbers as the box's zoom
    // modes 0 to 9.
    for (int mode = 0; mode <= kWholePageMode; ++mode) {
        QAction *item = pmnScale->addAction(captions[mode]);
        item->setObjectName(QLatin1String(names[mode]));
        item->setCheckable(true);
        item->setData(mode);
        m_scaleGroup->addAction(item);
        ScaleItems.append(item);
        connect(item, &QAction::triggered, this, [this, mode] { m_box->SetZoomMode(mode); });
    }
    tbtScale->setMenu(pmnScale);
    tbtScale->setPopupMode(QToolButton::InstantPopup);
    // Once the menu closes, the keys go back to the sheet box.
    connect(pmnScale, &QMenu::aboutToHide, this, [this] { m_box->setFocus(); });
}

TPreviewForm::~TPreviewForm() = default;

TToolbarLook ToolbarLookForHeight(TToolbarLook current, int height)
{
    // At 24 or less only captions fit, and above 54 images with captions; in between the current
    // look decides, so the switch points differ by direction: captions become images only above
    // 40, images with captions fall back to images at 41 or less, and images stay images across 25
    // to 54.
    if (height <= 24)
        return tlCaptions;
    if (height > 54)
        return tlImagesAndCaptions;
    switch (current) {
    case tlCaptions:
        return height > 40 ? tlImages : tlCaptions;
    case tlImages:
        return tlImages;
    case tlImagesAndCaptions:
        return height <= 41 ? tlImages : tlImagesAndCaptions;
    }
    return current;
}

void TPreviewForm::splMainMoved()
{
    // The first splitter size is the toolbar pane's height.
    SetToolbarLook(ToolbarLookForHeight(m_toolbarLook, splMain->sizes().value(0)));
}

void TPreviewForm::SetToolbarLook(TToolbarLook look)
{
    if (look == m_toolbarLook)
        return;
    m_toolbarLook = look;
    applyToolbarLook();
}

void TPreviewForm::applyToolbarLook()
{
    const TToolbarLook look = m_toolbarLook;
    const Qt::ToolButtonStyle style = look == tlCaptions ? Qt::ToolButtonTextOnly
        : look == tlImages                               ? Qt::ToolButtonIconOnly
                                                         : Qt::ToolButtonTextUnderIcon;
    tbrMain->setToolButtonStyle(style);
    for (QToolButton *b : std::as_const(m_buttons)) {
        b->setToolButtonStyle(style);
        // Images-only buttons get one fixed size so they line up; the other looks lift that again
        // by resetting the minimum and maximum sizes.
        if (look == tlImages) {
            b->setFixedSize(kImageButtonWidth, kImageButtonHeight);
        } else {
            b->setMinimumSize(0, 0);
            b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
}

void TPreviewForm::stepClicked(QToolButton *button, int step)
{
    // While held, the button repeats with the button still down; the click of the
    // final release adds no step after a repetition.
    if (button->isDown()) {
        // A click while the button is still down is an auto-repeat; it is remembered, so the click
        // of the release that follows is skipped. A plain click arrives with the button up and
        // steps once.
        m_repeating = button;
    } else if (m_repeating == button) {
        m_repeating = nullptr;
        return;
    }
    m_box->GoToSheet(m_box->CurrentSheet() + step);
}

void TPreviewForm::PrinterPreviewChanged()
{
    TPrinterPreview *printer = m_box->Printer();
    const bool running = printer->IsPrinting();
    // A close asked for during a run is carried out here, at the first change after the run has
    // ended.
    if (!running && m_closeRequested) {
        m_closeRequested = false;
        close();
    }
    tbStop->setEnabled(running);
    tbClose->setEnabled(!running);
    tbtPrint->setEnabled(!running && printer->HasPrinter());
    tbtPdf->setEnabled(!running && printer->RecordedPageCount() > 0);
    tbtPrinterSetupDialog->setEnabled(!running && m_box->HasPageSetup());
    // Paging follows only the sheet shown, not the run, so sheets can be turned while a run still
    // records.
    tbtPrevPage->setEnabled(m_box->CurrentSheet() > 1);
    tbtNextPage->setEnabled(m_box->CurrentSheet() < m_box->SheetCount());
    stbMain->setText(
        QString::asprintf("Page %d of %d", m_box->CurrentSheet(), m_box->SheetCount()));
    const int mode = m_box->ZoomMode();
    if (mode >= 0 && mode < ScaleItems.size())
        ScaleItems.at(mode)->setChecked(true);
    const QString title = printer->JobTitle();
    setWindowTitle(
        title.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview - ") + title);
}

void TPreviewForm::OpenPreviewer()
{
    // A window already shown keeps its size; only a hidden or minimized one is maximized.
    if (isHidden() || isMinimized())
        showMaximized();
    raise();
    activateWindow();
    m_box->setFocus();
}

void TPreviewForm::tbtPrintClick()
{
    runGuarded(this, [this] {
        TPrinterPreview *printer = m_box->Printer();
        int count = m_box->SheetCount();
        if (count <= 0 || printer->IsPrinting() || !printer->HasPrinter())
            return;
        int from = 1;
        int to = count;
        QPrinter *device = printer->PrintDevice();
        // The printer and paper are noted before the dialog, so a change made in it can be seen
        // afterwards.
        const QString printerBefore = device->printerName();
        const QPageLayout paperBefore = device->pageLayout();
        if (!DialogService::instance()->printDialog(this, device, 1, count, &from, &to))
            return;
        if (device->printerName() != printerBefore
            || !device->pageLayout().pageSize().isEquivalentTo(paperBefore.pageSize())
            || device->pageLayout().orientation() != paperBefore.orientation()) {
            // The sheets were laid out for the other paper: lay them out again first.
            printer->DeviceSettingsChanged();
            // The count is read again because the new layout can give another number of sheets;
            // the chosen range is then bounded to it, and nothing prints while a run is still
            // going or no sheet resulted.
            m_box->RedrawForDevice();
            count = m_box->SheetCount();
            if (count <= 0 || printer->IsPrinting())
                return;
        }
        m_box->PrintSheets(device, qBound(1, from, count), qBound(1, to, count));
    });
}

void TPreviewForm::tbtPdfClick()
{
    runGuarded(this, [this] {
        TPrinterPreview *printer = m_box->Printer();
        if (printer->IsPrinting() || printer->RecordedPageCount() <= 0)
            return;
        DialogService::SaveRequest request;
        request.fileName = PdfFileName;
        request.defaultSuffix = QStringLiteral("pdf");
        request.filter = QStringLiteral("pdf (*.pdf)");
        const QString fileName = DialogService::instance()->getSaveFileName(this, request);
        // An empty file name means the dialog was cancelled.
        if (fileName.isEmpty())
            return;
        m_box->SavePdf(fileName);
    });
}

void TPreviewForm::tbtPrinterSetupDialogClick()
{
    // Page setup is not started while a run records sheets.
    if (m_box->Printer()->IsPrinting())
        return;
    m_box->RunPageSetup();
}

void TPreviewForm::tbStopClick()
{
    m_box->Printer()->AbortJob();
}

void TPreviewForm::tbCloseClick()
{
    close();
}

void TPreviewForm::closeEvent(QCloseEvent *event)
{
    TPrinterPreview *printer = m_box->Printer();
    if (printer->IsPrinting()) {
        // Stop the run and close once it has ended.
        printer->AbortJob();
        // PrinterPreviewChanged closes the window once the run has stopped.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TPreviewForm::keyPressEvent(QKeyEvent *event)
{
    // Escape stops a running run, else closes the window; it never reaches the sheet box.
    if (event->key() == Qt::Key_Escape) {
        if (m_box->Printer()->IsPrinting())
            tbStopClick();
        else
            close();
        event->accept();
        return;
    }
    // Key preview: a key that reaches the window itself (nothing inside it has the
    // focus, as after a popup menu on some platforms) is the sheet box's.
    if (!m_forwardingKey) {
        {
            // The flag stops the recursion when the box ignores the key and it comes back up to
            // this window as its parent.
            const QScopedValueRollback forwarding(m_forwardingKey, true);
            QCoreApplication::sendEvent(m_box, event);
        }
        // An accepted key was used by the box; any other goes on to the window's own handling.
        if (event->isAccepted())
            return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------- PreviewPrinter

namespace {
// The pointer clears itself when the form is deleted, so the next call makes a new form.
QPointer<TPreviewForm> g_previewForm;
}

// Makes the preview form on the first call, or again after it was deleted; each later call returns
// the printer of the same box.
TPrinterPreview *PreviewPrinter()
{
    if (!g_previewForm) {
        // Owned by the application: it goes when the event loop ends.
        g_previewForm = new TPreviewForm;
        QObject::connect(
            qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete g_previewForm.data(); });
    }
    return g_previewForm->PreviewBox()->Printer();
}

void SetPreviewPdfFileName(const QString &fileName)
{
    // Called for its side effect: it makes sure the form exists before its file name is set.
    PreviewPrinter();
    g_previewForm->PdfFileName = fileName;
}
