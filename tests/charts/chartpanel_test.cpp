// The chart panel's look, the copy of a chart into one, the print settings'
// adjustments and the picture a chart prints as. Checked on the charts'
// series, values and axes, not on pixels.
#include "charts/chartpanel.h"
#include "settings/printsetting.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Finds the first axis on a side, or null. Qt lists axes by orientation, and both left and right
// ones are vertical, so the alignment is compared as well. Left is the one side looked up among
// the vertical axes; the tests ask for left and bottom.
QAbstractAxis *Axis(const QChart &chart, Qt::Alignment side)
{
    const auto orientation = side == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal;
    for (QAbstractAxis *axis : chart.axes(orientation))
        if (axis->alignment() == side)
            return axis;
    return nullptr;
}

// A chart of every kind the copy knows and two it leaves out, with settings
// that differ from Qt's defaults everywhere the copy reaches.
std::unique_ptr<QChart> XYSource()
{
    // The caller owns the chart. The series and axes made with new below pass to the chart when
    // they are added to it and are freed with it.
    auto chart = std::make_unique<QChart>();
    chart->setTitle("Prices");
    QFont font("Liberation Sans", 17);
    chart->setTitleFont(font);
    chart->setBackgroundBrush(QColor(1, 2, 3));
    chart->setMargins(QMargins(5, 6, 7, 8));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeCircle);

    auto *line = new QLineSeries;
    line->setName("A");
    line->setPen(QPen(QColor(200, 0, 0), 3, Qt::DashLine));
    line->setPointsVisible(true);
    line->append({{1, 1.5}, {2, -2}});
    auto *piece = new QLineSeries; // the same line after an empty point
    piece->setName("A");
    piece->append(4, 7);
    auto *points = new QScatterSeries;
    points->setName("B");
    points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    points->setMarkerSize(12);
    points->setBrush(QColor(0, 90, 0));
    points->append({{1, 3}, {3, 0.25}});
    // A hidden series has to be copied as hidden, neither dropped nor shown.
    points->setVisible(false);
    auto *spline = new QSplineSeries;
    spline->append({{1, 1}, {2, 2}});
    // An area series does not own its boundary line, so the line gets the chart as parent to be
    // freed with it.
    auto *area = new QAreaSeries(new QLineSeries(chart.get())); // its line is not its own
    // The order counts: the copy's test expects line, piece and points at places 0, 1 and 2.
    for (QAbstractSeries *series :
         std::initializer_list<QAbstractSeries *>{line, piece, points, spline, area})
        chart->addSeries(series);
    // Comes after addSeries, since a legend has markers just for series that are in its chart. The
    // entry is switched off because piece continues line "A" and would list the name twice.
    SetListedInLegend(*chart, *piece, false);

    auto *left = new QValueAxis;
    left->setTitleText("Price");
    left->setGridLineVisible(false);
    left->setLinePen(QPen(Qt::black, 2));
    left->setTickCount(4);
    left->setMinorTickCount(2);
    left->setLabelFormat("%.1f");
    auto *bottom = new QValueAxis;
    bottom->setTitleText("Day");
    bottom->setLabelsAngle(-45);
    bottom->setLabelsVisible(false);
    bottom->setLabelFormat("%g");
    // Qt wants an axis in the chart before a series is attached to it, so both are added ahead of
    // the loop.
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(bottom, Qt::AlignBottom);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(left);
        series->attachAxis(bottom);
    }
    // Ranges come last, after the attaching, so that nothing done to the axes later can move them.
    // The tests compare these limits exactly.
    left->setRange(-2, 7);
    bottom->setRange(0, 5);
    return chart;
}

TEST(ChartPanel, HasTheProgramsLook)
{
    TChartPanel panel;
    // Compared with the application's current palette instead of a fixed colour, as that colour
    // depends on the desktop's style.
    EXPECT_EQ(panel.backgroundBrush().color(), QApplication::palette().color(QPalette::Button));
    EXPECT_FALSE(panel.isDropShadowEnabled());
    EXPECT_EQ(panel.backgroundRoundness(), 0);
    EXPECT_EQ(panel.legend()->alignment(), Qt::AlignRight);
    EXPECT_TRUE(panel.titleFont().bold());
    EXPECT_EQ(panel.titleBrush().color(), QColor(Qt::black));
}

