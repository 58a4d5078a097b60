#include "charts/matrixchart.h"

#include "core/numbers.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The value of a cell; nothing for an empty one.
std::optional<double> CellValue(const TMatrix &matrix, int row, int col)
{
    const TRealFractionItem *item = matrix.GetItem(row, col);
    // A missing item and an item marked null are treated alike, as an empty cell.
    if (item == nullptr || item->IsNull)
        return std::nullopt;
    const double value = ItemToReal(*item, matrix.Items());
    // A fraction beyond the range of reals has no place on an axis.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Starts inside out, so the first value sets both ends: Add(5) gives 5 to 5. Without a value min
// stays above max, which SetRange takes as empty.
struct TRange {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    void Add(double value)
    {
        min = std::min(min, value);
        max = std::max(max, value);
    }
};

// The axis spans the range with round ticks. It is set after the series are
// attached, which would otherwise move it. With padded, a little room is
// left beyond the extremes, so that points and lines at the ends are not
// cut in half by the plot's edge.
void SetRange(QValueAxis &axis, TRange range, bool padded)
{
    if (!(range.min <= range.max)) {
        range.min = 0;
        range.max = 1;
    } else if (range.min == range.max) {
        range.min -= 1;
        range.max += 1;
    } else if (padded) {
        const double room = (range.max - range.min) * 0.04;
        range.min -= room;
        range.max += room;
    }
    axis.setRange(range.min, range.max);
    axis.applyNiceNumbers();
}

// The axis of row numbers 1 to rows: half a row of room at both ends, ticks
// on whole rows only (every row, or every 2nd, 5th, 10th ... of many).
void SetRowRange(QValueAxis &axis, int rows)
{
    axis.setRange(0.5, std::max(rows, 1) + 0.5);
    int step = 1;
    for (int scale = 1; rows / step > 10; scale *= 10)
        for (const int factor : {1, 2, 5})
            if (rows / step > 10)
                step = std::max(step, factor * scale);
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(1);
    axis.setTickInterval(step);
    axis.setLabelFormat("%g");
}

// The axis has no owner until the caller adds it to a chart.
QValueAxis *ValueAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    return axis;
}

// col counts from 1, so column 1 reads captions[0]. When there are fewer captions than columns the
// rest get an empty name instead of a read past the end.
QString Caption(const TMatrixChartData &data, int col)
{
    return col - 1 < static_cast<int>(data.captions.size())
               ? QString::fromStdString(data.captions[col - 1])
               : QString();
}

} // namespace

std::unique_ptr<TChartPanel> BuildMatrixChart(const TMatrixChartData &data, TMatrixChartKind kind,
                                              bool firstColumnAsX)
{
    auto chart = std::make_unique<TChartPanel>();
    chart->setTitle(QString::fromStdString(data.title));
    const TMatrix &matrix = data.matrix;
    const int rows = matrix.RowCount();
    const int cols = matrix.ColCount();
    const bool withX = firstColumnAsX && cols >= 2;
    const int firstY = withX ? 2 : 1;

    // The x of every row; nothing where the first column is empty.
    std::vector<std::optional<double>> xs(rows);
    for (int row = 1; row <= rows; ++row)
        xs[row - 1] = withX ? CellValue(matrix, row, 1) : std::optional<double>(row);
    const QString xTitle = withX ? Caption(data, 1) : QString(RowAxisTitle);

    TRange xRange;
    TRange yRange;
    if (kind == TMatrixChartKind::Bars) {
        auto *series = new QBarSeries;
        QStringList categories;
        for (int row = 1; row <= rows; ++row)
            categories << (withX ? QString::fromStdString(matrix.GetText(row, 1))
                                 : QString::number(row));
        // Bars stand on zero.
        yRange.Add(0);
        for (int col = firstY; col <= cols; ++col) {
            auto *set = new QBarSet(Caption(data, col));
            QList<int> nulls;
            for (int row = 1; row <= rows; ++row) {
                const std::optional<double> y = CellValue(matrix, row, col);
                set->append(y.value_or(0.0));
                if (y)
                    yRange.Add(*y);
                else
                    nulls << row - 1;
            }
            SetNullBars(*set, nulls);
            series->append(set);
        }
        chart->addSeries(series);
        auto *axisX = new QBarCategoryAxis;
        axisX->append(categories);
        axisX->setTitleText(xTitle);
        chart->addAxis(axisX, Qt::AlignBottom);
        QValueAxis *axisY = ValueAxis(ValueAxisTitle);
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        SetRange(*axisY, yRange, false);
        return chart;
    }

    std::vector<QXYSeries *> all;
    for (int col = firstY; col <= cols; ++col) {
        const QString name = Caption(data, col);
        if (kind == TMatrixChartKind::Points) {
            auto *series = new QScatterSeries;
            series->setName(name);
            series->setMarkerSize(9);
            for (int row = 1; row <= rows; ++row) {
                const std::optional<double> y = CellValue(matrix, row, col);
                if (y && xs[row - 1]) {
                    series->append(*xs[row - 1], *y);
                    xRange.Add(*xs[row - 1]);
                    yRange.Add(*y);
                }
            }
            chart->addSeries(series);
            all.push_back(series);
            continue;
        }
        // A line breaks at every empty point: one series per unbroken piece.
        std::vector<QLineSeries *> pieces;
        QLineSeries *piece = nullptr;
        for (int row = 1; row <= rows; ++row) {
            const std::optional<double> y = CellValue(matrix, row, col);
            if (!y || !xs[row - 1]) {
                piece = nullptr;
                continue;
            }
            if (piece == nullptr) {
                piece = new QLineSeries;
                piece->setName(name);
                // A piece of one point is a marker: the line alone would not show it.
                piece->setPointsVisible(true);
                pieces.push_back(piece);
            }
            piece->append(*xs[row - 1], *y);
            xRange.Add(*xs[row - 1]);
            yRange.Add(*y);
        }
        // A column without any value still has its entry in the legend.
        if (pieces.empty()) {
            pieces.push_back(new QLineSeries);
            pieces.back()->setName(name);
        }
        chart->addSeries(pieces.front());
        const QPen pen = pieces.front()->pen();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            chart->addSeries(pieces[i]);
            pieces[i]->setPen(pen);
            SetListedInLegend(*chart, *pieces[i], false);
        }
        all.insert(all.end(), pieces.begin(), pieces.end());
    }
    QValueAxis *axisX = ValueAxis(xTitle);
    QValueAxis *axisY = ValueAxis(ValueAxisTitle);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QXYSeries *series : all) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    // Row numbers are whole numbers.
    if (withX)
        SetRange(*axisX, xRange, true);
    else
        SetRowRange(*axisX, rows);
    SetRange(*axisY, yRange, true);
    return chart;
}
