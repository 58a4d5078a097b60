/*
 * Runs the matrix operations and turns each outcome into a TOperationResult that holds either a
 * matrix or a message for the user. The check functions judge shapes and modes beforehand and
 * return a refusal; the Compute overloads do not repeat those checks, so they have to be called
 * first. Matrices pass through Result or Computed, which replace one with a real cell out of range
 * by a message. The label functions give the titles that tie a result frame to its operands.
 */
#include "operations/operations.h"

#include "core/cramer.h"
#include "core/numbers.h"

#include <cmath>

namespace {

// Catches both infinity and NaN. Null items and items of other modes pass, since RealValue is only
// meaningful for a real item that is set.
bool IsBeyondRealRange(const TRealFractionItem &item, TCalcMode mode)
{
    return mode == cmReal && !item.IsNull && !std::isfinite(item.RealValue);
}

// A real result beyond the range of reals becomes the message frame that
// says so, never a cell holding an infinite or undefined value.
TOperationResult Checked(TOperationResult result)
{
    // A result that is already a message has no cells to look at and goes through unchanged.
    if (!result.matrix)
        return result;
    const TRealFraction &items = result.matrix->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (IsBeyondRealRange(items.At(i), items.Mode())) {
            // The loop must end with this cell, because the matrix that items was taken from is
            // gone after the reset. One bad cell is enough to give up the whole matrix.
            result.matrix.reset();
            result.message = BeyondRealRangeMessage;
            break;
        }
    return result;
}

TOperationResult Result(TMatrix matrix)
{
    TOperationResult result;
    result.matrix = std::move(matrix);
    return Checked(std::move(result));
}

// A null pointer gives an empty result with neither matrix nor message. An operation that has
// something to tell the user in that case must test for null itself, as the inversion does.
TOperationResult Result(std::unique_ptr<TMatrix> matrix)
{
    return matrix ? Result(std::move(*matrix)) : TOperationResult{};
}

// A matrix whose every cell was computed by arithmetic (never copied from an
// operand), so its fractions are in lowest terms.
TOperationResult Computed(std::unique_ptr<TMatrix> matrix)
{
    // The range check may have turned the matrix into a message by now; terms is set all the same
    // and says nothing about a message.
    TOperationResult result = Result(std::move(matrix));
    result.terms = TFractionTerms::Lowest;
    return result;
}

TOperationResult Message(std::string text)
{
    TOperationResult result;
    result.message = std::move(text);
    return result;
}

// The one-cell result frame of a determinant or a rank.
TOperationResult SingleValue(const Variant &value, TCalcMode mode)
{
    TMatrix cell(1, 1);
    // The mode has to be set before the value goes in, because the value's text is parsed in the
    // mode of the cell.
    cell.SetMode(mode);
    // The value's display text is parsed again in the result's mode; an
    // exact determinant may be longer than a typed number may be.
    TWrittenNumberTexts longTexts;
    cell.SetVariant(1, 1, value);
    return Result(std::move(cell));
}

// Looks at the computed item before building a cell, so that the two range failures get different
// messages. The mode passed in is the one wanted for the result and may differ from the matrix's
// own.
TOperationResult DeterminantValue(const TMatrix &matrix, TCalcMode mode)
{
    Variant value;
    TRealFractionItem item;
    matrix.Determinant(item, value);
    // NaN has to be tested first: IsBeyondRealRange is true for NaN as well and would give the
    // other message.
    if (matrix.Mode() == cmReal && !item.IsNull && std::isnan(item.RealValue))
        return Message(BelowRealRangeMessage);
    if (IsBeyondRealRange(item, matrix.Mode()))
        return Message(BeyondRealRangeMessage);
    if (matrix.Mode() == mode) {
        // The determinant keeps its value: an exact one whatever its length,
        // a real one with every digit (only the display rounds); the item
        // itself is stored, its shown text is not read back.
        TMatrix cell(1, 1);
        cell.SetMode(mode);
        cell.SetItem(1, 1, item);
        return Result(std::move(cell));
    }
    // Here the modes differ, so the item cannot be stored as it is; the value goes through its
    // text and is read in the wanted mode.
    return SingleValue(value, mode);
}

// Both matrices must share a mode, and the right sides must be one column as long as the
// coefficients have rows; CheckOperands settles this beforehand.
TOperationResult SolveLinearEquations(const TMatrix &coefficients, const TMatrix &rightSides)
{
    // Solved where the operands lie: a 1000 x 1000 system is not copied.
    TRealFraction results;
    if (!TCramersRule::Solve(coefficients, rightSides, results))
        return Message("No unique solution for equations.");
    TMatrix x(results.Count(), 1);
    x.SetMode(coefficients.Mode());
    // Results are counted from 0 and cells from 1, so the first unknown lands in row 1 of a
    // one-column matrix.
    for (int i = 0; i < results.Count(); ++i)
        x.SetItem(i + 1, 1, results.At(i));
    return Result(std::move(x));
}

} // namespace

