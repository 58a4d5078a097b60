#pragma once

#include "core/analysis.h"
#include "core/matrix.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One elementary operation on the rows or the columns of a matrix, as a
// learner types it and as the steps window writes it:
//   swap:      "R1 <-> R3", "R1 ↔ R3", "swap R1, R3"
//   scale:     "R1 := 1/2*R1", "R1 := -3/2·R1" (c ≠ 0, 1)
//   add:       "R2 := R2 + 3/2*R1", "R2 := R2 - 3*R1", "R2 := R2 − 3·R1",
//              "R2 := R2 + R1" (the other row, c ≠ 0)
// and the same with C for columns. Blanks are free; "*", "·" or nothing
// stand between the factor and the row. The factor is read in the
// matrix's mode: "-3/2" or "1 1/3" in fraction mode, "1.5" in real mode.
// The recipe name (and command name) of a step made by one operation.
inline constexpr const char *RowOperationRecipe = "RowOperation";

struct TElementaryOperation {
    bool columns = false;
    // As the steps window keeps a row operation: Subtract takes away factor
    // times source (an addition has the factor negated).
    TRowOperation operation;
};

// The longest operation text read: a factor as long as a typed number can
// be, twice, and the rest.
inline constexpr std::size_t MaxOperationTextLength = 2 * MaxNumberTextLength + 64;

// The operation the text names on a matrix of rows x columns in the mode,
// or the reason it is refused: a text that is no operation, a row or column
// that is not there, or an operation that does nothing or cannot be undone
// (a factor of 0, a row added to itself).
std::variant<TElementaryOperation, std::string>
ParseElementaryOperation(std::string_view text, int rows, int columns, TCalcMode mode);

// A factor's text with its sign turned ("3/2" and "-3/2"): the c of an
// addition is the negated factor of the subtraction that keeps it.
std::string NegatedFactorText(const std::string &factor);

// The operation written in the notation, with R or C for its lines.
std::string ElementaryOperationText(const TElementaryOperation &operation, TCalcMode mode,
                                    TOperationNotation notation = TOperationNotation::Text);

// The matrix after the operation (exact in fraction mode). In real mode an
// entry that an addition cancels to within rounding becomes 0.
TMatrix ApplyElementaryOperation(const TMatrix &matrix, const TElementaryOperation &operation);

// The operation's elementary matrix E for a matrix of rows x columns in the
// mode: E·A is the step of a row operation (E is rows x rows), A·E that of
// a column operation (columns x columns).
TMatrix ElementaryMatrix(const TElementaryOperation &operation, int rows, int columns,
                         TCalcMode mode);

// One matrix of a chain of steps: the matrix the chain started from (no
// operation), or a step and the matrix it made.
struct TChainStep {
    std::string title;
    TMatrix matrix;
    std::optional<TElementaryOperation> operation;
};

// The largest magnitude of the matrix's entries in real mode (0 in fraction
// mode): the scale a chain's rounding is measured against
// (EchelonPosition).
double LargestMagnitude(const TMatrix &matrix);

// Whether two matrices are the same: exactly in fraction mode; in real mode
// each entry within the rounding of the larger of scale and their largest
// entry (a few times what EchelonPosition takes for zero).
bool SameMatrix(const TMatrix &a, const TMatrix &b, double scale = 0.0);

// The chain in LaTeX (amsmath): the first matrix, then each step as an arrow
// labelled with what it makes of its line and the matrix after it, one step
// a line:
//   A = \begin{pmatrix} .. \end{pmatrix} &\xrightarrow{R_{2} - 3 R_{1}} \begin{pmatrix} ..
std::string ChainLatex(const std::vector<TChainStep> &chain);

// The products of the chain's elementary matrices: rows = E_k ... E_1 of its
// row operations (rows x rows) and columns = F_1 ... F_l of its column
// operations (columns x columns), so that rows · first · columns is the last
// matrix. Each is the identity when the chain has no such step.
struct TChainProducts {
    TMatrix rows;
    TMatrix columns;
};
TChainProducts ChainProducts(const std::vector<TChainStep> &chain);
