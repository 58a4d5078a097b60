// The grid utilities on the model's cells: blank and equality tests, growing
// the grid, the width measure for printing, the clipboard text of a copy, the
// parsing of a paste and the column statistics of the grid pop-up menu.

#include "desktop_test_support.h"

#include "desktop/gridcells.h"
#include "desktop/gridutils.h"

#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

using GridTests = DesktopTest;

// A cell counts as blank when it holds only spaces, tabs, CR or LF, so column 2 is blank despite
// its " \r\n", while the single "1" keeps row 0, column 0 and the whole grid from being blank.
TEST_F(GridTests, BlankMeansNothingButBlanksAndControlCharacters)
{
    const TGridCells grid = GridOf({{"1", "  ", ""}, {"", "\t ", ""}, {"2", "", " \r\n"}});
    EXPECT_FALSE(ColumnIsBlank(grid, 0));
    EXPECT_TRUE(ColumnIsBlank(grid, 1));
    EXPECT_TRUE(ColumnIsBlank(grid, 2));
    EXPECT_FALSE(RowIsBlank(grid, 0));
    EXPECT_TRUE(RowIsBlank(grid, 1));
    EXPECT_FALSE(GridIsBlank(grid));

    EXPECT_TRUE(GridIsBlank(GridOf({{" ", "   "}, {"", "\t"}})));
    EXPECT_TRUE(GridIsBlank(TGridCells{}));
    // With no rows there is no cell that could hold text, so a column of such a grid counts as
    // blank, just as the grid without any cells does above.
    TGridCells noRows;
    noRows.SetSize(0, 2);
    EXPECT_TRUE(ColumnIsBlank(noRows, 1));
}

