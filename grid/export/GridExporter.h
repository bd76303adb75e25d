#pragma once

#include "grid/CellParams.h"
#include "grid/FooterTotalText.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TGridColumn;
class TRecordGrid;

// Which records and columns an export takes. The record grid selects whole rows
// that follow the current record and offers no multi-record, rectangle or column
// selection, so only "everything" and "nothing" occur here.
enum TGridSelectionType {
    gstNon = 0,
    gstAll = 4,
};

using TColumnList = QList<TGridColumn *>;

// Footer accumulators: fixed-point totals (value x 10000), one per exported column
// and footer row; column c of footer row r sits at c + r x (number of columns).
using TFooterValues = std::vector<qint64>;

// Walks a record grid for an export: the visible columns, a title row, one row per
// record and the footer rows, handing every cell to the format's virtual slots. It
// keeps its own footer totals of the records it walks, so they never depend on
// what the grid shows on screen.
//
// An exporter serves one export: create it, set its grid, write, free it.
class TGridExporter
{
public:
    TGridExporter();
    virtual ~TGridExporter();
    TGridExporter(const TGridExporter &) = delete;
    TGridExporter &operator=(const TGridExporter &) = delete;

    TRecordGrid *grid() const { return m_grid; }
    void setGrid(TRecordGrid *grid) { m_grid = grid; }

    // The export walk into an open device. The grid's current record and scroll
    // position are restored and its display updates resumed whatever happens;
    // errors pass to the caller.
    virtual void WriteGridToStream(QIODevice *stream, bool exportAll);
    // Writes a new file or replaces an older one once the whole export has been
    // written; a failed export leaves an older file as it was and no partial file.
    // Throws FileError when the file cannot be created or written.
    virtual void WriteGridToFile(const QString &fileName, bool exportAll);

protected:
    // Throws FileError when the grid cannot fit the format; runs before any file is
    // touched.
    virtual void CheckCapacity(bool exportAll) const;
    virtual void BeginOutput();
    virtual void EndOutput();
    virtual void PutTitleRow(const TColumnList &columns);
    // Fills the cell parameters of each column for the current record and calls
    // PutDataCell.
    virtual void PutDataRow(const TColumnList &columns);
    virtual void PutDataCell(TGridColumn *column, const TCellParams &params);
    // Works out each column's footer text, font, colour and alignment and calls
    // PutFooterCell.
    virtual void PutFooterRow(const TColumnList &columns, int footerRow);
    virtual void PutFooterCell(int columnIndex, int footerRow, TGridColumn *column,
        const QFont &font, const QColor &background, Qt::Alignment alignment, const QString &text);

    // A format that stores a column's value itself, not its display text, says so
    // here; its data cells then come without text, which spares formatting it.
    virtual bool WritesValueOf(int columnIndex) const;

    QIODevice *stream() const { return m_stream; }
    const TColumnList &exportedColumns() const { return m_columns; }
    // The data-set field of an exported column, looked up once for the walk; -1 when
    // it has none.
    int exportedField(int columnIndex) const;
    // The exported column whose data cell is being written.
    int currentColumn() const { return m_cellColumn; }

    // What the data cell of a column holds for the current record, for a format that
    // stores numbers as values: nothing (no field, or a null value), a whole number,
    // a floating-point number, or the display text of the cell parameters.
    struct CellValue
    {
        enum Kind { Blank, Integer, Number, Text };
        Kind kind = Blank;
        qint64 integer = 0;
        double number = 0;
    };
    CellValue dataCellValue(TGridColumn *column) const;
    // True when an exported column is bound to a field whose values are numbers.
    bool storesNumber(int columnIndex) const;
    // The accumulated footer total of an exported column (fixed point).
    qint64 footerValue(int columnIndex, int footerRow) const;
    // Writes all bytes or throws FileError("Stream write error"). Bytes are gathered
    // and go to the stream in large blocks; the walk hands over the rest at its end.
    void writeBytes(const QByteArray &bytes);
    // The gathering buffer itself, for a format that builds its records in place;
    // call flushIfFull() after each record.
    QByteArray &outputBuffer() { return m_buffer; }
    void flushIfFull()
    {
        if (m_buffer.size() >= FlushSize)
            flushOutput();
    }
    void flushOutput();

private:
    static constexpr qsizetype FlushSize = 64 * 1024;

    std::unique_ptr<TCellParams> m_cellParams;
    TRecordGrid *m_grid = nullptr;
    TColumnList m_columns;
    std::vector<int> m_fields; // per exported column
    std::vector<bool> m_withText; // per exported column
    int m_cellColumn = -1;
    FooterAccumulator m_footers;
    QIODevice *m_stream = nullptr;
    TFooterValues m_footerValues;
    QByteArray m_buffer;
};

// Makes a fresh exporter of one format; stands in for a class reference.
using TGridExporterClass = std::function<std::unique_ptr<TGridExporter>()>;

template <class Exporter> TGridExporterClass exporterClass()
{
    return [] { return std::make_unique<Exporter>(); };
}

// Creates an exporter, sets its grid, writes the file and frees the exporter,
// whether or not the export succeeded. Errors pass to the caller.
void ExportGridToFile(const TGridExporterClass &exporterClass, TRecordGrid *grid,
    const QString &fileName, bool exportAll);
