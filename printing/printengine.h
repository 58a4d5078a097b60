#pragma once

#include "settings/printsetting.h"

#include <QFont>
#include <QImage>
#include <QPicture>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class QRect;
class QRectF;

// Draws the picture stretched from its bounding rectangle over target.
// Replaying a picture scales it by the painted device's resolution against
// the picture's own; that is undone here, so the target is what it says on
// a printer, an SVG file or a screen alike.
void DrawPictureIn(QPainter &painter, const QPicture &picture, const QRectF &target);

// Steps of the pages sent to the printer: pages done and the page count.
using TPrintProgress = std::function<void(int done, int count)>;

// One print job's content laid out on pages of the printer. Every page is
// recorded as a picture in the printer's pixels, with fonts measured on the
// printer, so the preview shows exactly what prints. The kinds differ only
// in their content (DrawContent); header, footer and page numbers are
// common to all of them.
class TPrintObject {
public:
    // Layout flags of the texts drawn (Qt's text flags).
    static constexpr int SingleLineLeft =
        int(Qt::TextSingleLine) | int(Qt::AlignLeft) | int(Qt::AlignTop);
    static constexpr int SingleLineCenter =
        int(Qt::TextSingleLine) | int(Qt::AlignHCenter) | int(Qt::AlignTop);
    static constexpr int SingleLineRight =
        int(Qt::TextSingleLine) | int(Qt::AlignRight) | int(Qt::AlignTop);
    static constexpr int WordWrapLeft =
        int(Qt::TextWordWrap) | int(Qt::AlignLeft) | int(Qt::AlignTop);

    explicit TPrintObject(QPrinter &printer);
    virtual ~TPrintObject();
    TPrintObject(const TPrintObject &) = delete;
    TPrintObject &operator=(const TPrintObject &) = delete;

    // Builds all pages anew.
    void Render();
    // Sends the built pages to the printer as one document; an empty text
    // when they were printed, else what went wrong.
    std::string PrintPages(const TPrintProgress &progress = {});
    // The page of that index, or nullptr.
    const QPicture *GetPage(int index) const;
    const QPicture *LastPage() const;
    int GetPageCount() const { return static_cast<int>(PagePictures.size()); }
    QPrinter &Printer() const { return m_printer; }
    // A chart grid opens the print settings on their "Graph report" page.
    virtual bool IsGraphGrid() const { return false; }

    // The printer's measures of the last Render.
    double pixelsPerMmX() const { return PixelsPerMmX; }
    double pixelsPerMmY() const { return PixelsPerMmY; }
    double pageWidthMm() const { return PageWidthMm; }
    double pageHeightMm() const { return PageHeightMm; }
    int pageWidth() const { return PageWidth; }
    int pageHeight() const { return PageHeight; }

    // Copied from the manager by Prepare.
    TRecCommonPrintObject Common;
    // The job's own print settings.
    TPrintSetting Setting;
    // Drawn at the left end of the footer; none until the caller loads one.
    QImage Logo;

protected:
    // Layout flags and boldness of the next text drawn: state of the layout,
    // set by the kinds as they draw.
    int TextFormat = SingleLineLeft;
    bool BoldNext = false;

    // In the order the layout calls them; see the definitions.
    virtual void SetMargins();
    virtual void ResetContent() {}
    virtual void DrawPageNumbers();
    virtual void BeginPageContent() {}
    virtual void EndPage() {}
    virtual void DrawHeader();
    virtual void DrawFooter();
    // Places content from the first item not yet placed; false when it asked
    // for a new page (the new page's DrawContent goes on from there).
    virtual bool DrawContent() { return true; }

