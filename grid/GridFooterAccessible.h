#pragma once

#include <QAccessibleWidget>

class TGridFooter;

// How screen readers see a grid's footer: a text with its totals. The footer paints
// them itself, so without this it would be an unnamed filler.
class TGridFooterAccessible : public QAccessibleWidget
{
public:
    explicit TGridFooterAccessible(TGridFooter *footer);

    QString text(QAccessible::Text t) const override;

    // The factory handed to QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    TGridFooter *footer() const;
};
