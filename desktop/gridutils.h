#pragma once

#include "desktop/gridcells.h"

#include <cstdint>
#include <string>
#include <vector>

// Grows the grid to at least n columns; new columns are centred and
// captioned "Column_" followed by the new column count.
void EnsureColumnCount(TGridCells &grid, int n);
// Grows the grid to at least n rows of empty cells.
void EnsureRowCount(TGridCells &grid, int n);
// Grows the grid to reach the cell, then stores the text there.
void SetGridCell(TGridCells &grid, int row, int col, std::string text);
// The length in characters of the longest of the column's caption and texts.
int ColumnTextWidth(const TGridCells &grid, int col);

// The clipboard text of the whole grid: TAB between cells, CR between rows,
// in the given (displayed) column order. Empty trailing cells of a row,
// leading empty cells of the first row and empty rows do not appear.
std::string CopyAllText(const TGridCells &grid, const std::vector<int> &columnOrder);
// Writes clipboard text into the grid from the focused cell on: TAB moves one
// cell right, CR one row down to the start column; an LF after a CR is
// ignored, a lone LF (the line end of this platform's programs) ends a row
// too. Cells are not validated. A paste that would take the grid beyond its
// bounds changes nothing: the user is told, and the answer is false.
bool PasteText(TGridCells &grid, const std::string &text, int focusedRow, int focusedCol);

// A paste worked out without touching the grid, so that the clipboard text of
// a large block may be read off the window's thread: the cells it writes and
// the grid's size after it, or why it is refused.
struct TPastedCell {
    int row = 0;
    int col = 0;
    std::string text;
};
struct TPastePlan {
    bool ok = false;     // false: nothing to paste, or refused
    std::string refusal; // what the user is told of a refused paste
    int rows = 0;
    int cols = 0;
    std::vector<TPastedCell> cells;
};
// The paste of the text into a grid of gridRows x gridCols cells, as PasteText does it.
TPastePlan PlanPaste(const std::string &text, int focusedRow, int focusedCol, int gridRows,
                     int gridCols);
// Grows the grid to the plan's size and writes its cells (an ok plan only).
void ApplyPaste(TGridCells &grid, TPastePlan &&plan);
// The cells a paste of the text writes, counted from its separators alone.
std::int64_t PastedCellCount(const std::string &text);

// The statistics the grid's popup offers over selected cells. Variance and
// standard deviation are those of the population.
enum class TColumnStatisticKind { Count, Sum, Average, Variance, StandardDeviation };

// One statistic over the selected cells of a column, for the value dialog.
struct TColumnStatistic {
    bool ok = false;     // false: a selected cell is no number
    std::string caption; // "Sum of selected rows = " ...
    std::string value;   // the value as shown
};
TColumnStatistic ComputeColumnStatistic(const std::vector<std::string> &selectedTexts,
                                        TColumnStatisticKind kind);
