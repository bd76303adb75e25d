#pragma once

#include <QList>
#include <QString>
#include <memory>

// Reads the first sheet of an .xlsx workbook row by row. The sheet is parsed as it is
// unpacked, a piece at a time, so that only the current row is held; the shared
// strings and the cell styles are read once before the first row. Throws
// DbTool::ToolError for a file that is no workbook, or a damaged one.
class XlsxReader
{
public:
    struct Cell
    {
        enum class Kind {
            Number, // number holds the value
            Date, // a number shown as a date or a time: text holds it as text too
            Text,
            Boolean, // number is 0 or 1
            Error, // text holds the error, as "#DIV/0!"
            NoValue, // a formula whose result the file does not hold
        };
        int column = 0; // 0 for column A
        Kind kind = Kind::Text;
        double number = 0;
        QString text;
    };
    struct Row
    {
        int number = 0; // the spreadsheet's row number, 1 for the first
        QList<Cell> cells; // the cells the file holds, left to right
    };

    explicit XlsxReader(const QString &file);
    ~XlsxReader();
    XlsxReader(const XlsxReader &) = delete;
    XlsxReader &operator=(const XlsxReader &) = delete;

    // The next row that the sheet holds; false after the last.
    bool next(Row &row);

    // The name of the sheet being read.
    QString sheetName() const;

    // The letters of a column, "A" for 0.
    static QString columnName(int column);

    // Uncompressed parts larger than these are refused rather than read: a small file
    // that unpacks to gigabytes is not a catalogue. Tests lower them.
    static qint64 sheetLimit;
    static qint64 partLimit;

private:
    class Private;
    std::unique_ptr<Private> d;
};