    // Asks for a new page; the current page's content routine then returns.
    void NewPage();
    // True when n more pixels fit below AreaTop. Otherwise a new page is asked
    // for, unless nothing was placed on this page yet: an item taller than an
    // empty page is drawn once, cut at the page edge, and the layout moves on.
    bool EnsureRoom(int n);
    // Draws text in rect with TextFormat (or only measures it) on TargetCanvas
    // or the current page; gives the size of the text's bounding rectangle.
    QSize DrawTextIn(const QRect &rect, const std::string &text, bool measureOnly = false);
    // The font for the texts that follow: a family with a height in millimetres.
    void SetFont(const std::string &name, double heightMm);
    // Whole pixels not below millimetres times the printer's pixels per millimetre.
    int MmToPixelsY(double mm) const;
    // The size a chart is laid out at to print in an area of the page
    // (printer pixels), in pixels of 1/96 inch: one and a half times the
    // area's, so that texts of 9 points print at 6 and the chart has room
    // for its labels.
    QSizeF ChartSizeFor(const QSize &area) const
    {
        constexpr double Enlarged = 1.5 * 96.0 / 25.4;
        return {area.width() / PixelsPerMmX * Enlarged, area.height() / PixelsPerMmY * Enlarged};
    }
    int RowGap() const { return MmToPixelsY(Setting.TextRowGap()); }
    bool HeaderShownOnPage() const;
    bool HasFooter() const;
    bool HasPageNumbers() const;
    QPainter &Canvas() const;
    void HorizontalRule(int y);
    // The whole page, then SetMargins.
    void ResetArea();

    QPainter *TargetCanvas = nullptr;
    std::vector<std::unique_ptr<QPicture>> PagePictures;
    std::vector<std::unique_ptr<QPainter>> PageCanvases;
    int PageCount = 0;
    double PixelsPerMmX = 1;
    double PixelsPerMmY = 1;
    double PageWidthMm = 0;
    double PageHeightMm = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    int AreaLeft = 0;
    int AreaTop = 0;
    int AreaRight = 0;
    int AreaBottom = 0;

private:
    void BeginPage();

    QPrinter &m_printer;
    QFont m_font;
    // Set by NewPage while the pages are being built; the build loop begins it.
    bool m_pageWanted = false;
    // AreaTop when the page's content began: nothing placed yet.
    int m_contentTop = 0;
};

// Lines of text, one below another, carried over to the next page when the
// page is full. Lines are never wrapped or cut.
// A table of texts to print as padded columns (a matrix's data): the
// columns' captions and widths in characters, and the rows of cells.
struct TPrintTable {
    std::vector<std::string> captions;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> rows;
};

class TPrintObjectText : public TPrintObject {
public:
    using TPrintObject::TPrintObject;
    void SetLines(std::vector<std::string> lines) { Lines = std::move(lines); }
    // The lines are the table's: its captions, then a line per row. A table
    // wider than the page prints in blocks of the columns that fit, one after
    // the other ("Columns 1–8", "Columns 9–12"), each line led by its row's
    // number, the block's caption and column captions again at the top of
    // every page it continues on: no column is cut off.
    void SetTable(TPrintTable table) { m_table = std::move(table); }

protected:
    void ResetContent() override;
    void BeginPageContent() override;
    bool DrawContent() override;

private:
    // The lines of the table for the area's width, with the lines that head
    // each one's block.
    void LayOutTable();

    std::size_t NextLine = 0;
    std::vector<std::string> Lines;
    std::optional<TPrintTable> m_table;
    // Per line of a table in blocks: the first of the lines (its block's
    // caption and column captions) that head it on a new page, or npos.
    std::vector<std::size_t> m_headOf;
    std::size_t m_headLines = 2;
    bool m_pageStart = false;
};

// One picture below an optional caption, scaled from the page width.
class TPrintObjectImage : public TPrintObject {
public:
    using TPrintObject::TPrintObject;

    // Not owned: the caller keeps it alive while the job lives.
    const QPicture *Picture = nullptr;
    std::string PictureCaption;
    // The picture's printed width as a part of the page width.
    double PictureScale = 0.3;

protected:
    bool DrawContent() override;
};
