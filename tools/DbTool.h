#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

class Connection;
class QIODevice;

// The work of the catalogue tool, as functions that tests and benchmarks call too.
// Database failures throw DatabaseError; bad arguments and bad input files throw
// ToolError. Nothing is written when a command fails. The writing commands (create
// over an existing file, demo, generate, import) refuse a file that a running program
// holds, and hold it themselves while they write.
namespace DbTool {

class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
    QString text() const { return QString::fromUtf8(what()); }
};

// A connection text for a database file at this path, keyed with the program's password.
QString connectionTextFor(const QString &path);
// An open connection to an existing database file.
std::unique_ptr<Connection> open(const QString &path);

// Creates a new database file with the five empty tables; refuses an empty name and an
// existing file.
void createDatabase(const QString &path);

// Fills the three catalogue tables with a demonstration catalogue (200 post-office,
// 60 self-distributed and 60 imported publications; the first is 人民日报).
// Refuses a file whose catalogue already has rows. Returns the rows written.
int fillDemo(const QString &path);

// Fills each catalogue table (or only the one named) with this many generated rows,
// in one transaction; a table gets the same rows alone as with the others. Refuses a
// file whose catalogue (or that table) already has rows.
void generate(const QString &path, int rowsPerTable, const QString &table = QString());

enum class ImportMode { Append, Replace };

// Adds the rows of a CSV text (header row of field names, RFC 4180 quoting; an
// unquoted empty field is null) to a table, all or nothing; Replace first deletes the
// table's rows in the same transaction. encoding: "UTF-8", or "GBK" (also named
// "CP936"), or "GB18030"; a text that starts with a UTF-16 byte-order mark is read as
// UTF-16 whatever is named. The text is read a record at a time. Blanks around a text
// are dropped; lines of nothing but commas and blanks are skipped and counted in
// *blankLines. Refuses prices that are negative or not finite numbers and texts holding
// a NUL character. Returns the rows imported.
int importCsv(const QString &path, const QString &table, QIODevice &csv,
    const QString &encoding = QStringLiteral("UTF-8"), ImportMode mode = ImportMode::Append,
    int *blankLines = nullptr);
int importCsv(const QString &path, const QString &table, const QByteArray &csv,
    const QString &encoding = QStringLiteral("UTF-8"), ImportMode mode = ImportMode::Append,
    int *blankLines = nullptr);
int importCsvFile(const QString &path, const QString &table, const QString &csvFile,
    const QString &encoding = QStringLiteral("UTF-8"), ImportMode mode = ImportMode::Append,
    int *blankLines = nullptr);

// True for a file to import as an .xlsx workbook: its name ends in .xlsx, in any
// letter case, or it is a zip archive.
bool isXlsxFile(const QString &file);

// Adds the rows of the first sheet of an .xlsx workbook to a table, as importCsv does
// those of a CSV text: the first row that holds anything names the fields, every later
// row that holds anything is a row of the table (rows of nothing but blanks are
// skipped and counted in *blankRows), a missing cell is null. Numbers go to number
// fields as they are and to text fields as the sheet shows them; a cell shown as a
// date goes to a text field as 2024-03-15 (a time as 08:30, both as
// 2024-03-15 08:30); a formula gives its saved result. Refuses error cells and
// formulas without a saved result. The sheet is read as it is unpacked.
int importXlsxFile(const QString &path, const QString &table, const QString &xlsxFile,
    ImportMode mode = ImportMode::Append, int *blankRows = nullptr);

// The whole table as UTF-8 CSV, in the form importCsv reads.
QByteArray exportCsv(const QString &path, const QString &table);

// Runs one statement that returns no rows (tests use it to prepare a file).
void execute(const QString &path, const QString &sql);

} // namespace DbTool