// Only the determinant and the inverse care about shape, so a square matrix passes at once and the
// other operations accept any other matrix through the default.
std::optional<std::string> CheckOperand(TUnaryOperation operation, const TMatrix &matrix)
{
    if (matrix.IsSquare())
        return std::nullopt;
    switch (operation) {
    case TUnaryOperation::Determinant:
        return "The determinant needs a square matrix.";
    case TUnaryOperation::Inversion:
        return "The inverse needs a square matrix.";
    default:
        return std::nullopt;
    }
}

// The first failing test decides both the message and the operand blamed, so the order of the
// tests is part of the result.
std::optional<TOperandRefusal> CheckOperands(TTwoMatrixOperation operation, const TMatrix &first,
                                             const TMatrix &second)
{
    const auto refuse = [](const char *text, TOperand operand) {
        return std::optional<TOperandRefusal>(TOperandRefusal{text, operand});
    };
    // The desktop holds one mode; should two modes ever meet, the items of
    // one would be read as the other's (1/3 + 0.5 gave 1/3).
    if (first.Mode() != second.Mode())
        return refuse(MixedModesRefusal, TOperand::Second);
    switch (operation) {
    case TTwoMatrixOperation::Addition:
    case TTwoMatrixOperation::Subtraction:
        if (first.RowCount() != second.RowCount())
            return refuse("Matrices haven`t equal rows count.", TOperand::Second);
        if (first.ColCount() != second.ColCount())
            return refuse("Matrices haven`t equal columns count.", TOperand::Second);
        return std::nullopt;
    // Only the inner sizes count: 2 x 3 times 3 x 4 passes, 2 x 3 times 2 x 3 does not.
    case TTwoMatrixOperation::Multiplication:
        if (first.ColCount() != second.RowCount())
            return refuse("Condition for multiplication: first matrix columns count must be equal "
                          "to second matrix rows count.",
                          TOperand::Second);
        return std::nullopt;
    // A 3 x 3 matrix with a 3 x 1 vector passes. With 3 x 2 coefficients and a 3 x 1 vector the
    // row counts agree, so the second test refuses and blames the first matrix.
    case TTwoMatrixOperation::LinearEquations:
        if (first.RowCount() != second.RowCount())
            return refuse("Both matrix rows count must be equal.", TOperand::Second);
        if (first.RowCount() != first.ColCount())
            return refuse("Matrix with coefficients is not square matrix.", TOperand::First);
        if (second.ColCount() != 1)
            return refuse("Second matrix - \"right sides\" must be one-column vector.",
                          TOperand::Second);
        return std::nullopt;
    }
    return std::nullopt;
}

std::string OperandDataProblem(TOperand operand)
{
    return operand == TOperand::First ? "First matrix data problem."
                                      : "Second matrix data problem.";
}

