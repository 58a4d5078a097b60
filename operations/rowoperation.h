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
struct TElementaryOperation {
    bool columns = false;
    // As the steps window keeps a row operation: Subtract takes away factor
    // times source (an addition has the factor negated).
    TRowOperation operation;
};

// The operation the text names on a matrix of rows x columns in the mode,
// or the reason it is refused: a text that is no operation, a row or column
// that is not there, or an operation that does nothing or cannot be undone
// (a factor of 0, a row added to itself).
std::variant<TElementaryOperation, std::string>
ParseElementaryOperation(std::string_view text, int rows, int columns, TCalcMode mode);

// The matrix after the operation (exact in fraction mode).
TMatrix ApplyElementaryOperation(const TMatrix &matrix, const TElementaryOperation &operation);

// The operation's elementary matrix E for a matrix of rows x columns in the
// mode: E·A is the step of a row operation (E is rows x rows), A·E that of
// a column operation (columns x columns).
TMatrix ElementaryMatrix(const TElementaryOperation &operation, int rows, int columns,
                         TCalcMode mode);
