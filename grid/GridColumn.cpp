/*
 * Implements a grid column's settings and display text, reporting each change to the owning grid
 * through changed, with layout true for field, width and visibility changes and false for changes
 * of appearance. The setters for field name, width, visibility and mask return early on an
 * unchanged value; the other setters always report. The optional title, alignment, font and colour
 * fall back to the field name, the field's kind, the grid's font and the grid's cell colour.
 * Display text is read from the grid's data set by row, through the number mask when one is set,
 * and fillCellParams gathers what a cell painter or writer needs.
 */
#include "grid/GridColumn.h"

#include "data/Query.h"
#include "grid/NumberFormat.h"
#include "grid/RecordGrid.h"

TGridColumn::TGridColumn(TRecordGrid *grid, const QString &fieldName)
    : m_grid(grid)
    , m_fieldName(fieldName)
    , m_footer(std::make_unique<TColumnFooter>(this))
{
}

TGridColumn::~TGridColumn() = default;

int TGridColumn::index() const
{
    // With no grid, or when the grid does not list this column, the result is -1; otherwise a
    // linear search by identity.
    if (!m_grid)
        return -1;
    for (int i = 0; i < m_grid->columnCount(); ++i)
        if (m_grid->column(i) == this)
            return i;
    return -1;
}

void TGridColumn::changed(bool layout)
{
    if (m_grid)
        m_grid->columnChanged(this, layout);
}

void TGridColumn::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    // The column is reported first, so the footer reports below already see the new field name.
    changed(true);
    // Footers without a field of their own follow the column's field.
    if (m_grid) {
        // The default footer and every added footer are reported with layout true, whatever their
        // own settings.
        m_grid->footerChanged(m_footer.get(), true);
        for (const auto &f : m_footers)
            m_grid->footerChanged(f.get(), true);
    }
}

int TGridColumn::fieldIndex() const
{
    const Query *q = m_grid ? m_grid->dataSet() : nullptr;
    // An empty field name counts as unbound, whatever the data set holds.
    if (!q || m_fieldName.isEmpty())
        return -1;
    return q->fieldIndex(m_fieldName);
}

bool TGridColumn::hasNumericField() const
{
    const int f = fieldIndex();
    if (f < 0)
        return false;
    // Only Integer and Float count as numeric; this decides the default right alignment.
    const FieldKind kind = m_grid->dataSet()->fieldKind(f);
    return kind == FieldKind::Integer || kind == FieldKind::Float;
}

QString TGridColumn::title() const
{
    return m_title ? *m_title : m_fieldName;
}

void TGridColumn::setTitle(const QString &caption)
{
    m_title = caption;
    changed(false);
}

void TGridColumn::setWidth(int pixels)
{
    // Negative widths are clamped to 0 before the comparison, so setWidth(-5) on a zero-width
    // column reports nothing.
    pixels = qMax(0, pixels);
    if (pixels == m_width)
        return;
    m_width = pixels;
    changed(true);
}

void TGridColumn::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    changed(true);
}

void TGridColumn::setDisplayFormat(const QString &mask)
{
    if (mask == m_displayFormat)
        return;
    m_displayFormat = mask;
    changed(false);
}

Qt::Alignment TGridColumn::alignment() const
{
    if (m_alignment)
        return *m_alignment;
    // The default is not stored: if the bound field's kind changes or the field disappears, the
    // alignment follows on the next call.
    return hasNumericField() ? Qt::AlignRight : Qt::AlignLeft;
}

void TGridColumn::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    changed(false);
}

void TGridColumn::resetAlignment()
{
    m_alignment.reset();
    changed(false);
}

QFont TGridColumn::font() const
{
    if (m_font)
        return *m_font;
    return m_grid ? m_grid->font() : QFont();
}

void TGridColumn::setFont(const QFont &f)
{
    m_font = f;
    changed(false);
}

void TGridColumn::resetFont()
{
    m_font.reset();
    changed(false);
}

QColor TGridColumn::color() const
{
    if (m_color)
        return *m_color;
    // White is used only when the column has no grid.
    return m_grid ? m_grid->cellColor() : QColor(Qt::white);
}

void TGridColumn::setColor(const QColor &c)
{
    m_color = c;
    changed(false);
}

void TGridColumn::resetColor()
{
    m_color.reset();
    changed(false);
}

TColumnFooter *TGridColumn::addFooter()
{
    m_footers.push_back(std::make_unique<TColumnFooter>(this));
    TColumnFooter *f = m_footers.back().get();
    // The returned footer is owned by the column and lives until clearFooters or the column's
    // destruction.
    changed(false);
    return f;
}

void TGridColumn::clearFooters()
{
    if (m_footers.empty())
        return;
    if (m_grid)
        for (const auto &f : m_footers)
            m_grid->dropSumItem(f.get());
    m_footers.clear();
    changed(false);
}

TColumnFooter *TGridColumn::footerFor(int footerRow) const
{
    // Row 2 of a column with two added footers falls back to the default footer, as does any
    // negative row.
    if (footerRow >= 0 && footerRow < int(m_footers.size()))
        return m_footers.at(size_t(footerRow)).get();
    return m_footer.get();
}

QString TGridColumn::formatValue(const QVariant &value, int fieldIndex, int row) const
{
    const Query *q = m_grid->dataSet();
    // Without a mask the data set's own text is used and value is ignored, which is why
    // displayTextAt passes an empty QVariant then.
    if (m_displayFormat.isEmpty())
        return q->displayTextAt(row, fieldIndex);
    // A null value shows as an empty cell rather than a formatted zero.
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A value that does not convert to a number keeps the data set's display text despite the
    // mask.
    if (!ok)
        return q->displayTextAt(row, fieldIndex);
    return formatNumberMask(m_displayFormat, number);
}

QString TGridColumn::displayTextAt(int row) const
{
    return displayTextAt(row, fieldIndex());
}

QString TGridColumn::displayTextAt(int row, int f) const
{
    const Query *q = m_grid ? m_grid->dataSet() : nullptr;
    // Returns empty for every case formatValue cannot handle: no field, no data set, an inactive
    // set, or a row outside 0 to recordCount - 1.
    if (f < 0 || !q || !q->isActive() || row < 0 || row >= q->recordCount())
        return QString();
    const QVariant value = m_displayFormat.isEmpty() ? QVariant() : q->valueAt(row, f);
    return formatValue(value, f, row);
}

QString TGridColumn::displayText() const
{
    const Query *q = m_grid ? m_grid->dataSet() : nullptr;
    if (!q || !q->isActive())
        return QString();
    // recNo is passed on unchecked; displayTextAt returns an empty text when it lies outside the
    // rows.
    return displayTextAt(q->recNo());
}

void TGridColumn::fillCellParams(TCellParams &params) const
{
    params.font = font();
    params.background = color();
    params.alignment = alignment();
    params.imageIndex = imageIndex();
    params.text = displayText();
    params.checkboxState = checkboxState();
}

void TGridColumn::fillCellParams(TCellParams &params, int fieldIndex, bool withText) const
{
    params.font = font();
    params.background = color();
    params.alignment = alignment();
    params.imageIndex = imageIndex();
    const Query *q = m_grid ? m_grid->dataSet() : nullptr;
    // Unlike the first overload, this uses the caller's field index instead of looking it up
    // again, and reads the text only when withText is set.
    params.text
        = withText && q && q->isActive() ? displayTextAt(q->recNo(), fieldIndex) : QString();
    params.checkboxState = checkboxState();
}
