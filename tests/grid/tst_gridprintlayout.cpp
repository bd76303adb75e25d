/*
 * Data-driven Qt tests for GridPrintLayout. sheets() builds a layout from an Input whose frame has
 * a fixed width, line and title row, then renders each sheet as one compact string and compares
 * the list. That string shows the text lines placed before and after the grid, the block of rows,
 * its column group and its top. columnGroups() checks on its own how column widths are narrowed in
 * place and split into consecutive groups that fit a frame 1000 wide.
 */
#include "grid/print/GridPrintLayout.h"

#include <QTest>

namespace {

// Copies a QList into a std::vector, the form the layout's input fields take and the narrowed
// widths are compared in; an empty list gives an empty vector.
std::vector<int> vec(const QList<int> &list)
{
    return std::vector<int>(list.begin(), list.end());
}

// Renders each text line as the tag, its line index, '@' and its top, then '+' and its height,
// joined by spaces. The fifth line before the grid, at 600 and 150 high, reads "b4@600+150".
QString describe(const std::vector<GridPrintLayout::TextLine> &lines, const char *what)
{
    QStringList out;
    for (const GridPrintLayout::TextLine &l : lines)
        out << QStringLiteral("%1%2@%3+%4")
                   .arg(QLatin1String(what))
                   .arg(l.line)
                   .arg(l.top)
                   .arg(l.height);
    return out.join(QLatin1Char(' '));
}

// One sheet as "page: text before | rows first-last cols first-last @top | text
// after", with a '*' after the page when the grid block began the sheet.
QString describe(const GridPrintLayout &layout, const GridPrintLayout::Sheet &sheet)
{
    QStringList parts;
    if (!sheet.textBefore.empty())
        parts << describe(sheet.textBefore, "b");
    if (sheet.grid) {
        const GridPrintLayout::Block &b = *sheet.grid;
        // The block names its column group by index into layout.groups.
        const GridPrintLayout::ColumnGroup &g = layout.groups.at(size_t(b.group));
        // endRow is one past the last row, so it is printed minus one; an empty grid with endRow 0
        // shows as "rows 0--1".
        parts << QStringLiteral("rows %1-%2 cols %3-%4 @%5")
                     .arg(b.firstRow)
                     .arg(b.endRow - 1)
                     .arg(g.first)
                     .arg(g.last)
                     .arg(b.top);
    }
    if (!sheet.textAfter.empty())
        parts << describe(sheet.textAfter, "a");
    return QStringLiteral("%1%2: %3")
        .arg(sheet.page)
        .arg(sheet.gridBeginsSheet ? QStringLiteral("*") : QString())
        .arg(parts.join(QStringLiteral(" | ")));
}

} // namespace

class TestGridPrintLayout : public QObject
{
    Q_OBJECT
private slots:
    void sheets_data();
    void sheets();
    void columnGroups_data();
    void columnGroups();
};

