#pragma once

#include "core/matrix.h"
#include "desktop/gridcells.h"

#include <functional>
#include <string>
#include <vector>

// Where a grid's commit stopped: the first cell whose text is no number in
// the calculation mode (row and column from 0), or -1 when the grid has no
// cell at all.
struct TGridProblem {
    int row = -1;
    int col = -1;
    std::string text;
};

// What a commit that stopped at problem tells the user, in the grid's mode:
// "Row 2, column 1: 'x' is not a real number." (a long text cut to 40
// characters); "" for a grid without cells.
std::string GridProblemText(const TGridProblem &problem, bool fractionMode);

// The zero text of new and blank cells: 0 with DecimalNumberCount decimals,
// in either calculation mode.
std::string DefaultCellValue();

// Whether a cell text is accepted by a grid in the given mode: a real number
// text in real mode; a real number or a fraction text in fraction mode.
bool IsValidCellText(const std::string &text, bool fractionMode);

// The texts a grid shows for the matrix's items, row by row. Forming them is
// the costly part of showing a large exact matrix; it touches no grid, so it
// may run on the worker (a cancelled run stops between rows).
std::vector<std::string> CellTexts(const TMatrix &matrix,
                                   TFractionTerms terms = TFractionTerms::Any);

// Removes blank columns from the right and blank rows from the bottom.
void TrimTrailingBlanks(TGridCells &grid);
// The size the grid has once TrimTrailingBlanks dropped its blank trailing
// columns and rows, without touching it: what the commands may expect of
// the matrix a commit would make.
struct TGridSize {
    int rows = 0;
    int cols = 0;
};
TGridSize TrimmedSize(const TGridCells &grid);
// Fills blank cells with the zero text and checks every other text in the
// mode; stops at the first that fails (cells filled so far stay filled).
// filled, when given, hears of every cell that got the zero text. A cell that
// still stands for an item of written (the matrix the grid was filled from or
// last committed into) passes with that item, whatever its text: the program
// wrote it (a value shown rounded, an exact result longer than a typed number
// may be).
bool ValidateGrid(TGridCells &grid, bool fractionMode, TGridProblem *problem = nullptr,
                  const std::function<void(int, int)> &filled = {},
                  const TMatrix *written = nullptr);
// ValidateGrid, then the matrix takes the grid's size and every cell: the
// full item a cell stands for while its text is unchanged (only the display
// rounds), the text parsed in the matrix's own mode for a cell as typed.
// Afterwards every cell stands for its item of the matrix. While the grid's
// shape is unchanged since it last agreed with the matrix, only the edited
// cells are checked and written.
bool GridToMatrix(TGridCells &grid, TMatrix &matrix, bool fractionMode,
                  TGridProblem *problem = nullptr,
                  const std::function<void(int, int)> &filled = {});
// After the grid was filled from matrix: a cell that stands for a usable item
// at its own place agrees with the matrix; every other cell waits, edited,
// for the next commit.
void MarkFilledFrom(TGridCells &grid, const TMatrix &matrix);
// What every command runs before it uses a frame's matrix.
bool CommitGrid(TGridCells &grid, TMatrix &matrix, bool fractionMode,
                TGridProblem *problem = nullptr);

// A typed decimal that a fraction-mode grid read as a nearby simple fraction
// (its fixed table: 0.1 is 1/8) rather than as its exact value (1/10).
// Positions from 0; the three texts as typed, as read and exactly.
struct TRoundedDecimal {
    int row = 0;
    int col = 0;
    std::string typed;
    std::string read;
    std::string exact;
};
// Those among the cells of a grid just committed into the fraction-mode
// matrix (none in real mode).
std::vector<TRoundedDecimal> RoundedDecimals(const TGridCells &grid, const TMatrix &matrix,
                                             const std::vector<std::pair<int, int>> &cells);
// The same for every cell of the grid.
std::vector<TRoundedDecimal> RoundedDecimals(const TGridCells &grid, const TMatrix &matrix);
// What the frame's status line says of them: the first, how to type its
// exact value, and how many more there are; "" for none.
std::string RoundedDecimalNote(const std::vector<TRoundedDecimal> &cells);
