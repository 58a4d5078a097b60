#pragma once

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

// The operations a recipe may name, with the number of operands each takes
// and whether its value is a power's exponent. An operation with several
// result frames has a name per frame ("LUDecompositionL").
struct TRecipeOperationName {
    const char *name;
    int operands;
    bool power = false;
};
inline constexpr TRecipeOperationName RecipeOperationNames[] = {
    {"Transposition", 1},
    {"Opposition", 1},
    {"Inversion", 1},
    {"Determinant", 1},
    {"Rank", 1},
    {"ScalarAddition", 1},
    {"ScalarSubtraction", 1},
    {"ScalarMultiplication", 1},
    {"Addition", 2},
    {"Subtraction", 2},
    {"Multiplication", 2},
    {"LinearEquations", 2},
    {"EchelonForm", 1},
    {"Trace", 1},
    {"Power", 1, true},
    {"CharacteristicPolynomial", 1},
    {"Eigenvalues", 1},
    {"EigenvaluesNotRational", 1},
    {"NullSpace", 1},
    {"LUDecompositionP", 1},
    {"LUDecompositionL", 1},
    {"LUDecompositionU", 1},
};
// Whether a recipe names a known operation with the right number of operands
// (and, for a power, a whole exponent the power command takes).
inline bool IsWellFormedRecipe(const TRecipe &recipe)
{
    for (const TRecipeOperationName &known : RecipeOperationNames)
        if (recipe.Operation == known.name)
            return static_cast<int>(recipe.Operands.size()) == known.operands &&
                   (!known.power ||
                    (recipe.Value >= RecipeMinPower && recipe.Value <= RecipeMaxPower &&
                     recipe.Value == static_cast<double>(static_cast<int>(recipe.Value))));
    return false;
}
