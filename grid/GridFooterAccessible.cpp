/*
 * Presents a grid footer to accessibility clients as static text whose name and value are the
 * footer's readable text; an accessible name set on the widget replaces only the name. create
 * answers only for widgets whose class name is TGridFooter and returns null for every other
 * object.
 */
#include "grid/GridFooterAccessible.h"

#include "grid/GridFooter.h"

TGridFooterAccessible::TGridFooterAccessible(TGridFooter *footer)
    : QAccessibleWidget(footer, QAccessible::StaticText)
{
}

TGridFooter *TGridFooterAccessible::footer() const
{
    return static_cast<TGridFooter *>(widget());
}

QString TGridFooterAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return footer()->readableText();
    case QAccessible::Value:
        return footer()->readableText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessibleInterface *TGridFooterAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String("TGridFooter") && object && object->isWidgetType())
        return new TGridFooterAccessible(static_cast<TGridFooter *>(object));
    return nullptr;
}
