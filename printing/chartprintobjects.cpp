/*
 * Prints lists of charts or pictures. A grid's first DrawContent call gets every item's picture
 * from the subclass through ItemPicture and lays out all pages; that call and each later one draw
 * a single page, returning false while pages remain. TPrintObjectGraphBelowEach keeps no such
 * state and draws its charts in one call.
 */
#include "printing/chartprintobjects.h"

#include "charts/chartlayout.h"
#include "charts/chartpanel.h"

#include <QChart>
#include <QPainter>

#include <limits>

namespace {

// The largest rectangle of the picture's proportions in place, at its
// top-left corner: stretched to a cell of other proportions, frames and
// charts would print squashed, their texts with them.
QRectF FitIn(const QRect &place, const QPicture &picture)
{
    // A 200 × 100 picture in a 100 × 100 place becomes 100 × 50.
    const QSizeF size =
        QSizeF(picture.boundingRect().size()).scaled(place.size(), Qt::KeepAspectRatio);
    return QRectF(place.topLeft(), size);
}

} // namespace

void TPrintObjectItemGrid::ResetContent()
{
    NextItem = 0;
    m_pictures.clear();
    m_pages.clear();
    m_page = 0;
    // Has to be reset together with the lists: left true over empty pages, the next DrawContent
    // would finish without drawing anything.
    m_laidOut = false;
}

bool TPrintObjectItemGrid::DrawContent()
{
    const int count = ItemCount();
    if (count == 0)
        return true;
    if (!m_laidOut) {
        // Every page has the same area below its header and above its
        // footer, so the first page lays them all out.
        m_laidOut = true;
        std::vector<bool> placed;
        const TChartGrid grid = ChartGridFor(AreaRight, AreaBottom, Setting);
        const QSize cell(grid.cellWidth, grid.cellHeight);
        // m_pictures is indexed by item, so an item without a picture still gets an entry. The
        // drawing loop dereferences the entries unchecked and relies on the pages holding only
        // items marked as placed.
        for (int item = 0; item < count; ++item) {
            m_pictures.push_back(ItemPicture(item, cell));
            placed.push_back(m_pictures.back().has_value());
        }
        for (const auto &page : ChartGridPages(AreaRight, AreaBottom, Setting, count, placed)) {
            m_pages.emplace_back();
            for (const TPlacedItem &placedItem : page)
                m_pages.back().emplace_back(placedItem.item, placedItem.cell);
        }
    }
    // Reached when the layout gave no page, or when called again after the last one.
    if (m_page >= m_pages.size()) {
        NextItem = count;
        return true;
    }
    const bool captions =
        DrawsCaptions(Common.ShowCaptions, static_cast<int>(Captions.size()), count);
    SetFont(Setting.FontName(), Setting.FontHeight());
    for (const auto &[item, cell] : m_pages[m_page]) {
        DrawPictureIn(Canvas(), *m_pictures[item], FitIn(cell, *m_pictures[item]));
        if (captions) {
            const std::string &caption = Captions[item];
            TextFormat = WordWrapLeft;
            // The caption's height at the cell's width must be known before CaptionRect can place
            // it. The measuring height is practically unlimited, and half the maximum leaves room
            // for sums without overflow.
            const QRect measure(cell.left(), 0, cell.width(), std::numeric_limits<int>::max() / 2);
            const int height = DrawTextIn(measure, caption, true).height();
            TextFormat = WordWrapLeft;
            DrawTextIn(CaptionRect(cell, height), caption);
        }
    }
    // With three pages m_page becomes 1, 2, then 3: the first two calls start a new page and
    // return false, the third returns true. Reading front() requires that no page is empty.
    ++m_page;
    if (m_page < m_pages.size()) {
        NextItem = m_pages[m_page].front().first;
        NewPage();
        return false;
    }
    NextItem = count;
    return true;
}

std::optional<QPicture> TPrintObjectGraphGrid::ItemPicture(int item, const QSize &cell) const
{
    const QChart *chart = Charts[item];
    if (chart == nullptr)
        return std::nullopt;
    return RenderChart(Setting, *chart, ChartSizeFor(cell));
}

std::optional<QPicture> TPrintObjectGraphicGrid::ItemPicture(int item, const QSize &) const
{
    const QPicture *picture = Pictures[item];
    // An empty bounding rectangle has no proportions for FitIn to keep.
    if (picture == nullptr || picture->boundingRect().isEmpty())
        return std::nullopt;
    return *picture;
}

bool TPrintObjectGraphBelowEach::DrawContent()
{
    const int count = static_cast<int>(Charts.size());
    // The count includes null charts, so skipping one below does not move the others.
    const std::vector<QRect> places =
        StackedChartRects(AreaRight, AreaBottom, Setting, ChartGapMm, PixelsPerMmY, count);
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (Charts[i] == nullptr)
            continue;
        if (const std::optional<QPicture> picture =
                RenderChart(Setting, *Charts[i], ChartSizeFor(places[i].size())))
            DrawPictureIn(Canvas(), *picture, FitIn(places[i], *picture));
    }
    return true;
}
