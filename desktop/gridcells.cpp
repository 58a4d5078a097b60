#include "desktop/gridcells.h"

#include "core/helpers.h"

void TGridCells::SetSize(int rows, int cols)
{
    m_colCount = cols;
    m_rows.assign(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
}

void TGridCells::AddRow()
{
    m_rows.emplace_back(static_cast<std::size_t>(m_colCount));
}

void TGridCells::AddColumn()
{
    ++m_colCount;
    for (auto &row : m_rows)
        row.emplace_back();
}

void TGridCells::DeleteRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
}

void TGridCells::DeleteColumn(int col)
{
    --m_colCount;
    for (auto &row : m_rows)
        row.erase(row.begin() + col);
}

bool ColumnIsBlank(const TGridCells &grid, int col)
{
    for (int r = 0; r < grid.RowCount(); ++r)
        if (!IsBlank(grid.Cell(r, col)))
            return false;
    return true;
}

bool RowIsBlank(const TGridCells &grid, int row)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        if (!IsBlank(grid.Cell(row, c)))
            return false;
    return true;
}

bool GridIsBlank(const TGridCells &grid)
{
    for (int r = 0; r < grid.RowCount(); ++r)
        if (!RowIsBlank(grid, r))
            return false;
    return true;
}
