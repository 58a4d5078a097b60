#pragma once

// The analysis of one matrix: reduced row echelon form with its row
// operations, trace, powers, characteristic polynomial, eigenvalues, null
// space and LU decomposition. A matrix in fraction mode is computed exactly
// (no floating point touches an exact result, except the decimals of
// eigenvalues that are not rational); one in real mode in doubles. Results
// take the source's mode. Long work asks the current cancel token between
// its steps. Every function expects a matrix without empty cells; those that
// say so a square one.

#include "matrix.h"

#include <complex>
#include <memory>
#include <optional>
#include <vector>

// One row operation of an elimination; rows and the pivot column from 1.
struct TRowOperation {
    enum Kind { Swap, Scale, Subtract };
    Kind kind = Swap;
    int target = 0;
    // The other row of a swap, the row subtracted by Subtract.
    int source = 0;
    // The column the operation makes 1 (Scale) or 0 (Subtract) in the
    // target: a replay in real mode writes that value as it is, as the
    // elimination did. 0 for an operation without a pivot (typed by hand):
    // it changes the whole row and writes nothing.
    int column = 0;
    // Scale: target := factor * target; Subtract: target := target -
    // factor * source. In the matrix's mode.
    TRealFractionItem factor;
};

// How a row operation is written; line is the letter of its lines (R for
// rows, C for columns).
enum class TOperationNotation {
    // "swap R1, R3", "R1 := 1/2·R1", "R2 := R2 − 3·R1" (a negative factor
    // adds: "R2 := R2 + 3·R1"; a factor of one is not written).
    Text,
    // LaTeX: "R_{2} \to R_{2} - 3 R_{1}".
    Latex,
    // LaTeX above the arrow of a chain of steps: what the line becomes,
    // "R_{2} - 3 R_{1}", "\frac{1}{2} R_{1}", "R_{1} \leftrightarrow R_{3}".
    Arrow,
    // ASCII that the row operation parser reads back as the same operation,
    // a real factor to its last digit: "R1 <-> R3", "R2 := R2 - 3/2*R1".
    Plain,
};
std::string RowOperationText(const TRowOperation &operation, TCalcMode mode,
                             TOperationNotation notation = TOperationNotation::Text,
                             char line = 'R');
// A factor of a row operation in the notation ("-3/2"; Plain: as the row
// operation parser reads it back, a real to its last digit).
std::string RowFactorText(const TRealFractionItem &factor, TCalcMode mode,
                          TOperationNotation notation = TOperationNotation::Plain);
// The same in LaTeX ("R_2 \to R_2 - 3R_1").
std::string RowOperationLatex(const TRowOperation &operation, TCalcMode mode);

// The matrix after each row operation, one after the other, from the
// matrix the operations started on.
class TRowReplay {
public:
    explicit TRowReplay(const TMatrix &start);
    ~TRowReplay();
    TRowReplay(const TRowReplay &) = delete;
    TRowReplay &operator=(const TRowReplay &) = delete;

    void Apply(const TRowOperation &operation);
    TMatrix Current() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Where a matrix stands on its way to the reduced row echelon form, and
// what the elimination would do next: the first column, left to right,
// whose pivot is not yet a 1 alone in its column. The pivot goes to the
// next row of the reduced part; a zero there is swapped with the first row
// below that is not zero (the largest one in real mode), a pivot other than
// 1 is scaled, and then the first other row that is not zero in the column
// loses its multiple of the pivot row. Exact in fraction mode; in real mode
// an entry counts as zero as in the elimination.
struct TEchelonPosition {
    // Zero rows last, each row's first entry right of the one above.
    bool rowEchelon = false;
    // ... each first entry a 1, alone in its column.
    bool reduced = false;
    // The next pivot, from 1; 0 when the matrix is reduced.
    int pivotRow = 0;
    int pivotColumn = 0;
    // The next operation; none when the matrix is reduced.
    std::optional<TRowOperation> next;
};
// In real mode an entry counts as zero within (larger dimension) x epsilon
// of the larger of scale and the matrix's largest entry: scale is the size
// of the matrix a chain of steps started from, whose rounding the steps
// carry.
TEchelonPosition EchelonPosition(const TMatrix &matrix, double scale = 0.0);

struct TEchelonForm {
    TMatrix form;
    // Filled only when asked for: the operations that take the matrix to
    // its form, in order.
    std::vector<TRowOperation> steps;
};

// Gauss-Jordan elimination column by column: the pivot row is moved up,
// scaled to 1 and subtracted from every other row. Exact pivots are the
// first non-zero entry; real ones the largest, an entry counting as zero
// when it is within (larger dimension) x epsilon of the matrix's largest.
TEchelonForm ReducedEchelonForm(const TMatrix &a, bool withSteps);

// 1 x 1.
TMatrix MatrixTrace(const TMatrix &a);
// A^n by repeated squaring; A^0 = I, a negative power is a power of the
// inverse. None when n < 0 and A is singular.
std::unique_ptr<TMatrix> MatrixPower(const TMatrix &a, int n);
// det(λI − A), 1 x (n+1), the highest power first (its coefficient 1).
TMatrix CharacteristicPolynomial(const TMatrix &a);
// The eigenvalues, each as often as it is a root, ordered by real part, then
// imaginary part. In real mode values holds all of them, n x 2 (real and
// imaginary parts), and others is empty. In fraction mode values holds the
// rational ones exactly (the rational roots of the exact characteristic
// polynomial; k x 2 with k possibly 0, the imaginary parts 0), and others
// the rest as computed in doubles: a rational one is never rounded.
struct TEigenvalues {
    TMatrix values;
    std::vector<std::complex<double>> others;
};
TEigenvalues Eigenvalues(const TMatrix &a);
// n x k, the columns a basis of {x : A x = 0}: one column per free column of
// the reduced echelon form, 1 there and 0 at the other free columns. k may
// be 0.
TMatrix NullSpaceBasis(const TMatrix &a);

struct TLUDecomposition {
    TMatrix p, l, u;
};
// P A = L U with P a permutation, L unit lower triangular and U upper
// triangular; the pivot of each column is its largest entry in magnitude
// (partial pivoting). A column without a pivot leaves its diagonal of U 0.
TLUDecomposition LUDecomposition(const TMatrix &a);