TEST(CopyChart, CopiesLinePointAndBarSeriesAndLeavesOtherKindsOut)
{
    const auto source = XYSource();
    TChartPanel copy;
    // The target is a fresh panel with a look of its own, such as a bold title and the legend on
    // the right. The checks that follow show that the source's settings replace that look.
    CopyChart(*source, copy);

    EXPECT_EQ(copy.title(), "Prices");
    EXPECT_EQ(copy.titleFont().family(), "Liberation Sans");
    EXPECT_EQ(copy.titleFont().pointSize(), 17);
    EXPECT_EQ(copy.backgroundBrush().color(), QColor(1, 2, 3));
    EXPECT_EQ(copy.margins(), QMargins(5, 6, 7, 8));
    EXPECT_EQ(copy.legend()->alignment(), Qt::AlignBottom);
    EXPECT_EQ(copy.legend()->markerShape(), QLegend::MarkerShapeCircle);

    const QList<QAbstractSeries *> series = copy.series();
    // Ends the test on a wrong count, before the fixed places 0 to 2 are read.
    ASSERT_EQ(series.size(), 3); // the spline and the area are left out
    auto *line = qobject_cast<QLineSeries *>(series[0]);
    auto *piece = qobject_cast<QLineSeries *>(series[1]);
    auto *points = qobject_cast<QScatterSeries *>(series[2]);
    ASSERT_TRUE(line && piece && points);
    // The cast alone would not do: QSplineSeries derives from QLineSeries and would pass it too.
    // The type tells a true line from a spline.
    EXPECT_EQ(line->type(), QAbstractSeries::SeriesTypeLine);
    EXPECT_EQ(line->name(), "A");
    EXPECT_EQ(line->pen().color(), QColor(200, 0, 0));
    EXPECT_EQ(line->pen().width(), 3);
    EXPECT_EQ(line->pen().style(), Qt::DashLine);
    EXPECT_TRUE(line->pointsVisible());
    EXPECT_EQ(line->points(), QList<QPointF>({{1, 1.5}, {2, -2}}));
    EXPECT_EQ(piece->points(), QList<QPointF>({{4, 7}}));
    EXPECT_TRUE(ListedInLegend(*line));
    EXPECT_FALSE(ListedInLegend(*piece)); // the line's gap stays a gap
    EXPECT_EQ(points->name(), "B");
    EXPECT_EQ(points->markerShape(), QScatterSeries::MarkerShapeRectangle);
    EXPECT_EQ(points->markerSize(), 12);
    EXPECT_EQ(points->brush().color(), QColor(0, 90, 0));
    EXPECT_EQ(points->points(), QList<QPointF>({{1, 3}, {3, 0.25}}));
    EXPECT_FALSE(points->isVisible());

    // The axes are looked up in the copy by side, so an axis copied to the wrong edge comes back
    // as null and fails the check below.
    auto *left = qobject_cast<QValueAxis *>(Axis(copy, Qt::AlignLeft));
    auto *bottom = qobject_cast<QValueAxis *>(Axis(copy, Qt::AlignBottom));
    ASSERT_TRUE(left && bottom);
    EXPECT_EQ(left->titleText(), "Price");
    EXPECT_FALSE(left->isGridLineVisible());
    EXPECT_EQ(left->linePen().width(), 2);
    EXPECT_EQ(left->tickCount(), 4);
    EXPECT_EQ(left->minorTickCount(), 2);
    EXPECT_EQ(left->labelFormat(), "%.1f");
    EXPECT_EQ(left->min(), -2);
    EXPECT_EQ(left->max(), 7);
    EXPECT_EQ(bottom->titleText(), "Day");
    // The left axis has its grid off and the bottom one on, so settings taken from the wrong axis,
    // or shared by both, would be noticed.
    EXPECT_TRUE(bottom->isGridLineVisible());
    EXPECT_EQ(bottom->labelsAngle(), -45);
    EXPECT_FALSE(bottom->labelsVisible());
    EXPECT_EQ(bottom->labelFormat(), "%g");
    EXPECT_EQ(bottom->min(), 0);
    EXPECT_EQ(bottom->max(), 5);
    // The copied series must hang on the copy's own two axes, left first and then bottom, the
    // order in which the source attached them. A series left unattached would not follow the
    // ranges checked above.
    for (QAbstractSeries *s : series)
        EXPECT_EQ(s->attachedAxes(), QList<QAbstractAxis *>({left, bottom}));
}

