#pragma once

#include "core/matrix.h"
#include "desktop/gridcells.h"

#include <functional>
#include <string>
#include <unordered_map>

// Where a grid's commit stopped: the first cell whose text is no number in
// the calculation mode (row and column from 0), or -1 when the grid has no
// cell at all.
struct TGridProblem {
    int row = -1;
    int col = -1;
    std::string text;
};

// The zero text of new and blank cells: 0 with DecimalNumberCount decimals,
// in either calculation mode.
std::string DefaultCellValue();

// Whether a cell text is accepted by a grid in the given mode: a real number
// text in real mode; a real number or a fraction text in fraction mode.
bool IsValidCellText(const std::string &text, bool fractionMode);

// Removes blank columns from the right and blank rows from the bottom.
void TrimTrailingBlanks(TGridCells &grid);
// Fills blank cells with the zero text and checks every other text in the
// mode; stops at the first that fails (cells filled so far stay filled).
// Texts longer than a typed number may be that the program wrote into a grid
// itself (exact results), with the items they show.
using TWrittenTexts = std::unordered_map<std::string, TRealFractionItem>;

// filled, when given, hears of every cell that got the zero text. A text
// longer than a typed number may be passes when written holds it: it is an
// exact result the program wrote, wherever the cell has moved since.
bool ValidateGrid(TGridCells &grid, bool fractionMode, TGridProblem *problem = nullptr,
                  const std::function<void(int, int)> &filled = {},
                  const TWrittenTexts *written = nullptr);
// ValidateGrid, then the matrix takes the grid's size and every cell parsed
// in the matrix's own mode.
bool GridToMatrix(TGridCells &grid, TMatrix &matrix, bool fractionMode,
                  TGridProblem *problem = nullptr, const std::function<void(int, int)> &filled = {},
                  const TWrittenTexts *written = nullptr);
// What every command runs before it uses a frame's matrix.
bool CommitGrid(TGridCells &grid, TMatrix &matrix, bool fractionMode,
                TGridProblem *problem = nullptr);
