#pragma once

#include <string>
#include <vector>

// How a grid column aligns its cells and its header.
enum class TColumnAlignment { Left = 0, Center = 1, Right = 2 };

struct TGridColumn {
    std::string Caption;
    TColumnAlignment Alignment = TColumnAlignment::Center;
};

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
    void Clear();
    const std::string &Cell(int row, int col) const { return m_rows[row][col]; }
    void SetCell(int row, int col, std::string text) { m_rows[row][col] = std::move(text); }

    const TGridColumn &Column(int col) const { return m_columns[col]; }
    TGridColumn &Column(int col) { return m_columns[col]; }

    void AddRow();
    void InsertRow(int before);
    // Appends a column captioned "Column_" followed by the new column count.
    void AddColumn(TColumnAlignment alignment = TColumnAlignment::Center);
    void DeleteRow(int row);
    void DeleteColumn(int col);
    void MoveColumn(int from, int to);

private:
    std::vector<std::vector<std::string>> m_rows;
    std::vector<TGridColumn> m_columns;
};

// A text is blank when nothing is left after removing blanks and control characters.
bool GridIsBlank(const TGridCells &grid);
bool ColumnIsBlank(const TGridCells &grid, int col);
bool RowIsBlank(const TGridCells &grid, int row);
// Every cell's text equals the value exactly.
bool GridAllEqual(const TGridCells &grid, const std::string &value);
