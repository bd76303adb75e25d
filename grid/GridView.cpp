/*
 * Skips the full item layout when the only changes since the last layout were top-level rows about
 * to be inserted below the last row shown. setModel connects to the model's signals: row
 * insertions go to rowsToCome, and every other structural or header change marks Other, as do
 * change and resize events. doItemsLayout reads and resets that state, and for RowsBelow only
 * updates the geometries, such as headers and scroll ranges.
 */
#include "grid/GridView.h"

#include <QEvent>

TGridView::TGridView(QWidget *parent)
    : QTableView(parent)
{
}

void TGridView::setModel(QAbstractItemModel *model)
{
    // Connections to the previous model are dropped first, so its signals no longer reach this
    // view.
    for (const auto &c : std::as_const(m_watching))
        disconnect(c);
    m_watching.clear();
    // A new model starts as Other, so its first layout is a full one.
    m_since = Since::Other;
    QTableView::setModel(model);
    if (!model)
        return;
    m_watching << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &parent, int first) {
            // Insertions of child rows, with a valid parent, count as other changes.
            if (parent.isValid())
                otherChange();
            else
                rowsToCome(first);
        });
    const auto other = [this] { otherChange(); };
    m_watching << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, other)
               << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, other)
               << connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, other)
               << connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, other)
               << connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, other)
               << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, other)
               << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, other)
               << connect(model, &QAbstractItemModel::headerDataChanged, this, other);
}

void TGridView::rowsToCome(int first)
{
    // Once something else has changed, later insertions cannot bring back the cheap layout before
    // the next layout.
    if (m_since == Since::Other)
        return;
    // The row at the bottom edge, even when only partly shown; none when the rows
    // end above it, and then the new rows may well be shown.
    const int lastShown = rowAt(viewport()->height() - 1);
    // With rows 0 to 19 showing, inserting at 20 gives RowsBelow and inserting at 19 gives Other;
    // several insertions below all keep RowsBelow.
    m_since = lastShown >= 0 && first > lastShown ? Since::RowsBelow : Since::Other;
}

void TGridView::doItemsLayout()
{
    const Since since = m_since;
    // The state is reset before laying out, so changes during the layout count toward the next
    // one.
    m_since = Since::Nothing;
    if (since == Since::RowsBelow) {
        updateGeometries();
        return;
    }
    QTableView::doItemsLayout();
}

void TGridView::changeEvent(QEvent *event)
{
    otherChange();
    QTableView::changeEvent(event);
}

void TGridView::resizeEvent(QResizeEvent *event)
{
    otherChange();
    QTableView::resizeEvent(event);
}
