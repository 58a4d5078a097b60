/*
 * Copies a chart into an off-screen panel, applies the print settings to the copy and records it
 * as a picture, leaving the source chart as it was. RenderChart runs these steps in order:
 * CopyChart, AdjustChart, layout, painting. Only line, scatter and bar series and value and
 * category axes at the left and bottom are carried over; the rest is left out. Empty bar positions
 * and series kept out of the legend are stored as dynamic properties of the Qt objects, so copying
 * has to transfer them explicitly.
 */
#include "charts/chartpanel.h"

#include "settings/printsetting.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <utility>
#include <vector>

namespace {

// The dynamic property of a bar set that lists its empty positions.
constexpr const char *NullBarsProperty = "quorvelNullBars";
// The dynamic property of a series that its legend leaves out.
constexpr const char *UnlistedProperty = "quorvelUnlisted";

// Some of Qt Charts' getters only read but are not const.
template <class T> T &Reading(const T &object)
{
    // Only for getters: a call that changes the object would alter the source chart, which callers
    // pass as const.
    return const_cast<T &>(object);
}

// The lowest byte is red, the next green and the third blue: 0xFF8000 gives red 0, green 128, blue
// 255.
QColor ToQColor(TColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// The chart's axis on that side, or none.
QAbstractAxis *AxisAt(const QChart &chart, Qt::Alignment side)
{
    const Qt::Orientation orientation =
        side == Qt::AlignLeft || side == Qt::AlignRight ? Qt::Vertical : Qt::Horizontal;
    // The orientation covers both opposite sides, so the alignment decides; of several axes on one
    // side the first is taken.
    for (QAbstractAxis *axis : chart.axes(orientation))
        if (axis->alignment() == side)
            return axis;
    return nullptr;
}

void CopyXYSeries(const QXYSeries &source, QXYSeries &target)
{
    target.setName(source.name());
    target.setPen(source.pen());
    target.setBrush(source.brush());
    target.setColor(source.color());
    target.setPointsVisible(source.pointsVisible());
    target.setMarkerSize(source.markerSize());
    target.setPointLabelsVisible(source.pointLabelsVisible());
    target.setPointLabelsFormat(source.pointLabelsFormat());
    // Replacing the whole list makes the series signal one change instead of one for each point.
    target.replace(source.points());
    target.setVisible(source.isVisible());
    target.setOpacity(source.opacity());
}

// A copy of a line, point or bar series; nothing for every other kind.
QAbstractSeries *CopySeries(const QAbstractSeries &series)
{
    // The casts below rely on this exact type. A spline, although derived from QLineSeries,
    // reports a type of its own and is not copied, and neither are stacked or percent bars.
    switch (series.type()) {
    case QAbstractSeries::SeriesTypeLine: {
        auto *copy = new QLineSeries;
        CopyXYSeries(static_cast<const QLineSeries &>(series), *copy);
        return copy;
    }
    case QAbstractSeries::SeriesTypeScatter: {
        const auto &source = static_cast<const QScatterSeries &>(series);
        auto *copy = new QScatterSeries;
        CopyXYSeries(source, *copy);
        copy->setMarkerShape(source.markerShape());
        copy->setBorderColor(source.borderColor());
        return copy;
    }
    case QAbstractSeries::SeriesTypeBar: {
        const auto &source = static_cast<const QBarSeries &>(series);
        auto *copy = new QBarSeries;
        copy->setName(source.name());
        copy->setBarWidth(source.barWidth());
        copy->setLabelsVisible(source.isLabelsVisible());
        copy->setLabelsFormat(source.labelsFormat());
        copy->setLabelsPosition(source.labelsPosition());
        for (const QBarSet *set : source.barSets()) {
            auto *setCopy = new QBarSet(set->label());
            setCopy->setPen(set->pen());
            setCopy->setBrush(set->brush());
            setCopy->setLabelColor(Reading(*set).labelColor());
            for (int i = 0; i < set->count(); ++i)
                setCopy->append(set->at(i));
            // The positions count into the values just appended; these keep their order, so the
            // list fits the copy unchanged.
            SetNullBars(*setCopy, NullBars(*set));
            // The bar series takes ownership of the set, as the chart later does of the series.
            copy->append(setCopy);
        }
        copy->setVisible(source.isVisible());
        copy->setOpacity(source.opacity());
        return copy;
    }
    default:
        return nullptr;
    }
}

// A copy of a value or category axis; nothing for other kinds.
QAbstractAxis *CopyAxis(const QAbstractAxis &axis)
{
    QAbstractAxis *copy = nullptr;
    if (const auto *values = qobject_cast<const QValueAxis *>(&axis)) {
        auto *valueCopy = new QValueAxis;
        valueCopy->setTickCount(values->tickCount());
        valueCopy->setMinorTickCount(values->minorTickCount());
        valueCopy->setLabelFormat(values->labelFormat());
        valueCopy->setTickType(values->tickType());
        valueCopy->setTickAnchor(values->tickAnchor());
        valueCopy->setTickInterval(values->tickInterval());
        copy = valueCopy;
    } else if (const auto *categories = qobject_cast<const QBarCategoryAxis *>(&axis)) {
        auto *categoryCopy = new QBarCategoryAxis;
        categoryCopy->append(Reading(*categories).categories());
        copy = categoryCopy;
    } else {
        return nullptr;
    }
    copy->setVisible(axis.isVisible());
    copy->setLineVisible(axis.isLineVisible());
    copy->setLinePen(axis.linePen());
    copy->setGridLineVisible(axis.isGridLineVisible());
    copy->setGridLinePen(axis.gridLinePen());
    copy->setMinorGridLineVisible(axis.isMinorGridLineVisible());
    copy->setLabelsVisible(axis.labelsVisible());
    copy->setLabelsAngle(axis.labelsAngle());
    copy->setLabelsFont(axis.labelsFont());
    copy->setTitleText(axis.titleText());
    copy->setTitleVisible(axis.isTitleVisible());
    copy->setTitleFont(axis.titleFont());
    return copy;
}

// The range goes over last: attaching series may have moved it.
void CopyRange(const QAbstractAxis &source, QAbstractAxis &target)
{
    // The target's cast is unchecked: it must be the axis CopyAxis made from this source and so of
    // the same kind.
    if (const auto *values = qobject_cast<const QValueAxis *>(&source))
        static_cast<QValueAxis &>(target).setRange(values->min(), values->max());
    else if (const auto *categories = qobject_cast<const QBarCategoryAxis *>(&source))
        static_cast<QBarCategoryAxis &>(target).setRange(categories->min(), categories->max());
}

} // namespace

TChartPanel::TChartPanel(QGraphicsItem *parent) : QChart(parent)
{
    setBackgroundBrush(QApplication::palette().color(QPalette::Button));
    // CopyChart does not carry over roundness and shadow, so these two settings also hold for
    // rendered charts, while the brushes, the title font and the legend's alignment are replaced
    // by the source's.
    setBackgroundRoundness(0);
    setDropShadowEnabled(false);
    legend()->setAlignment(Qt::AlignRight);
    QFont font = titleFont();
    font.setBold(true);
    setTitleFont(font);
    setTitleBrush(Qt::black);
}

void SetNullBars(QBarSet &set, const QList<int> &positions)
{
    set.setProperty(NullBarsProperty, QVariant::fromValue(positions));
}

QList<int> NullBars(const QBarSet &set)
{
    // A set that was never given positions has no such property; the invalid variant converts to
    // an empty list.
    return set.property(NullBarsProperty).value<QList<int>>();
}

// The series must already belong to the chart, since the legend has markers only for series added
// to it. The property records the choice as well, so that CopyChart can repeat it on a copy.
void SetListedInLegend(QChart &chart, QAbstractSeries &series, bool listed)
{
    series.setProperty(UnlistedProperty, !listed);
    for (QLegendMarker *marker : chart.legend()->markers(&series))
        marker->setVisible(listed);
}

bool ListedInLegend(const QAbstractSeries &series)
{
    // The property holds the negative, so a series that was never marked, whose missing property
    // reads as false, counts as listed.
    return !series.property(UnlistedProperty).toBool();
}

void CopyChart(const QChart &source, QChart &target)
{
    target.setBackgroundBrush(source.backgroundBrush());
    target.setBackgroundPen(source.backgroundPen());
    target.setBackgroundVisible(source.isBackgroundVisible());
    target.setTitleFont(source.titleFont());
    target.setTitleBrush(source.titleBrush());
    target.setTitle(source.title());
    target.setMargins(source.margins());

    // Pairs each source series with its copy for attaching axes and hiding legend markers below;
    // series that could not be copied are missing here.
    std::vector<std::pair<const QAbstractSeries *, QAbstractSeries *>> copies;
    for (const QAbstractSeries *series : source.series()) {
        if (QAbstractSeries *copy = CopySeries(*series)) {
            // The chart takes ownership of the copy. Series go in before the axes because
            // attachAxis works only when both already belong to the chart.
            target.addSeries(copy);
            copies.emplace_back(series, copy);
        }
    }

    for (Qt::Alignment side : {Qt::AlignLeft, Qt::AlignBottom}) {
        const QAbstractAxis *axis = AxisAt(source, side);
        if (axis == nullptr)
            continue;
        QAbstractAxis *copy = CopyAxis(*axis);
        if (copy == nullptr)
            continue;
        target.addAxis(copy, side);
        for (const auto &[original, seriesCopy] : copies)
            if (Reading(*original).attachedAxes().contains(axis))
                seriesCopy->attachAxis(copy);
        CopyRange(*axis, *copy);
    }

    const QLegend &legend = *source.legend();
    QLegend &legendCopy = *target.legend();
    legendCopy.setVisible(legend.isVisible());
    legendCopy.setAlignment(legend.alignment());
    legendCopy.setMarkerShape(legend.markerShape());
    legendCopy.setFont(legend.font());
    legendCopy.setLabelColor(legend.labelColor());
    for (const auto &[original, seriesCopy] : copies)
        if (!ListedInLegend(*original))
            SetListedInLegend(target, *seriesCopy, false);
}

void AdjustChart(const TPrintSetting &setting, QChart &chart)
{
    chart.setBackgroundBrush(ToQColor(setting.GraphColor()));
    // Apart from the background colour, the settings can only take away: a legend, title or grid
    // that the chart does not show stays hidden even when the setting allows it.
    if (chart.legend()->isVisible())
        chart.legend()->setVisible(setting.Legend());
    // A chart shows its main title when it has one.
    if (!chart.title().isEmpty() && !setting.Title())
        chart.setTitle(QString());
    QAbstractAxis *bottom = AxisAt(chart, Qt::AlignBottom);
    QAbstractAxis *left = AxisAt(chart, Qt::AlignLeft);
    if (bottom != nullptr && !bottom->titleText().isEmpty() && !setting.TitleX())
        bottom->setTitleText(QString());
    if (left != nullptr && !left->titleText().isEmpty() && !setting.TitleY())
        left->setTitleText(QString());
    // The grid lines of the bottom axis run vertically and those of the left axis horizontally,
    // hence the crossed names.
    if (bottom != nullptr && bottom->isGridLineVisible())
        bottom->setGridLineVisible(setting.VerticalGrid());
    if (left != nullptr && left->isGridLineVisible())
        left->setGridLineVisible(setting.HorizontalGrid());
}

// Returns nothing when no series could be copied, as for a chart with only a pie. Otherwise the
// picture holds recorded drawing commands and does not depend on the scene, which is destroyed on
// return.
std::optional<QPicture> RenderChart(const TPrintSetting &setting, const QChart &chart,
                                    std::optional<QSizeF> printed)
{
    // The scene owns the panel and frees it with itself.
    QGraphicsScene scene;
    auto *panel = new TChartPanel;
    scene.addItem(panel);
    CopyChart(chart, *panel);
    if (panel->series().isEmpty())
        return std::nullopt;
    AdjustChart(setting, *panel);

    // Without a printed size the chart's own size counts. If either side is below 1, both are
    // replaced: 0 x 300 becomes the default size, not a mixture.
    QSizeF size = printed.value_or(chart.size());
    if (size.width() < 1 || size.height() < 1)
        size = DefaultChartSize;
    panel->resize(size);
    // A resize may leave the layout to a later event, and none is processed here; activating it
    // arranges title, axes and plot for the new size before painting.
    if (panel->layout() != nullptr)
        panel->layout()->activate();

    const QRectF area(QPointF(0, 0), size);
    QPicture picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Equal source and target rectangles paint at scale 1, without fitting the scene's own bounds
    // to the picture.
    scene.render(&painter, area, area);
    // The recording is complete only once the painter has ended, so this comes before the picture
    // is used.
    painter.end();
    // Sets the frame to the whole panel instead of the extent of what was drawn. Fractions are
    // rounded outward: 400.5 x 300.2 becomes 401 x 301, so no edge is lost.
    picture.setBoundingRect(area.toAlignedRect());
    return picture;
}
