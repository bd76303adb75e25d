#pragma once

#include <QRect>

#include <optional>
#include <vector>

// Where every part of a printed grid goes: which rows and which columns each sheet
// carries, where the plain text lines before and after the grid fall, and each
// sheet's page number. It is worked out from measured sizes alone (device pixels),
// before anything is drawn, so the number of pages is known from the start and
// every sheet is drawn once.
struct GridPrintLayout
{
    // The printable frame inside the margins, without the page header and footer
    // blocks, and the heights every sheet of the grid repeats.
    struct Frame
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int pen = 1; // width of the grid lines
        int titleBlockHeight = 0; // the block above the title row; 0 without one
        int titleRowHeight = 0;
    };

    // What a layout is made from.
    struct Input
    {
        Frame frame;
        std::vector<int> columnWidths; // before narrowing to the frame
        std::vector<int> rowHeights; // the records, then the footer rows
        std::vector<int> textBeforeHeights; // one per line of the text before the grid
        std::vector<int> textAfterHeights; // and after it
    };

    // Columns first..last, as many as fit across one sheet.
    struct ColumnGroup
    {
        int first = 0;
        int last = -1;
        bool operator==(const ColumnGroup &) const = default;
    };

    // One line of plain text, full frame width.
    struct TextLine
    {
        int line = 0; // its index in the text before or after the grid
        int top = 0;
        int height = 0;
        bool operator==(const TextLine &) const = default;
    };

    // Rows firstRow..endRow - 1 in the columns of one group, below a title row
    // (and the title block) that start at `top`.
    struct Block
    {
        int firstRow = 0;
        int endRow = 0;
        int group = 0;
        int top = 0;
        bool operator==(const Block &) const = default;
    };

    struct Sheet
    {
        int page = 1;
        // The grid block opened this sheet: a stop asked for before it leaves the
        // sheet out. Other sheets are begun by the text, or because the next row only
        // fits on a fresh sheet, and a stop is only seen once they are there.
        bool gridBeginsSheet = false;
        std::vector<TextLine> textBefore; // above the block
        std::optional<Block> grid;
        std::vector<TextLine> textAfter; // below the block
    };

    Frame frame;
    QRect headerRect; // where the page header block goes on every sheet; 0 high without one
    QRect footerRect;
    std::vector<int> widths; // one per column, narrowed to the frame
    std::vector<ColumnGroup> groups;
    std::vector<int> rowHeights;
    std::vector<Sheet> sheets;

    int pageCount() const { return int(sheets.size()); }

    // Lays the rows out on sheets: a sheet ends when its next row would cross the
    // bottom of the frame, a row is never split (one taller than a whole sheet gets a
    // sheet of its own), and the columns that do not fit across one sheet go on
    // further sheets, each repeating the title row: the sheets come in the order
    // rows 1 x groups 1, 2, ..., rows 2 x groups 1, 2, ....
    static GridPrintLayout build(const Input &input);

    // Narrows each width to the frame (right - left) and groups the columns that fit
    // across one sheet, the grid's left line included.
    static std::vector<ColumnGroup> columnGroups(std::vector<int> &widths, const Frame &frame);
};
