#pragma once

#include "core/matrix.h"
#include "desktop/gridcells.h"
#include "desktop/gridcommit.h"
#include "desktop/recipe.h"

#include <optional>
#include <string>
#include <vector>

// What a frame holds, in the two parts undo keeps apart: the small part
// (title, place, message, marks, recipe) that is cheap to copy whole, and the
// data (the matrix and the grid's cells) that may be a million cells.
struct TFrameMeta {
    std::string title;
    std::string message;
    int left = 0;
    int top = 0;
    int width = 250;
    int height = 200;
    int activeColumn = -1;
    std::string status;
    bool marked = false;
    std::vector<TRoundedDecimal> roundedDecimals; // by row, then column
    // The frames computed from this one were told of a change of its data
    // since the grid was last committed.
    bool changeAnnounced = false;
    std::optional<TRecipe> recipe;
    std::optional<TRecipe> editedRecipe;
};

struct TFrameData {
    TMatrix matrix;
    TGridCells cells;
};

// A whole frame apart from the desktop: a frame that was closed, kept to
// come back as it was, under its own key.
struct TFrameState {
    std::string key;
    TFrameMeta meta;
    TFrameData data;
};
