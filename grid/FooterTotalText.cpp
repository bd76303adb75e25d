/*
 * Adds up and formats footer totals for a walk over a Query done outside the sum list, such as
 * export or printing. FooterAccumulator decides once which footer cells are sums or counts and
 * which field each reads; add() is then called per record and adds into a flat vector indexed c +
 * r x columns, which the caller must size to at least footerRows x columns. FooterTotalText turns
 * each finished fixed-point total into text.
 */
#include "grid/FooterTotalText.h"

#include "data/DatabaseError.h"
#include "grid/ColumnFooter.h"
#include "grid/FixedPoint.h"
#include "grid/GridColumn.h"
#include "grid/NumberFormat.h"

#include <cmath>

QString FooterTotalText(const TColumnFooter *footer, FieldKind kind, qint64 total)
{
    if (footer->valueType() == fvtCount) {
        // Counts are whole records, so the total is reduced to an integer before formatting.
        const qint64 count = FixedPoint::toInteger(total);
        return footer->displayFormat().isEmpty()
            ? QString::number(count)
            : formatNumberMask(footer->displayFormat(), double(count));
    }
    if (!footer->displayFormat().isEmpty())
        return formatNumberMask(footer->displayFormat(), FixedPoint::toDouble(total));
    // Integer fields show no fractional part; other fields use the general fixed-point form.
    return kind == FieldKind::Integer ? FixedPoint::formatInteger(total)
                                      : FixedPoint::formatGeneral(total);
}

void AccumulateFooterTotals(
    Query *data, const QList<TGridColumn *> &columns, int footerRows, std::vector<qint64> &totals)
{
    // A temporary accumulator repeats the field lookups for each call, that is, for each record.
    FooterAccumulator(data, columns, footerRows).add(data, totals);
}

FooterAccumulator::FooterAccumulator(
    const Query *data, const QList<TGridColumn *> &columns, int footerRows)
{
    const int count = int(columns.size());
    for (int r = 0; r < footerRows; ++r) {
        for (int c = 0; c < count; ++c) {
            const TColumnFooter *footer = columns.at(c)->footerFor(r);
            const TFooterValueType type = footer->valueType();
            if (type != fvtSum && type != fvtCount)
                continue;
            // A null data set or an unknown field adds no entry, so that total is left untouched.
            const int field = data ? data->fieldIndex(footer->effectiveFieldName()) : -1;
            if (field < 0)
                continue;
            // Example: with 3 columns, footer row 1, column 2 goes to index 5.
            m_entries.push_back({ size_t(c) + size_t(r) * size_t(count), field, type == fvtCount });
        }
    }
}

void FooterAccumulator::add(Query *data, std::vector<qint64> &totals) const
{
    for (const Entry &e : m_entries) {
        qint64 &entry = totals[e.total];
        if (e.count) {
            // A count adds one per record, whatever the field holds.
            entry += FixedPoint::Scale; // null values count too
            continue;
        }
        // Like the grid's own totals, a sum leaves out what is no finite number: a
        // text in a number column, an infinity, a NaN.
        const Field f = data->field(e.field);
        if (f.isNull())
            continue;
        double value = 0;
        try {
            value = f.asFloat();
        } catch (const DatabaseError &) {
            // A value that cannot be read as a number is skipped like a null.
            continue;
        }
        if (std::isfinite(value))
            entry = FixedPoint::add(entry, value);
    }
}
