// Where charts and pictures go on printed pages: the grid's cells, pages and
// the clamping of its counts, the captions' rule and the stacked charts.
#include "charts/chartlayout.h"
#include "settings/printsetting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The items of each page, in order.
std::vector<std::vector<int>> ItemsPerPage(const std::vector<std::vector<TPlacedItem>> &pages)
{
    std::vector<std::vector<int>> items;
    for (const auto &page : pages) {
        // Opens a list even for a page without items, so a blank page shows up as an extra empty
        // list in the comparison.
        items.emplace_back();
        for (const TPlacedItem &placed : page)
            items.back().push_back(placed.item);
    }
    return items;
}

TEST(ChartGrid, CellsAreMeasuredFromThePageCornerWithGapsBetweenAndAround)
{
    TPrintSetting setting; // gap factors 0.1
    setting.SetGraphHowManyCol(2);
    setting.SetGraphHowManyRow(2);
    const TChartGrid grid = ChartGridFor(1000, 800, setting);
    // The gap is the factor times the page's side: 0.1 * 1000 across and 0.1 * 800 down. Two
    // columns need three gaps, since the outer edges get one too.
    EXPECT_EQ(grid.gapX, 100);
    EXPECT_EQ(grid.gapY, 80);
    EXPECT_EQ(grid.cellWidth, 350);  // (1000 - 3 * 100) / 2
    EXPECT_EQ(grid.cellHeight, 280); // (800 - 3 * 80) / 2
    // Cells are named by column, then row, both from 1. The second column starts at 100 + 350 +
    // 100 = 550 and the second row at 80 + 280 + 80 = 440.
    EXPECT_EQ(grid.Cell(1, 1), QRect(100, 80, 350, 280));
    EXPECT_EQ(grid.Cell(2, 1), QRect(550, 80, 350, 280));
    EXPECT_EQ(grid.Cell(1, 2), QRect(100, 440, 350, 280));
    // QRect's bottom right is the last pixel inside: 550 + 350 - 1 = 899 and 440 + 280 - 1 = 719.
    // That leaves the full gaps of 100 and 80 up to the page's edges.
    EXPECT_EQ(grid.Cell(2, 2).bottomRight(), QPoint(899, 719));

    // Gaps round up, cells down.
    setting.SetGraphHowManyCol(3);
    const TChartGrid odd = ChartGridFor(1001, 800, setting);
    EXPECT_EQ(odd.gapX, 101);                                   // 100.1 up
    EXPECT_EQ(odd.cellWidth, 199);                              // (1001 - 4 * 101) / 3 = 199
    // The gap of 100.3 also becomes 101, and 1003 - 4 * 101 leaves 599. Cutting 199.67 to 199
    // keeps gaps and cells within the page: 404 + 597 = 1001.
    EXPECT_EQ(ChartGridFor(1003, 800, setting).cellWidth, 199); // 599 / 3 down
}

TEST(ChartGrid, PagesFollowTheCellsAndSkipItemsWithoutAPicture)
{
    const struct {
        const char *name;
        int cols;
        int rows;
        int items;
        // Says for each item whether it has a picture. An empty list means that all have one.
        std::vector<bool> placed;
        // The items keep their own numbers after one is skipped: without item 1 the first page
        // holds 0, 2, 3 and 4, and no second page is needed.
        std::vector<std::vector<int>> pages;
    } cases[] = {
        {"five in 2 x 2", 2, 2, 5, {}, {{0, 1, 2, 3}, {4}}},
        {"four in 2 x 2", 2, 2, 4, {}, {{0, 1, 2, 3}}},
        {"none", 2, 2, 0, {}, {}},
        {"one without a picture takes no cell",
         2,
         2,
         5,
         {true, false, true, true, true},
         {{0, 2, 3, 4}}},
        {"no empty page after the last picture",
         2,
         2,
         6,
         {true, true, true, true, false, false},
         {{0, 1, 2, 3}}},
        {"one per page", 1, 1, 3, {}, {{0}, {1}, {2}}},
    };
    for (const auto &c : cases) {
        TPrintSetting setting;
        setting.SetGraphHowManyCol(c.cols);
        setting.SetGraphHowManyRow(c.rows);
        EXPECT_EQ(ItemsPerPage(ChartGridPages(1000, 800, setting, c.items, c.placed)), c.pages)
            << c.name;
    }

    // The fifth of five starts the second page in cell (1, 1).
    TPrintSetting setting;
    setting.SetGraphHowManyCol(2);
    setting.SetGraphHowManyRow(2);
    const auto pages = ChartGridPages(1000, 800, setting, 5);
    // Must hold before the pages are indexed below.
    ASSERT_EQ(pages.size(), 2u);
    const TChartGrid grid = ChartGridFor(1000, 800, setting);
    EXPECT_EQ(pages[0][3].cell, grid.Cell(2, 2));
    EXPECT_EQ(pages[1][0].cell, grid.Cell(1, 1));
}

