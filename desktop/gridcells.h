#pragma once

#include <string>
#include <vector>

// The cell texts of a frame's grid: a flat table whose cells hold text, or
// nothing (an empty text) in rows that were added empty. Rows and columns are
// numbered from 0 here, as in the grid.
class TGridCells {
public:
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColCount() const { return m_colCount; }

    void SetSize(int rows, int cols);
    const std::string &Cell(int row, int col) const { return m_rows[row][col]; }
    void SetCell(int row, int col, std::string text) { m_rows[row][col] = std::move(text); }

    void AddRow();
    void AddColumn();
    void DeleteRow(int row);
    void DeleteColumn(int col);

private:
    std::vector<std::vector<std::string>> m_rows;
    int m_colCount = 0;
};

// A text is blank when nothing is left after removing blanks and control characters.
bool GridIsBlank(const TGridCells &grid);
bool ColumnIsBlank(const TGridCells &grid, int col);
bool RowIsBlank(const TGridCells &grid, int row);
