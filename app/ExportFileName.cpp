#include "app/ExportFileName.h"

#include "product/Product.h"

namespace ExportFileName {

QString customerText(const QString &name, const QString &address, const QString &phone)
{
    return name + QStringLiteral("(地址：") + address + QStringLiteral(";电话：") + phone
        + QStringLiteral(")");
}

QString propose(const QString &customerText, int pageIndex, const QString &suffix)
{
    QString name = customerText + Product::page(pageIndex).label + u'.' + suffix;
    // A '/' in a customer detail would make the proposal point into a folder; the
    // full-width slash reads the same and keeps it one file name.
    name.replace(u'/', QChar(0xFF0F));
    return name;
}

} // namespace ExportFileName

bool ExportFileName::writesWorkbook(const QString &fileName, bool workbookTypeChosen)
{
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return true;
    if (fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return false;
    return workbookTypeChosen;
}
