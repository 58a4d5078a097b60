#pragma once

#include <cmath>
#include <string>
#include <vector>

// How a result frame was computed, so that it can be computed again from its
// operands' current matrices: the name of an operation from the fixed list
// the recomputation knows, the scalar of a scalar operation, and the keys of
// the operand frames in order. A recipe is data: it never names anything but
// one of those operations.
struct TRecipe {
    std::string Operation;
    double Value = 0.0;
    std::vector<std::string> Operands;
    bool operator==(const TRecipe &) const = default;
};

// What a frame whose recipe was dropped by an edit says in its status line.
inline constexpr const char *RecipeDroppedStatus = " Edited by hand: kept as data, not recomputed";
// ... and a frame whose recipe named a frame that was deleted.
inline constexpr const char *RecipeSourceDeletedStatus =
    " Source deleted: kept as data, not recomputed";

// The exponents a power's recipe may carry.
inline constexpr int RecipeMinPower = -99;
inline constexpr int RecipeMaxPower = 999;

// What a recipe's value is to its operation: nothing (it is 0), the scalar of
// a scalar operation (a finite real), or a power's exponent (a whole number
// the power command takes).
enum class TRecipeValue { None, Scalar, Power };

// The operations a recipe may name, with the number of operands each takes
// and what its value is. An operation with several result frames has a name
// per frame ("LUDecompositionL").
struct TRecipeOperationName {
    const char *name;
    int operands;
    TRecipeValue value = TRecipeValue::None;
};
inline constexpr TRecipeOperationName RecipeOperationNames[] = {
    {"Transposition", 1},
    {"Opposition", 1},
    {"Inversion", 1},
    {"Determinant", 1},
    {"Rank", 1},
    {"ScalarAddition", 1, TRecipeValue::Scalar},
    {"ScalarSubtraction", 1, TRecipeValue::Scalar},
    {"ScalarMultiplication", 1, TRecipeValue::Scalar},
    {"Addition", 2},
    {"Subtraction", 2},
    {"Multiplication", 2},
    {"LinearEquations", 2},
    {"EchelonForm", 1},
    {"Trace", 1},
    {"Power", 1, TRecipeValue::Power},
    {"CharacteristicPolynomial", 1},
    {"Eigenvalues", 1},
    {"EigenvaluesNotRational", 1},
    {"NullSpace", 1},
    {"LUDecompositionP", 1},
    {"LUDecompositionL", 1},
    {"LUDecompositionU", 1},
};
// Whether a recipe names a known operation with the right number of operands
// and a value as the operation needs it (anything read from a file may be
// NaN, infinite or huge).
inline bool IsWellFormedRecipe(const TRecipe &recipe)
{
    for (const TRecipeOperationName &known : RecipeOperationNames) {
        if (recipe.Operation != known.name)
            continue;
        if (static_cast<int>(recipe.Operands.size()) != known.operands)
            return false;
        const double value = recipe.Value;
        switch (known.value) {
        case TRecipeValue::None:
            return value == 0.0;
        case TRecipeValue::Scalar:
            return std::isfinite(value);
        case TRecipeValue::Power:
            // The range first: only a value within it may become an int.
            return value >= RecipeMinPower && value <= RecipeMaxPower &&
                   value == static_cast<double>(static_cast<int>(value));
        }
    }
    return false;
}
