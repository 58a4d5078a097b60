// The chart of a matrix: a series per column, empty cells as empty points,
// the first column as x when asked for, and fractions from their exact values.
#include "charts/matrixchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

// 4 x 3, the cell (2, 2) empty:
//   1  10  -1
//   2  __  -2
//   3  30  -3
//   4  40  -4
TMatrixChartData Sample()
{
    TMatrixChartData data;
    data.matrix = TMatrix(4, 3);
    for (int row = 1; row <= 4; ++row) {
        data.matrix.SetReal(row, 1, row);
        if (row != 2)
            data.matrix.SetReal(row, 2, row * 10);
        else
            data.matrix.SetItem(row, 2, TRealFractionItem{});
        data.matrix.SetReal(row, 3, -row);
    }
    data.title = "A";
    data.captions = {"Day", "Sold", "Loss"};
    return data;
}

// Finds the axis on one side of the chart, or returns null if there is none. Every side but the
// left is looked for among the horizontal axes, so it serves only the left, bottom and top.
QAbstractAxis *Axis(const QChart &chart, Qt::Alignment side)
{
    const auto orientation = side == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal;
    for (QAbstractAxis *axis : chart.axes(orientation))
        if (axis->alignment() == side)
            return axis;
    return nullptr;
}

// Each XY series as name, its points and whether the legend lists it.
struct TSeriesSeen {
    QString name;
    QList<QPointF> points;
    bool listed;
    // Lets a whole list of series be compared in one EXPECT_EQ. The points compare with QPointF's
    // own ==, which allows for small rounding differences.
    bool operator==(const TSeriesSeen &) const = default;
};

// Flattens a chart into comparable records in series order. A series that is not an XY series,
// such as bars, gets an empty list of points.
std::vector<TSeriesSeen> Seen(QChart &chart)
{
    std::vector<TSeriesSeen> seen;
    for (QAbstractSeries *series : chart.series()) {
        auto *xy = qobject_cast<QXYSeries *>(series);
        seen.push_back(
            {series->name(), xy ? xy->points() : QList<QPointF>(), ListedInLegend(*series)});
    }
    return seen;
}

// GoogleTest finds this function by its name and the argument's namespace, so it has to stay in
// the namespace of TSeriesSeen. A failed comparison then prints the points instead of raw bytes.
void PrintTo(const TSeriesSeen &s, std::ostream *os)
{
    *os << s.name.toStdString() << " [";
    for (const QPointF &p : s.points)
        *os << "(" << p.x() << ", " << p.y() << ")";
    *os << "]" << (s.listed ? "" : " unlisted");
}

TEST(MatrixChart, LinesOverTheRowsBreakAtEmptyCells)
{
    const auto chart = BuildMatrixChart(Sample(), TMatrixChartKind::Lines, false);
    EXPECT_EQ(chart->title(), "A");
    // Sold is empty in row 2, so it comes as two series: row 1 alone, then rows 3 and 4. The
    // second piece is unlisted so that the legend names the column once.
    EXPECT_EQ(Seen(*chart),
              std::vector<TSeriesSeen>({{"Day", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, true},
                                        {"Sold", {{1, 10}}, true},
                                        {"Sold", {{3, 30}, {4, 40}}, false},
                                        {"Loss", {{1, -1}, {2, -2}, {3, -3}, {4, -4}}, true}}));
    for (QAbstractSeries *series : chart->series())
        EXPECT_EQ(series->type(), QAbstractSeries::SeriesTypeLine);
    // Both pieces of a column are one line to the eye.
    EXPECT_EQ(static_cast<QLineSeries *>(chart->series()[1])->pen(),
              static_cast<QLineSeries *>(chart->series()[2])->pen());
    auto *x = qobject_cast<QValueAxis *>(Axis(*chart, Qt::AlignBottom));
    auto *y = qobject_cast<QValueAxis *>(Axis(*chart, Qt::AlignLeft));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->titleText(), "Row");
    EXPECT_EQ(x->labelFormat(), "%g"); // row numbers are whole
    // Ticks on whole rows only, never 1.5.
    EXPECT_EQ(x->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(x->tickAnchor(), 1.0);
    EXPECT_EQ(x->tickInterval(), 1.0);
    EXPECT_EQ(y->titleText(), "Value");
    // Room beyond the first and last points, so that none is cut in half.
    EXPECT_LT(x->min(), 1);
    EXPECT_GT(x->max(), 4);
    EXPECT_LT(y->min(), -4);
    EXPECT_GT(y->max(), 40);
}

