// One frame's grid and matrix: filling the grid, committing it before a
// command, adding and deleting columns and rows with their questions, and
// pasting into a frame.

#include "desktop/gridcommit.h"
#include "desktop/gridutils.h"
#include "desktop_test_support.h"
#include "exactsamples.h"

#include <functional>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

using FrameTests = DesktopTest;

namespace {

// Matrix rows and columns count from 1 and the returned rows from 0, hence the r - 1. The outer
// vector is sized first, so a matrix with rows but no columns still gives one empty row for each.
Rows MatrixTexts(const TMatrix &matrix)
{
    Rows rows(static_cast<std::size_t>(matrix.RowCount()));
    for (int r = 1; r <= matrix.RowCount(); ++r)
        for (int c = 1; c <= matrix.ColCount(); ++c)
            rows[static_cast<std::size_t>(r - 1)].push_back(matrix.GetText(r, c));
    return rows;
}

std::vector<std::vector<double>> Values(const TMatrix &matrix)
{
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(matrix.RowCount()));
    for (int r = 1; r <= matrix.RowCount(); ++r)
        for (int c = 1; c <= matrix.ColCount(); ++c)
            rows[static_cast<std::size_t>(r - 1)].push_back(
                matrix.GetValue(r, c).toReal().value_or(-1234.5));
    return rows;
}

std::vector<std::string> Captions(const TGridCells &grid)
{
    std::vector<std::string> captions;
    for (int c = 0; c < grid.ColCount(); ++c)
        captions.push_back(grid.Column(c).Caption);
    return captions;
}

} // namespace

TEST_F(FrameTests, FrameWithoutMatrixShowsTheDefaultGridOfZeros)
{
    // The default grid takes its size and alignment from the host and the number of zeros after
    // the point from the decimal setting: four decimals give "0.0000". The settings are changed
    // before each frame is created, because that is when the grid is filled.
    const struct {
        int rows, cols, decimals;
        TTextAlignment alignment;
        const char *zero;
    } cases[] = {
        {3, 3, 2, TTextAlignment::Center, "0.00"},
        {2, 4, 4, TTextAlignment::Right, "0.0000"},
        {1, 1, 1, TTextAlignment::Left, "0.0"},
    };
    for (const auto &c : cases) {
        host.initRows = c.rows;
        host.initCols = c.cols;
        host.alignment = c.alignment;
        // This is a global setting shared with other tests; the fixture saves it before the test
        // and puts it back afterwards.
        DecimalNumberCount = c.decimals;
        const TFrameModel *frame = NewFrame();
        const TGridCells &cells = frame->Cells();
        // The round brackets select the constructors that take a count and a value, giving c.rows
        // copies of a row with c.cols zeros. Braces could be read as a list of elements.
        EXPECT_EQ(Texts(cells), Rows(c.rows, std::vector<std::string>(c.cols, c.zero)));
        std::vector<std::string> captions;
        for (int i = 1; i <= c.cols; ++i)
            captions.push_back("Column_" + std::to_string(i));
        EXPECT_EQ(Captions(cells), captions);
        for (int i = 0; i < c.cols; ++i)
            EXPECT_EQ(cells.Column(i).Alignment, c.alignment);
        EXPECT_EQ(frame->ActiveColumn(), 0);
        EXPECT_EQ(box->ActiveFrame(), frame);
    }
}

TEST_F(FrameTests, FrameShowsACopyOfItsMatrixInTheMatrixMode)
{
    TMatrix real = MatrixOf({{"1.5", "-2"}, {"0", "3.25"}, {"7", "1000"}});
    TFrameModel *frame = NewFrame({}, &real);
    EXPECT_EQ(Texts(frame->Cells()),
              (Rows{{"1.50", "-2.00"}, {"0.00", "3.25"}, {"7.00", "1000.00"}}));
    // Changes the caller's matrix after the frame exists. The frame must hold its own copy,
    // otherwise the next line would show the 9.
    real.SetVariant(1, 1, Variant("9"));
    EXPECT_EQ(frame->Matrix().GetText(1, 1), "1.50") << "the caller keeps its own matrix";

    const TMatrix fractions = MatrixOf({{"1 1/2", "-3/4", "6/4"}}, cmFraction);
    frame = NewFrame({}, &fractions);
    EXPECT_EQ(frame->Matrix().Mode(), cmFraction);
    // Fraction mode shows values in reduced mixed form, so 6/4 appears as 1 1/2, equal to the
    // first cell.
    EXPECT_EQ(Texts(frame->Cells()), (Rows{{"1 1/2", "-3/4", "1 1/2"}}));
    EXPECT_EQ(frame->ActiveColumn(), 0);
}

