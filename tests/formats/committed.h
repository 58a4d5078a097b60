#pragma once

// A matrix as a frame makes it from typed cells, for the notation tests.

#include "core/matrix.h"
#include "desktop/gridcells.h"
#include "desktop/gridcommit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline TMatrix Committed(const std::vector<std::vector<std::string>> &rows, TCalcMode mode)
{
    TGridCells grid;
    grid.SetSize(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.SetCell(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    TMatrix matrix;
    matrix.SetMode(mode);
    EXPECT_TRUE(CommitGrid(grid, matrix, mode == cmFraction));
    return matrix;
}
