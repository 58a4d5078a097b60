/*
 * Grows grids to fit, turns them into clipboard text and back, and computes statistics over
 * selected texts. A paste runs in two stages: PlanPaste works out positions, final size and a
 * possible refusal from the text and the grid's size alone, then ApplyPaste grows the grid and
 * stores the cells. PasteText joins the two, so a refused paste has not touched the grid. Both
 * passes of the plan use the same walk over the text and therefore agree on every position.
 */
#include "desktop/gridutils.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/values.h"

void EnsureColumnCount(TGridCells &grid, int n)
{
    // A grid that is already wide enough is left alone and keeps its list of edited cells; one
    // added column marks the whole grid edited.
    while (grid.ColCount() < n)
        grid.AddColumn(TTextAlignment::Center);
}

void EnsureRowCount(TGridCells &grid, int n)
{
    while (grid.RowCount() < n)
        grid.AddRow();
}

void SetGridCell(TGridCells &grid, int row, int col, std::string text)
{
    // Columns come first so that new rows are created at their final width instead of being
    // widened one by one. SetCell does not check its position, so both must precede it.
    EnsureColumnCount(grid, col + 1);
    EnsureRowCount(grid, row + 1);
    grid.SetCell(row, col, std::move(text));
}

int ColumnTextWidth(const TGridCells &grid, int col)
{
    // Starting from the caption gives a grid without rows its caption's length.
    int width = static_cast<int>(CharacterCount(grid.Column(col).Caption));
    for (int r = 0; r < grid.RowCount(); ++r)
        width = std::max(width, static_cast<int>(CharacterCount(grid.Cell(r, col))));
    return width;
}

std::string CopyAllText(const TGridCells &grid, const std::vector<int> &columnOrder)
{
    std::string text;
    for (int r = 0; r < grid.RowCount(); ++r) {
        // A column missing from columnOrder is left out of the text.
        for (int col : columnOrder) {
            text += grid.Cell(r, col);
            text += '\t';
        }
        // The whole text so far is trimmed at the end of every row, which is
        // what drops empty cells and rows at its ends.
        RemoveSuffix(text, "\t");
        text += '\r';
    }
    RemoveSuffix(text, "\r");
    return text;
}

namespace {

// Walks clipboard text as a paste does, handing each cell's position and
// text to store; the walk itself decides nothing else.
template <typename Store>
void WalkPaste(const std::string &text, int focusedRow, int focusedCol, Store store)
{
    int row = focusedRow;
    int col = focusedCol;
    if (text.find_first_of("\t\r\n") == std::string::npos) {
        store(row, col, text);
        return;
    }
    std::string pending;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The pair CR LF is one line end; counting its LF as well would skip a row after each
        // line.
        const bool lineFeedAfterReturn = c == '\n' && i > 0 && text[i - 1] == '\r';
        if (c == '\t') {
            store(row, col, pending);
            pending.clear();
            ++col;
        } else if (c == '\r' || (c == '\n' && !lineFeedAfterReturn)) {
            // An empty field is stored too, so it overwrites the cell it lands on.
            store(row, col, pending);
            pending.clear();
            col = focusedCol;
            ++row;
        } else if (i + 1 == text.size()) {
            // The last character closes the last cell. From (0, 0), "a\tb\r\n" stores a at (0, 0),
            // b at (0, 1) and an empty text at (1, 0), while "a\tb\r" stores just the first two.
            if (c != '\n')
                pending += c;
            store(row, col, pending);
        } else if (c != '\n') {
            pending += c;
        }
    }
}

} // namespace

