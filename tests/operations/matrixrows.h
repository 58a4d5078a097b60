#pragma once

// Matrices of the operation tests written and read as rows of cell texts.

#include "core/matrix.h"

#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

// A matrix of typed cell texts in the mode.
inline TMatrix Make(const Rows &rows, TCalcMode mode = cmReal)
{
    TMatrix m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    m.SetMode(mode);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            m.SetVariant(static_cast<int>(r + 1), static_cast<int>(c + 1), Variant(rows[r][c]));
    return m;
}

// The texts the matrix shows, row by row.
inline Rows Texts(const TMatrix &m)
{
    Rows rows(static_cast<std::size_t>(m.RowCount()));
    for (int r = 1; r <= m.RowCount(); ++r)
        for (int c = 1; c <= m.ColCount(); ++c)
            rows[static_cast<std::size_t>(r - 1)].push_back(m.GetText(r, c));
    return rows;
}
