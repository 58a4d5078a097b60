#include "desktop/gridcommit.h"

#include "core/helpers.h"

#include <optional>

std::string DefaultCellValue()
{
    return VariantToStr(Variant(0.0));
}

bool IsValidCellText(const std::string &text, bool fractionMode)
{
    if (IsFloatStr(text))
        return true;
    if (!fractionMode)
        return false;
    TRealFractionItem item;
    return IsProperFractionStr(text, item);
}

void TrimTrailingBlanks(TGridCells &grid)
{
    while (grid.ColCount() > 0 && ColumnIsBlank(grid, grid.ColCount() - 1))
        grid.DeleteColumn(grid.ColCount() - 1);
    while (grid.RowCount() > 0 && RowIsBlank(grid, grid.RowCount() - 1))
        grid.DeleteRow(grid.RowCount() - 1);
}

namespace {

// Whether a cell holds, unchanged, a text longer than a typed number may be
// that the program wrote from the matrix itself.
bool IsWrittenLongText(const TMatrix *written, int r, int c, const std::string &text)
{
    return written != nullptr && text.size() > NumberTextLimit() && r < written->RowCount() &&
           c < written->ColCount() && written->Items().GetText(r * written->ColCount() + c) == text;
}

} // namespace

bool ValidateGrid(TGridCells &grid, bool fractionMode, TGridProblem *problem,
                  const std::function<void(int, int)> &filled, const TMatrix *written)
{
    if (grid.RowCount() == 0 || grid.ColCount() == 0) {
        if (problem)
            *problem = TGridProblem{};
        return false;
    }
    const std::string zero = DefaultCellValue();
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColCount(); ++c) {
            const std::string &text = grid.Cell(r, c);
            if (IsBlank(text)) {
                grid.SetCell(r, c, zero);
                if (filled)
                    filled(r, c);
            } else if (!IsValidCellText(text, fractionMode) &&
                       !IsWrittenLongText(written, r, c, text)) {
                if (problem)
                    *problem = TGridProblem{r, c, text};
                return false;
            }
        }
    }
    return true;
}

bool GridToMatrix(TGridCells &grid, TMatrix &matrix, bool fractionMode, TGridProblem *problem,
                  const std::function<void(int, int)> &filled)
{
    // Exact results can be longer than a typed number may be; those cells
    // keep their items instead of being read again.
    bool longTexts = false;
    for (int r = 0; r < grid.RowCount() && !longTexts; ++r)
        for (int c = 0; c < grid.ColCount() && !longTexts; ++c)
            longTexts = grid.Cell(r, c).size() > NumberTextLimit();
    const std::optional<TMatrix> written =
        longTexts ? std::optional<TMatrix>(matrix) : std::nullopt;
    const TMatrix *previous = written ? &*written : nullptr;

    if (!ValidateGrid(grid, fractionMode, problem, filled, previous))
        return false;
    matrix.SetSize(grid.RowCount(), grid.ColCount());
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const std::string &text = grid.Cell(r, c);
            if (IsWrittenLongText(previous, r, c, text))
                matrix.SetItem(r + 1, c + 1, previous->Items().At(r * previous->ColCount() + c));
            else
                matrix.SetVariant(r + 1, c + 1, Variant(text));
        }
    return true;
}

bool CommitGrid(TGridCells &grid, TMatrix &matrix, bool fractionMode, TGridProblem *problem)
{
    TrimTrailingBlanks(grid);
    return GridToMatrix(grid, matrix, fractionMode, problem);
}

void FillGrid(TGridCells &grid, const TMatrix &matrix)
{
    grid.SetSize(matrix.RowCount(), matrix.ColCount());
    for (int r = 0; r < matrix.RowCount(); ++r)
        for (int c = 0; c < matrix.ColCount(); ++c)
            grid.SetCell(r, c, matrix.Items().GetText(r * matrix.ColCount() + c));
}
