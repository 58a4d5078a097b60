#pragma once

#include <QRect>

#include <vector>

class TPrintSetting;

// Where charts and pictures go on printed pages. The print objects measure
// the area (its right and bottom edges, after header and footer, in printer
// pixels), ask these for the rectangles and only draw.

// One item placed on a page: its index in the job's list and its cell.
struct TPlacedItem {
    int item = 0;
    QRect cell;
};

// The grid of a page: gaps and cell sizes from the area and the settings.
// Cells are measured from the page's top-left corner, not from the area's.
struct TChartGrid {
    int cols = 1;
    int rows = 1;
    int gapX = 0;
    int gapY = 0;
    int cellWidth = 0;
    int cellHeight = 0;

    // The cell in column col and row row, both counted from 1.
    QRect Cell(int col, int row) const;
    int CellsPerPage() const { return cols * rows; }
};

// The grid for an area of right × bottom pixels. Column and row counts below
// 1 in setting print as 1; the setting itself is only read.
TChartGrid ChartGridFor(int right, int bottom, const TPrintSetting &setting);

// The pages of a grid of items: placed row by row from cell (1, 1); after
// the last cell of a page the next placed item begins a new page. An item
// whose placed flag is false (a chart that gives no picture) takes no cell;
// an empty flag list places every item. Without items, or with cells too
// small to hold anything, there are no pages. The counts of setting are
// read as ChartGridFor reads them.
std::vector<std::vector<TPlacedItem>> ChartGridPages(int right, int bottom,
                                                     const TPrintSetting &setting, int itemCount,
                                                     const std::vector<bool> &placed = {});

// Captions are drawn only when asked for and when there is exactly one per
// item: a list that does not match would caption the wrong items.
bool DrawsCaptions(bool showCaptions, int captionCount, int itemCount);

// The caption's rectangle above its cell: as wide as the cell, its bottom on
// the cell's top, textHeight high (the measured height of the wrapped text).
QRect CaptionRect(const QRect &cell, int textHeight);

// Charts stacked one below another on one page: margins from the area and
// the settings' gap factors, gapMm millimetres between the charts.
std::vector<QRect> StackedChartRects(int right, int bottom, const TPrintSetting &setting,
                                     double gapMm, double pixelsPerMmY, int chartCount);

// The gap between stacked charts when the job does not set one.
inline constexpr double DefaultChartGapMm = 1.0;
