/*
 * Sets up the catalogue and order grids: the font, tinted odd rows, their columns and, for the
 * order grid, a totals footer. Both grids are tied to a data source through follow, so they keep
 * showing whichever query the source currently holds.
 */
#include "app/GridSetup.h"

#include "app/WindowStyle.h"
#include "data/DataSource.h"
#include "data/Tables.h"
#include "grid/ColumnFooter.h"
#include "grid/DBSumList.h"
#include "grid/GridColor.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "platform/SysColor.h"
#include "product/Product.h"

#include <QObject>

namespace GridSetup {

namespace {
void follow(TRecordGrid *grid, DataSource *source)
{
    // The grid is given the current query at once, because dataSetChanged only reports later
    // switches.
    grid->setDataSet(source->dataSet());
    QObject::connect(source, &DataSource::dataSetChanged, grid, &TRecordGrid::setDataSet);
}

// The order grid's totals row.
constexpr quint32 OrderFooterColor = 12121084; // RGB 252, 243, 184
}

void configureCatalogueGrid(TRecordGrid *grid, int pageIndex, DataSource *source)
{
    grid->setFont(WindowStyle::songFont());
    grid->setOddRowColor(SysColor::toQColor(DefaultOddRowColor));
    for (const QString &field : Product::page(pageIndex).gridFields)
        grid->addColumn(field, field, Product::catalogueColumnWidth(field));
    follow(grid, source);
}

void configureOrderGrid(TRecordGrid *grid, DataSource *source)
{
    using namespace Tables::F;
    grid->setFont(WindowStyle::songFont());
    grid->setOddRowColor(SysColor::toQColor(DefaultOddRowColor));
    struct Col
    {
        const char16_t *field;
        int width;
    };
    for (const Col &c : { Col { Code, 66 }, Col { Name, 250 }, Col { Copies, 50 },
             Col { Period, 130 }, Col { Amount, 60 } }) {
        const QString name = QString::fromUtf16(c.field);
        grid->addColumn(name, name, c.width);
    }
    // Column 4 is the amount, shown with two decimals. The footer below sums the copies (column 2)
    // and the amount (column 4) and labels column 0 as 合计.
    grid->column(4)->setDisplayFormat(QStringLiteral("0.00"));

    grid->setFooterRowCount(1);
    grid->setFooterColor(SysColor::toQColor(OrderFooterColor));
    grid->setFooterFont(WindowStyle::songFont());
    grid->column(0)->footer()->setValueType(fvtStaticText);
    grid->column(0)->footer()->setValue(QStringLiteral("合计"));
    grid->column(2)->footer()->setValueType(fvtSum);
    grid->column(4)->footer()->setValueType(fvtSum);
    follow(grid, source);
    // Totals are switched on once the grid follows its source; the main window does it again after
    // each page change.
    activateTotals(grid);
}

void activateTotals(TRecordGrid *grid)
{
    grid->sumList()->setActive(true);
}

} // namespace GridSetup
