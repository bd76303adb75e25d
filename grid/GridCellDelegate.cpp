/*
 * Paints plain single-line cell text from a per-column cache of QStaticText layouts, and hands
 * texts with control or line-separator characters, and views whose elide mode is not right
 * elision, to the base delegate. paint takes the font, alignment and colour group from the index
 * and the option, fills the selection or background, then asks laidOut for the layout cached under
 * the column, font and text width. laidOut owns m_columns: it grows the vector up to the column
 * index and empties a column's whole cache when its font or width changes or when the cache
 * reaches MaxTextsPerColumn entries.
 */
#include "grid/GridCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {
// A column keeps no more laid-out texts than a tall window shows many times over.
constexpr qsizetype MaxTextsPerColumn = 1024;

// False for any character below 0x20, which includes tab, newline and carriage return, and for a
// Unicode line or paragraph separator; an empty string counts as plain.
bool isPlainText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}
}

TGridCellDelegate::TGridCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

const QStaticText &TGridCellDelegate::laidOut(
    int column, const QString &text, const QFont &font, int width) const
{
    // Columns are indexed directly, so painting column 5 first creates empty entries 0 to 4, each
    // with width -1 so that its first use resets it.
    if (column >= int(m_columns.size()))
        m_columns.resize(std::size_t(column) + 1);
    ColumnTexts &c = m_columns[std::size_t(column)];
    // One width and one font per column: a change of either, such as resizing the column, drops
    // every text laid out for it. Reaching the cap also empties the whole column instead of
    // removing single entries.
    if (c.width != width || c.font != font || c.texts.size() >= MaxTextsPerColumn) {
        c.texts.clear();
        c.width = width;
        c.font = font;
    }
    auto it = c.texts.find(text);
    if (it == c.texts.end()) {
        // Laid out once; only a text wider than the cell is laid out again, elided.
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        // The key stays the full text, so the same cell text finds the same elided layout for as
        // long as the width holds.
        if (laid.size().width() > width) {
            laid.setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
            laid.prepare(QTransform(), font);
        }
        it = c.texts.insert(text, laid);
    }
    // The reference points into the column's hash, which the next call for that column may clear
    // or grow; paint uses it before laying out anything else.
    return *it;
}

void TGridCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant display = index.data(Qt::DisplayRole);
    const QString text = display.toString();
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Only right elision is reproduced here; any other elide mode, and any text that is not plain,
    // is painted the standard way.
    if (!isPlainText(text) || (view && view->textElideMode() != Qt::ElideRight)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font
        = fontValue.isValid() ? qvariant_cast<QFont>(fontValue).resolve(option.font) : option.font;
    const QVariant alignValue = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment
        = alignValue.isValid() ? Qt::Alignment(alignValue.toInt()) : option.displayAlignment;

    // Disabled is checked before inactive, so a disabled cell in an inactive window takes the
    // Disabled colours.
    QPalette::ColorGroup group = QPalette::Normal;
    if (!(option.state & QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (!(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;

    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QBrush>())
            painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
    }

    // The text keeps one pixel more than the style's focus frame margin from each side of the
    // cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (!text.isEmpty() && textRect.width() > 0) {
        const QStaticText &laid = laidOut(index.column(), text, font, textRect.width());
        // Across, the text sits where the style's text layout puts it, at a fraction of
        // a pixel; down, the style places whole lines.
        const QSizeF size = laid.size();
        const Qt::Alignment across = QStyle::visualAlignment(option.direction, alignment);
        qreal x = textRect.left();
        // x stays fractional when centring: 7 spare pixels give an offset of 3.5.
        if (across & Qt::AlignRight)
            x += textRect.width() - size.width();
        else if (across & Qt::AlignHCenter)
            x += (textRect.width() - size.width()) / 2;
        // alignedRect works in whole pixels, so the layout height is truncated before the top of
        // the line is taken from it.
        const QRect lines = QStyle::alignedRect(
            option.direction, alignment, QSize(textRect.width(), int(size.height())), textRect);
        painter->save();
        // The clip keeps the text inside the cell margins; save and restore undo the clip, font
        // and pen before the next cell is painted.
        painter->setClipRect(textRect, Qt::IntersectClip);
        painter->setFont(font);
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawStaticText(QPointF(x, lines.top()), laid);
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the QStyleOption part of the item option is copied: state, rect, palette and
        // direction.
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor
            = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}