TEST_F(FrameTests, CommitDropsBlankTrailingColumnsAndRowsAndFillsBlanksWithZero)
{
    // Only blanks at the far edges are dropped; leading ones stay, because removing them would
    // move the numbers to other positions. The grid keeps the typed "2,5" while the matrix shows
    // 2.50. When a text is refused, cells before it in row order are already filled with zero and
    // those after it are untouched, as the "abc" case shows.
    const struct {
        const char *what;
        Rows cells;
        bool ok;
        Rows cellsAfter;
        Rows matrix; // when ok
    } cases[] = {
        {"blank last column and last two rows",
         {{"1", "2", ""}, {"", " ", ""}, {"", "", "  "}},
         true,
         {{"1", "2"}},
         {{"1.00", "2.00"}}},
        {"blank cell in the middle",
         {{"1", "", "3"}, {"4", "5", "6"}},
         true,
         {{"1", "0.00", "3"}, {"4", "5", "6"}},
         {{"1.00", "0.00", "3.00"}, {"4.00", "5.00", "6.00"}}},
        {"leading blank row and column stay",
         {{"", ""}, {"", "2,5"}},
         true,
         {{"0.00", "0.00"}, {"0.00", "2,5"}},
         {{"0.00", "0.00"}, {"0.00", "2.50"}}},
        {"entirely blank", {{"", " "}, {"\t", ""}}, false, {}, {}},
        {"a text that is no number stops the walk",
         {{"", "abc", ""}, {"", "", "7"}},
         false,
         {{"0.00", "abc", ""}, {"", "", "7"}},
         {}},
        {"a fraction in real mode", {{"3/4"}}, false, {{"3/4"}}, {}},
    };
    for (const auto &c : cases) {
        TFrameModel *frame = FrameWithTexts(c.cells);
        EXPECT_EQ(frame->CommitGrid(), c.ok) << c.what;
        EXPECT_EQ(Texts(frame->Cells()), c.cellsAfter) << c.what;
        // Texts returns an empty list for a grid without rows, whatever its width, so the column
        // count needs its own check: an entirely blank grid must shrink to no columns as well.
        EXPECT_EQ(frame->Cells().ColCount(),
                  c.cellsAfter.empty() ? 0 : static_cast<int>(c.cellsAfter[0].size()))
            << c.what;
        if (c.ok) {
            EXPECT_EQ(MatrixTexts(frame->Matrix()), c.matrix) << c.what;
        }
    }
}