// The mode serves only the determinant and the rank, whose single value needs a new cell.
TOperationResult Compute(TUnaryOperation operation, const TMatrix &matrix, TCalcMode mode)
{
    switch (operation) {
    case TUnaryOperation::Transposition:
        // Result and not Computed: the cells are copies of the operand's, so nothing ensures that
        // their fractions are in lowest terms.
        return Result(matrix.Transpose());
    case TUnaryOperation::Opposition:
        return Computed(matrix.Opposite());
    case TUnaryOperation::Inversion: {
        // A matrix without an inverse says so instead of showing a frame of
        // zeros that looks like an answer.
        std::unique_ptr<TMatrix> inverse = matrix.Inverse();
        if (!inverse)
            return Message("Matrix is singular - the inverse does not exist.");
        return Computed(std::move(inverse));
    }
    case TUnaryOperation::Determinant:
        return DeterminantValue(matrix, mode);
    case TUnaryOperation::Rank: {
        Variant value;
        matrix.Rank(value);
        return SingleValue(value, mode);
    }
    }
    // Reached only by a value outside the enumeration, and gives a result with neither matrix nor
    // message.
    return {};
}

TOperationResult Compute(TScalarOperation operation, const TMatrix &matrix, double value)
{
    switch (operation) {
    case TScalarOperation::Addition:
        return Computed(matrix.AddScalar(value));
    case TScalarOperation::Subtraction:
        return Computed(matrix.SubtractScalar(value));
    case TScalarOperation::Multiplication:
        return Computed(matrix.MultiplyScalar(value));
    }
    return {};
}

// The operands are only read. Each arithmetic case makes a new matrix, whose cells count as
// computed and so as being in lowest terms.
TOperationResult Compute(TTwoMatrixOperation operation, const TMatrix &first, const TMatrix &second)
{
    switch (operation) {
    case TTwoMatrixOperation::Addition:
        return Computed(first.Add(&second));
    case TTwoMatrixOperation::Subtraction:
        return Computed(first.Subtract(&second));
    case TTwoMatrixOperation::Multiplication:
        return Computed(first.Multiply(&second));
    case TTwoMatrixOperation::LinearEquations:
        return SolveLinearEquations(first, second);
    }
    return {};
}

std::string RelationLabel(TUnaryOperation operation)
{
    switch (operation) {
    case TUnaryOperation::Transposition:
        return "Transposion";
    case TUnaryOperation::Opposition:
        return "Opposition";
    case TUnaryOperation::Inversion:
        return "Inversion";
    case TUnaryOperation::Determinant:
        return "Determinant";
    case TUnaryOperation::Rank:
        return "Rank";
    }
    return std::string();
}

// Puts the number before the sign and ends with a space, so the title reads as the start of an
// expression.
std::string RelationLabel(TScalarOperation operation, double value)
{
    const char *sign = operation == TScalarOperation::Addition      ? " + "
                       : operation == TScalarOperation::Subtraction ? " - "
                                                                    : " x ";
    return VariantToStr(Variant(value)) + sign;
}

// The side is added to the name so that the two relations of one result can be told apart:
// "Equations(left)" leads from the coefficients, "Equations(right)" from the right sides.
std::string RelationLabel(TTwoMatrixOperation operation, TOperand operand)
{
    const char *name = operation == TTwoMatrixOperation::Addition         ? "Addition"
                       : operation == TTwoMatrixOperation::Subtraction    ? "Subtration"
                       : operation == TTwoMatrixOperation::Multiplication ? "Multiplication"
                                                                          : "Equations";
    return std::string(name) + (operand == TOperand::First ? "(left)" : "(right)");
}

// Builds one text from what stays as it is, the reason and the cells concerned, one to a line. The
// list is cut so that a large matrix cannot make the message endless.
std::string ModeSwitchRefusal(const std::vector<std::string> &cells, const std::string &stays)
{
    constexpr std::size_t Listed = 20;
    std::string text =
        stays + ": these cells are beyond the range of real numbers (about ±1.8E308).";
    for (std::size_t i = 0; i < cells.size() && i < Listed; ++i)
        text += "\n" + cells[i];
    // The test also guards the unsigned subtraction. With 23 cells, 20 are listed and "... and 3
    // more." follows; with exactly 20 there is no closing line.
    if (cells.size() > Listed)
        text += "\n... and " + std::to_string(cells.size() - Listed) + " more.";
    return text;
}
