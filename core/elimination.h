#pragma once

#include "matrix.h"

#include <vector>

// destination := source without the given row and column (from 1); false when
// the source has fewer than 2 rows or fewer rows than row or col.
bool ExtractMinor(const TMatrix &source, TMatrix &destination, int row, int col);

// The numerical rank of a real matrix (empty cells count as 0): full-pivoting
// LU of the matrix with each row scaled by a power of two to its largest
// entry; a pivot counts when it exceeds (larger dimension) x epsilon times the
// largest pivot. Rank, inverse and linear equations in real mode all decide by
// it, so they never contradict each other; row scaling makes the decision
// about the system, not about the units its rows are written in.
int RealNumericalRank(const TMatrix &m);
// A square real matrix is singular when its numerical rank is below its size.
bool IsRealSingular(const TMatrix &m);

// Gauss-Jordan elimination with full pivoting: A (square) is replaced by its
// inverse and B (A's row count x 1) by the solution of A x = B. False when A
// is singular (by IsRealSingular in real mode, an exact zero in fraction
// mode) or the sizes do not fit; A and B may then be changed.
bool GaussJordan(TMatrix &a, TMatrix &b);

// x := the solution of the real system a x = b (a square, b a's row count
// x 1, empty cells of b counting as 0), by the LU factorisation with partial
// pivoting that the real determinant uses too; false when a has an empty cell
// or is singular by IsRealSingular. Without b only that is decided.
bool RealSolve(const TMatrix &a, const TMatrix *b, std::vector<double> &x);
