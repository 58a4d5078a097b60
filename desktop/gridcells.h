#pragma once

#include "core/helpers.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One cell whole: its text, the index of the item of the matrix it stands
// for while its text is unchanged (-1 for a cell as typed), and whether it
// changed since the grid and its matrix last agreed.
struct TGridCell {
    std::string Text;
    std::int32_t Item = -1;
    bool Edited = false;
};

struct TGridColumn {
    std::string Caption;
    TTextAlignment Alignment = TTextAlignment::Center;
};

// A grid never grows beyond this many rows or columns: a stray megabyte of
// clipboard text must not freeze the program. Project files keep the same bound.
inline constexpr int MaxGridRows = 1000;
inline constexpr int MaxGridColumns = 1000;
// What the user is told when a grid would grow beyond them.
inline constexpr const char *GridLimitMessage =
    "A matrix grid holds at most 1000 rows and 1000 columns.";

// The cells of a frame's grid: a flat table whose cells hold text, or nothing
// (an empty text) in rows that were added empty, and its columns' captions
// and alignments. Rows and columns are numbered from 0 here, as in the grid.
class TGridCells {
public:
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColCount() const { return static_cast<int>(m_columns.size()); }

    // Rows and columns as they are, every cell empty; columns get the
    // default captions "Column_1", "Column_2", ...
    void SetSize(int rows, int cols);
    // The grid of a matrix: rows x cols cells showing texts (row by row,
    // moved in, one for each cell), each standing for the item at its own
    // place. The columns take the default captions and the alignment.
    // The list of texts is taken over and freed here, not left to the caller
    // emptied: a large grid's list is as large as its cells.
    void Fill(int rows, int cols, std::vector<std::string> texts, TTextAlignment alignment);
    void Clear();
    const std::string &Cell(int row, int col) const { return m_rows[row][col].Text; }
    // A text that differs from the cell's makes it a cell as typed: it no
    // longer stands for an item of the matrix, and it is edited. The same
    // text changes nothing.
    void SetCell(int row, int col, std::string text);

    // The index, in the items of the matrix the grid was filled from or last
    // committed into, of the item the cell stands for while its text is
    // unchanged; -1 for a cell as typed. It moves with the cell.
    int WrittenItem(int row, int col) const { return m_rows[row][col].Item; }
    void SetWrittenItem(int row, int col, int item) { m_rows[row][col].Item = item; }
    // Exchanges a cell whole with other (undo puts a cell back as it was,
    // with what it stood for), keeping the list of edited cells right.
    void SwapCell(int row, int col, TGridCell &other);
    const TGridCell &CellState(int row, int col) const { return m_rows[row][col]; }

    const TGridColumn &Column(int col) const { return m_columns[col]; }
    TGridColumn &Column(int col) { return m_columns[col]; }

    void AddRow();
    void InsertRow(int before);
    // Appends a column captioned "Column_" followed by the new column count.
    void AddColumn(TTextAlignment alignment = TTextAlignment::Center);
    void DeleteRow(int row);
    void DeleteColumn(int col);
    void MoveColumn(int from, int to);

    // What changed since the grid and its matrix last agreed, so that a
    // commit looks at that and nothing else. Every change of the shape
    // (rows or columns added, inserted, deleted or moved) makes the whole
    // grid edited; a changed text makes its cell edited.
    bool AllEdited() const { return m_allEdited; }
    // The edited cells, each once, in the order of their first edit; empty
    // while AllEdited.
    const std::vector<std::pair<int, int>> &EditedCells() const { return m_edited; }
    void MarkEdited(int row, int col);
    void MarkAllEdited();
    // Nothing is edited any more: the grid and its matrix agree.
    void MarkCommitted();

private:
    std::vector<std::vector<TGridCell>> m_rows;
    std::vector<TGridColumn> m_columns;
    std::vector<std::pair<int, int>> m_edited;
    bool m_allEdited = true;
};

// A text is blank when nothing is left after removing blanks and control characters.
bool GridIsBlank(const TGridCells &grid);
bool ColumnIsBlank(const TGridCells &grid, int col);
bool RowIsBlank(const TGridCells &grid, int row);
// Every cell's text equals the value exactly.
bool GridAllEqual(const TGridCells &grid, const std::string &value);
