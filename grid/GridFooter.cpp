/*
 * Draws the grid's footer rows under the table view and builds the same content as text for screen
 * readers. paintEvent and readableText both walk the horizontal header in visual order, skip
 * sections with no grid column and hidden sections, take each cell's footer definition from
 * footerFor and its text from the grid's footerValueText. Cell positions come from the header's
 * viewport positions shifted by originX, so the footer follows the view's scrolling and column
 * resizing.
 */
#include "grid/GridFooter.h"

#include "grid/GridColumn.h"
#include "grid/GridFooterAccessible.h"
#include "grid/RecordGrid.h"

#include <QAccessible>

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

TGridFooter::TGridFooter(TRecordGrid *grid)
    : QWidget(grid)
    , m_grid(grid)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A function-local static runs the lambda on the first construction only, so the factory is
    // installed once however many grids exist.
    static const bool accessible = [] {
        QAccessible::installFactory(TGridFooterAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
}

QString TGridFooter::readableText() const
{
    QStringList rows;
    const QHeaderView *header = m_grid->view()->horizontalHeader();
    for (int r = 0; r < m_grid->footerRowCount(); ++r) {
        QStringList cells;
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            // Header sections beyond the grid's column list have no column to read.
            if (logical >= m_grid->columnCount() || header->isSectionHidden(logical))
                continue;
            const TGridColumn *column = m_grid->column(logical);
            const QString text = m_grid->footerValueText(r, column).trimmed();
            if (text.isEmpty())
                continue;
            // A caption of its own (合计) is read as it stands; a total with its column.
            const bool caption = column->footerFor(r)->valueType() == fvtStaticText;
            cells << (caption ? text : column->title() + QStringLiteral("：") + text);
        }
        if (!cells.isEmpty())
            rows << cells.join(QStringLiteral("，"));
    }
    return rows.join(u'\n');
}

QSize TGridFooter::sizeHint() const
{
    // Only the height depends on the grid: two footer rows of 20 pixels give 40.
    return QSize(100, m_grid->footerRowCount() * m_grid->footerRowHeight());
}

int TGridFooter::originX() const
{
    const QWidget *viewport = m_grid->view()->viewport();
    // The viewport's left edge in grid coordinates, less this widget's x, gives the width left of
    // the data columns.
    return viewport->mapTo(m_grid, QPoint(0, 0)).x() - x();
}

QRect TGridFooter::cellRect(int footerRow, int column) const
{
    const QHeaderView *header = m_grid->view()->horizontalHeader();
    // column is a logical index; hidden sections and indices outside the header give an empty
    // rectangle.
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return QRect();
    const int h = m_grid->footerRowHeight();
    // sectionViewportPosition already includes horizontal scrolling, so a column scrolled off to
    // the left gets an x left of the rows' area.
    return QRect(originX() + header->sectionViewportPosition(column), footerRow * h,
        header->sectionSize(column), h);
}

void TGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QTableView *view = m_grid->view();
    const QHeaderView *header = view->horizontalHeader();
    const int x0 = originX();
    const QRect rowsArea(x0, 0, view->viewport()->width(), height());
    const QColor lineColor = palette().mid().color();

    p.fillRect(rect(), palette().window());
    // Under the row indicator: the indicator's face.
    p.fillRect(QRect(0, 0, x0, height()), palette().button());

    // Cells are clipped to the viewport's span, so nothing is drawn over the area left of the data
    // columns.
    p.setClipRect(rowsArea);
    for (int r = 0; r < m_grid->footerRowCount(); ++r) {
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (logical >= m_grid->columnCount() || header->isSectionHidden(logical))
                continue;
            const QRect cell = cellRect(r, logical);
            // Cells wholly outside the visible span are skipped.
            if (cell.right() < rowsArea.left() || cell.left() > rowsArea.right())
                continue;
            const TGridColumn *column = m_grid->column(logical);
            const TColumnFooter *footer = column->footerFor(r);
            p.fillRect(cell, footer->color());
            const QRect textRect = cell.adjusted(2, 2, -3, -2);
            p.setFont(footer->font());
            p.setPen(palette().windowText().color());
            QString text = m_grid->footerValueText(r, column);
            // A text wider than its cell ends in an ellipsis, as the data cells do,
            // whatever the footer's own setting: cut off at its start by the right
            // alignment, a total would read as another number.
            text = p.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
            const Qt::Alignment horizontal = footer->alignment() & Qt::AlignHorizontal_Mask;
            // The top alignment and single-line flag are forced; only the footer's horizontal
            // alignment is kept.
            p.drawText(textRect, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), text);
            p.setPen(lineColor);
            // Each cell draws its own right and bottom lines; the top line is drawn once across
            // the whole widget after clipping is turned off.
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
        }
    }
    p.setClipping(false);
    p.setPen(lineColor);
    p.drawLine(0, 0, width(), 0);
}
