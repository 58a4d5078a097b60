/*
 * Computes the rectangles of printed charts from an area's edges and the print settings, without
 * drawing and without keeping any state. ChartGridPages takes its grid from ChartGridFor and each
 * rectangle from TChartGrid::Cell; StackedChartRects works separately but reads the same gap
 * factors. Outer gaps are rounded up and cell sizes down, so that the rectangles stay inside the
 * area. An area too small for the gaps gives an empty list, which callers must expect.
 */
#include "charts/chartlayout.h"

#include <algorithm>

#include "settings/printsetting.h"

#include <cmath>

namespace {

int Ceil(double value)
{
    return static_cast<int>(std::ceil(value));
}

int Floor(double value)
{
    return static_cast<int>(std::floor(value));
}

} // namespace

// One gap stands before each column and row: with gapX 20 and cellWidth 300, column 2 starts at 2
// * 20 + 1 * 300 = 340.
QRect TChartGrid::Cell(int col, int row) const
{
    return QRect(col * gapX + (col - 1) * cellWidth, row * gapY + (row - 1) * cellHeight, cellWidth,
                 cellHeight);
}

TChartGrid ChartGridFor(int right, int bottom, const TPrintSetting &setting)
{
    TChartGrid grid;
    grid.cols = std::max(setting.GraphHowManyCol(), 1);
    grid.rows = std::max(setting.GraphHowManyRow(), 1);
    grid.gapX = Ceil(right * setting.GraphGapFactorWidth());
    grid.gapY = Ceil(bottom * setting.GraphGapFactorHeight());
    // There is one gap more than there are columns. For right 1000, 3 columns and gaps of 20,
    // (1000 - 80) / 3 is rounded down to 306, and 998 pixels are used. The result can be zero or
    // negative; ChartGridPages checks for that.
    grid.cellWidth = Floor(static_cast<double>(right - (grid.cols + 1) * grid.gapX) / grid.cols);
    grid.cellHeight = Floor(static_cast<double>(bottom - (grid.rows + 1) * grid.gapY) / grid.rows);
    return grid;
}

std::vector<std::vector<TPlacedItem>> ChartGridPages(int right, int bottom,
                                                     const TPrintSetting &setting, int itemCount,
                                                     const std::vector<bool> &placed)
{
    std::vector<std::vector<TPlacedItem>> pages;
    if (itemCount <= 0)
        return pages;
    const TChartGrid grid = ChartGridFor(right, bottom, setting);
    // Gap factors that leave no room give cells of no size (or a negative
    // one, which would draw mirrored): nothing can be printed in them.
    if (grid.cellWidth < 1 || grid.cellHeight < 1)
        return pages;
    int col = 1;
    int row = 1;
    for (int item = 0; item < itemCount; ++item) {
        // Items past the end of a shorter flag list are placed.
        if (item < static_cast<int>(placed.size()) && !placed[item])
            continue;
        // A page begins with the first item that has a place on it, so that
        // items without a picture never leave an empty page behind.
        if (col == 1 && row == 1)
            pages.emplace_back();
        pages.back().push_back({item, grid.Cell(col, row)});
        // In a 2 x 2 grid the order is (1, 1), (2, 1), (1, 2), (2, 2); then both counters are back
        // at 1, which makes the next placed item open a page.
        if (++col > grid.cols) {
            col = 1;
            if (++row > grid.rows)
                row = 1;
        }
    }
    return pages;
}

bool DrawsCaptions(bool showCaptions, int captionCount, int itemCount)
{
    return showCaptions && captionCount == itemCount;
}

QRect CaptionRect(const QRect &cell, int textHeight)
{
    return QRect(cell.left(), cell.top() - textHeight, cell.width(), textHeight);
}

std::vector<QRect> StackedChartRects(int right, int bottom, const TPrintSetting &setting,
                                     double gapMm, double pixelsPerMmY, int chartCount)
{
    std::vector<QRect> rects;
    if (chartCount <= 0)
        return rects;
    const int marginX = Ceil(right * setting.GraphGapFactorWidth());
    const int marginY = Ceil(bottom * setting.GraphGapFactorHeight());
    const int gap = Floor(gapMm * pixelsPerMmY);
    const int width = right - 2 * marginX;
    // For bottom 1000, margins of 50, gaps of 10 and 3 charts, (1000 - 100 - 20) / 3 gives 293;
    // the charts start at 50, 353 and 656, and the last ends at 949.
    const int height =
        Floor(static_cast<double>(bottom - 2 * marginY - (chartCount - 1) * gap) / chartCount);
    if (width < 1 || height < 1)
        return rects;
    for (int i = 0; i < chartCount; ++i)
        rects.emplace_back(marginX, marginY + i * (height + gap), width, height);
    return rects;
}
