#pragma once

#include <string>
#include <vector>

// How a result frame was computed, so that it can be computed again from its
// operands' current matrices: the name of an operation from the fixed list
// the recomputation knows, the scalar of a scalar operation, the row
// operation of a step made by hand (as its parser reads it: "R2 := R2 -
// 3*R1"), and the keys of the operand frames in order. A recipe is data: it
// never names anything but one of those operations.
struct TRecipe {
    std::string Operation;
    double Value = 0.0;
    std::vector<std::string> Operands;
    std::string Text;
    bool operator==(const TRecipe &) const = default;
};

// What a frame whose recipe was dropped by an edit says in its status line.
inline constexpr const char *RecipeDroppedStatus = " Edited by hand: kept as data, not recomputed";
// ... and a frame whose recipe named a frame that was deleted.
inline constexpr const char *RecipeSourceDeletedStatus =
    " Source deleted: kept as data, not recomputed";
