#include "desktop/gridcommit.h"

#include "core/helpers.h"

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

// The item of a long text the program wrote itself, or none.
const TRealFractionItem *WrittenItem(const TWrittenTexts *written, const std::string &text)
{
    if (written == nullptr || text.size() <= NumberTextLimit())
        return nullptr;
    const auto it = written->find(text);
    return it == written->end() ? nullptr : &it->second;
}

} // namespace

bool ValidateGrid(TGridCells &grid, bool fractionMode, TGridProblem *problem,
                  const std::function<void(int, int)> &filled, const TWrittenTexts *written)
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
                       WrittenItem(written, text) == nullptr) {
                if (problem)
                    *problem = TGridProblem{r, c, text};
                return false;
            }
        }
    }
    return true;
}

bool GridToMatrix(TGridCells &grid, TMatrix &matrix, bool fractionMode, TGridProblem *problem,
                  const std::function<void(int, int)> &filled, const TWrittenTexts *written)
{
    if (!ValidateGrid(grid, fractionMode, problem, filled, written))
        return false;
    matrix.SetSize(grid.RowCount(), grid.ColCount());
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const std::string &text = grid.Cell(r, c);
            // Exact results longer than a typed number keep their items.
            if (const TRealFractionItem *item = WrittenItem(written, text))
                matrix.SetItem(r + 1, c + 1, *item);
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
