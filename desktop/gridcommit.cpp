#include "desktop/gridcommit.h"

#include "core/cancel.h"
#include "core/helpers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

std::string GridProblemText(const TGridProblem &problem, bool fractionMode)
{
    if (problem.row < 0)
        return std::string();
    constexpr std::size_t Shown = 40;
    const std::string text =
        problem.text.size() > Shown ? problem.text.substr(0, Shown) + "..." : problem.text;
    return "Row " + std::to_string(problem.row + 1) + ", column " +
           std::to_string(problem.col + 1) + ": '" + text + "' is " +
           (fractionMode ? "neither a number nor a fraction." : "not a real number.");
}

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

std::vector<std::string> CellTexts(const TMatrix &matrix, TFractionTerms terms)
{
    const int rows = matrix.RowCount();
    const int cols = matrix.ColCount();
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        ThrowIfCancelled();
        for (int c = 0; c < cols; ++c)
            texts.push_back(ItemToStr(matrix.Items().At(r * cols + c), matrix.Items(), terms));
    }
    return texts;
}

TGridSize TrimmedSize(const TGridCells &grid)
{
    // The dropped columns are blank: a row is blank within the columns that
    // stay exactly when it is blank in all of them.
    int cols = grid.ColCount();
    while (cols > 0 && ColumnIsBlank(grid, cols - 1))
        --cols;
    int rows = grid.RowCount();
    while (rows > 0 && RowIsBlank(grid, rows - 1))
        --rows;
    return {cols == 0 ? 0 : rows, rows == 0 ? 0 : cols};
}

void TrimTrailingBlanks(TGridCells &grid)
{
    while (grid.ColCount() > 0 && ColumnIsBlank(grid, grid.ColCount() - 1))
        grid.DeleteColumn(grid.ColCount() - 1);
    while (grid.RowCount() > 0 && RowIsBlank(grid, grid.RowCount() - 1))
        grid.DeleteRow(grid.RowCount() - 1);
}

namespace {

// The item a cell stands for while its text is the one the program wrote,
// or none. An empty item or a real beyond the range is no value a commit can
// take: such a cell is judged by its text, as typed.
const TRealFractionItem *WrittenItem(const TGridCells &grid, int row, int col,
                                     const TMatrix *written)
{
    if (written == nullptr)
        return nullptr;
    const int index = grid.WrittenItem(row, col);
    if (index < 0 || index >= written->Items().Count())
        return nullptr;
    const TRealFractionItem &item = written->Items().At(index);
    if (item.IsNull || (written->Mode() == cmReal && !std::isfinite(item.RealValue)))
        return nullptr;
    return &item;
}

// One cell of a commit's check: a blank becomes the zero text; any other
// text must stand for an item the program wrote or be a number of the mode.
bool CheckCell(TGridCells &grid, int r, int c, bool fractionMode, const std::string &zero,
               TGridProblem *problem, const std::function<void(int, int)> &filled,
               const TMatrix *written)
{
    const std::string &text = grid.Cell(r, c);
    if (IsBlank(text)) {
        grid.SetCell(r, c, zero);
        if (filled)
            filled(r, c);
    } else if (WrittenItem(grid, r, c, written) == nullptr &&
               !IsValidCellText(text, fractionMode)) {
        if (problem)
            *problem = TGridProblem{r, c, text};
        return false;
    }
    return true;
}

// Whether the cell shows, unchanged, the matrix's own item at its place.
bool StandsForOwnItem(const TGridCells &grid, int r, int c, const TMatrix &matrix)
{
    return grid.WrittenItem(r, c) == r * grid.ColCount() + c &&
           WrittenItem(grid, r, c, &matrix) != nullptr;
}

// Whether every cell stands for the item at its own place in a matrix of the
// grid's size: the matrix already holds what the grid shows.
bool MatrixHoldsGrid(const TGridCells &grid, const TMatrix &matrix)
{
    const int cols = grid.ColCount();
    if (matrix.RowCount() != grid.RowCount() || matrix.ColCount() != cols)
        return false;
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < cols; ++c)
            if (!StandsForOwnItem(grid, r, c, matrix))
                return false;
    return true;
}

// The commit of a grid whose shape is the matrix's and agrees with it except
// in its edited cells: those are checked in the order of a full pass (so the
// same blanks are filled and the same cell is refused) and written in place.
bool CommitEditedCells(TGridCells &grid, TMatrix &matrix, bool fractionMode, TGridProblem *problem,
                       const std::function<void(int, int)> &filled)
{
    std::vector<std::pair<int, int>> cells = grid.EditedCells();
    std::sort(cells.begin(), cells.end());
    const std::string zero = DefaultCellValue();
    for (const auto &[r, c] : cells)
        if (!CheckCell(grid, r, c, fractionMode, zero, problem, filled, &matrix))
            return false;
    // Every value is taken before any is written: a cell may stand for an
    // item another edited cell is about to replace.
    std::vector<TRealFractionItem> items;
    items.reserve(cells.size());
    TMatrix parsed;
    parsed.SetMode(matrix.Mode());
    for (const auto &[r, c] : cells) {
        if (const TRealFractionItem *item = WrittenItem(grid, r, c, &matrix)) {
            items.push_back(*item);
        } else {
            parsed.SetSize(1, 1);
            parsed.SetVariant(1, 1, Variant(grid.Cell(r, c)));
            items.push_back(parsed.Cell(1, 1));
        }
    }
    const int cols = grid.ColCount();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto [r, c] = cells[i];
        matrix.Cell(r + 1, c + 1) = std::move(items[i]);
        grid.SetWrittenItem(r, c, r * cols + c);
    }
    grid.MarkCommitted();
    return true;
}

} // namespace