// A frame 1000 pixels wide from 0, a title row of 100 and lines 2 wide; the frame's
// height is the row's "paper".
void TestGridPrintLayout::sheets_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("titleBlock");
    QTest::addColumn<QStringList>("expected");

    // Two columns of 300 plus the line fit the 1000 wide frame, so in these cases every sheet
    // shows the single group 0-1.
    const QList<int> two { 300, 300 };
    const QList<int> none;
    QTest::newRow("one sheet") << 1000 << two << QList<int>(3, 100) << none << none << 0
                               << QStringList { "1: rows 0-2 cols 0-1 @0" };
    QTest::newRow("no rows, title only")
        << 1000 << two << none << none << none << 0 << QStringList { "1: rows 0--1 cols 0-1 @0" };
    // Nine rows of 100 under the 100 title row add up to the paper of 1000, so they still share
    // sheet 1; in the next case the tenth row goes to sheet 2.
    QTest::newRow("rows fill the sheet exactly")
        << 1000 << two << QList<int>(9, 100) << none << none << 0
        << QStringList { "1: rows 0-8 cols 0-1 @0" };
    QTest::newRow("one row more starts a sheet")
        << 1000 << two << QList<int>(10, 100) << none << none << 0
        << QStringList { "1: rows 0-8 cols 0-1 @0", "2*: rows 9-9 cols 0-1 @0" };
    // On paper 500 the title row leaves room for four rows of 100 a sheet, so ten rows take three
    // sheets, each continuation marked '*'.
    QTest::newRow("shorter paper, more sheets")
        << 500 << two << QList<int>(10, 100) << none << none << 0
        << QStringList { "1: rows 0-3 cols 0-1 @0", "2*: rows 4-7 cols 0-1 @0",
               "3*: rows 8-9 cols 0-1 @0" };
    // Paper 150 cannot hold the title row with a row of 100, yet each sheet still gets one row
    // rather than none.
    QTest::newRow("paper lower than the title row and one row")
        << 150 << two << QList<int>(2, 100) << none << none << 0
        << QStringList { "1: rows 0-0 cols 0-1 @0", "2*: rows 1-1 cols 0-1 @0" };
    // A 200 title block plus the 100 title row leaves 700 on each sheet, room for rows 0-6; rows
    // 7-8 follow on sheet 2.
    QTest::newRow("title block repeats")
        << 1000 << two << QList<int>(9, 100) << none << none << 200
        << QStringList { "1: rows 0-6 cols 0-1 @0", "2*: rows 7-8 cols 0-1 @0" };
    // Groups 0-1 and 2 (400 + 400 + 400 and the line exceed 1000): every slab of rows
    // goes through all groups before the next one.
    QTest::newRow("columns on further sheets")
        << 1000 << QList<int> { 400, 400, 400 } << QList<int>(12, 100) << none << none << 0
        << QStringList { "1: rows 0-8 cols 0-1 @0", "2*: rows 0-8 cols 2-2 @0",
               "3*: rows 9-11 cols 0-1 @0", "4*: rows 9-11 cols 2-2 @0" };
    // The 2000 row fits no sheet, so it is placed alone on sheet 2 and the row after it starts
    // sheet 3.
    QTest::newRow("row taller than a sheet gets its own")
        << 1000 << two << QList<int> { 100, 2000, 100 } << none << none << 0
        << QStringList { "1: rows 0-0 cols 0-1 @0", "2*: rows 1-1 cols 0-1 @0",
               "3*: rows 2-2 cols 0-1 @0" };
    // Five text lines of 150 end at 750. The title row and one row reach 950, and a second row
    // would reach 1050, so rows 1-2 continue on sheet 2.
    QTest::newRow("text before, grid below it")
        << 1000 << two << QList<int>(3, 100) << QList<int>(5, 150) << none << 0
        << QStringList { "1: b0@0+150 b1@150+150 b2@300+150 b3@450+150 b4@600+150 | rows 0-0 "
                         "cols 0-1 @750",
               "2*: rows 1-2 cols 0-1 @0" };
    // Six lines of 150 fill 900, so the seventh moves to sheet 2 at 0 and the grid follows it at
    // 150.
    QTest::newRow("text before runs onto a second sheet")
        << 1000 << two << QList<int>(2, 100) << QList<int>(7, 150) << none << 0
        << QStringList { "1: b0@0+150 b1@150+150 b2@300+150 b3@450+150 b4@600+150 b5@750+150",
               "2: b6@0+150 | rows 0-1 cols 0-1 @150" };
    // The 100 left after six lines holds only the title row, so the whole grid starts sheet 2; a
    // grid moved whole gets no '*'.
    QTest::newRow("text before leaves no room for a row")
        << 1000 << two << QList<int>(2, 100) << QList<int>(6, 150) << none << 0
        << QStringList { "1: b0@0+150 b1@150+150 b2@300+150 b3@450+150 b4@600+150 b5@750+150",
               "2: rows 0-1 cols 0-1 @0" };
    // 850 of text leaves 150, less than the title row and a row of 100 together, so the grid goes
    // whole to sheet 2.
    QTest::newRow("first row only fits on a fresh sheet")
        << 1000 << two << QList<int>(2, 100) << QList<int> { 850 } << none << 0
        << QStringList { "1: b0@0+850", "2: rows 0-1 cols 0-1 @0" };
    // After three rows the grid took 100 + 300 + the line 2.
    QTest::newRow("text after, onto a new sheet")
        << 1000 << two << QList<int>(3, 100) << none << QList<int>(4, 200) << 0
        << QStringList { "1: rows 0-2 cols 0-1 @0 | a0@402+200 a1@602+200",
               "2: a2@0+200 a3@200+200" };
}

