#include "grid/print/GridPrintLayout.h"

#include <QtGlobal>

std::vector<GridPrintLayout::ColumnGroup> GridPrintLayout::columnGroups(
    std::vector<int> &widths, const Frame &frame)
{
    // A column wider than the frame is narrowed to it.
    std::vector<ColumnGroup> groups;
    int first = 0;
    int x = frame.left + frame.pen;
    for (size_t i = 0; i < widths.size(); ++i) {
        const int cw = qMin(widths[i], frame.right - frame.left);
        widths[i] = cw;
        x += cw;
        if (x > frame.right && i > 0) {
            groups.push_back({ first, int(i) - 1 });
            first = int(i);
            x = frame.left + frame.pen + cw;
        }
    }
    groups.push_back({ first, int(widths.size()) - 1 });
    return groups;
}

namespace {

// The walk over the sheets while they are laid out.
class Builder
{
public:
    explicit Builder(GridPrintLayout &out)
        : m_out(out)
        , m_frame(out.frame)
    {
        m_out.sheets.push_back({});
    }

    void text(const std::vector<int> &heights, bool afterGrid)
    {
        // Line by line from the top of the frame + used, on further sheets as needed.
        for (size_t i = 0; i < heights.size(); ++i) {
            const int h = heights[i];
            if (m_used > 0 && m_frame.top + m_used + h > m_frame.bottom) {
                newSheet(false);
                m_used = 0;
            }
            GridPrintLayout::Sheet &sheet = m_out.sheets.back();
            (afterGrid ? sheet.textAfter : sheet.textBefore)
                .push_back({ int(i), m_frame.top + m_used, h });
            m_used += h;
        }
    }

    void grid(bool afterText)
    {
        const int repeated = m_frame.titleBlockHeight + m_frame.titleRowHeight;
        if (afterText && m_used >= m_frame.bottom - (m_frame.top + repeated)) {
            // The text before the grid left no room for its first row.
            newSheet(false);
            m_used = 0;
        }
        // The grid starts on the sheet the text ended on.
        bool onThisSheet = true;
        const int rows = int(m_out.rowHeights.size());
        int row = 0;
        while (true) {
            const int end = slabEnd(row);
            if (end < 0) {
                newSheet(false); // the next row fits only on a fresh sheet
                onThisSheet = true;
                m_used = 0;
                continue;
            }
            for (int g = 0; g < int(m_out.groups.size()); ++g) {
                if (!onThisSheet)
                    newSheet(true);
                onThisSheet = false;
                m_out.sheets.back().grid
                    = GridPrintLayout::Block { row, end, g, m_frame.top + m_used };
            }
            int used = 0;
            for (int r = row; r < end; ++r)
                used += m_out.rowHeights[size_t(r)];
            m_used += repeated + used + m_frame.pen;
            row = end;
            if (row == rows)
                break;
            m_used = 0;
        }
    }

private:
    // The end of the rows from `row` on that fit on the sheet below `used`; -1 when
    // not even the first of them fits there but would on a fresh sheet.
    int slabEnd(int row) const
    {
        const int rows = int(m_out.rowHeights.size());
        int y = m_frame.top + m_frame.titleBlockHeight + m_frame.titleRowHeight + m_used;
        int end = row;
        while (end < rows) {
            const int h = m_out.rowHeights[size_t(end)];
            if (y + h > m_frame.bottom) {
                if (end > row)
                    break;
                if (m_used > 0)
                    return -1;
                // Taller than a whole sheet: it gets a sheet of its own, cut at the bottom.
            }
            y += h;
            ++end;
        }
        return end;
    }

    void newSheet(bool gridBeginsSheet)
    {
        GridPrintLayout::Sheet sheet;
        sheet.page = int(m_out.sheets.size()) + 1;
        sheet.gridBeginsSheet = gridBeginsSheet;
        m_out.sheets.push_back(std::move(sheet));
    }

    GridPrintLayout &m_out;
    const GridPrintLayout::Frame &m_frame;
    int m_used = 0; // height taken on the current sheet
};

} // namespace

GridPrintLayout GridPrintLayout::build(const Input &input)
{
    GridPrintLayout out;
    out.frame = input.frame;
    out.widths = input.columnWidths;
    out.groups = columnGroups(out.widths, out.frame);
    out.rowHeights = input.rowHeights;
    Builder builder(out);
    builder.text(input.textBeforeHeights, false);
    builder.grid(!input.textBeforeHeights.empty());
    builder.text(input.textAfterHeights, true);
    return out;
}
