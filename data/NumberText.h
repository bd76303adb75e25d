#pragma once

#include <QString>

// The text of a floating-point value, as fields show it and as the order dialog takes
// a price: general decimal notation with at most 15 significant digits, trailing zeros
// dropped, no digit grouping (120 -> "120", 10.5 -> "10.5"). Zero is "0" whatever its
// sign: a price or amount of "-0" would read as a fault.
QString generalNumberText(double value);