TEST_F(FrameTests, CommitInFractionModeTakesDecimalsAndFractions)
{
    const TMatrix empty = MatrixOf({{"0", "0", "0"}}, cmFraction);
    // Decimals, mixed numbers and whole numbers are all accepted and stored reduced, and a blank
    // becomes 0. Refused texts fall into two groups: "abc" and "1/2/3" fail silently, while "-"
    // and "--1" also make the core show a message.
    const struct {
        const char *text;
        bool ok;
        const char *value;
        bool message; // "IsProperFractionStr() - unexpected error."
    } cases[] = {
        {"1.5", true, "1 1/2", false},
        {"3/4", true, "3/4", false},
        {"-1 1/2", true, "-1 1/2", false},
        {"6/4", true, "1 1/2", false},
        {"-2", true, "-2", false},
        {" ", true, "0", false},
        {"abc", false, "", false},
        {"1/2/3", false, "", false},
        {"-", false, "", true},
        {"--1", false, "", true},
    };
    for (const auto &c : cases) {
        TFrameModel *frame = NewFrame({}, &empty);
        // The tested text stands between two filled cells. At the edge the blank case would be
        // dropped as a trailing column and never reach the matrix as 0.
        frame->SetCellText(0, 0, "1");
        frame->SetCellText(0, 1, c.text);
        frame->SetCellText(0, 2, "1");
        EXPECT_EQ(frame->CommitGrid(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(frame->Matrix().GetText(1, 2), c.value) << c.text;
        }
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{"IsProperFractionStr() - unexpected error."}
                      : std::vector<std::string>{};
        // Taking the messages also claims them. One left behind would make the fixture fail the
        // test at the end.
        EXPECT_EQ(TakeMessages(), expected) << c.text;
    }
}

// A typed decimal that fraction mode reads as a nearby simple fraction is
// named in the status line, with its exact value, while its cell holds it;
// another program's notation reads decimals exactly.
TEST_F(FrameTests, DecimalsReadAsNearbyFractionsAreNamedInTheStatusLine)
{
    const TMatrix zeros = MatrixOf({{"0", "0", "0"}, {"0", "0", "0"}}, cmFraction);
    TFrameModel *frame = NewFrame({}, &zeros);
    // Goes through the same steps as a user's edit and commits at once, since the reading as a
    // fraction happens at the commit. The ASSERT leaves only this lambda, so a failed commit does
    // not stop the test itself.
    const auto type = [frame](int row, int col, const std::string &text) {
        frame->EditStarted(row, col);
        frame->SetCellText(row, col, text);
        frame->EditEnded(row, col);
        ASSERT_TRUE(frame->CommitGrid());
    };
    // Exact through the table, or no decimal: nothing to say.
    type(0, 0, "0.5");
    type(0, 2, "7");
    EXPECT_EQ(frame->StatusText(), "");

    // 0.1 is read as 1/8, not 1/10, which is why the user has to be told. Matrix position (1, 2)
    // is grid cell (0, 1), and the status line uses the matrix's counting from 1.
    type(0, 1, "0.1");
    EXPECT_EQ(frame->Matrix().GetText(1, 2), "1/8");
    // The cell shows the value computed with; an exact decimal stays as typed.
    EXPECT_EQ(frame->Cells().Cell(0, 1), "1/8");
    EXPECT_EQ(frame->Cells().Cell(0, 0), "0.5");
    EXPECT_EQ(frame->StatusText(), " 0.1 was read as 1/8 (row 1, column 2), a nearby simple "
                                   "fraction: type 1/10 for the exact value.");
    // Two more inexact decimals follow, one of them with a decimal comma. The line still names
    // just the first cell in row order and counts the others, which keeps its length bounded.
    type(1, 0, "1e-300");
    type(1, 2, "0,3333");
    EXPECT_EQ(frame->StatusText(), " 0.1 was read as 1/8 (row 1, column 2), a nearby simple "
                                   "fraction: type 1/10 for the exact value. 2 more decimals "
                                   "were read the same way.");
    // Typed again exactly, the first goes; the next is named, its exact
    // value too long to be a hint.
    type(0, 1, "1/10");
    EXPECT_EQ(frame->StatusText(), " 1e-300 was read as 0 (row 2, column 1), a nearby simple "
                                   "fraction: type the exact value as a fraction. One more "
                                   "decimal was read the same way.");
    // Refilled from the matrix, the grid holds no typed decimal.
    frame->FillGrid();
    EXPECT_EQ(frame->StatusText(), "");

    // The grid's own text is read as typed; CSV reads every decimal exactly.
    frame->Paste("0.1\t2.25", 0, 0);
    // 2.25 is exact and stays unnamed, so a single decimal is reported even though two were
    // pasted.
    ASSERT_TRUE(frame->CommitGrid());
    EXPECT_EQ(frame->StatusText(), " 0.1 was read as 1/8 (row 1, column 1), a nearby simple "
                                   "fraction: type 1/10 for the exact value.");
    // The CSV text overwrites the cell that held the tab-separated 0.1, so its notice goes, and
    // the new values add none because they are read exactly as 1/5 and 1/10. The third cell is
    // outside the paste and keeps its 7.
    frame->Paste("0.2,0.1", 0, 0, TMatrixTextFormat::Csv);
    ASSERT_TRUE(frame->CommitGrid());
    EXPECT_EQ(frame->StatusText(), "");
    EXPECT_EQ(MatrixTexts(frame->Matrix())[0], (std::vector<std::string>{"1/5", "1/10", "7"}));
}

TEST_F(FrameTests, AddedColumnsFollowTheAlignmentSettingAndBecomeActive)
{
    host.alignment = TTextAlignment::Right;
    TFrameModel *frame = NewFrame();
    // Creating the frame may report changes of its own; from here on the record covers the two
    // additions alone.
    host.modifiedCalls.clear();
    // The default grid has three columns, so the new one has index 3 when counted from 0, but its
    // caption counts from 1 and reads "Column_4".
    EXPECT_EQ(frame->AddColumn(), 3);
    EXPECT_EQ(frame->ActiveColumn(), 3);
    EXPECT_EQ(frame->Cells().Column(3).Caption, "Column_4");
    EXPECT_EQ(frame->Cells().Column(3).Alignment, TTextAlignment::Right);

    EXPECT_EQ(frame->AddRow(), 3);
    // The new row is as wide as the grid including the column just added, and its cells are blank
    // rather than zero; zeros come with a commit.
    EXPECT_EQ(Texts(frame->Cells())[3], std::vector<std::string>(4, ""));
    EXPECT_EQ(host.modifiedCalls, std::vector<bool>{true});
}

TEST_F(FrameTests, ExactResultsLongerThanATypedNumberStillCommit)
{
    // 1/10^12000 shows as a text of over 12,000 characters: more than a cell
    // may take when typed, but it is the program's own exact result.
    TMatrix matrix = MatrixWithTinyExactCell(1, 2);
    TFrameModel *frame = NewFrame({}, &matrix);
    // The test means something only if the text really exceeds the limit for typed numbers, so a
    // shorter text stops it here.
    ASSERT_GT(frame->Cells().Cell(0, 0).size(), MaxNumberTextLength);
    EXPECT_TRUE(frame->CommitGrid());
    EXPECT_EQ(frame->Matrix().GetText(1, 1), frame->Cells().Cell(0, 0));
    // It keeps committing after the grid changed shape around it.
    frame->InsertRow(0);
    // The inserted row is blank and gets a number, and the long cell has moved down: it is now
    // grid cell (1, 0) and matrix position (2, 1).
    frame->SetCellText(0, 0, "5");
    EXPECT_TRUE(frame->CommitGrid());
    EXPECT_EQ(frame->Matrix().GetText(2, 1), frame->Cells().Cell(1, 0));
    // Typed (changed) text of that length is still refused.
    frame->SetCellText(0, 1, std::string(MaxNumberTextLength + 1, '7'));
    EXPECT_FALSE(frame->CommitGrid());
}

TEST_F(FrameTests, CellsAsWrittenCommitTheirFullValueOnlyTheDisplayRounds)
{
    // [3], its inverse (shown 0.33), and the inverse of that: 3 again.
    const TMatrix three = MatrixOf({{"3"}});
    TFrameModel *a = NewFrame({}, &three);
    ASSERT_TRUE(a->CommitGrid());
    // The commit before this must not read the shown text back. If B were committed from its shown
    // "0.33", the inverse of that would be about 3.0303 instead of 3.
    const std::unique_ptr<TMatrix> inverse = a->Matrix().Inverse();
    TFrameModel *b = NewFrame({}, inverse.get());
    EXPECT_EQ(Texts(b->Cells()), Rows{{"0.33"}});
    ASSERT_TRUE(b->CommitGrid());
    EXPECT_EQ(Values(*b->Matrix().Inverse()), std::vector<std::vector<double>>{{3.0}});

    // Cells keep their values wherever they move; a cell given another text
    // is read as typed, one given its own text again keeps its value.
    const TMatrix values = MatrixOf({{"0.666666", "1.23456"}, {"-7.49999", "2"}});
    TFrameModel *frame = NewFrame({}, &values);
    // After the move and the insertion, 1.23456 is at (1, 0), 0.666666 at (1, 1), 2 at (2, 0) and
    // -7.49999 at (2, 1). Setting "0.67" repeats the text already shown, so the full 0.666666
    // stays, while "2.5" replaces the 2. The blank next to the 9 becomes 0.
    frame->MoveColumn(1, 0);
    frame->InsertRow(0);
    frame->SetCellText(0, 0, "9");
    frame->SetCellText(1, 1, "0.67");
    frame->SetCellText(2, 0, "2.5");
    ASSERT_TRUE(frame->CommitGrid());
    EXPECT_EQ(Values(frame->Matrix()),
              (std::vector<std::vector<double>>{{9, 0}, {1.23456, 0.666666}, {2.5, -7.49999}}));
    EXPECT_EQ(Texts(frame->Cells()), (Rows{{"9", "0.00"}, {"1.23", "0.67"}, {"2.5", "-7.50"}}));
    // And again after the committed grid changes shape.
    host.clearDeleteQuestion = false;
    ASSERT_TRUE(frame->DeleteRows({}, 0));
    // "-7.5" is the same number as the shown "-7.50" but a different text, so it counts as typed
    // and replaces -7.49999. The comparison is made on the text, not on the value.
    frame->SetCellText(1, 1, "-7.5");
    ASSERT_TRUE(frame->CommitGrid());
    EXPECT_EQ(Values(frame->Matrix()),
              (std::vector<std::vector<double>>{{1.23456, 0.666666}, {2.5, -7.5}}));
}

TEST_F(FrameTests, EveryEditSinceTheLastCommitReachesTheMatrix)
{
    // A committed grid commits again by what changed since; a change that
    // goes unnoticed leaves the old value in the matrix. 0.123456 is shown
    // rounded and must keep its full value through every later commit.
    using Values2 = std::vector<std::vector<double>>;
    // Each entry holds an edit and the full matrix expected after the next commit. Watching
    // 0.123456 is the key: a commit that read the whole grid again from its texts would turn it
    // into 0.12, and one that missed a change would keep an old number.
    const struct {
        const char *what;
        std::function<void(TFrameModel &)> edit;
        Values2 matrix;
    } cases[] = {
        {"typed text",
         [](TFrameModel &f) { f.SetCellText(1, 1, "50"); },
         {{0.123456, 2, 3}, {4, 50, 6}, {7, 8, 9}}},
        {"typed blank becomes zero",
         [](TFrameModel &f) { f.SetCellText(0, 2, " "); },
         {{0.123456, 2, 0}, {4, 5, 6}, {7, 8, 9}}},
        {"paste inside the grid",
         [](TFrameModel &f) { f.Paste("10\t11\r\n12\t13", 1, 0); },
         {{0.123456, 2, 3}, {10, 11, 6}, {12, 13, 9}}},
        {"paste that adds a column",
         [](TFrameModel &f) { f.Paste("20\t21", 2, 2); },
         {{0.123456, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 20, 21}}},
        {"added row with values",
         [](TFrameModel &f) {
             // The index comes from AddRow instead of being written as 3, and all cells are
             // filled, because a row left blank at the end would be dropped by the commit.
             const int row = f.AddRow();
             for (int c = 0; c < 3; ++c)
                 f.SetCellText(row, c, std::to_string(30 + c));
         },
         {{0.123456, 2, 3}, {4, 5, 6}, {7, 8, 9}, {30, 31, 32}}},
        {"added column with values",
         [](TFrameModel &f) {
             // As with the added row, the values keep the new last column from being dropped as
             // blank.
             const int col = f.AddColumn();
             for (int r = 0; r < 3; ++r)
                 f.SetCellText(r, col, std::to_string(40 + r));
         },
         {{0.123456, 2, 3, 40}, {4, 5, 6, 41}, {7, 8, 9, 42}}},
        {"deleted row", [](TFrameModel &f) { f.DeleteRows({}, 0); }, {{4, 5, 6}, {7, 8, 9}}},
        {"moved column",
         [](TFrameModel &f) { f.MoveColumn(0, 2); },
         {{2, 3, 0.123456}, {5, 6, 4}, {8, 9, 7}}},
        {"blanked last row is dropped",
         [](TFrameModel &f) {
             // Blanking all three cells makes the last row a trailing blank one, so the commit
             // removes it rather than turning it into zeros.
             for (int c = 0; c < 3; ++c)
                 f.SetCellText(2, c, "");
         },
         {{0.123456, 2, 3}, {4, 5, 6}}},
        {"edit committed, then the text at the start of editing restored",
         [](TFrameModel &f) {
             f.EditStarted(1, 1);
             f.SetCellText(1, 1, "77");
             // This commit puts 77 into the matrix. Restoring the old text afterwards is therefore
             // a new change, and if it were not recorded as one, the matrix would keep 77 while
             // the grid shows the old text.
             EXPECT_TRUE(f.CommitGrid());
             f.RestoreEditStart(1, 1);
         },
         {{0.123456, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        {"refused cells, walked in order, then corrected",
         [](TFrameModel &f) {
             // The cells are edited out of order, but the commit walks them by rows. It fills the
             // blank at (0, 1), stops at "xyz" in (1, 2) and never gets to "abc". Once "xyz" is
             // corrected the next commit stops at "abc", so pending cells must survive a refused
             // commit.
             f.SetCellText(2, 0, "abc");
             f.SetCellText(0, 1, "");
             f.SetCellText(1, 2, "xyz");
             EXPECT_FALSE(f.CommitGrid());
             EXPECT_EQ(Texts(f.Cells()), (Rows{{"0.12", "0.00", "3.00"},
                                               {"4.00", "5.00", "xyz"},
                                               {"abc", "8.00", "9.00"}}));
             f.SetCellText(1, 2, "6.5");
             EXPECT_FALSE(f.CommitGrid());
             f.SetCellText(2, 0, "7.5");
         },
         {{0.123456, 0, 3}, {4, 5, 6.5}, {7.5, 8, 9}}},
    };
    host.clearDeleteQuestion = false;
    const TMatrix start = MatrixOf({{"0.123456", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    for (const auto &c : cases) {
        // A fresh frame for each case keeps one edit from influencing the next.
        TFrameModel *frame = NewFrame({}, &start);
        // The first commit sets the state that later edits are measured against. Without it the
        // second commit could take the path of a grid never committed and prove nothing about
        // tracking changes.
        ASSERT_TRUE(frame->CommitGrid()) << c.what;
        c.edit(*frame);
        ASSERT_TRUE(frame->CommitGrid()) << c.what;
        EXPECT_EQ(Values(frame->Matrix()), c.matrix) << c.what;
        // Nothing edited since: the next commit changes nothing.
        ASSERT_TRUE(frame->CommitGrid()) << c.what;
        EXPECT_EQ(Values(frame->Matrix()), c.matrix) << c.what;
    }
}

TEST_F(FrameTests, EditorKeepsOnlyAnUnchangedWrittenTextThatIsNoTypedNumber)
{
    TMatrix matrix = MatrixWithTinyExactCell();
    TFrameModel *frame = NewFrame({}, &matrix);
    // This text is longer than a typed number may be. The editor has to let the user leave the
    // cell without changing it, yet refuse the same text with a digit added.
    const std::string shown = frame->Cells().Cell(0, 0);
    frame->EditStarted(0, 0);
    EXPECT_TRUE(frame->AcceptsEditText(shown));
    EXPECT_FALSE(frame->AcceptsEditText(shown + "0")) << "changed";
    // A text the user put there is checked as typed, even unchanged.
    frame->SetCellText(0, 0, "abc");
    // Editing starts again so that "abc" is the unchanged text. It is still refused, because the
    // exception covers texts the program wrote, not ones set by hand.
    frame->EditStarted(0, 0);
    EXPECT_FALSE(frame->AcceptsEditText("abc"));
}

TEST_F(FrameTests, GridStopsGrowingAtOneThousandRowsOrColumns)
{
    // The Down and Right arrow keys at the grid's edge add a row or a column.
    const struct {
        int rows, cols;
        bool addRow;
    } cases[] = {{1000, 1, true}, {1, 1000, false}};
    for (const auto &c : cases) {
        host.initRows = c.rows;
        host.initCols = c.cols;
        // The grid starts exactly at the limit in one direction. Growing that way must return -1
        // and leave both counts as they were; the other direction is not tried.
        TFrameModel *frame = NewFrame();
        // The caller tells the user why (GridLimitMessage).
        EXPECT_EQ(c.addRow ? frame->AddRow() : frame->AddColumn(), -1);
        EXPECT_EQ(std::make_pair(frame->Cells().RowCount(), frame->Cells().ColCount()),
                  std::make_pair(c.rows, c.cols));
    }
}

// The frame gives the question; the caller asks it and deletes on Yes.
TEST_F(FrameTests, DeleteActiveColumnAsksWhenTheGridHoldsData)
{
    const char *question = "Already delete active column ?";
    // After a deletion the active column moves one to the left but not below 0: 1 becomes 0, 0
    // stays 0 and 2 becomes 1. A blank grid, where " " counts as blank too, is deleted without a
    // question. An index of -1 or one past the end gives neither question nor deletion. For the
    // only column the call returns false although the column goes, and the active column becomes
    // -1.
    const struct {
        const char *what;
        Rows cells;
        int active;
        bool ask; // ClearDeleteQuestion
        std::vector<TAnswer> answers;
        bool ok;
        Rows cellsAfter;
        int activeAfter;
    } cases[] = {
        {"middle column", {{"1", "2", "3"}}, 1, true, {TAnswer::Yes}, true, {{"1", "3"}}, 0},
        {"first column", {{"1", "2", "3"}}, 0, true, {TAnswer::Yes}, true, {{"2", "3"}}, 0},
        {"last column", {{"1", "2", "3"}}, 2, true, {TAnswer::Yes}, true, {{"1", "2"}}, 1},
        {"declined", {{"1", "2", "3"}}, 1, true, {TAnswer::No}, false, {{"1", "2", "3"}}, 1},
        {"question switched off", {{"1", "2", "3"}}, 1, false, {}, true, {{"1", "3"}}, 0},
        {"blank grid", {{"", " ", ""}}, 1, true, {}, true, {{"", ""}}, 0},
        {"no active column", {{"1", "2"}}, -1, true, {}, false, {{"1", "2"}}, -1},
        {"active column out of range", {{"1", "2"}}, 2, true, {}, false, {{"1", "2"}}, 2},
        {"the only column", {{"1"}, {"2"}}, 0, true, {TAnswer::Yes}, false, {{}, {}}, -1},
    };
    for (const auto &c : cases) {
        host.clearDeleteQuestion = c.ask;
        TFrameModel *frame = FrameWithTexts(c.cells);
        frame->SetActiveColumn(c.active);
        // Building the frame and choosing the column may already ask for an update, so counting
        // starts here.
        host.updateCalls = 0;
        const std::optional<std::string> asked = frame->DeleteColumnQuestion();
        EXPECT_EQ(asked, c.answers.empty() ? std::nullopt : std::optional<std::string>(question))
            << c.what;
        // Plays the part of the caller. On a No the && below stops before DeleteActiveColumn is
        // called, since that method itself does not ask.
        const bool declined = asked && !c.answers.empty() && c.answers.front() == TAnswer::No;
        EXPECT_EQ(!declined && frame->DeleteActiveColumn(), c.ok) << c.what;
        EXPECT_EQ(Texts(frame->Cells()), c.cellsAfter) << c.what;
        EXPECT_EQ(frame->ActiveColumn(), c.activeAfter) << c.what;
        // What the commands allow may have changed with the shape.
        EXPECT_EQ(host.updateCalls > 0, c.cellsAfter != c.cells) << c.what;
    }
}

TEST_F(FrameTests, DeleteRowsAsksForTheFocusedOrTheSelectedRows)
{
    const char *one = "Already delete row ?";
    const char *selected = "Already delete all selected row(s) ?";
    const Rows data = {{"1"}, {"2"}, {"3"}};
    // A selection takes precedence over the focused row: with rows 0 and 2 selected and row 1
    // focused, row 1 is the one that remains. Indexes refer to the grid before the deletion and
    // may come in any order, so {2, 0} must give the same result as {0, 2}.
    const struct {
        const char *what;
        Rows cells;
        std::vector<int> selection;
        int focused;
        bool ask; // ClearDeleteQuestion
        std::vector<TAnswer> answers;
        const char *question;
        bool ok;
        Rows cellsAfter;
    } cases[] = {
        {"focused row", data, {}, 1, true, {TAnswer::Yes}, one, true, {{"1"}, {"3"}}},
        {"focused row declined", data, {}, 1, true, {TAnswer::No}, one, false, data},
        {"no focused row", data, {}, -1, true, {}, nullptr, false, data},
        {"selected rows", data, {0, 2}, 1, true, {TAnswer::Yes}, selected, true, {{"2"}}},
        {"selected in any order", data, {2, 0}, 0, true, {TAnswer::Yes}, selected, true, {{"2"}}},
        {"selected rows declined", data, {0, 2}, 1, true, {TAnswer::No}, selected, false, data},
        {"question switched off", data, {1}, 0, false, {}, nullptr, true, {{"1"}, {"3"}}},
        {"blank grid", {{""}, {" "}}, {}, 0, true, {}, nullptr, true, {{" "}}},
    };
    for (const auto &c : cases) {
        host.clearDeleteQuestion = c.ask;
        TFrameModel *frame = FrameWithTexts(c.cells);
        const std::optional<std::string> asked = frame->DeleteRowsQuestion(c.selection, c.focused);
        // A null question in the table means none is expected. It is tested first, because
        // building a std::string from a null pointer is undefined.
        EXPECT_EQ(asked, c.question ? std::optional<std::string>(c.question) : std::nullopt)
            << c.what;
        const bool declined = asked && !c.answers.empty() && c.answers.front() == TAnswer::No;
        EXPECT_EQ(!declined && frame->DeleteRows(c.selection, c.focused), c.ok) << c.what;
        EXPECT_EQ(Texts(frame->Cells()), c.cellsAfter) << c.what;
    }

    // Row 0 is focused here but does not exist, so the index has to be checked against the row
    // count before anything is deleted.
    host.initRows = 0;
    EXPECT_FALSE(NewFrame()->DeleteRows({}, 0)) << "a grid without rows";
}

TEST_F(FrameTests, PastingChangesTheProjectAndMarksAsTypingDoesButKeepsTheActiveColumn)
{
    host.alignment = TTextAlignment::Left;
    host.initRows = 1;
    host.initCols = 1;
    TFrameModel *source = NewFrame();
    TFrameModel *frame = NewFrame();
    // The relation is needed for the marking checked further down; a frame without relations gets
    // no consistency status.
    box->AddRelation(source, frame);
    host.modifiedCalls.clear();

    // Nothing to paste changes nothing.
    frame->Paste("", 0, 0);
    EXPECT_TRUE(host.modifiedCalls.empty());

    // A 1 x 1 grid grows to two columns and three rows. The last line break opens a third, empty
    // row, which stays visible until a commit.
    frame->Paste("1\t2\r\n3\t4\r\n", 0, 0);
    EXPECT_EQ(Texts(frame->Cells()), (Rows{{"1", "2"}, {"3", "4"}, {"", ""}}));
    // Columns created by a paste are centred even though the setting is Left. This differs from
    // AddColumn, which follows the setting.
    EXPECT_EQ(frame->Cells().Column(1).Alignment, TTextAlignment::Center);
    EXPECT_EQ(frame->ActiveColumn(), 0);
    // The pasted data must not be lost without the save question.
    EXPECT_EQ(host.modifiedCalls, std::vector<bool>{true});
    // A frame with relations says its data changed, as after typing.
    EXPECT_TRUE(frame->IsMarked());
    EXPECT_EQ(frame->StatusText(), " Not consistent ( = change in data)");

    // The next commit drops the empty row the final CR LF added.
    EXPECT_TRUE(frame->CommitGrid());
    EXPECT_EQ(MatrixTexts(frame->Matrix()), (Rows{{"1.00", "2.00"}, {"3.00", "4.00"}}));
}

TEST_F(FrameTests, PastedNotationsOfOtherProgramsAreNumbersOrNothingChanges)
{
    const TMatrix fractions = MatrixOf({{"9", "9"}, {"9", "9"}}, cmFraction);
    const TMatrix reals = MatrixOf({{"9", "9"}, {"9", "9"}}, cmReal);
    const struct {
        const char *text;
        // Without a format the notation is worked out from the text, so brackets and LaTeX are
        // recognised. Commas are ambiguous with the decimal comma, and CSV therefore has to be
        // named.
        std::optional<TMatrixTextFormat> format;
        // A reference, so the two matrices above must outlive this table. It also decides how a
        // pasted fraction lands: 1/4 stays a fraction in one grid and becomes 0.25 in the other.
        const TMatrix &matrix;
        Rows cellsAfter;
        const char *refusal;
    } cases[] = {
        {"[1/2 3; -4 5]", {}, fractions, {{"1/2", "3"}, {"-4", "5"}}, nullptr},
        {"\\begin{bmatrix} -\\frac{3}{4} \\end{bmatrix}",
         {},
         fractions,
         {{"-3/4", "9"}, {"9", "9"}},
         nullptr},
        // A real grid takes a fraction as its decimal.
        {"[1/4]", {}, reals, {{"0.25", "9.00"}, {"9.00", "9.00"}}, nullptr},
        // CSV only on the user's word: by itself "1,5" is one number.
        {"1,5", {}, reals, {{"1,5", "9.00"}, {"9.00", "9.00"}}, nullptr},
        {"1,5", TMatrixTextFormat::Csv, reals, {{"1", "5"}, {"9.00", "9.00"}}, nullptr},
        {"[1 2; 3 x]",
         {},
         fractions,
         {{"9", "9"}, {"9", "9"}},
         "Row 2, column 2: 'x' is not a number."},
        {"\"1\",\"\"",
         TMatrixTextFormat::Csv,
         reals,
         {{"9.00", "9.00"}, {"9.00", "9.00"}},
         "Row 1, column 2: '' is not a number."},
    };
    for (const auto &c : cases) {
        TFrameModel *frame = NewFrame({}, &c.matrix);
        host.modifiedCalls.clear();
        // A refusal comes back as a notice naming row and column from 1, and nothing is shown
        // directly. The checks below tie it to an untouched grid and no modified report: the text
        // is taken as a whole or not at all.
        const TNotice notice = frame->Paste(c.text, 0, 0, c.format);
        EXPECT_EQ(Texts(frame->Cells()), c.cellsAfter) << c.text;
        EXPECT_EQ(notice.text, c.refusal ? std::string(c.refusal) : std::string()) << c.text;
        EXPECT_EQ(notice.kind, c.refusal ? TNotice::TKind::Message : TNotice::TKind::None);
        EXPECT_EQ(host.modifiedCalls, c.refusal ? std::vector<bool>{} : std::vector<bool>{true})
            << c.text;
    }
    // What was pasted commits exactly.
    TFrameModel *frame = NewFrame({}, &fractions);
    frame->Paste("[1/3 -2/7; 0 1]", 0, 0);
    ASSERT_TRUE(frame->CommitGrid());
    EXPECT_EQ(MatrixTexts(frame->Matrix()), (Rows{{"1/3", "-2/7"}, {"0", "1"}}));
}

TEST_F(FrameTests, ARecipeGoesWithAnyChangeByHandOrItsSourceAndTheFrameSaysSo)
{
    // What counts is whether the content still is what the recipe describes. Writing the same text
    // again keeps it, and so does an empty row at the end, which adds no value; moving, inserting,
    // truncating and pasting drop it.
    const struct {
        const char *what;
        std::function<void(TFrameModel &)> change;
        bool dropped;
    } cases[] = {
        {"typed cell", [](TFrameModel &f) { f.SetCellText(0, 0, "5"); }, true},
        {"the same text again", [](TFrameModel &f) { f.SetCellText(0, 0, f.Cells().Cell(0, 0)); },
         false},
        {"paste", [](TFrameModel &f) { f.Paste("[7]", 0, 0); }, true},
        {"inserted row", [](TFrameModel &f) { f.InsertRow(0); }, true},
        {"moved column", [](TFrameModel &f) { f.MoveColumn(0, 1); }, true},
        {"truncated grid", [](TFrameModel &f) { f.TruncateGrid(1, 1); }, true},
        {"an empty row added at the end", [](TFrameModel &f) { f.AddRow(); }, false},
    };
    for (const auto &c : cases) {
        TFrameModel *source = FrameWithTexts({{"1", "2"}, {"3", "4"}});
        TFrameModel *result = FrameWithTexts({{"1", "3"}, {"2", "4"}});
        const TRecipe recipe{"Transposition", 0.0, {source->Key()}, {}};
        // The recipe is set after the cells are filled, because setting a cell to another text
        // drops it.
        result->SetRecipe(recipe);
        c.change(*result);
        EXPECT_EQ(result->Recipe().has_value(), !c.dropped) << c.what;
        EXPECT_EQ(result->StatusText(), c.dropped ? RecipeDroppedStatus : "") << c.what;
    }

    // Builds a chain in which other comes from result and result comes from source. Deleting
    // source drops only the recipe that names its key. The recipe of other stays, since its own
    // source, result, still exists.
    TFrameModel *source = FrameWithTexts({{"1"}});
    TFrameModel *result = FrameWithTexts({{"1"}});
    TFrameModel *other = FrameWithTexts({{"1"}});
    result->SetRecipe(TRecipe{"Opposition", 0.0, {source->Key()}, {}});
    other->SetRecipe(TRecipe{"Opposition", 0.0, {result->Key()}, {}});
    box->DeleteFrame(source);
    EXPECT_EQ(result->Recipe(), std::nullopt);
    EXPECT_EQ(result->StatusText(), RecipeSourceDeletedStatus);
    EXPECT_TRUE(other->Recipe().has_value());
}

namespace {

// Clipboard text of rows x cols cells: whole numbers, decimals and blanks.
std::string BlockText(int rows, int cols)
{
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Leaves one cell in seven blank, starting with the fourth. Even columns hold the
            // running cell number and odd ones the row with ".25", so the first row starts 0,
            // 0.25, 2, blank, 4.
            if ((r * cols + c) % 7 != 3)
                text += (c % 2 == 0) ? std::to_string(r * cols + c) : std::to_string(r) + ".25";
            // The last row ends with a line break as well, so the text finishes with an empty
            // line, as in the small paste with a final CR LF.
            text += c + 1 < cols ? "\t" : "\r\n";
        }
    }
    return text;
}

} // namespace

TEST_F(FrameTests, ALargePasteIsReadOnceOffTheWindowAndGivesTheCellsOfASmallOne)
{
    const std::string text = BlockText(120, 200);
    TFrameModel *frame = NewFrame();
    // These are copies taken before the paste. The expected result is built on them by calling the
    // paste and commit functions directly, so it does not depend on how the frame splits the work.
    TGridCells expected = frame->Cells();
    TMatrix expectedMatrix = frame->Matrix();
    ASSERT_TRUE(PasteText(expected, text, 1, 2));
    ASSERT_TRUE(CommitGrid(expected, expectedMatrix, false));
    host.modifiedCalls.clear();

    frame->Paste(text, 1, 2);
    // One entry means one run handed to the host, with the size taken from the text. Reading and
    // committing in separate runs would add a second entry.
    EXPECT_EQ(host.frameWorkCells, std::vector<std::int64_t>{PastedCellCount(text)});
    EXPECT_EQ(Texts(frame->Cells()), Texts(expected));
    EXPECT_EQ(MatrixTexts(frame->Matrix()), MatrixTexts(expectedMatrix));
    EXPECT_EQ(host.modifiedCalls, std::vector<bool>{true});
    // The grid and its matrix already agree: the commit has nothing left.
    EXPECT_FALSE(frame->Cells().AllEdited());
    EXPECT_TRUE(frame->Cells().EditedCells().empty());
    EXPECT_TRUE(frame->CommitGrid());
    EXPECT_EQ(MatrixTexts(frame->Matrix()), MatrixTexts(expectedMatrix));

    // A small paste stays on the window's thread.
    frame->Paste("5\t6", 0, 0);
    // The count is still the one from the large paste, so the two small cells never went through
    // the host's work.
    EXPECT_EQ(host.frameWorkCells.size(), 1u);
}

// A large matrix in another program's notation is read off the window too,
// in the same single run, and gives the cells its tab-separated text gives.
TEST_F(FrameTests, ALargePasteInAnotherNotationIsReadOffTheWindow)
{
    std::string matlab = "[";
    std::string tsv;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) {
            // Gives whole numbers from -9 to 9 that shift by 7 from row to row: the first row
            // starts -9, -8 and the second -2, -1. Swapped rows or columns would therefore show.
            const std::string cell = std::to_string((r * 7 + c) % 19 - 9);
            matlab += cell + (c + 1 < 200 ? " " : r + 1 < 200 ? "; " : "]");
            // No line break follows the last row, so the tab-separated text adds no empty row and
            // both pastes give grids of the same height.
            tsv += cell + (c + 1 < 200 ? "\t" : r + 1 < 200 ? "\r\n" : "");
        }
    TFrameModel *expected = NewFrame();
    expected->Paste(tsv, 0, 0);
    // The comparison paste is large enough to run as host work too, so its entry is removed before
    // counting the next one.
    host.frameWorkCells.clear();

    TFrameModel *frame = NewFrame();
    frame->Paste(matlab, 0, 0);
    EXPECT_EQ(host.frameWorkCells.size(), 1u);
    EXPECT_EQ(Texts(frame->Cells()), Texts(expected->Cells()));
    EXPECT_EQ(MatrixTexts(frame->Matrix()), MatrixTexts(expected->Matrix()));

    // Unreadable, it says why, as the reading says it, and changes nothing.
    // That the reading itself runs inside the host's work shows here: read
    // on the window's thread first, the refused text never reached it.
    const std::string ragged = matlab.substr(0, matlab.size() - 1) + "; 1 2]";
    const auto before = Texts(frame->Cells());
    host.frameWorkCells.clear();
    const TNotice notice = frame->Paste(ragged, 0, 0);
    EXPECT_EQ(host.frameWorkCells.size(), 1u) << "read off the window";
    EXPECT_EQ(Texts(frame->Cells()), before);
    // Reads the same text directly with the same limits, which shows that the frame passes the
    // reader's own wording on unchanged.
    const std::string refusal =
        ReadMatrixText(ragged, TMatrixTextFormat::Matlab, cmReal, MaxGridRows, MaxGridColumns)
            .refusal;
    EXPECT_EQ(refusal, "Row 201 has 2 cells, row 1 has 200.");
    EXPECT_EQ(notice.text, refusal);
}

TEST_F(FrameTests, ALargePasteWithARefusedCellChangesNothing)
{
    // The block ends with a line break, so the long text appended to it becomes a cell of row 151.
    // In the second case the same block starts at row 900 of 1000, and its 150 rows plus the empty
    // last one need 900 + 151 = 1051.
    const struct {
        const char *name;
        std::string text;
        int row;
        std::string message;
    } cases[] = {
        {"a cell too long", BlockText(150, 150) + std::string(MaxNumberTextLength + 1, '1'), 0,
         "A pasted cell holds " + std::to_string(MaxNumberTextLength + 1) +
             " characters; a cell takes at most " + std::to_string(MaxNumberTextLength) +
             ". Nothing was pasted."},
        {"too many rows", BlockText(150, 150), MaxGridRows - 100,
         std::string(GridLimitMessage) +
             " The pasted text would need 1051 rows and 150 columns; nothing was pasted."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Claims the messages of this case alone, so that each refusal is compared with exactly
        // one text.
        MessageRecorder messages;
        TFrameModel *frame = FrameWithTexts({{"1", "2"}, {"3", "x"}});
        host.modifiedCalls.clear();
        host.frameWorkCells.clear();
        frame->Paste(c.text, c.row, 0);
        // The refusal is expected from within the host's work, so the run is counted even though
        // the paste fails.
        EXPECT_EQ(host.frameWorkCells.size(), 1u);
        EXPECT_EQ(messages.Take(), std::vector<std::string>{c.message});
        // The "x" could not have come through a commit, so finding it in place also shows that the
        // grid was neither refilled nor cut down on the way to the refusal.
        EXPECT_EQ(Texts(frame->Cells()), (Rows{{"1", "2"}, {"3", "x"}}));
        EXPECT_TRUE(host.modifiedCalls.empty());
    }
}
