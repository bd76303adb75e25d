#pragma once

#include "grid/export/GridExporter.h"

#include <memory>

// Writes a grid as an Office Open XML workbook (.xlsx) of one worksheet with the same
// cells as the .xls writer: the title row, one row per record, the footer rows; numbers
// as numbers, the footer sums as the exporter's own fixed-point totals, texts in full
// Unicode, and each column as wide as it is in the grid.
//
// A sheet holds 1048576 rows and 16384 columns; a grid that needs more fails with a
// FileError before anything is written. A text longer than a cell holds (32767
// characters) is cut at a character boundary.
class TXlsxGridExporter : public TGridExporter
{
public:
    static constexpr qint64 MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767;

    TXlsxGridExporter();
    ~TXlsxGridExporter() override;

    void WriteGridToStream(QIODevice *stream, bool exportAll) override;

protected:
    bool WritesValueOf(int columnIndex) const override;
    void CheckCapacity(bool exportAll) const override;
    void BeginOutput() override;
    void EndOutput() override;
    void PutTitleRow(const TColumnList &columns) override;
    void PutDataCell(TGridColumn *column, const TCellParams &params) override;
    void PutFooterCell(int columnIndex, int footerRow, TGridColumn *column, const QFont &font,
        const QColor &background, Qt::Alignment alignment, const QString &text) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