void TestGridPrintLayout::sheets()
{
    QFETCH(int, paper);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(int, titleBlock);
    QFETCH(QStringList, expected);

    GridPrintLayout::Input in;
    in.frame.left = 0;
    in.frame.top = 0;
    in.frame.right = 1000;
    in.frame.bottom = paper;
    in.frame.pen = 2;
    in.frame.titleRowHeight = 100;
    in.frame.titleBlockHeight = titleBlock;
    in.columnWidths = vec(widths);
    in.rowHeights = vec(rows);
    in.textBeforeHeights = vec(before);
    in.textAfterHeights = vec(after);
    const GridPrintLayout layout = GridPrintLayout::build(in);

    QStringList sheets;
    for (const GridPrintLayout::Sheet &sheet : layout.sheets)
        sheets << describe(layout, sheet);
    QCOMPARE(sheets, expected);
    // Beyond the rendered sheets, pages must number 1 to pageCount() in order, and the layout must
    // hand back the row heights equal to the input.
    QCOMPARE(layout.pageCount(), expected.size());
    for (int i = 0; i < layout.pageCount(); ++i)
        QCOMPARE(layout.sheets[size_t(i)].page, i + 1);
    QCOMPARE(layout.rowHeights, in.rowHeights);
}

void TestGridPrintLayout::columnGroups_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("pen");
    QTest::addColumn<QList<int>>("narrowed");
    QTest::addColumn<QList<int>>("lastColumns"); // of each group
    // The frame runs from 100 to 1100.
    QTest::newRow("all fit") << QList<int> { 100, 200 } << 1 << QList<int> { 100, 200 }
                             << QList<int> { 1 };
    // 499 + 500 + a line of 1 is exactly the frame's 1000 and stays one group; with a line of 2 it
    // reaches 1001 and splits.
    QTest::newRow("exactly the frame with the line")
        << QList<int> { 499, 500 } << 1 << QList<int> { 499, 500 } << QList<int> { 1 };
    QTest::newRow("the line tips it over")
        << QList<int> { 499, 500 } << 2 << QList<int> { 499, 500 } << QList<int> { 0, 1 };
    // The 1500 column is narrowed in place to the frame width 1000 and takes a group of its own,
    // so its neighbours land in separate groups too.
    QTest::newRow("too wide narrowed, alone on its sheet") << QList<int> { 300, 1500,
        200 } << 2 << QList<int> { 300, 1000, 200 } << QList<int> { 0, 1, 2 };
    QTest::newRow("a first column too wide")
        << QList<int> { 1500 } << 1 << QList<int> { 1000 } << QList<int> { 0 };
    // Without columns there is still one group, with first 0 and last -1.
    QTest::newRow("no columns") << QList<int> {} << 1 << QList<int> {} << QList<int> { -1 };
}

void TestGridPrintLayout::columnGroups()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, pen);
    QFETCH(QList<int>, narrowed);
    QFETCH(QList<int>, lastColumns);
    GridPrintLayout::Frame frame;
    frame.left = 100;
    frame.right = 1100;
    frame.pen = pen;
    std::vector<int> w = vec(widths);
    // columnGroups takes the widths by reference and narrows them in place, which the next check
    // compares against "narrowed".
    const std::vector<GridPrintLayout::ColumnGroup> groups
        = GridPrintLayout::columnGroups(w, frame);
    QCOMPARE(w, vec(narrowed));
    QCOMPARE(int(groups.size()), lastColumns.size());
    // Groups must be contiguous: the first starts at column 0 and each later one starts one past
    // the previous group's last column.
    int first = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        QCOMPARE(groups[i].first, first);
        QCOMPARE(groups[i].last, lastColumns.at(qsizetype(i)));
        first = groups[i].last + 1;
    }
}

// Runs without a GUI application object, as these checks create no widgets.
QTEST_GUILESS_MAIN(TestGridPrintLayout)
#include "tst_gridprintlayout.moc"
