#pragma once

#include "matrix.h"

// Solves the square system Coefficients x = RightSide by Cramer's rule:
// x_c = D_c / D_0, with D_0 the determinant of the coefficients and D_c that
// of the coefficients with column c replaced by the right side.
class TCramersRule {
public:
    explicit TCramersRule(int n);

    TMatrix Coefficients;
    TMatrix RightSide;
    TRealFraction Results;

    // False when the system is singular (in real mode by IsRealSingular, in
    // fraction mode when D_0 is 0) or D_0 is empty, and, after the message
    // "It is not possible to change matrix column: 1", when the right side
    // does not fit.
    bool Solve();
    // The same on matrices the caller keeps, without copying them.
    static bool Solve(const TMatrix &coefficients, const TMatrix &rightSide,
                      TRealFraction &results);
};
