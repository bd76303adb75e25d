#include "grid/export/XlsxGridExporter.h"

#include "data/Query.h"
#include "grid/ColumnFooter.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <xlsxwriter.h>

namespace {

FileError tooLarge(const QString &what, qint64 limit)
{
    return FileError(QStringLiteral("Too many %1 for an .xlsx workbook: a sheet holds at most "
                                    "%2 %1, titles and footers included.")
                         .arg(what)
                         .arg(limit));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw FileError(QStringLiteral("Cannot write the workbook: %1")
                            .arg(QString::fromUtf8(lxw_strerror(error))));
}

// A cell holds at most 32767 characters; a longer text is cut without splitting a
// surrogate pair.
QByteArray cellText(const QString &text)
{
    if (text.size() <= TXlsxGridExporter::MaxTextLength)
        return text.toUtf8();
    qsizetype n = TXlsxGridExporter::MaxTextLength;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n).toUtf8();
}

} // namespace

// The workbook is built by the library in a file of its own (it writes only to named
// files); once complete, its bytes go to the export's stream like any other format's,
// so that the file handling of the walk (temporary file beside the target, devices,
// refusals) is the same for both formats.
struct TXlsxGridExporter::Private
{
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    qint64 row = 0;
    int column = 0;

    ~Private() { discard(); }

    void discard()
    {
        if (book)
            lxw_workbook_free(book);
        book = nullptr;
        sheet = nullptr;
    }
};

TXlsxGridExporter::TXlsxGridExporter()
    : d(std::make_unique<Private>())
{
}

TXlsxGridExporter::~TXlsxGridExporter() = default;

bool TXlsxGridExporter::WritesValueOf(int columnIndex) const
{
    // Numbers are stored as values; only text cells write their display text.
    return storesNumber(columnIndex);
}

void TXlsxGridExporter::CheckCapacity(bool exportAll) const
{
    const TRecordGrid *g = grid();
    if (!g)
        return;
    if (g->visibleColumns().size() > MaxColumns)
        throw tooLarge(QStringLiteral("columns"), MaxColumns);
    const Query *q = g->dataSet();
    if (exportAll && q && q->isActive()) {
        const qint64 rows
            = qint64(g->showTitles() ? 1 : 0) + q->recordCount() + g->footerRowCount();
        if (rows > MaxRows)
            throw tooLarge(QStringLiteral("rows"), MaxRows);
    }
}

void TXlsxGridExporter::WriteGridToStream(QIODevice *stream, bool exportAll)
{
    d->discard();
    d->row = 0;
    d->column = 0;
    CheckCapacity(exportAll);
    TGridExporter::WriteGridToStream(stream, exportAll);
}

void TXlsxGridExporter::BeginOutput()
{
    d->discard();
    d->folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath("tessival-xlsx-XXXXXX"));
    if (!d->folder->isValid())
        throw FileError(
            QStringLiteral("Cannot write the workbook: %1").arg(d->folder->errorString()));
    d->path = d->folder->filePath(QStringLiteral("book.xlsx"));
    const QByteArray path = QFile::encodeName(d->path);
    QByteArray tmp = QFile::encodeName(d->folder->path());
    lxw_workbook_options options {};
    // Rows are written in order, so each one can leave memory once it is done: a sheet
    // of a million rows then costs little more than one of ten.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    d->book = workbook_new_opt(path.constData(), &options);
    if (!d->book)
        throw FileError(QStringLiteral("Cannot write the workbook: out of memory"));
    d->sheet = workbook_add_worksheet(d->book, nullptr);
    if (!d->sheet)
        throw FileError(QStringLiteral("Cannot write the workbook: no worksheet"));
    const TColumnList &columns = exportedColumns();
    for (int c = 0; c < columns.size(); ++c)
        check(worksheet_set_column_pixels(d->sheet, lxw_col_t(c), lxw_col_t(c),
            uint32_t(qMax(0, columns.at(c)->width())), nullptr));
}

void TXlsxGridExporter::EndOutput()
{
    lxw_workbook *book = std::exchange(d->book, nullptr);
    d->sheet = nullptr;
    // Closing writes the file and frees the workbook, also when it fails.
    check(workbook_close(book));
    QFile file(d->path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot write the workbook: %1").arg(file.errorString()));
    while (!file.atEnd()) {
        const QByteArray block = file.read(64 * 1024);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            throw FileError(
                QStringLiteral("Cannot write the workbook: %1").arg(file.errorString()));
        writeBytes(block);
    }
    file.close();
    d->folder.reset();
}

namespace {

// The cell a writer function puts at (row, column), and the move to the next cell:
// row by row, left to right, as the walk hands them over.
template <class Write> void putCell(qint64 &row, int &column, int columns, Write write)
{
    if (row >= TXlsxGridExporter::MaxRows)
        throw tooLarge(QStringLiteral("rows"), TXlsxGridExporter::MaxRows);
    check(write(lxw_row_t(row), lxw_col_t(column)));
    if (column >= columns - 1) {
        ++row;
        column = 0;
    } else {
        ++column;
    }
}

} // namespace

void TXlsxGridExporter::PutTitleRow(const TColumnList &columns)
{
    for (const TGridColumn *column : columns) {
        const QByteArray text = cellText(column->title());
        putCell(d->row, d->column, int(exportedColumns().size()), [&](lxw_row_t r, lxw_col_t c) {
            return text.isEmpty()
                ? LXW_NO_ERROR
                : worksheet_write_string(d->sheet, r, c, text.constData(), nullptr);
        });
    }
}

void TXlsxGridExporter::PutDataCell(TGridColumn *column, const TCellParams &params)
{
    const CellValue value = dataCellValue(column);
    putCell(d->row, d->column, int(exportedColumns().size()), [&](lxw_row_t r, lxw_col_t c) {
        switch (value.kind) {
        case CellValue::Blank:
            break;
        case CellValue::Integer:
            return worksheet_write_number(d->sheet, r, c, double(value.integer), nullptr);
        case CellValue::Number:
            // A sheet has no infinity or not-a-number; such a value keeps its text.
            if (!std::isfinite(value.number))
                return worksheet_write_string(
                    d->sheet, r, c, QByteArray::number(value.number).constData(), nullptr);
            return worksheet_write_number(d->sheet, r, c, value.number, nullptr);
        case CellValue::Text: {
            const QByteArray text = cellText(params.text);
            if (!text.isEmpty())
                return worksheet_write_string(d->sheet, r, c, text.constData(), nullptr);
            break;
        }
        }
        return LXW_NO_ERROR;
    });
}

void TXlsxGridExporter::PutFooterCell(int columnIndex, int footerRow, TGridColumn *column,
    const QFont &, const QColor &, Qt::Alignment, const QString &text)
{
    const TFooterValueType type = column->footerFor(footerRow)->valueType();
    const bool number = type == fvtSum || type == fvtCount;
    const double value = double(footerValue(columnIndex, footerRow)) / 10000.0;
    const QByteArray label = cellText(text);
    putCell(d->row, d->column, int(exportedColumns().size()), [&](lxw_row_t r, lxw_col_t c) {
        if (number)
            return worksheet_write_number(d->sheet, r, c, value, nullptr);
        return label.isEmpty() ? LXW_NO_ERROR
                               : worksheet_write_string(d->sheet, r, c, label.constData(), nullptr);
    });
}