TEST(CopyChart, BarsKeepTheirSetsEmptyBarsAndCategories)
{
    QChart source;
    auto *bars = new QBarSeries;
    auto *set = new QBarSet("C");
    set->append({1, 0, 3});
    set->setBrush(QColor(10, 20, 30));
    // Marks the bar at index 1 as empty. Its value is 0 all the same, so the mark is the one thing
    // that tells an empty bar from a real zero, and the copy has to carry it along.
    SetNullBars(*set, {1});
    bars->append(set);
    bars->setLabelsVisible(true);
    source.addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    categories->append({"x", "y", "z"});
    source.addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    // A hidden legend is a setting of its own and must reach the copy, whose panel would otherwise
    // keep its own legend visible.
    source.legend()->hide();

    TChartPanel copy;
    CopyChart(source, copy);
    // Needed before front() is called, which must not be used on an empty list.
    ASSERT_EQ(copy.series().size(), 1);
    auto *copied = qobject_cast<QBarSeries *>(copy.series().front());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isLabelsVisible());
    ASSERT_EQ(copied->count(), 1);
    const QBarSet *copiedSet = copied->barSets().front();
    EXPECT_EQ(copiedSet->label(), "C");
    EXPECT_EQ(copiedSet->brush().color(), QColor(10, 20, 30));
    QList<qreal> values;
    for (int i = 0; i < copiedSet->count(); ++i)
        values << copiedSet->at(i);
    EXPECT_EQ(values, QList<qreal>({1, 0, 3}));
    EXPECT_EQ(NullBars(*copiedSet), QList<int>({1})); // empty, not a zero
    auto *axis = qobject_cast<QBarCategoryAxis *>(Axis(copy, Qt::AlignBottom));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categories(), QStringList({"x", "y", "z"}));
    EXPECT_FALSE(copy.legend()->isVisible());
}

// What the adjustments may change, read from a chart.
struct TShown {
    bool legend;
    QString title;
    QString titleX;
    QString titleY;
    bool gridX;
    bool gridY;
    // Compares all six members, so a table row also fails when a setting touches an element it
    // should leave alone.
    bool operator==(const TShown &) const = default;
};

// Needs an axis at the bottom and one on the left, as the results of Axis are used without a null
// check; XYSource provides both. The values must stand in the order of TShown's members.
TShown Shown(const QChart &chart)
{
    return {chart.legend()->isVisible(),
            chart.title(),
            Axis(chart, Qt::AlignBottom)->titleText(),
            Axis(chart, Qt::AlignLeft)->titleText(),
            Axis(chart, Qt::AlignBottom)->isGridLineVisible(),
            Axis(chart, Qt::AlignLeft)->isGridLineVisible()};
}

