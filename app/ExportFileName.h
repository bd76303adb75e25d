#pragma once

#include <QString>

// The names the output commands give a customer and propose for their files.
namespace ExportFileName {

// The customer as the output commands name it: name, "(地址：", address, ";电话：",
// telephone, ")", each as stored, untrimmed.
QString customerText(const QString &name, const QString &address, const QString &phone);

// The file name proposed for the order list of a catalogue page: the customer text,
// the page's label in full-width brackets, a dot and the suffix ("xls", "pdf").
QString propose(const QString &customerText, int pageIndex, const QString &suffix);

// Whether the export to a chosen name writes an .xlsx workbook rather than the .xls:
// the name's own suffix decides (".xlsx" or ".xls", in any case); a name with neither
// follows the file type left chosen in the save dialog.
bool writesWorkbook(const QString &fileName, bool workbookTypeChosen);

} // namespace ExportFileName
