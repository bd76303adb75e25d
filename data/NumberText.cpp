/*
 * Formats doubles as general notation text, showing negative zero as 0.
 */
#include "data/NumberText.h"

QString generalNumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0.0
    return QString::number(value, 'g', 15);
}
