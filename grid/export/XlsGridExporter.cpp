/*
 * Writes the grid as a stream of BIFF records: the base walk calls BeginOutput for the BOF record,
 * then the cell overrides once per cell in row order, then EndOutput for the EOF record. Every
 * cell record starts with a header from putCellHeader, which holds the running row and column and
 * advances them, so cells must arrive exactly in walk order. Number fields become RK or NUMBER
 * records, text fields LABEL records in code page 936, null values BLANK records, and sum or count
 * footers become numbers. The row limit is checked before the walk and again for each cell.
 */
#include "grid/export/XlsGridExporter.h"

#include "data/Query.h"
#include "grid/ColumnFooter.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "platform/CodePage.h"
#include "platform/ErrorReport.h"

#include <QtEndian>
#include <cstring>

namespace {

enum : quint16 {
    RecBof = 0x0809,
    RecLabel = 0x0204,
    RecNumber = 0x0203,
    RecRk = 0x027E,
    RecBlank = 0x0201,
    RecEof = 0x000A,
};

// Readers show an empty cell in the general style with this format index.
constexpr quint16 BlankFormat = 23;

// Fields go out little-endian whatever the host byte order, so the same bytes come from every
// machine.
void put16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void put32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// The double's bit pattern is copied as a whole and then stored as eight little-endian bytes.
void putDouble(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    const quint64 le = qToLittleEndian(bits);
    out.append(reinterpret_cast<const char *>(&le), 8);
}

// The longest prefix of code-page-936 bytes that fits `limit` without splitting a
// two-byte character (a lead byte is 0x81..0xFE; its trail byte may look like ASCII,
// so the text is scanned from the front).
qsizetype cp936Prefix(const QByteArray &bytes, qsizetype limit)
{
    // Example: the bytes 'A', 0xB0, 0xA1 with a limit of 2 give i=1, because the two-byte
    // character at 1 would end at 3 > 2.
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes.at(i));
        const qsizetype len = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
        if (i + len > limit)
            break;
        i += len;
    }
    // A lead byte that is last in the text still counts two bytes, so i can pass the size by one;
    // the clamp keeps the prefix inside the text.
    return qMin(i, bytes.size());
}

FileError tooManyRows()
{
    return FileError(QStringLiteral("Too many rows for a spreadsheet file: a sheet holds at "
                                    "most %1 rows, titles and footers included. An .xlsx workbook "
                                    "holds more.")
                         .arg(TXlsGridExporter::MaxRow + 1));
}

} // namespace

// Example: titles shown, 65535 records and one footer row give 65537 rows, more than the 65536
// that rows 0..MaxRow allow, so the export is refused.
void TXlsGridExporter::CheckCapacity(bool exportAll) const
{
    const TRecordGrid *g = grid();
    const Query *q = g ? g->dataSet() : nullptr;
    if (exportAll && q && q->isActive()) {
        const qint64 rows
            = qint64(g->showTitles() ? 1 : 0) + q->recordCount() + g->footerRowCount();
        if (rows > MaxRow + 1)
            throw tooManyRows();
    }
}

bool TXlsGridExporter::WritesValueOf(int columnIndex) const
{
    // Numbers are stored as values; only text cells write their display text.
    return storesNumber(columnIndex);
}

void TXlsGridExporter::WriteGridToStream(QIODevice *stream, bool exportAll)
{
    // Row and column numbering starts over for each export.
    m_currentColumn = 0;
    m_currentRow = 0;
    if (!m_encoder)
        m_encoder.emplace();
    // Refuse a sheet that cannot fit before anything is written; the cell check
    // below still guards every record.
    CheckCapacity(exportAll);
    TGridExporter::WriteGridToStream(stream, exportAll);
}

void TXlsGridExporter::BeginOutput()
{
    QByteArray r;
    put16(r, RecBof);
    // The length word counts only the bytes after it: here four 16-bit fields, 8 bytes.
    put16(r, 8);
    put16(r, 0x0000); // version
    put16(r, 0x0010); // worksheet
    put16(r, 0);
    put16(r, 0);
    writeBytes(r);
}

