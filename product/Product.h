#pragma once

#include "data/Tables.h"

#include <QString>
#include <QStringList>

// What this program knows of its own file and pages: the password and name of the
// database file, and the page index that ties a catalogue page to its table, its query
// statement, its label and its grid's columns.
namespace Product {

inline constexpr const char16_t *Password = u"qmzrvl";
inline constexpr const char16_t *FileName = u"ortiwen.gdb";

struct Page
{
    int index;
    QString caption; // tab caption
    QString table; // catalogue table
    QString label; // used in export file names and print titles
    QStringList searchFields; // drop-down list items, in order
    QStringList gridFields; // grid columns, in order
};

// The three catalogue pages, by page index 0, 1, 2.
const Page &page(int index);
constexpr int PageCount = 3;

// Statement of the catalogue query of a page, without a search condition.
QString catalogueStatement(int pageIndex);

// Column width in pixels of a catalogue grid field.
int catalogueColumnWidth(const QString &field);

// The connection text for a start-up directory (no separator added or removed).
QString connectionText(const QString &startupDir);

} // namespace Product
