#pragma once

#include <QString>

// Removes leading and trailing blanks and control characters (every code up to
// and including the space), the trimming the commands apply to typed texts.
QString trimControl(const QString &text);

// The conversions of typed texts to numbers. Blanks and control characters around
// the number are dropped as trimControl drops them; anything else that is not part
// of the number fails with a ConversionError naming the text as it was given.

// Whole number: an optional sign and decimal digits within the range of int, no
// thousands separators or hex. Fails with "'%s' is not a valid integer value".
int strToInt(const QString &text);

// Floating-point number with '.' as the decimal separator. Fails with
// "'%s' is not a valid floating point value".
double strToFloat(const QString &text);
