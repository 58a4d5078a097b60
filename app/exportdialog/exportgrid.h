#pragma once

#include "desktop/gridcells.h"

#include <string>
#include <vector>

// What the advanced export reads of a grid: its columns (caption, whether
// shown, the order shown) and its rows (level, cell texts). Columns and rows
// are numbered from 0, columns by their index in the grid.
class TExportGrid {
public:
    virtual ~TExportGrid() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    virtual const std::string &Caption(int col) const = 0;
    virtual bool IsColumnVisible(int col) const = 0;
    // The visible columns in the order they are shown.
    virtual std::vector<int> DisplayedColumns() const = 0;
    // 0 for a top-level row.
    virtual int Level(int row) const = 0;
    // Empty for a cell without a value.
    virtual const std::string &Text(int row, int col) const = 0;
};

// A matrix frame's cells: every row on level 0, the columns shown in their
// index order unless the view hides some.
class TGridCellsExport : public TExportGrid {
public:
    explicit TGridCellsExport(const TGridCells &cells, std::vector<bool> hidden = {})
        : m_cells(cells), m_hidden(std::move(hidden))
    {}
    int RowCount() const override { return m_cells.RowCount(); }
    int ColCount() const override { return m_cells.ColCount(); }
    const std::string &Caption(int col) const override { return m_cells.Column(col).Caption; }
    bool IsColumnVisible(int col) const override
    {
        return col >= static_cast<int>(m_hidden.size()) || !m_hidden[col];
    }
    std::vector<int> DisplayedColumns() const override
    {
        std::vector<int> columns;
        for (int col = 0; col < ColCount(); ++col)
            if (IsColumnVisible(col))
                columns.push_back(col);
        return columns;
    }
    int Level(int) const override { return 0; }
    const std::string &Text(int row, int col) const override { return m_cells.Cell(row, col); }

private:
    const TGridCells &m_cells;
    std::vector<bool> m_hidden;
};