// The comparison neither trims nor reads numbers: " 0.00" and "0" both differ from "0.00", and one
// deviating cell is enough to make the answer false.
TEST_F(GridTests, AllEqualComparesTextsExactly)
{
    const struct {
        Rows rows;
        const char *value;
        bool equal;
    } cases[] = {
        {{{"0.00", "0.00"}, {"0.00", "0.00"}}, "0.00", true}, // a fresh frame's grid
        {{{"0.00", "0.00"}, {"0.00", "1.00"}}, "0.00", false},
        {{{"0.00", " 0.00"}}, "0.00", false},
        {{{"0.00"}}, "0", false},
        {{{"", ""}}, "", true}, // rows added empty
        {{{"", "0.00"}}, "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridAllEqual(GridOf(c.rows), c.value), c.equal) << "value '" << c.value << "'";
}

TEST_F(GridTests, SetGridCellGrowsTheGridWithCentredCaptionedColumns)
{
    TGridCells grid = GridOf({{"1"}});
    // Set before the grid grows, so that the check further down can tell an untouched existing
    // column from the centred new ones.
    grid.Column(0).Alignment = TTextAlignment::Right;
    // Row and column count from zero, so writing to (2, 3) turns the 1 x 1 grid into 3 rows by 4
    // columns; the cells added on the way are empty.
    SetGridCell(grid, 2, 3, "x");
    EXPECT_EQ(Texts(grid), (Rows{{"1", "", "", ""}, {"", "", "", ""}, {"", "", "", "x"}}));
    for (int c = 1; c < 4; ++c) {
        // Captions count from one while columns count from zero: index 1 is "Column_2", index 3 is
        // "Column_4".
        EXPECT_EQ(grid.Column(c).Caption, "Column_" + std::to_string(c + 1));
        EXPECT_EQ(grid.Column(c).Alignment, TTextAlignment::Center);
    }
    EXPECT_EQ(grid.Column(0).Alignment, TTextAlignment::Right);

    // Growing never shrinks.
    EnsureColumnCount(grid, 2);
    EnsureRowCount(grid, 1);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST_F(GridTests, ColumnTextWidthCountsCharactersOfCaptionAndCells)
{
    // The last cell has 14 letters but takes 28 bytes in UTF-8; the expected 14 for its column
    // therefore shows that characters are counted, not bytes.
    TGridCells grid = GridOf({{"1.00", "123456789012"}, {"-10.50", "äöüäöüäöüäöüäö"}});
    EXPECT_EQ(ColumnTextWidth(grid, 0), 8); // "Column_1"
    EXPECT_EQ(ColumnTextWidth(grid, 1), 14);
    // The 8 characters of the caption outweighed the 6 of "-10.50"; without it the widest cell
    // decides.
    grid.Column(0).Caption.clear();
    EXPECT_EQ(ColumnTextWidth(grid, 0), 6);
}

// Empty cells are dropped at the end of a row and at the start of the first one, but kept as a
// bare TAB between filled cells. A row without text adds no CR, so neither an empty middle row nor
// an empty last row leaves a gap in the text.
TEST_F(GridTests, CopyGivesTabsBetweenCellsAndCrBetweenRows)
{
    const struct {
        const char *what;
        Rows rows;
        // Model column indexes in the order they are displayed: {1, 0} writes column 1 first,
        // which turns the row "1", "2" into "2\t1".
        std::vector<int> order;
        const char *text;
    } cases[] = {
        {"two rows", {{"1", "2"}, {"3", "4"}}, {0, 1}, "1\t2\r3\t4"},
        {"empty middle row", {{"1", "2"}, {"", ""}, {"3", "4"}}, {0, 1}, "1\t2\r3\t4"},
        {"trailing empty cells", {{"1", "", ""}, {"3", "4", "5"}}, {0, 1, 2}, "1\r3\t4\t5"},
        {"leading empty cells of the first row", {{"", "2"}, {"3", "4"}}, {0, 1}, "2\r3\t4"},
        {"empty cell inside a row", {{"1", "", "3"}}, {0, 1, 2}, "1\t\t3"},
        {"empty last row", {{"1", "2"}, {"", ""}}, {0, 1}, "1\t2"},
        {"displayed column order", {{"1", "2"}, {"3", "4"}}, {1, 0}, "2\t1\r4\t3"},
        {"all empty", {{"", ""}, {"", ""}}, {0, 1}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CopyAllText(GridOf(c.rows), c.order), c.text) << c.what;
}

// The grid grows as far as the text needs, and cells the text doesn't reach keep their values. A
// final CR LF leaves one more empty row, a final lone LF does not: the same two lines give three
// rows in the first case and two in the other.
TEST_F(GridTests, PasteSplitsAtTabAndLineEnds)
{
    const struct {
        const char *what;
        Rows before;
        const char *text;
        // The focused cell, counted from zero, where the first pasted text goes. A negative row or
        // column means no focus and leaves the grid unchanged.
        int row, col;
        Rows after;
    } cases[] = {
        {"rows ending in CR LF add an empty row",
         {{""}},
         "1\t2\r\n3\t4\r\n",
         0,
         0,
         {{"1", "2"}, {"3", "4"}, {"", ""}}},
        {"without the final CR LF", {{""}}, "1\t2\r\n3\t4", 0, 0, {{"1", "2"}, {"3", "4"}}},
        {"a single value replaces only the focused cell",
         {{"a", "b"}, {"c", "d"}},
         "7",
         1,
         0,
         {{"a", "b"}, {"7", "d"}}},
        {"two neighbouring cells", {{"a", "b", "c"}}, "1\t2", 0, 1, {{"a", "1", "2"}}},
        {"rows start again at the focused column",
         {{"a", "b"}, {"c", "d"}},
         "1\t2\r3\t4",
         0,
         1,
         {{"a", "1", "2"}, {"c", "3", "4"}}},
        {"a trailing TAB stores no further cell", {{"a", "b"}}, "1\t", 0, 0, {{"1", "b"}}},
        // Programs on this platform end lines with LF alone.
        {"lone LF ends rows", {{""}}, "1\t2\n3\t4\n", 0, 0, {{"1", "2"}, {"3", "4"}}},
        {"texts are not validated", {{""}}, "x y\tabc", 0, 0, {{"x y", "abc"}}},
        {"empty text", {{"a"}}, "", 0, 0, {{"a"}}},
        {"no focused row", {{"a"}}, "1\t2", -1, 0, {{"a"}}},
        {"no focused column", {{"a"}}, "1\t2", 0, -1, {{"a"}}},
    };
    for (const auto &c : cases) {
        TGridCells grid = GridOf(c.before);
        PasteText(grid, c.text, c.row, c.col);
        EXPECT_EQ(Texts(grid), c.after) << c.what;
    }

    // Columns added by a paste get the same numbered captions as those added by SetGridCell.
    TGridCells grid = GridOf({{""}});
    PasteText(grid, "1\t2\r\n3\t4\r\n", 0, 0);
    EXPECT_EQ(grid.Column(1).Caption, "Column_2");
}

TEST_F(GridTests, PasteStopsAtOneThousandRowsOrColumns)
{
    // Puts the separator only between cells, none after the last, so a count of 1000 means exactly
    // 1000 rows or columns and the limit is tested without a trailing line end.
    auto repeated = [](const std::string &cell, char separator, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += cell + (i + 1 < count ? std::string(1, separator) : std::string());
        return text;
    };

    TGridCells grid = GridOf({{"9"}});
    PasteText(grid, repeated("1", '\r', 1000), 0, 0);
    EXPECT_EQ(grid.RowCount(), 1000);
    // The grid already has 1000 rows here, so this also shows that rows and columns are limited
    // separately: 1000 by 1000 is still accepted.
    PasteText(grid, repeated("1", '\t', 1000), 0, 0);
    EXPECT_EQ(grid.ColCount(), 1000);
    EXPECT_TRUE(TakeMessages().empty());
    // 1000 rows as a spreadsheet copies them, with CR LF after the last: the
    // empty row that final line end stands for (and that the commit would
    // drop) is left out rather than refusing the paste.
    TGridCells copied = GridOf({{"9"}});
    std::string spreadsheet;
    for (int r = 0; r < 1000; ++r)
        spreadsheet += std::to_string(r) + "\t2\r\n";
    PasteText(copied, spreadsheet, 0, 0);
    EXPECT_EQ(std::make_pair(copied.RowCount(), copied.ColCount()), std::make_pair(1000, 2));
    EXPECT_EQ(copied.Cell(999, 0), "999");
    EXPECT_TRUE(TakeMessages().empty());

    // The first three texts exceed a count by one. The last is a single cell of 1048576
    // characters, within both counts, so the length of the text alone can also refuse a paste.
    const struct {
        const char *what;
        std::string text;
    } refused[] = {
        {"1001 rows", repeated("1", '\r', 1001)},
        {"1001 rows ending in CR LF", repeated("1", '\n', 1001) + "\r\n"},
        {"1001 columns", repeated("1", '\t', 1001)},
        {"a stray megabyte of lines", repeated("12345678", '\r', 100000)},
        {"one cell of a megabyte", std::string(1 << 20, '7')},
    };
    for (const auto &c : refused) {
        TGridCells small = GridOf({{"9"}});
        PasteText(small, c.text, 0, 0);
        // A refusal is all or nothing: the grid keeps its size and its "9", with no part of the
        // text written.
        EXPECT_EQ(std::make_pair(small.RowCount(), small.ColCount()), std::make_pair(1, 1))
            << c.what << ": the paste is refused";
        EXPECT_EQ(small.Cell(0, 0), "9") << c.what;
        EXPECT_FALSE(TakeMessages().empty()) << c.what << ": the user is told why";
    }
}

// A decimal comma is read like a point, so "1.5", "2,5" and "3" add up to 7.00 and average 7 / 3 =
// 2.33. Count is written without decimals, the other kinds with two, and an empty selection gives
// zero instead of dividing by it.
TEST_F(GridTests, ColumnStatisticOverSelectedCells)
{
    using enum TColumnStatisticKind;
    // The mean is 40 / 8 = 5 and the squared deviations add up to 32, so the variance is 32 / 8 =
    // 4.00 and its root 2.00. Dividing by 7, as for a sample, would give 4.57.
    const std::vector<std::string> values = {"2", "4", "4", "4", "5", "5", "7", "9"};
    const struct {
        std::vector<std::string> texts;
        TColumnStatisticKind kind;
        const char *caption;
        const char *value;
    } cases[] = {
        {{"1.5", "2,5", "3"}, Sum, "Sum of selected rows = ", "7.00"},
        {{"1.5", "2,5", "3"}, Count, "Count of selected rows = ", "3"},
        {{"1.5", "2,5", "3"}, Average, "Average of selected rows = ", "2.33"},
        {values, Variance, "Variance of selected rows = ", "4.00"}, // population variance
        {values, StandardDeviation, "Standard deviation of selected rows = ", "2.00"},
        {{"-1,25"}, Sum, "Sum of selected rows = ", "-1.25"},
        {{}, Count, "Count of selected rows = ", "0"},
        {{}, Sum, "Sum of selected rows = ", "0.00"},
        {{}, Average, "Average of selected rows = ", "0.00"},
    };
    for (const auto &c : cases) {
        const TColumnStatistic statistic = ComputeColumnStatistic(c.texts, c.kind);
        EXPECT_TRUE(statistic.ok) << c.caption;
        EXPECT_EQ(statistic.caption, c.caption);
        EXPECT_EQ(statistic.value, c.value) << c.caption;
    }

    // A selected cell that is no number stops the statistic.
    const std::vector<std::string> notNumbers[] = {{"1", "abc", "3"}, {"1", ""}, {"1/2"}};
    for (const auto &texts : notNumbers)
        EXPECT_FALSE(ComputeColumnStatistic(texts, Sum).ok) << texts.back();
}