TEST(ChartGrid, CountsBelowOneBecomeOneInTheJobsSettings)
{
    const struct {
        int cols;
        int rows;
        int items;
        int colsAfter;
        int rowsAfter;
        std::size_t pages;
    } cases[] = {
        {0, 4, 3, 1, 4, 1},  // 0 columns print one column
        {2, -3, 3, 2, 1, 2}, // one row of two: two pages
        {0, 0, 2, 1, 1, 2},
        {0, 0, 0, 1, 1, 0}, // nothing to print: no page
    };
    for (const auto &c : cases) {
        TPrintSetting setting;
        setting.SetGraphHowManyCol(c.cols);
        setting.SetGraphHowManyRow(c.rows);
        const auto pages = ChartGridPages(1000, 800, setting, c.items);
        EXPECT_EQ(pages.size(), c.pages) << c.cols << " x " << c.rows;
        // The grid prints at least one column and row; the settings stay as
        // the user left them.
        const TChartGrid grid = ChartGridFor(1000, 800, setting);
        EXPECT_EQ(grid.cols, c.colsAfter) << c.cols << " x " << c.rows;
        EXPECT_EQ(grid.rows, c.rowsAfter) << c.cols << " x " << c.rows;
        EXPECT_EQ(setting.GraphHowManyCol(), c.cols);
        EXPECT_EQ(setting.GraphHowManyRow(), c.rows);
    }
    TPrintSetting setting;
    setting.SetGraphHowManyCol(0);
    EXPECT_EQ(ChartGridPages(1000, 800, setting, 1)[0][0].cell.width(), 800); // 1000 - 2 * 100
}

TEST(ChartGrid, GapsThatLeaveNoRoomPrintNothing)
{
    TPrintSetting setting;
    // Even one column needs a gap on either side, 2 * 600 = 1200 pixels of a page 1000 wide. No
    // width is left for a cell, and the answer is no pages at all, not cells of negative width.
    setting.SetGraphGapFactorWidth(0.6); // two gaps are wider than the page
    EXPECT_TRUE(ChartGridPages(1000, 800, setting, 3).empty());
}

TEST(ChartGrid, CaptionsOnlyWhenEveryItemHasOne)
{
    // The two numbers are the captions and the items, and they must be equal. One caption too many
    // refuses them all just as one too few does.
    EXPECT_TRUE(DrawsCaptions(true, 5, 5));
    EXPECT_FALSE(DrawsCaptions(true, 4, 5)); // one missing: none drawn
    EXPECT_FALSE(DrawsCaptions(true, 6, 5));
    EXPECT_FALSE(DrawsCaptions(false, 5, 5));
    // Above its cell, as wide as it.
    EXPECT_EQ(CaptionRect(QRect(100, 80, 350, 280), 30), QRect(100, 50, 350, 30));
}

TEST(StackedCharts, FillThePageBetweenMarginsWithGapsBetween)
{
    TPrintSetting setting; // gap factors 0.1
    // 1 mm at 11.81 pixels per mm is 11 pixels (rounded down).
    const std::vector<QRect> rects = StackedChartRects(1000, 800, setting, 1.0, 11.81, 3);
    // Height: (800 - 2 * 80 - 2 * 11) / 3 = 206.
    EXPECT_EQ(rects, std::vector<QRect>({QRect(100, 80, 800, 206), QRect(100, 297, 800, 206),
                                         QRect(100, 514, 800, 206)}));
    // A single chart has no gap between charts and takes the whole 800 - 2 * 80 = 640.
    EXPECT_EQ(StackedChartRects(1000, 800, setting, 1.0, 11.81, 1),
              std::vector<QRect>({QRect(100, 80, 800, 640)}));
    EXPECT_TRUE(StackedChartRects(1000, 800, setting, 1.0, 11.81, 0).empty());
    // Margins of 400 above and below use up all 800 pixels before the gap of 11 is even counted,
    // so no rectangles come back.
    setting.SetGraphGapFactorHeight(0.5);
    EXPECT_TRUE(StackedChartRects(1000, 800, setting, 1.0, 11.81, 2).empty());
}

} // namespace
