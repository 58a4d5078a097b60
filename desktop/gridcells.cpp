/*
 * Holds a grid as rows of cells beside a list of columns, and tracks which cells have changed
 * since the last commit. Changes to single cells are listed by position; any change of size or
 * order sets one flag for the whole grid instead, because listed positions would no longer fit.
 * MarkCommitted resets both and starts the next round. The functions at the end only read the grid
 * and stop at the first cell that decides the answer.
 */
#include "desktop/gridcells.h"

#include "core/helpers.h"

void TGridCells::SetSize(int rows, int cols)
{
    Clear();
    // The columns come first, while there are no rows, so AddColumn has no cells to append; the
    // rows are then made at full width.
    for (int c = 0; c < cols; ++c)
        AddColumn();
    m_rows.assign(static_cast<std::size_t>(rows),
                  std::vector<TGridCell>(static_cast<std::size_t>(cols)));
}

void TGridCells::Fill(int rows, int cols, std::vector<std::string> texts, TTextAlignment alignment)
{
    Clear();
    for (int c = 0; c < cols; ++c)
        AddColumn(alignment);
    m_rows.resize(static_cast<std::size_t>(rows));
    std::size_t n = 0;
    for (int r = 0; r < rows; ++r) {
        std::vector<TGridCell> &row = m_rows[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c, ++n) {
            row[static_cast<std::size_t>(c)].Text = std::move(texts[n]);
            // Items are numbered row by row: in a grid of 3 columns, row 1, column 0 gets item 3.
            // texts must hold at least rows * cols entries.
            row[static_cast<std::size_t>(c)].Item = static_cast<std::int32_t>(n);
        }
    }
    MarkAllEdited();
}

void TGridCells::SetCell(int row, int col, std::string text)
{
    TGridCell &cell = m_rows[row][col];
    if (cell.Text == text)
        return;
    cell.Text = std::move(text);
    // A changed text no longer stands for a matrix item; an equal text returned above and keeps
    // its item.
    cell.Item = -1;
    MarkEdited(row, col);
}

void TGridCells::MarkEdited(int row, int col)
{
    if (m_allEdited)
        return;
    TGridCell &cell = m_rows[row][col];
    // The cell's flag keeps its position from being listed twice.
    if (cell.Edited)
        return;
    cell.Edited = true;
    m_edited.emplace_back(row, col);
}

void TGridCells::SwapCell(int row, int col, TGridCell &other)
{
    TGridCell &cell = m_rows[row][col];
    const bool wasEdited = cell.Edited;
    std::swap(cell, other);
    // The Edited flag travels with the cell, so the list is adjusted only when the swap changed
    // it.
    if (m_allEdited || cell.Edited == wasEdited)
        return;
    if (cell.Edited)
        m_edited.emplace_back(row, col);
    else
        std::erase(m_edited, std::pair{row, col});
}

void TGridCells::MarkAllEdited()
{
    // The marks of single cells stay until the next MarkCommitted clears
    // every cell; their list is of no use once positions move.
    m_allEdited = true;
    m_edited.clear();
}

void TGridCells::MarkCommitted()
{
    // With the whole grid marked the list is empty, yet old flags may remain anywhere, so every
    // cell is visited. A flag left set would make MarkEdited skip that cell later.
    if (m_allEdited) {
        for (auto &row : m_rows)
            for (auto &cell : row)
                cell.Edited = false;
    } else {
        for (const auto &[row, col] : m_edited)
            m_rows[row][col].Edited = false;
    }
    m_edited.clear();
    m_allEdited = false;
}

void TGridCells::Clear()
{
    m_rows.clear();
    m_columns.clear();
    MarkAllEdited();
}

void TGridCells::AddRow()
{
    m_rows.emplace_back(m_columns.size());
    MarkAllEdited();
}

void TGridCells::InsertRow(int before)
{
    m_rows.emplace(m_rows.begin() + before, m_columns.size());
    MarkAllEdited();
}

void TGridCells::AddColumn(TTextAlignment alignment)
{
    m_columns.push_back(TGridColumn{"Column_" + std::to_string(m_columns.size() + 1), alignment});
    for (auto &row : m_rows)
        row.emplace_back();
    MarkAllEdited();
}

void TGridCells::DeleteRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
    MarkAllEdited();
}

void TGridCells::DeleteColumn(int col)
{
    m_columns.erase(m_columns.begin() + col);
    for (auto &row : m_rows)
        row.erase(row.begin() + col);
    MarkAllEdited();
}

void TGridCells::MoveColumn(int from, int to)
{
    // to is the index after removal: moving 0 to 2 turns A B C D into B C A D.
    auto move = [from, to](auto &v) {
        auto item = std::move(v[static_cast<std::size_t>(from)]);
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, std::move(item));
    };
    move(m_columns);
    for (auto &row : m_rows)
        move(row);
    MarkAllEdited();
}

// True also when the grid has no rows.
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

bool GridAllEqual(const TGridCells &grid, const std::string &value)
{
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            if (grid.Cell(r, c) != value)
                return false;
    return true;
}
