#pragma once

#include "printing/printengine.h"

#include <QPicture>

#include <optional>
#include <string>
#include <vector>

class QChart;

// Items in a grid of cells, cols × rows per page (the settings' graph
// counts), carried to the next page after the last cell. Each item is drawn
// as large as its cell allows, in its own proportions, under its caption
// when there is one caption per item. An item without a picture takes no cell.
class TPrintObjectItemGrid : public TPrintObject {
public:
    using TPrintObject::TPrintObject;

    // One per item; drawn only when there are exactly as many as items.
    std::vector<std::string> Captions;

protected:
    void ResetContent() override;
    bool DrawContent() override;

    virtual int ItemCount() const = 0;
    // The item's picture as printed in a cell of that size (printer
    // pixels); none when it has nothing to print.
    virtual std::optional<QPicture> ItemPicture(int item, const QSize &cell) const = 0;

    // The first item not yet placed.
    int NextItem = 0;

private:
    std::vector<std::optional<QPicture>> m_pictures;
    // The items of every page with their cells, laid out on the first page.
    std::vector<std::vector<std::pair<int, QRect>>> m_pages;
    std::size_t m_page = 0;
    bool m_laidOut = false;
};

// Charts in a grid, each copied and adjusted by the job's settings before
// it is drawn. A chart without a line, point or bar series takes no cell.
class TPrintObjectGraphGrid : public TPrintObjectItemGrid {
public:
    using TPrintObjectItemGrid::TPrintObjectItemGrid;
    bool IsGraphGrid() const override { return true; }

    // Not owned: the caller keeps them alive while the job lives.
    std::vector<const QChart *> Charts;

protected:
    int ItemCount() const override { return static_cast<int>(Charts.size()); }
    std::optional<QPicture> ItemPicture(int item, const QSize &cell) const override;
};

// Pictures in a grid.
class TPrintObjectGraphicGrid : public TPrintObjectItemGrid {
public:
    using TPrintObjectItemGrid::TPrintObjectItemGrid;

    // Not owned: the caller keeps them alive while the job lives.
    std::vector<const QPicture *> Pictures;

protected:
    int ItemCount() const override { return static_cast<int>(Pictures.size()); }
    std::optional<QPicture> ItemPicture(int item, const QSize &cell) const override;
};

// Charts one below another on a single page, ChartGapMm apart, each as
// large as its place allows in its own proportions. A chart that has nothing
// to print leaves its place empty.
class TPrintObjectGraphBelowEach : public TPrintObject {
public:
    using TPrintObject::TPrintObject;
    bool IsGraphGrid() const override { return true; }

    // Not owned: the caller keeps them alive while the job lives.
    std::vector<const QChart *> Charts;
    // Kept with the charts; not drawn.
    std::vector<std::string> Captions;
    double ChartGapMm = 1.0;

protected:
    bool DrawContent() override;
};
