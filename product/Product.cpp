/*
 * Builds the fixed descriptions of the three catalogue pages once, in a function-local static
 * table, and derives the query, the column widths and the connection text from them. Field names
 * come as UTF-16 constants from Tables::F and are turned into QStrings by a helper.
 */
#include "product/Product.h"

#include <QHash>

namespace Product {

namespace {
// Copies each null-terminated UTF-16 name into the list in the given order, which becomes the
// order of the drop-down items or the grid columns.
QStringList fields(std::initializer_list<const char16_t *> names)
{
    QStringList list;
    for (const char16_t *n : names)
        list << QString::fromUtf16(n);
    return list;
}
}

const Page &page(int index)
{
    using namespace Tables::F;
    // Entries are listed by index, so pages[i].index equals i. The foreign page's grid puts
    // SerialNo before Issn, unlike its search list.
    static const Page pages[PageCount] = {
        { 0, QStringLiteral("邮政发行报刊"), QString::fromUtf16(Tables::Post),
            QStringLiteral("（邮发报刊）"),
            fields({ Code, Name, Place, Category, Frequency, Kind, SerialNo }),
            fields({ Code, Name, Place, Category, PublishDate, UnitPrice, MonthPrice, YearPrice,
                Remarks, Frequency, Kind, SerialNo }) },
        { 1, QStringLiteral("自办发行报刊"), QString::fromUtf16(Tables::NoPost),
            QStringLiteral("（自办发行报刊）"),
            fields({ Code, Name, Place, Category, Frequency, Kind, Issn, SerialNo }),
            fields({ Code, Name, Place, Category, PublishDate, UnitPrice, MonthPrice, YearPrice,
                Remarks, Frequency, Kind, Issn, SerialNo }) },
        { 2, QStringLiteral("港、澳、台及外国进口报刊"), QString::fromUtf16(Tables::PostForeign),
            QStringLiteral("（涉外报刊）"),
            fields({ Code, Name, Place, Category, Frequency, Kind, Issn, SerialNo }),
            fields({ Code, Name, Place, Category, PublishDate, UnitPrice, MonthPrice, YearPrice,
                Remarks, Frequency, Kind, SerialNo, Issn }) },
    };
    Q_ASSERT(index >= 0 && index < PageCount);
    // Release builds skip the assert, so qBound clamps a bad index: -1 gives page 0 and 5 gives
    // page 2.
    return pages[qBound(0, index, PageCount - 1)];
}

QString catalogueStatement(int pageIndex)
{
    return QStringLiteral("select * from ") + page(pageIndex).table;
}

int catalogueColumnWidth(const QString &field)
{
    using namespace Tables::F;
    static const QHash<QString, int> widths = {
        { QString::fromUtf16(Code), 80 },
        { QString::fromUtf16(Name), 300 },
        { QString::fromUtf16(Place), 80 },
        { QString::fromUtf16(Category), 200 },
        { QString::fromUtf16(PublishDate), 100 },
        { QString::fromUtf16(UnitPrice), 60 },
        { QString::fromUtf16(MonthPrice), 60 },
        { QString::fromUtf16(YearPrice), 60 },
        { QString::fromUtf16(Remarks), 300 },
        { QString::fromUtf16(Frequency), 80 },
        { QString::fromUtf16(Kind), 80 },
        { QString::fromUtf16(Issn), 100 },
        { QString::fromUtf16(SerialNo), 100 },
    };
    // A field missing from the table, such as an unknown name, gets 80 pixels.
    return widths.value(field, 80);
}

QString connectionText(const QString &startupDir)
{
    // Joins the start-up directory as given, a backslash, the database file name and the Password
    // constant into one provider string.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + startupDir
        + QStringLiteral("\\ortiwen.gdb;Persist Security Info=True;Jet OLEDB:Database Password=")
        + QString::fromUtf16(Password);
}

} // namespace Product