TEST(AdjustChart, EachSettingHidesItsElementAndNothingHiddenComesBack)
{
    // What XYSource shows once its left grid has been switched on, which the loop does for each
    // row.
    const TShown all{true, "Prices", "Day", "Price", true, true};
    // Grid lines stand across their axis. VerticalGrid therefore hides those of the bottom axis,
    // gridX, and HorizontalGrid those of the left axis, gridY.
    const struct {
        const char *name;
        std::function<void(TPrintSetting &)> set;
        // Hides elements before the adjustment while the setting keeps its defaults. This shows
        // that a setting left on means "leave as it is" and not "show".
        std::function<void(QChart &)> prepare; // the chart before the adjustment
        TShown expected;
    } cases[] = {
        {"defaults keep everything", [](TPrintSetting &) {}, [](QChart &) {}, all},
        {"Legend",
         [](TPrintSetting &s) { s.SetLegend(false); },
         [](QChart &) {},
         {false, "Prices", "Day", "Price", true, true}},
        {"Title",
         [](TPrintSetting &s) { s.SetTitle(false); },
         [](QChart &) {},
         {true, "", "Day", "Price", true, true}},
        {"TitleX",
         [](TPrintSetting &s) { s.SetTitleX(false); },
         [](QChart &) {},
         {true, "Prices", "", "Price", true, true}},
        {"TitleY",
         [](TPrintSetting &s) { s.SetTitleY(false); },
         [](QChart &) {},
         {true, "Prices", "Day", "", true, true}},
        {"VerticalGrid",
         [](TPrintSetting &s) { s.SetVerticalGrid(false); },
         [](QChart &) {},
         {true, "Prices", "Day", "Price", false, true}},
        {"HorizontalGrid",
         [](TPrintSetting &s) { s.SetHorizontalGrid(false); },
         [](QChart &) {},
         {true, "Prices", "Day", "Price", true, false}},
        {"a hidden legend stays hidden",
         [](TPrintSetting &) {},
         [](QChart &c) { c.legend()->hide(); },
         {false, "Prices", "Day", "Price", true, true}},
        {"hidden grids stay hidden",
         [](TPrintSetting &) {},
         [](QChart &c) {
             Axis(c, Qt::AlignBottom)->setGridLineVisible(false);
             Axis(c, Qt::AlignLeft)->setGridLineVisible(false);
         },
         {true, "Prices", "Day", "Price", false, false}},
    };
    for (const auto &c : cases) {
        // AdjustChart changes the chart it is given, so each row starts from a new one.
        const auto chart = XYSource();
        // XYSource hides this grid, and with it hidden the HorizontalGrid row would have nothing
        // to switch off. It must come before prepare, which hides the grid again in the last row.
        Axis(*chart, Qt::AlignLeft)->setGridLineVisible(true);
        c.prepare(*chart);
        TPrintSetting setting;
        c.set(setting);
        AdjustChart(setting, *chart);
        EXPECT_TRUE(Shown(*chart) == c.expected) << c.name;
    }
    // The background, red in the low byte.
    const auto chart = XYSource();
    TPrintSetting setting;
    // Three different values make a swap visible: with red and blue exchanged the brush would be
    // (30, 20, 10).
    setting.SetGraphColor(RGBColor(10, 20, 30));
    AdjustChart(setting, *chart);
    EXPECT_EQ(chart->backgroundBrush().color(), QColor(10, 20, 30));
}

TEST(RenderChart, APictureOfTheChartsSizeOrNoneWithoutPrintableSeries)
{
    const auto chart = XYSource();
    // The picture takes its size from the chart, so one is set here. The chart further down that
    // is never resized gets DefaultChartSize instead.
    chart->resize(300, 200);
    TPrintSetting setting;
    // Gives the adjustment something to change, so that the check of the source's title further
    // down means something: the title must still be there.
    setting.SetTitle(false);
    const std::optional<QPicture> picture = RenderChart(setting, *chart);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->boundingRect(), QRect(0, 0, 300, 200));
    EXPECT_GT(picture->size(), 0u);
    EXPECT_EQ(chart->title(), "Prices"); // the adjustments touch the copy only

    QChart unsized;
    // A line without points still counts as a printable series, so a picture comes back and its
    // size can be checked.
    unsized.addSeries(new QLineSeries);
    const std::optional<QPicture> byDefault = RenderChart(setting, unsized);
    ASSERT_TRUE(byDefault.has_value());
    EXPECT_EQ(byDefault->boundingRect().size(), DefaultChartSize);

    QChart nothingPrintable;
    // Spline and area are the kinds CopyChart leaves out. A chart with nothing else would print
    // empty, so there is no picture, the same as for a chart without series.
    nothingPrintable.addSeries(new QSplineSeries);
    nothingPrintable.addSeries(new QAreaSeries(new QLineSeries(&nothingPrintable)));
    EXPECT_FALSE(RenderChart(setting, nothingPrintable).has_value());
    EXPECT_FALSE(RenderChart(setting, QChart()).has_value());
}

} // namespace
