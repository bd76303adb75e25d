#pragma once

#include <QtGlobal>

// Colour values of the record grids, as the windows state them (0x00BBGGRR; see
// SysColor for the conversions).

// Every second row of a record grid.
constexpr quint32 DefaultOddRowColor = 16119275; // RGB 235, 245, 245
