#include "grid/export/GridExporter.h"

#include "data/Query.h"
#include "grid/ColumnFooter.h"
#include "grid/FixedPoint.h"
#include "grid/FooterTotalText.h"
#include "grid/GridColumn.h"
#include "grid/NumberFormat.h"
#include "grid/RecordGrid.h"
#include "platform/ErrorReport.h"
#include "platform/OutputTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Runs a walk over the grid's data set and keeps the grid where the user left it: the
// display updates are suspended for the walk, and the current record and scroll
// position come back afterwards, also when the walk fails.
template <class Walk> void walkKeepingPlace(TRecordGrid *grid, Walk walk)
{
    const TRecordGrid::Position position = grid->savePosition();
    Query *q = grid->dataSet();
    if (q)
        q->disableControls();
    const auto resume = [&] {
        if (q)
            q->enableControls();
        // Resuming rebuilds the rows, which puts the scroll bars back at the start.
        grid->restorePosition(position);
    };
    auto failed = qScopeGuard([&] {
        // Only reached while an error of the walk is already on its way to the
        // caller; that error is the one to report.
        try {
            grid->restorePosition(position);
        } catch (...) {
        }
        try {
            resume();
        } catch (...) {
        }
    });
    walk();
    // The normal end of the walk: a failure to go back is an error of the export.
    failed.dismiss();
    try {
        grid->restorePosition(position);
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

} // namespace

TGridExporter::TGridExporter()
    : m_cellParams(std::make_unique<TCellParams>())
{
}

TGridExporter::~TGridExporter() = default;

void TGridExporter::BeginOutput() { }

void TGridExporter::EndOutput() { }

void TGridExporter::PutTitleRow(const TColumnList &) { }

void TGridExporter::PutDataCell(TGridColumn *, const TCellParams &) { }

void TGridExporter::PutFooterCell(
    int, int, TGridColumn *, const QFont &, const QColor &, Qt::Alignment, const QString &)
{
}

bool TGridExporter::WritesValueOf(int) const
{
    return false;
}

int TGridExporter::exportedField(int columnIndex) const
{
    return columnIndex >= 0 && size_t(columnIndex) < m_fields.size() ? m_fields[size_t(columnIndex)]
                                                                     : -1;
}

bool TGridExporter::storesNumber(int columnIndex) const
{
    const int field = exportedField(columnIndex);
    const Query *q = m_grid ? m_grid->dataSet() : nullptr;
    return field >= 0 && q && q->fieldKind(field) != FieldKind::Text;
}

TGridExporter::CellValue TGridExporter::dataCellValue(TGridColumn *column) const
{
    // The walk found each column's field once; a cell handed over from elsewhere
    // looks its own up.
    const int index = m_cellColumn >= 0 ? exportedField(m_cellColumn) : column->fieldIndex();
    Query *q = m_grid ? m_grid->dataSet() : nullptr;
    CellValue value;
    if (index < 0 || !q)
        return value;
    const Field field = q->field(index);
    if (field.isNull())
        return value;
    switch (q->fieldKind(index)) {
    case FieldKind::Integer:
        value.kind = CellValue::Integer;
        value.integer = field.asInteger();
        break;
    case FieldKind::Float:
        // The stored value: a display format such as "0.00" stays out of the file.
        value.kind = CellValue::Number;
        value.number = field.asFloat();
        break;
    case FieldKind::Text:
        value.kind = CellValue::Text;
        break;
    }
    return value;
}

void TGridExporter::PutDataRow(const TColumnList &columns)
{
    TCellParams &params = *m_cellParams;
    // The walk's own columns come with their fields found once; others are looked up.
    const bool walked = &columns == &m_columns;
    for (int c = 0; c < columns.size(); ++c) {
        TGridColumn *column = columns.at(c);
        params.row = -1;
        params.col = -1;
        params.state = 0;
        m_cellColumn = walked ? c : -1;
        if (walked)
            column->fillCellParams(params, m_fields[size_t(c)], m_withText[size_t(c)]);
        else
            column->fillCellParams(params);
        PutDataCell(column, params);
    }
    m_cellColumn = -1;
}

void TGridExporter::PutFooterRow(const TColumnList &columns, int footerRow)
{
    const Query *q = m_grid->dataSet();
    for (int c = 0; c < columns.size(); ++c) {
        TGridColumn *column = columns.at(c);
        const TColumnFooter *footer = column->footerFor(footerRow);
        QString text;
        if (footer->valueType() == fvtSum || footer->valueType() == fvtCount) {
            const int field = q ? q->fieldIndex(footer->effectiveFieldName()) : -1;
            const FieldKind kind = field >= 0 ? q->fieldKind(field) : FieldKind::Float;
            text = FooterTotalText(footer, kind, footerValue(c, footerRow));
        } else {
            text = m_grid->footerValueText(footerRow, column);
        }
        PutFooterCell(
            c, footerRow, column, footer->font(), footer->color(), footer->alignment(), text);
    }
}

qint64 TGridExporter::footerValue(int columnIndex, int footerRow) const
{
    const size_t i = size_t(columnIndex) + size_t(footerRow) * size_t(m_columns.size());
    return i < m_footerValues.size() ? m_footerValues[i] : 0;
}

void TGridExporter::writeBytes(const QByteArray &bytes)
{
    if (!m_stream)
        throw FileError(QStringLiteral("Stream write error"));
    m_buffer.append(bytes);
    flushIfFull();
}

void TGridExporter::flushOutput()
{
    if (m_buffer.isEmpty())
        return;
    if (!m_stream || m_stream->write(m_buffer) != m_buffer.size()) {
        m_buffer.clear();
        throw FileError(QStringLiteral("Stream write error"));
    }
    m_buffer.clear();
}

void TGridExporter::WriteGridToStream(QIODevice *stream, bool exportAll)
{
    m_stream = stream;
    // The grid has no multi-record selection to export on its own.
    const TGridSelectionType kind = exportAll ? gstAll : gstNon;
    if (kind == gstNon || !m_grid)
        return;

    walkKeepingPlace(m_grid, [&] {
        Query *q = m_grid->dataSet();
        m_buffer.clear();
        m_buffer.reserve(FlushSize + 4096);
        m_columns = m_grid->visibleColumns();
        m_footerValues.assign(size_t(m_grid->footerRowCount()) * size_t(m_columns.size()), 0);
        // What stays the same for every record is worked out once for the walk.
        m_fields.clear();
        m_withText.clear();
        for (int c = 0; c < m_columns.size(); ++c) {
            m_fields.push_back(m_columns.at(c)->fieldIndex());
            m_withText.push_back(!WritesValueOf(c));
        }
        m_footers = FooterAccumulator(q, m_columns, m_grid->footerRowCount());
        BeginOutput();
        if (m_grid->showTitles())
            PutTitleRow(m_columns);
        if (q && q->isActive()) {
            for (q->first(); !q->eof(); q->next()) {
                PutDataRow(m_columns);
                m_footers.add(q, m_footerValues);
            }
        }
        for (int r = 0; r < m_grid->footerRowCount(); ++r)
            PutFooterRow(m_columns, r);
    });
    EndOutput();
    flushOutput();
}

void TGridExporter::CheckCapacity(bool) const { }

void TGridExporter::WriteGridToFile(const QString &fileName, bool exportAll)
{
    // A refusal must come before the older file is touched.
    CheckCapacity(exportAll);
    const QFileInfo target(fileName);
    const auto cannotCreate = [&](const QString &reason) {
        return FileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(target.absoluteFilePath(), reason));
    };
    const QString refusal = OutputTarget::refusalForExport(fileName);
    if (!refusal.isEmpty())
        throw cannotCreate(refusal);
    if (OutputTarget::isDevice(fileName)) {
        // A device cannot be swapped for a new file: write into it, never waiting on it.
        QFile file;
        const QString failure = OutputTarget::openDevice(file, fileName);
        if (!failure.isEmpty())
            throw cannotCreate(failure);
        WriteGridToStream(&file, exportAll);
        // Buffered bytes reach the device here; a full one shows only now.
        if (!file.flush())
            throw FileError(QStringLiteral("Stream write error"));
        return;
    }
    // A name longer than the folder allows would fail only at the final rename, after
    // the whole export, and read as a write error: say so before writing anything.
    const long nameMax
        = ::pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    if (QFile::encodeName(target.fileName()).size() > (nameMax > 0 ? nameMax : 255))
        throw cannotCreate(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
    // The bytes go to a temporary file beside the target, which replaces the older
    // file only once the export has completed; a failure leaves that file as it was
    // and the temporary one is removed.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotCreate(file.errorString());
    WriteGridToStream(&file, exportAll);
    // Buffered bytes reach the disk in flush(); a full disk shows only there, and
    // commit() alone would not notice.
    if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
        throw FileError(QStringLiteral("Stream write error"));
}

void ExportGridToFile(const TGridExporterClass &exporterClass, TRecordGrid *grid,
    const QString &fileName, bool exportAll)
{
    std::unique_ptr<TGridExporter> exporter = exporterClass();
    exporter->setGrid(grid);
    exporter->WriteGridToFile(fileName, exportAll);
}
