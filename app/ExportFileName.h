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

} // namespace ExportFileName
