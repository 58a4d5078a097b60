#pragma once

#include "charts/chartpanel.h"
#include "core/matrix.h"

#include <memory>
#include <string>
#include <vector>

enum class TMatrixChartKind { Lines, Points, Bars };

// What a chart of a matrix is drawn from: a copy of the matrix, taken when
// the chart was asked for, with the frame's title and column captions.
struct TMatrixChartData {
    TMatrix matrix;
    std::string title;
    std::vector<std::string> captions; // one per column
};

// The chart of a matrix: one series per column, named by its caption, over
// the row numbers, or with firstColumnAsX over the first column's values
// (which is then no series of its own). Empty cells are empty points: a line
// breaks there (each unbroken piece is a line series of its own, the later
// pieces left out of the legend), a point is left out, a bar stands at 0 and
// is listed by NullBars. Fractions are plotted from their exact values.
// The main title is the frame's title.
std::unique_ptr<TChartPanel> BuildMatrixChart(const TMatrixChartData &data, TMatrixChartKind kind,
                                              bool firstColumnAsX);

// The axes' titles of a matrix chart over the row numbers.
inline constexpr const char *RowAxisTitle = "Row";
inline constexpr const char *ValueAxisTitle = "Value";