TPastePlan PlanPaste(const std::string &text, int focusedRow, int focusedCol, int gridRows,
                     int gridCols)
{
    TPastePlan plan;
    // Leaving with no refusal text lets PasteText return false without a message.
    if (text.empty() || focusedRow < 0 || focusedCol < 0)
        return plan;
    // Starting from the present size means a small paste never shrinks the grid.
    plan.rows = gridRows;
    plan.cols = gridCols;
    std::size_t longest = 0;
    // A text that ends with CR LF (as spreadsheets copy) stores one more,
    // empty, cell in the row after the last; the next commit drops that
    // row again. Where that row alone would go beyond the grid's bound, the
    // cell is left out instead of refusing the whole paste.
    const bool endsWithReturnLineFeed = text.ends_with("\r\n");
    int rowsBeforeLast = gridRows; // the rows before the last cell stored
    // This first pass only measures, so a refused paste copies no cells into the plan. With 1000
    // rows and the focus on row 999, "5\r\n" needs 1000 rows after the 5 and 1001 after the empty
    // cell; rowsBeforeLast is then 1000, and the last cell is dropped.
    WalkPaste(text, focusedRow, focusedCol, [&](int row, int col, const std::string &cell) {
        rowsBeforeLast = plan.rows;
        plan.rows = std::max(plan.rows, row + 1);
        plan.cols = std::max(plan.cols, col + 1);
        longest = std::max(longest, cell.size());
    });
    const bool dropLast =
        endsWithReturnLineFeed && plan.rows > MaxGridRows && rowsBeforeLast <= MaxGridRows;
    if (dropLast)
        plan.rows = rowsBeforeLast;
    if (longest > MaxNumberTextLength) {
        plan.refusal = "A pasted cell holds " + std::to_string(longest) +
                       " characters; a cell takes at most " + std::to_string(MaxNumberTextLength) +
                       ". Nothing was pasted.";
        return plan;
    }
    if (plan.rows > MaxGridRows || plan.cols > MaxGridColumns) {
        plan.refusal = std::string(GridLimitMessage) + " The pasted text would need " +
                       std::to_string(plan.rows) + " rows and " + std::to_string(plan.cols) +
                       " columns; nothing was pasted.";
        return plan;
    }
    // The count is an upper bound for the walk: "a\t" reserves two places and stores one cell.
    plan.cells.reserve(static_cast<std::size_t>(PastedCellCount(text)));
    WalkPaste(text, focusedRow, focusedCol, [&](int row, int col, const std::string &cell) {
        plan.cells.push_back(TPastedCell{row, col, cell});
    });
    // The walk stores the surplus empty cell last, so removing the final entry takes out exactly
    // that one.
    if (dropLast)
        plan.cells.pop_back();
    plan.ok = true;
    return plan;
}

void ApplyPaste(TGridCells &grid, TPastePlan &&plan)
{
    // The plan's size covers every position in its cells, which SetCell relies on.
    EnsureColumnCount(grid, plan.cols);
    EnsureRowCount(grid, plan.rows);
    for (TPastedCell &cell : plan.cells)
        grid.SetCell(cell.row, cell.col, std::move(cell.text));
}

std::int64_t PastedCellCount(const std::string &text)
{
    std::int64_t count = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The test matches the walk's: an LF right after a CR adds nothing, so "a\r\nb" gives 2.
        if (c == '\t' || c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r')))
            ++count;
    }
    return count;
}

bool PasteText(TGridCells &grid, const std::string &text, int focusedRow, int focusedCol)
{
    TPastePlan plan = PlanPaste(text, focusedRow, focusedCol, grid.RowCount(), grid.ColCount());
    if (!plan.refusal.empty())
        ShowMessage(plan.refusal);
    if (!plan.ok)
        return false;
    ApplyPaste(grid, std::move(plan));
    return true;
}

TColumnStatistic ComputeColumnStatistic(const std::vector<std::string> &selectedTexts,
                                        TColumnStatisticKind kind)
{
    TColumnStatistic result;
    TVariable values;
    for (std::string text : selectedTexts) {
        // One text that is no number ends the work with ok still false, even when only the count
        // is wanted.
        if (!CheckFloatStr(text))
            return result;
        values.Add(Variant(StrToFloatEx(text)));
    }
    result.ok = true;
    Variant value;
    switch (kind) {
    case TColumnStatisticKind::Count:
        result.caption = "Count of selected rows = ";
        // The count returns here as a plain whole number; the other statistics go on to the shared
        // real number formatting below.
        result.value = std::to_string(values.Count());
        return result;
    case TColumnStatisticKind::Sum:
        result.caption = "Sum of selected rows = ";
        value = values.Sum();
        break;
    case TColumnStatisticKind::Average:
        result.caption = "Average of selected rows = ";
        values.Mean(value);
        break;
    case TColumnStatisticKind::Variance:
        result.caption = "Variance of selected rows = ";
        values.Variance(value);
        break;
    case TColumnStatisticKind::StandardDeviation:
        result.caption = "Standard deviation of selected rows = ";
        values.StandardDeviation(value);
        break;
    }
    result.value = VariantToStr(Variant(*value.toReal()));
    return result;
}
