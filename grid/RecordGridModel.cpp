/*
 * Turns a data set's records into a read-only Qt table model for the record grid. Rows follow the
 * data set's signals and columns follow the grid's column list. setDataSet wires the data set's
 * row signals to handlers that change the stored row count one step at a time, and fall back to a
 * full reset when a position does not fit that count. While the data set's controls are disabled
 * these handlers do nothing, and syncCountOrReset catches up once the controls are enabled again.
 * Cell values are fetched through the grid's columns only when the view asks for them, and every
 * reset announces the current record so the grid can select it again.
 */
#include "grid/RecordGridModel.h"

#include "data/Query.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"

// Empty by default; data() calls it only when it is set.
std::function<void(const TRecordGridModel *)> RecordGridTestHook::cellRead;

TRecordGridModel::TRecordGridModel(TRecordGrid *grid)
    : QAbstractTableModel(grid)
    , m_grid(grid)
{
}

void TRecordGridModel::setDataSet(Query *dataSet)
{
    // The old data set's connections go first, so it can no longer change the row count.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_connections << connect(dataSet, &Query::rowsReset, this,
            [this] {
                // Skipped while suspended; the controlsEnabled handler below compares the counts
                // afterwards.
                if (!suspended())
                    resetAll();
            }) << connect(dataSet, &Query::rowInserted, this, &TRecordGridModel::rowInserted)
                      << connect(
                             dataSet, &Query::rowsAppended, this, &TRecordGridModel::rowsAppended)
                      << connect(dataSet, &Query::rowRemoved, this, &TRecordGridModel::rowRemoved)
                      << connect(dataSet, &Query::rowChanged, this, &TRecordGridModel::rowChanged)
                      << connect(dataSet, &Query::currentChanged, this,
                             [this](int position) {
                                 if (!suspended())
                                     emit currentRecordChanged(position);
                             })
                      // The data set hands over what changed while suspended; this
                      // only catches a count that still differs.
                      << connect(dataSet, &Query::controlsEnabled, this,
                             &TRecordGridModel::syncCountOrReset)
                      << connect(dataSet, &QObject::destroyed, this, [this] {
                             // The rows went with the data set.
                             m_connections.clear();
                             // With no data set left, resetAll sets the count to 0 and announces
                             // -1 as the current record.
                             m_dataSet = nullptr;
                             resetAll();
                         });
    }
    // Runs even for a null data set, so the view drops the rows of the previous one.
    resetAll();
}

bool TRecordGridModel::suspended() const
{
    return m_dataSet && m_dataSet->controlsDisabled();
}

void TRecordGridModel::resetAll()
{
    beginResetModel();
    m_rowCount = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    endResetModel();
    // Emitted after endResetModel so the grid selects the row in the rebuilt view; -1 clears the
    // selection.
    emit currentRecordChanged(m_dataSet && m_dataSet->isActive() ? m_dataSet->recNo() : -1);
}

void TRecordGridModel::refreshColumns()
{
    const int cols = columnCount();
    if (cols == 0)
        return;
    // The early return above prevents index(-1) here; with 3 columns and 10 rows, the cells (0,0)
    // to (9,2) are repainted.
    emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, cols - 1));
}

void TRecordGridModel::syncCountOrReset()
{
    // Changes handed over on resume lead to the final count only after the last one.
    if (m_dataSet && m_dataSet->catchingUp())
        return;
    // A notification we could not follow row by row: read everything again.
    const int live = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    // For example, 10 rows known while the data set now reports 12: everything is read again.
    if (live != m_rowCount)
        resetAll();
}

void TRecordGridModel::rowInserted(int position)
{
    if (suspended())
        return;
    // Inserting at position == count adds a row at the end: with 5 rows, position 5 becomes row 5
    // and the count becomes 6.
    if (position < 0 || position > m_rowCount) {
        resetAll();
        return;
    }
    beginInsertRows(QModelIndex(), position, position);
    ++m_rowCount;
    endInsertRows();
    // If the data set holds more than this one new row, the mismatch triggers a full reset.
    syncCountOrReset();
}

void TRecordGridModel::rowsAppended(int first, int last)
{
    if (suspended())
        return;
    // Appends must start right after the last known row: with 5 rows, first must be 5, and last 7
    // gives a count of 8.
    if (first != m_rowCount || last < first) {
        resetAll();
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_rowCount = last + 1;
    endInsertRows();
    syncCountOrReset();
}

void TRecordGridModel::rowRemoved(int position)
{
    if (suspended())
        return;
    if (position < 0 || position >= m_rowCount) {
        resetAll();
        return;
    }
    beginRemoveRows(QModelIndex(), position, position);
    --m_rowCount;
    endRemoveRows();
    syncCountOrReset();
}

void TRecordGridModel::rowChanged(int position)
{
    // Unlike inserts and removals, an out-of-range change is ignored rather than forcing a reset.
    if (suspended() || position < 0 || position >= m_rowCount || columnCount() == 0)
        return;
    emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

int TRecordGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TRecordGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant TRecordGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_grid->columnCount())
        return QVariant();
    const TGridColumn *col = m_grid->column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (RecordGridTestHook::cellRead)
            RecordGridTestHook::cellRead(this);
        // displayTextAt checks the row against the data set as it is now.
        return col->displayTextAt(index.row());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col->alignment() | Qt::AlignVCenter);
    case Qt::FontRole:
        return col->font();
    case Qt::BackgroundRole:
        // Rows 1, 3, 5 and so on take the grid's odd-row colour, which overrides the column's
        // colour.
        return index.row() % 2 == 1 ? m_grid->oddRowColor() : col->color();
    default:
        return QVariant();
    }
}

QVariant TRecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_grid->columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->column(section)->title();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return QVariant();
    }
}

Qt::ItemFlags TRecordGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never editable
}
