#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <vector>

// Paints a record grid's cells as the style's own item delegate does (background,
// selection, text elided at the right, focus frame), but keeps the laid-out texts of
// the cells it painted: a grid repaints its visible rows after every change of the
// list, and laying their texts out again each time was most of the cost. Texts with
// line breaks or tabs are left to the style.
class TGridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TGridCellDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    // The texts of one column, laid out for one font and one width.
    struct ColumnTexts
    {
        QFont font;
        int width = -1;
        QHash<QString, QStaticText> texts;
    };
    const QStaticText &laidOut(int column, const QString &text, const QFont &font, int width) const;

    mutable std::vector<ColumnTexts> m_columns;
};
