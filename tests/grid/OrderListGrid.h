#pragma once

// The order list in small, as the grid printer and the exporter meet it: a code column
// with the fixed footer text "合计", a name, copies and an amount shown as "0.00" with
// footer sums, one footer row and the grid's own totals on, over a table filled by the
// given statements.

#include "GridTestDb.h"

#include "grid/ColumnFooter.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"

#include <array>

// A caption and a screen width per column; an empty caption leaves the field's name.
struct OrderListColumn
{
    QString caption;
    int width = 64;
};

struct OrderListGrid
{
    using Column = OrderListColumn;
    using Columns = std::array<Column, 4>;

    GridTestDb db;
    std::unique_ptr<Query> q;
    TRecordGrid grid;

    explicit OrderListGrid(const QStringList &rows,
        const Columns &columns
        = { Column {}, Column { QStringLiteral("名称") }, Column {}, Column {} })
        : db(QStringList { "create table t (code TEXT, name TEXT, copies INTEGER, amount REAL)" }
            + rows)
    {
        q = db.query("select * from t");
        grid.setDataSet(q.get());
        const char *fields[] = { "code", "name", "copies", "amount" };
        for (size_t i = 0; i < columns.size(); ++i)
            grid.addColumn(QLatin1String(fields[i]), columns[i].caption, columns[i].width);
        TGridColumn *code = grid.column(0);
        TGridColumn *copies = grid.column(2);
        TGridColumn *amount = grid.column(3);
        amount->setDisplayFormat("0.00");
        grid.setFooterRowCount(1);
        code->footer()->setValueType(fvtStaticText);
        code->footer()->setValue("合计");
        copies->footer()->setValueType(fvtSum);
        amount->footer()->setValueType(fvtSum);
        grid.sumList()->setActive(true);
    }
};