void MarkFilledFrom(TGridCells &grid, const TMatrix &matrix)
{
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();
    if (matrix.RowCount() != rows || matrix.ColCount() != cols) {
        grid.MarkAllEdited();
        return;
    }
    grid.MarkCommitted();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!StandsForOwnItem(grid, r, c, matrix) || IsBlank(grid.Cell(r, c)))
                grid.MarkEdited(r, c);
}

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
        for (int c = 0; c < grid.ColCount(); ++c)
            if (!CheckCell(grid, r, c, fractionMode, zero, problem, filled, written))
                return false;
    }
    return true;
}

bool GridToMatrix(TGridCells &grid, TMatrix &matrix, bool fractionMode, TGridProblem *problem,
                  const std::function<void(int, int)> &filled)
{
    // The usual case on every refresh of the commands: nothing or little
    // edited since the last commit.
    if (!grid.AllEdited() && grid.RowCount() > 0 && grid.ColCount() > 0 &&
        matrix.RowCount() == grid.RowCount() && matrix.ColCount() == grid.ColCount())
        return CommitEditedCells(grid, matrix, fractionMode, problem, filled);
    if (!ValidateGrid(grid, fractionMode, problem, filled, &matrix))
        return false;
    if (MatrixHoldsGrid(grid, matrix)) {
        grid.MarkCommitted();
        return true;
    }
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();
    TMatrix committed;
    committed.SetMode(matrix.Mode());
    committed.SetSize(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A cell the user has not changed keeps the full value it stands
            // for; only its display is rounded.
            if (const TRealFractionItem *item = WrittenItem(grid, r, c, &matrix))
                committed.Cell(r + 1, c + 1) = *item;
            else
                committed.SetVariant(r + 1, c + 1, Variant(grid.Cell(r, c)));
        }
    matrix = std::move(committed);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetWrittenItem(r, c, r * cols + c);
    grid.MarkCommitted();
    return true;
}

bool CommitGrid(TGridCells &grid, TMatrix &matrix, bool fractionMode, TGridProblem *problem)
{
    TrimTrailingBlanks(grid);
    return GridToMatrix(grid, matrix, fractionMode, problem);
}

std::vector<TRoundedDecimal> RoundedDecimals(const TGridCells &grid, const TMatrix &matrix,
                                             const std::vector<std::pair<int, int>> &cells)
{
    std::vector<TRoundedDecimal> rounded;
    if (matrix.Mode() != cmFraction)
        return rounded;
    for (const auto &[r, c] : cells) {
        if (r >= grid.RowCount() || c >= grid.ColCount() || r >= matrix.RowCount() ||
            c >= matrix.ColCount())
            continue;
        const std::string &text = grid.Cell(r, c);
        // Only a decimal goes through the table; fractions and integers are
        // read as they are.
        if (text.find_first_of(".,eE") == std::string::npos || text.find('/') != std::string::npos)
            continue;
        BigInt exactNum, exactDen;
        if (!DecimalToRational(text, exactNum, exactDen))
            continue;
        const TRealFractionItem &item = matrix.Cell(r + 1, c + 1);
        if (item.IsNull)
            continue;
        BigInt num, den;
        ItemToRational(item, num, den);
        if (num * exactDen == exactNum * den)
            continue;
        rounded.push_back({r, c, text, ItemToStr(item, matrix.Items()),
                           exactDen.isOne() ? exactNum.toString()
                                            : exactNum.toString() + "/" + exactDen.toString()});
    }
    return rounded;
}

std::vector<TRoundedDecimal> RoundedDecimals(const TGridCells &grid, const TMatrix &matrix)
{
    std::vector<std::pair<int, int>> cells;
    cells.reserve(static_cast<std::size_t>(grid.RowCount()) *
                  static_cast<std::size_t>(grid.ColCount()));
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            cells.emplace_back(r, c);
    return RoundedDecimals(grid, matrix, cells);
}

std::string RoundedDecimalNote(const std::vector<TRoundedDecimal> &cells)
{
    if (cells.empty())
        return std::string();
    const TRoundedDecimal &first = cells.front();
    // A value of hundreds of digits is no hint anyone types.
    const std::string how = first.exact.size() <= 40
                                ? "type " + first.exact + " for the exact value"
                                : "type the exact value as a fraction";
    // What was read comes first: a narrow status line shows only the start.
    std::string note = first.typed + " was read as " + first.read + " (row " +
                       std::to_string(first.row + 1) + ", column " + std::to_string(first.col + 1) +
                       "), a nearby simple fraction: " + how + ".";
    if (cells.size() == 2)
        note += " One more decimal was read the same way.";
    else if (cells.size() > 2)
        note.append(" ")
            .append(std::to_string(cells.size() - 1))
            .append(" more decimals were read the same way.");
    return note;
}
