#pragma once

#include <QList>
#include <QMetaObject>
#include <QTableView>

// A record grid's table view. Rows added below the last row it shows change its scroll
// range and nothing it shows, yet the table view answers every change of the row count
// by laying itself out and repainting all its rows. Ours lays itself out and leaves
// the rows as they are painted, as long as only such rows were added since its last
// layout; any other change lays out and repaints as before.
class TGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TGridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Since { Nothing, RowsBelow, Other };
    void rowsToCome(int first);
    void otherChange() { m_since = Since::Other; }

    Since m_since = Since::Other; // what changed since the last layout
    QList<QMetaObject::Connection> m_watching;
};
