/*
 * Holds the program-wide printer list behind a replaceable pointer: instance() returns the
 * installed replacement if there is one, else a static system-backed service built on first use.
 */
#include "platform/PrinterService.h"

#include <QPrinterInfo>
#include <utility>

namespace {
PrinterService *g_override = nullptr;
}

PrinterService::~PrinterService() = default;

QPageSize PrinterService::defaultPaper(const QString &) const
{
    return QPageSize();
}

PrinterService *PrinterService::instance()
{
    static SystemPrinterService real;
    return g_override ? g_override : &real;
}

PrinterService *PrinterService::setInstance(PrinterService *service)
{
    return std::exchange(g_override, service);
}

QStringList SystemPrinterService::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

int SystemPrinterService::defaultIndex() const
{
    const QStringList names = printerNames();
    if (names.isEmpty())
        return -1;
    const int index = names.indexOf(QPrinterInfo::defaultPrinterName());
    // A default name that is not in the list, for example an empty one, falls back to the first
    // printer, index 0.
    return index < 0 ? 0 : index;
}

QPageSize SystemPrinterService::defaultPaper(const QString &name) const
{
    return QPrinterInfo::printerInfo(name).defaultPageSize();
}