void TXlsGridExporter::EndOutput()
{
    QByteArray r;
    put16(r, RecEof);
    put16(r, 0);
    writeBytes(r);
}

void TXlsGridExporter::putCellHeader(
    QByteArray &record, quint16 type, quint16 length, quint16 format)
{
    // The check comes before any byte of the record, so the row stored by the quint16 cast below
    // never wraps to 0.
    if (m_currentRow > MaxRow) {
        throw tooManyRows();
    }
    const int columns = int(exportedColumns().size());
    put16(record, type);
    put16(record, length);
    put16(record, quint16(m_currentRow));
    put16(record, quint16(m_currentColumn));
    put16(record, format);
    // With three columns the headers go (r,0), (r,1), (r,2) and then (r+1,0).
    if (m_currentColumn >= columns - 1) {
        ++m_currentRow;
        m_currentColumn = 0;
    } else {
        ++m_currentColumn;
    }
}

void TXlsGridExporter::writeLabel(const QString &text)
{
    if (!m_encoder)
        m_encoder.emplace();
    QByteArray bytes = m_encoder->encode(text);
    if (bytes.size() > MaxLabelBytes)
        bytes.truncate(cp936Prefix(bytes, MaxLabelBytes));
    QByteArray &r = outputBuffer();
    // 8 covers row, column, format and the text-length word; since the text is at most
    // MaxLabelBytes, the sum fits 16 bits.
    putCellHeader(r, RecLabel, quint16(8 + bytes.size()), 0);
    put16(r, quint16(bytes.size()));
    r.append(bytes);
    flushIfFull();
}

void TXlsGridExporter::writeNumber(double value)
{
    QByteArray &r = outputBuffer();
    putCellHeader(r, RecNumber, 14, 0);
    putDouble(r, value);
    flushIfFull();
}

void TXlsGridExporter::writeInteger(qint64 value)
{
    // An RK holds 30 bits; a larger integer keeps its value as a NUMBER.
    if (value < MinRk || value > MaxRk) {
        writeNumber(double(value));
        return;
    }
    QByteArray &r = outputBuffer();
    putCellHeader(r, RecRk, 10, 0);
    // The value is shifted left two bits and bit 1 is set: 5 becomes 22, and -1 becomes
    // 0xFFFFFFFE.
    put32(r, (quint32(qint32(value)) << 2) | 2u);
    flushIfFull();
}

void TXlsGridExporter::writeBlank()
{
    QByteArray &r = outputBuffer();
    putCellHeader(r, RecBlank, 6, BlankFormat);
    flushIfFull();
}

void TXlsGridExporter::PutTitleRow(const TColumnList &columns)
{
    for (const TGridColumn *column : columns)
        writeLabel(column->title());
}

void TXlsGridExporter::PutDataCell(TGridColumn *column, const TCellParams &params)
{
    // Text is used only for text fields; number cells came without display text because
    // WritesValueOf returned true for them.
    const CellValue value = dataCellValue(column);
    switch (value.kind) {
    case CellValue::Blank:
        writeBlank();
        break;
    case CellValue::Integer:
        writeInteger(value.integer);
        break;
    case CellValue::Number:
        writeNumber(value.number);
        break;
    case CellValue::Text:
        writeLabel(params.text);
        break;
    }
}

void TXlsGridExporter::PutFooterCell(int columnIndex, int footerRow, TGridColumn *column,
    const QFont &, const QColor &, Qt::Alignment, const QString &text)
{
    // Sum and count totals are fixed point, ×10000: 123450 is written as 12.345; other footers
    // keep the text the base class worked out.
    const TFooterValueType type = column->footerFor(footerRow)->valueType();
    if (type == fvtSum || type == fvtCount)
        writeNumber(double(footerValue(columnIndex, footerRow)) / 10000.0);
    else
        writeLabel(text);
}
