#pragma once

#include "core/matrix.h"

#include <optional>
#include <string>
#include <vector>

// The operations of the calculator, shared by its commands and quorvel_cli:
// each checks its operands, computes, and says what the result is. Callers
// only present: a new frame, a message frame, a message box or a line on
// standard error.

enum class TUnaryOperation { Transposition, Opposition, Inversion, Determinant, Rank };
// Both lists are in the order of their dialogs' operation lists.
enum class TScalarOperation { Addition, Subtraction, Multiplication };
enum class TTwoMatrixOperation { Addition, Subtraction, Multiplication, LinearEquations };

// Which operand of a two-matrix operation a refusal concerns: the one the
// user has to change. For linear equations the first holds the coefficients
// and the second the right sides.
enum class TOperand { First, Second };

struct TOperandRefusal {
    std::string text;
    TOperand operand;
};

// What an operation gives: a matrix, or in its place the text of a message
// frame ("Matrix is singular - the inverse does not exist.").
struct TOperationResult {
    std::optional<TMatrix> matrix;
    std::string message;
    // Lowest when every cell is a result of arithmetic, so its text needs no
    // reduction.
    TFractionTerms terms = TFractionTerms::Any;

    const TMatrix *Matrix() const { return matrix ? &*matrix : nullptr; }
};

// The message frame of a real result beyond the range of reals: no cell ever
// holds an infinite or undefined real.
inline constexpr const char *BeyondRealRangeMessage =
    "The result is beyond the range of real numbers (about ±1.8E308). Fraction mode "
    "computes it exactly.";
// Why two matrices of different calculation modes are not combined.
inline constexpr const char *MixedModesRefusal =
    "The two matrices are in different calculation modes. Switch the calculation mode (and "
    "back) to bring every matrix into one mode.";

// The message frame of a real determinant that is not 0 but closer to 0 than
// any real: a 0 would contradict rank and inverse.
inline constexpr const char *BelowRealRangeMessage =
    "The result is not 0, but closer to 0 than real numbers reach (about ±4.9E-324). "
    "Fraction mode computes it exactly.";

// Why a switch to real numbers stops: what stays in fractions (the
// window's mode; quorvel_cli says "The matrix stays in fraction mode"), then
// the cells (named by the caller, e.g. "A: row 1, column 2") whose fractions
// are beyond the range of reals. At most twenty are listed, then how many
// more there are.
std::string ModeSwitchRefusal(const std::vector<std::string> &cells,
                              const std::string &stays = "The mode stays \"Fractions\"");

// The refusal of a matrix that does not suit the operation, or none: the
// determinant and the inverse need a square matrix.
std::optional<std::string> CheckOperand(TUnaryOperation operation, const TMatrix &matrix);

// The first size check of the operation that the operands fail, or none.
// The checks run in a fixed order, so one pair always gets the same text.
std::optional<TOperandRefusal> CheckOperands(TTwoMatrixOperation operation, const TMatrix &first,
                                             const TMatrix &second);

// "First matrix data problem." or "Second matrix data problem.": an operand
// whose cells are no matrix of the mode.
std::string OperandDataProblem(TOperand operand);

// The operations on operands that passed their check. A matrix without an
// inverse (singular, or not square) gives the "singular" message frame.
// Determinant and rank give a one-cell matrix in the given mode, the value
// stored as a typed value would be, so a real one shows the configured
// decimals. May run on a worker thread.
TOperationResult Compute(TUnaryOperation operation, const TMatrix &matrix, TCalcMode mode);
TOperationResult Compute(TScalarOperation operation, const TMatrix &matrix, double value);
// Linear equations without a unique solution give the message frame "No
// unique solution for equations.".
TOperationResult Compute(TTwoMatrixOperation operation, const TMatrix &first,
                         const TMatrix &second);

// The title of the relation from a source to the result, as the desktop
// shows it and project files keep it ("Transposion" and "Subtration" are
// spelled as files already hold them).
std::string RelationLabel(TUnaryOperation operation);
// The value and the sign: "2.5000 x ".
std::string RelationLabel(TScalarOperation operation, double value);
// "Addition(left)" for the first operand, "Addition(right)" for the second.
std::string RelationLabel(TTwoMatrixOperation operation, TOperand operand);
