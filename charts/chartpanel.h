#pragma once

#include <QChart>
#include <QList>
#include <QPicture>

#include <optional>

class QBarSet;
class TPrintSetting;

// The chart the program draws and prints charts on: the button face as
// background, square corners without a shadow, the legend on the right and
// a bold black main title. Qt's charts do not zoom by themselves (only a view
// with a rubber band does), so nothing here switches zooming off.
class TChartPanel : public QChart {
    Q_OBJECT
public:
    explicit TChartPanel(QGraphicsItem *parent = nullptr);
};

// Qt's bar sets have no empty values (a NaN is dropped and moves the later
// bars). An empty cell is a bar of height 0 whose position is listed here, so
// that copies and readers still tell it from a zero.
void SetNullBars(QBarSet &set, const QList<int> &positions);
QList<int> NullBars(const QBarSet &set);

// Whether the chart's legend lists a series (the later pieces of a line that
// empty points broke are not listed). Qt's legend markers report their
// visibility only once the chart is laid out, so the choice is also kept on
// the series, where copies and readers find it. series must be in chart.
void SetListedInLegend(QChart &chart, QAbstractSeries &series, bool listed);
bool ListedInLegend(const QAbstractSeries &series);

// Copies source into target: background colour, fonts of the title and the
// legend, every line, point (scatter) and bar series with its colours, pen,
// markers, values, empty points, visibility and name (series of other kinds
// are left out), the left and bottom axes (grid, pen width, range, title,
// label format and angle, ticks), the margins, the legend (visibility,
// alignment, marker shape, which series it lists) and the main title. target
// should be empty; its size is not touched.
void CopyChart(const QChart &source, QChart &target);

// The print settings' adjustments, in this order: background := GraphColor;
// a visible legend shown or hidden by Legend; a main title kept or cleared by
// Title; the bottom and left axes' titles cleared when TitleX / TitleY are
// off; a visible bottom-axis grid shown or hidden by VerticalGrid, a visible
// left-axis grid by HorizontalGrid. What is hidden already stays hidden.
void AdjustChart(const TPrintSetting &setting, QChart &chart);

// The chart as it prints: copied into a new panel, adjusted by setting and
// drawn into a vector picture of the given size (in pixels of 1/96 inch),
// else of the chart's own size (a default size when the chart has none).
// Laid out at the size it prints at, its texts keep their point size
// however small the cell: a chart drawn large and shrunk into a cell of a
// grid would print its labels too small to read. Nothing when the chart has
// no line, point or bar series.
std::optional<QPicture> RenderChart(const TPrintSetting &setting, const QChart &chart,
                                    std::optional<QSizeF> size = std::nullopt);

// The size a chart without one of its own is printed at.
inline constexpr QSize DefaultChartSize(640, 480);
