#include "desktop/gridutils.h"

#include "core/helpers.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/values.h"

void EnsureColumnCount(TGridCells &grid, int n)
{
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
    EnsureColumnCount(grid, col + 1);
    EnsureRowCount(grid, row + 1);
    grid.SetCell(row, col, std::move(text));
}

int ColumnTextWidth(const TGridCells &grid, int col)
{
    int width = static_cast<int>(CharacterCount(grid.Column(col).Caption));
    for (int r = 0; r < grid.RowCount(); ++r)
        width = std::max(width, static_cast<int>(CharacterCount(grid.Cell(r, col))));
    return width;
}

std::string CopyAllText(const TGridCells &grid, const std::vector<int> &columnOrder)
{
    std::string text;
    for (int r = 0; r < grid.RowCount(); ++r) {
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
        const bool lineFeedAfterReturn = c == '\n' && i > 0 && text[i - 1] == '\r';
        if (c == '\t') {
            store(row, col, pending);
            pending.clear();
            ++col;
        } else if (c == '\r' || (c == '\n' && !lineFeedAfterReturn)) {
            store(row, col, pending);
            pending.clear();
            col = focusedCol;
            ++row;
        } else if (i + 1 == text.size()) {
            if (c != '\n')
                pending += c;
            store(row, col, pending);
        } else if (c != '\n') {
            pending += c;
        }
    }
}

} // namespace

bool PasteText(TGridCells &grid, const std::string &text, int focusedRow, int focusedCol)
{
    if (text.empty() || focusedRow < 0 || focusedCol < 0)
        return false;
    int rows = grid.RowCount();
    int cols = grid.ColCount();
    std::size_t longest = 0;
    WalkPaste(text, focusedRow, focusedCol, [&](int row, int col, const std::string &cell) {
        rows = std::max(rows, row + 1);
        cols = std::max(cols, col + 1);
        longest = std::max(longest, cell.size());
    });
    if (longest > MaxNumberTextLength) {
        ShowMessage("A pasted cell holds " + std::to_string(longest) +
                    " characters; a cell takes at most " + std::to_string(MaxNumberTextLength) +
                    ". Nothing was pasted.");
        return false;
    }
    if (rows > MaxGridRows || cols > MaxGridColumns) {
        ShowMessage(std::string(GridLimitMessage) + " The pasted text would need " +
                    std::to_string(rows) + " rows and " + std::to_string(cols) +
                    " columns; nothing was pasted.");
        return false;
    }
    WalkPaste(text, focusedRow, focusedCol, [&](int row, int col, const std::string &cell) {
        SetGridCell(grid, row, col, cell);
    });
    return true;
}

TColumnStatistic ComputeColumnStatistic(const std::vector<std::string> &selectedTexts,
                                        TColumnStatisticKind kind)
{
    TColumnStatistic result;
    TVariable values;
    for (std::string text : selectedTexts) {
        if (!CheckFloatStr(text))
            return result;
        values.Add(Variant(StrToFloatEx(text)));
    }
    result.ok = true;
    Variant value;
    switch (kind) {
    case TColumnStatisticKind::Count:
        result.caption = "Count of selected rows = ";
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