TEST(MatrixChart, PointsLeaveEmptyCellsOutAndTheFirstColumnCanBeX)
{
    const auto points = BuildMatrixChart(Sample(), TMatrixChartKind::Points, true);
    // Points need no break, so Sold stays one series and simply lacks row 2. Day holds the row
    // numbers, so the x values look the same as over the rows. It is the missing Day series and
    // the axis title that show the choice took effect.
    EXPECT_EQ(Seen(*points),
              std::vector<TSeriesSeen>({{"Sold", {{1, 10}, {3, 30}, {4, 40}}, true},
                                        {"Loss", {{1, -1}, {2, -2}, {3, -3}, {4, -4}}, true}}));
    EXPECT_EQ(points->series().front()->type(), QAbstractSeries::SeriesTypeScatter);
    EXPECT_EQ(Axis(*points, Qt::AlignBottom)->titleText(), "Day");

    // An empty x leaves its row out of every series.
    TMatrixChartData data = Sample();
    // Row 3 now has no x, and Sold is still empty in row 2. Sold keeps rows 1 and 4 as two pieces,
    // while Loss has rows 1 and 2 joined and row 4 alone.
    data.matrix.SetItem(3, 1, TRealFractionItem{});
    const auto lines = BuildMatrixChart(data, TMatrixChartKind::Lines, true);
    EXPECT_EQ(Seen(*lines), std::vector<TSeriesSeen>({{"Sold", {{1, 10}}, true},
                                                      {"Sold", {{4, 40}}, false},
                                                      {"Loss", {{1, -1}, {2, -2}}, true},
                                                      {"Loss", {{4, -4}}, false}}));

    // One column has nothing to be the x of: it is charted over the rows.
    TMatrixChartData one;
    one.matrix = TMatrix(2, 1);
    one.matrix.SetReal(1, 1, 5);
    one.matrix.SetReal(2, 1, 7);
    one.captions = {"Only"};
    // The request for the first column as x is passed but has no effect: x runs 1, 2 over the rows
    // and the only column is still drawn.
    EXPECT_EQ(Seen(*BuildMatrixChart(one, TMatrixChartKind::Lines, true)),
              std::vector<TSeriesSeen>({{"Only", {{1, 5}, {2, 7}}, true}}));
}

TEST(MatrixChart, BarsStandAtZeroForEmptyCellsAndSaySo)
{
    const auto chart = BuildMatrixChart(Sample(), TMatrixChartKind::Bars, false);
    ASSERT_EQ(chart->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(chart->series().front());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 3);
    const QBarSet *sold = bars->barSets()[1];
    EXPECT_EQ(sold->label(), "Sold");
    QList<qreal> values;
    for (int i = 0; i < sold->count(); ++i)
        values << sold->at(i);
    // A bar set needs a value for each category, so the empty cell of row 2 becomes 0. NullBars
    // lists it by its index from 0, which is 1, and so tells it from a real zero.
    EXPECT_EQ(values, QList<qreal>({10, 0, 30, 40}));
    EXPECT_EQ(NullBars(*sold), QList<int>({1}));
    EXPECT_TRUE(NullBars(*bars->barSets()[0]).isEmpty());
    auto *categories = qobject_cast<QBarCategoryAxis *>(Axis(*chart, Qt::AlignBottom));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->categories(), QStringList({"1", "2", "3", "4"}));

    // With Day as x its values turn into category labels, and only the sets for Sold and Loss
    // remain.
    const auto overX = BuildMatrixChart(Sample(), TMatrixChartKind::Bars, true);
    auto *xCategories = qobject_cast<QBarCategoryAxis *>(Axis(*overX, Qt::AlignBottom));
    ASSERT_NE(xCategories, nullptr);
    // The x values as the frame shows them.
    EXPECT_EQ(xCategories->categories(), QStringList({"1.0000", "2.0000", "3.0000", "4.0000"}));
    EXPECT_EQ(xCategories->titleText(), "Day");
    EXPECT_EQ(static_cast<QBarSeries *>(overX->series().front())->count(), 2);
}

TEST(MatrixChart, FractionsArePlottedFromTheirExactValues)
{
    TMatrixChartData data;
    data.matrix = TMatrix(3, 1);
    data.matrix.SetMode(cmFraction);
    TRealFractionItem third; // 1/3
    third.IsNull = false;
    third.Numerator = BigInt(1);
    third.Denominator = BigInt(3);
    TRealFractionItem big; // 10^400: beyond reals, no place on an axis
    big.IsNull = false;
    // A 1 followed by 400 zeros, far past the largest double of about 1.8E308.
    big.Whole = *BigInt::fromDecimal("1" + std::string(400, '0'));
    TRealFractionItem mixed; // 3 1/7
    mixed.IsNull = false;
    mixed.Whole = BigInt(3);
    mixed.Numerator = BigInt(1);
    mixed.Denominator = BigInt(7);
    data.matrix.SetItem(1, 1, third);
    data.matrix.SetItem(2, 1, big);
    data.matrix.SetItem(3, 1, mixed);
    data.captions = {"F"};
    const auto chart = BuildMatrixChart(data, TMatrixChartKind::Points, false);
    // Row 2 is dropped because its value has no finite real. Row 3 is 3 + 1/7 = 22/7, and the x
    // values stay the row numbers 1 and 3.
    EXPECT_EQ(Seen(*chart),
              std::vector<TSeriesSeen>({{"F", {{1, 1.0 / 3.0}, {3, 22.0 / 7.0}}, true}}));
}

} // namespace
