#pragma once

// Exact values the tests share.

#include "core/matrix.h"

#include <string>

// A fraction-mode matrix whose cell (1, 1) is 1/10^12000: its text is over
// 12,000 characters, longer than a typed number may be, yet the program's own
// exact result. The other cells are empty.
inline TMatrix MatrixWithTinyExactCell(int rows = 1, int cols = 1)
{
    TMatrix matrix(rows, cols);
    matrix.SetMode(cmFraction);
    TRealFractionItem tiny;
    tiny.IsNull = false;
    tiny.Numerator = BigInt(1);
    tiny.Denominator = *BigInt::fromDecimal("1" + std::string(12000, '0'));
    matrix.SetItem(1, 1, tiny);
    return matrix;
}
