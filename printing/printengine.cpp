/*
 * Lays a print job out as pages recorded in QPicture objects, in the printer's own pixels, and
 * replays them onto the printer. Render measures the device and builds pages in a loop: BeginPage
 * opens a picture, header and footer narrow the free area held in the Area members, and
 * DrawContent fills what is left. Content that runs out of room sets a flag through NewPage and
 * returns; the loop then opens the next page, where it resumes. Page numbers come last, once the
 * total is known. PrintPages and GetPage work on what Render has built, so Render must run first.
 */
#include "printing/printengine.h"

#include "core/generalhelpers.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

// The date-and-time masks of the footer are written the way the settings
// name them: "mm" after an hour means minutes, elsewhere the month.
QString QtDateFormat(std::string_view mask)
{
    // The mask is read in runs of one repeated character. "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy
    // hh:mm": the first "mm" follows a dot, the second an hour and a colon.
    QString format;
    bool afterHour = false;
    for (std::size_t i = 0; i < mask.size();) {
        const char c = mask[i];
        std::size_t run = 1;
        while (i + run < mask.size() && mask[i + run] == c)
            ++run;
        const QString part(static_cast<int>(run), QChar(c));
        if (c == 'm' || c == 'M') {
            format += afterHour ? part.toLower() : part.toUpper();
            // One run of minutes uses the hour up, so "hh:mm mm" gives "hh:mm MM".
            afterHour = false;
        } else {
            format += part;
            if (c == 'h' || c == 'H')
                afterHour = true;
            else if (c != ':' && c != ' ')
                afterHour = false;
        }
        i += run;
    }
    return format;
}

} // namespace

void DrawPictureIn(QPainter &painter, const QPicture &picture, const QRectF &target)
{
    const QRect bounds = picture.boundingRect();
    // An empty rectangle would make the scale below divide by zero.
    if (bounds.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / bounds.width(), target.height() / bounds.height());
    // Painter transforms act on the drawing in reverse order of these calls: the picture's corner
    // moves to the origin first, then it is scaled, then moved to the target.
    painter.translate(-bounds.topLeft());
    // This scale must stay the last one set, next to the replay it cancels. A picture recorded at
    // 96 dpi and replayed at 1200 dpi is enlarged 12.5 times by Qt and reduced here by 0.08.
    if (const QPaintDevice *device = painter.device()) {
        painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                      double(picture.logicalDpiY()) / device->logicalDpiY());
    }
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

TPrintObject::TPrintObject(QPrinter &printer) : m_printer(printer)
{
    // Holds until Prepare of the manager overwrites Common as a whole.
    Common.DocumentTitle = "Sernavik print";
}

TPrintObject::~TPrintObject() = default;

int TPrintObject::MmToPixelsY(double mm) const
{
    // Rounded up so that text and gaps get no less than asked: at 600 dpi, 4 mm is 94.49 pixels
    // and gives 95.
    return static_cast<int>(std::ceil(mm * PixelsPerMmY));
}

// PageCount is the number of the page being built, already raised by BeginPage, so type 1 means
// the first page and type 2 every page. Without a caption or custom text there is no header.
bool TPrintObject::HeaderShownOnPage() const
{
    const bool onThisPage =
        Setting.HeaderType() == 2 || (Setting.HeaderType() == 1 && PageCount == 1);
    return onThisPage && (!Common.HeaderCaption.empty() || !Setting.CustomHeaderText().empty());
}

// Footer types overlap: 1 prints footer text and page numbers, 2 the text alone, 3 the numbers
// alone.
bool TPrintObject::HasFooter() const
{
    return Setting.FooterType() == 1 || Setting.FooterType() == 2;
}

bool TPrintObject::HasPageNumbers() const
{
    return Setting.FooterType() == 1 || Setting.FooterType() == 3;
}

// TargetCanvas redirects a single text to another page; otherwise the newest page is drawn on, so
// a page must be open.
QPainter &TPrintObject::Canvas() const
{
    return TargetCanvas != nullptr ? *TargetCanvas : *PageCanvases.back();
}

// Narrows the area by steps from its present edges, so ResetArea sets the full page first; a
// second call alone would take the margins twice. With a footer the bottom margin is 1 mm instead
// of 5.
void TPrintObject::SetMargins()
{
    const int side = static_cast<int>(std::floor(5 * PixelsPerMmX));
    AreaLeft += side;
    AreaRight -= side;
    AreaTop += static_cast<int>(std::floor(5 * PixelsPerMmY));
    AreaBottom -= static_cast<int>(std::floor((HasFooter() ? 1 : 5) * PixelsPerMmY));
}

void TPrintObject::ResetArea()
{
    AreaLeft = 0;
    AreaTop = 0;
    AreaRight = PageWidth;
    AreaBottom = PageHeight;
    SetMargins();
}

void TPrintObject::SetFont(const std::string &name, double heightMm)
{
    m_font = QFont(QString::fromStdString(name));
    // QFont takes no pixel size below 1, which a height of zero would give.
    m_font.setPixelSize(std::max(1, MmToPixelsY(heightMm)));
}

void TPrintObject::HorizontalRule(int y)
{
    QPainter &canvas = *PageCanvases.back();
    // Width 0 is Qt's cosmetic pen: one pixel wide under any scaling.
    canvas.setPen(QPen(Qt::black, 0));
    canvas.drawLine(AreaLeft, y, AreaRight, y);
}

// Uses the font, TextFormat and BoldNext set beforehand. Drawing resets BoldNext and TargetCanvas,
// while measuring leaves both, so a text can be measured and then drawn with the same state.
QSize TPrintObject::DrawTextIn(const QRect &rect, const std::string &text, bool measureOnly)
{
    QFont font = m_font;
    font.setBold(BoldNext);
    const QString shown = QString::fromStdString(text);
    // A blank line still takes the height of a line.
    const QString measured = shown.trimmed().isEmpty() ? QStringLiteral("W") : shown;
    // Metrics come from the printer, not the screen, so measured sizes match the recorded pixels.
    const QFontMetrics metrics(font, &m_printer);
    QSize size;
    if (TextFormat & Qt::TextWordWrap) {
        size = metrics.boundingRect(rect, TextFormat, measured).size();
    } else {
        // The line's height includes the font's external leading.
        size = QSize(metrics.horizontalAdvance(measured), metrics.lineSpacing());
    }
    // Returning before Canvas() lets LayOutTable measure while no page is open yet.
    if (measureOnly)
        return size;
    QPainter &canvas = Canvas();
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    // Text longer than rect runs on past it and is cut by the clip set in BeginPage, at the page's
    // edge.
    canvas.drawText(rect, TextFormat | Qt::TextDontClip, shown);
    TargetCanvas = nullptr;
    BoldNext = false;
    return size;
}

// Takes its space from the top of the area: gap, text, rule and one pixel. The custom text wins
// over the caption when both are set.
void TPrintObject::DrawHeader()
{
    if (!HeaderShownOnPage())
        return;
    const std::string &text =
        Setting.CustomHeaderText().empty() ? Common.HeaderCaption : Setting.CustomHeaderText();
    SetFont(Setting.FontNameHeader(), Setting.FontHeightHeader());
    TextFormat = WordWrapLeft;
    const QRect area(QPoint(AreaLeft, AreaTop), QPoint(AreaRight, AreaBottom));
    const int height = DrawTextIn(area, text, true).height();
    const int gap = RowGap();
    // The gap is dropped when text and gap together would not fit on the page.
    if (AreaTop + gap + height <= AreaBottom)
        AreaTop += gap;
    DrawTextIn(QRect(QPoint(AreaLeft, AreaTop), QPoint(AreaRight, AreaBottom)), text);
    AreaTop += height;
    HorizontalRule(AreaTop);
    AreaTop += 1;
}

// Works upwards from the bottom edge and leaves AreaBottom above the rule, so content cannot be
// placed over the footer by EnsureRoom's count.
void TPrintObject::DrawFooter()
{
    if (!HasFooter())
        return;
    SetFont(Setting.FontNameFooter(), Setting.FontHeightFooter());
    const int fh = MmToPixelsY(Setting.FontHeightFooter());
    int x = AreaLeft;
    if (!Logo.isNull()) {
        PageCanvases.back()->drawImage(QRect(x, AreaBottom - fh, fh, fh), Logo);
        // The logo is a square of the font's height, followed by half that height as space: from x
        // = 118 with fh = 95 the text starts at 261.
        x = static_cast<int>(std::ceil(x + 1.5 * fh));
    }
    const QRect line(QPoint(x, AreaBottom - fh), QPoint(AreaRight, AreaBottom));
    TextFormat = SingleLineLeft;
    int height = DrawTextIn(line, Common.FooterText).height();
    if (Setting.RightFooterMask() != 0) {
        const std::size_t mask = Setting.RightFooterMask();
        // A mask the table does not know falls back to the first date format.
        const std::string_view format = mask < RightFooterMaskNames.size()
                                            ? RightFooterMaskNames[mask]
                                            : RightFooterMaskNames[1];
        // The time is recorded in the page, so it is the time of the layout, not of a later
        // printing.
        const QString date = QDateTime::currentDateTime().toString(QtDateFormat(format));
        TextFormat = SingleLineRight;
        height = DrawTextIn(line, date.toStdString()).height();
    }
    const int gap = RowGap();
    AreaBottom -= height;
    HorizontalRule(AreaBottom - gap);
    AreaBottom -= gap;
}

// Runs after the last page is laid out, because "2 / 5" needs the total, and before Render ends
// the painters, because it draws on every page again.
void TPrintObject::DrawPageNumbers()
{
    if (!HasPageNumbers())
        return;
    const int fh = MmToPixelsY(Setting.FontHeightFooter());
    for (int p = 0; p < PageCount; ++p) {
        SetFont(Setting.FontNameFooter(), Setting.FontHeightFooter());
        // Brings back the bottom edge that DrawFooter raised, so the number stands centred in the
        // footer's own line.
        ResetArea();
        // Set anew for each page, since DrawTextIn clears it after drawing.
        TargetCanvas = PageCanvases[p].get();
        TextFormat = SingleLineCenter;
        DrawTextIn(QRect(QPoint(AreaLeft, AreaBottom - fh), QPoint(AreaRight, AreaBottom)),
                   std::to_string(p + 1) + " / " + std::to_string(PageCount));
    }
}

void TPrintObject::NewPage()
{
    // Just a request: Render's loop opens the page after DrawContent has returned, so pages do not
    // nest on the call stack.
    m_pageWanted = true;
}

bool TPrintObject::EnsureRoom(int n)
{
    // With AreaTop 900, AreaBottom 1000 and n = 120 a new page is asked for. If AreaTop still
    // equals m_contentTop, another page would offer no more room, so the item goes here.
    if (AreaTop + n <= AreaBottom || AreaTop == m_contentTop)
        return true;
    NewPage();
    return false;
}

// Builds one page from start to end. The area is reset for each page after the first; Render has
// already done so for the first.
void TPrintObject::BeginPage()
{
    if (PageCount > 0) {
        // Called here for a page that another one follows, not for the last page.
        EndPage();
        ResetArea();
    }
    ++PageCount;
    // Held by pointer, so a picture keeps its address for its painter while the vector grows.
    PagePictures.push_back(std::make_unique<QPicture>());
    auto canvas = std::make_unique<QPainter>(PagePictures.back().get());
    // What does not fit is cut at the page's edge.
    canvas->setClipRect(QRect(0, 0, PageWidth, PageHeight));
    canvas->setRenderHint(QPainter::Antialiasing);
    PageCanvases.push_back(std::move(canvas));
    // The order matters: header, footer and BeginPageContent each change the area, and
    // m_contentTop must hold the result before content is placed.
    DrawHeader();
    DrawFooter();
    BeginPageContent();
    m_contentTop = AreaTop;
    DrawContent();
}

void TPrintObject::Render()
{
    // Painters go before the pictures they draw on.
    PageCanvases.clear();
    PagePictures.clear();
    m_printer.setDocName(QString::fromStdString(Common.DocumentTitle));
    // The layout measures the printer without beginning a document on it: a
    // PDF printer would write its file for nothing.
    const int dpiX = m_printer.logicalDpiX();
    const int dpiY = m_printer.logicalDpiY();
    PixelsPerMmX = dpiX / 25.4;
    PixelsPerMmY = dpiY / 25.4;
    PageWidth = m_printer.width();
    PageHeight = m_printer.height();
    PageWidthMm = PageWidth / PixelsPerMmX;
    PageHeightMm = PageHeight / PixelsPerMmY;
    // ResetContent needs the area's width to lay out a table, so the area is set before the first
    // page exists.
    ResetArea();
    PageCount = 0;
    ResetContent();
    m_pageWanted = true;
    while (m_pageWanted) {
        // Cleared before the page is built, because DrawContent may set it again. At least one
        // page is made, even without content.
        m_pageWanted = false;
        BeginPage();
    }
    DrawPageNumbers();
    TargetCanvas = nullptr;
    // Ending the painters completes the pictures.
    PageCanvases.clear();
    // The full page replaces the bounds of what was drawn; otherwise DrawPictureIn would stretch
    // the inked part over the sheet.
    for (auto &picture : PagePictures)
        picture->setBoundingRect(QRect(0, 0, PageWidth, PageHeight));
}

// The picture stays owned here and is destroyed by the next Render.
const QPicture *TPrintObject::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return PagePictures[index].get();
}

const QPicture *TPrintObject::LastPage() const
{
    // Without pages the index is -1, which gives nullptr.
    return GetPage(GetPageCount() - 1);
}

std::string TPrintObject::PrintPages(const TPrintProgress &progress)
{
    const int count = GetPageCount();
    if (count == 0)
        return {};
    if (progress)
        progress(0, count);
    QPainter painter;
    if (!painter.begin(&m_printer))
        return "the printer did not start the document";
    for (int p = 0; p < count; ++p) {
        // Beginning the painter already opened the first sheet.
        if (p > 0 && !m_printer.newPage()) {
            painter.end();
            return "the printer did not start page " + std::to_string(p + 1);
        }
        DrawPictureIn(painter, *PagePictures[p],
                      QRectF(0, 0, m_printer.width(), m_printer.height()));
        if (progress)
            progress(p + 1, count);
    }
    // Some failures show up only when the document is closed, after progress has reported the last
    // page.
    if (!painter.end() || m_printer.printerState() == QPrinter::Error)
        return "the printer did not finish the document";
    return {};
}

// Makes Render repeatable. A table is laid out again each time because the page width may have
// changed, and its lines replace those of SetLines.
void TPrintObjectText::ResetContent()
{
    NextLine = 0;
    if (m_table)
        LayOutTable();
}

// Turns the table into Lines, whole or in blocks of columns. Needs a width for each caption; a
// short row is filled with empty cells, and cells beyond the captions are left out.
void TPrintObjectText::LayOutTable()
{
    const TPrintTable &table = *m_table;
    Lines.clear();
    m_headOf.clear();
    const std::size_t columns = table.captions.size();
    const auto cell = [&table](std::size_t column, const std::string &text) {
        return FitTextDefault(text, table.widths[column], 0);
    };
    // One line of the columns from "from" up to but not including "to"; a null row gives the
    // captions.
    const auto lineOf = [&](std::size_t from, std::size_t to, const std::string &label,
                            const std::vector<std::string> *row) {
        std::string line = label;
        for (std::size_t c = from; c < to; ++c)
            line += cell(c, row == nullptr ? table.captions[c]
                                           : (c < row->size() ? (*row)[c] : std::string()));
        return line;
    };
    SetFont(Setting.FontName(), Setting.FontHeight());
    const int width = AreaRight - AreaLeft;
    const auto fits = [&](const std::string &line) {
        TextFormat = SingleLineLeft;
        return DrawTextIn(QRect(), line, true).width() <= width;
    };
    // The whole table when it fits, as it always printed.
    if (fits(lineOf(0, columns, std::string(), nullptr))) {
        // m_headOf stays empty in this case, so DrawContent repeats no captions on later pages.
        Lines.push_back(lineOf(0, columns, std::string(), nullptr));
        for (const auto &row : table.rows)
            Lines.push_back(lineOf(0, columns, std::string(), &row));
        return;
    }
    // Else blocks of the columns that fit beside the row numbers; a single
    // column wider than the page is a block of its own.
    const int labelWidth = static_cast<int>(std::to_string(table.rows.size()).size()) + 1;
    const std::string noLabel(static_cast<std::size_t>(labelWidth), ' ');
    for (std::size_t from = 0; from < columns;) {
        std::size_t to = from + 1;
        // The caption line, with blanks in place of the row number, decides how many columns fit.
        while (to < columns && fits(lineOf(from, to + 1, noLabel, nullptr)))
            ++to;
        // The blank line between blocks gets its own entry, as m_headOf must keep one entry per
        // line of Lines.
        if (!Lines.empty()) {
            Lines.emplace_back();
            m_headOf.push_back(std::string::npos);
        }
        const std::size_t head = Lines.size();
        Lines.push_back("Columns " + std::to_string(from + 1) + "\u2013" + std::to_string(to));
        Lines.push_back(lineOf(from, to, noLabel, nullptr));
        // The two heading lines are not headed themselves; their number must agree with
        // m_headLines.
        m_headOf.insert(m_headOf.end(), 2, std::string::npos);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            Lines.push_back(FitTextDefault(std::to_string(r + 1), labelWidth - 1, 1) + " " +
                            lineOf(from, to, std::string(), &table.rows[r]));
            m_headOf.push_back(head);
        }
        from = to;
    }
}

void TPrintObjectText::BeginPageContent()
{
    if (HeaderShownOnPage())
        AreaTop += 3 * RowGap();
    m_pageStart = true;
}

// Places lines from NextLine on. When a page is full it returns without advancing NextLine, so the
// same line opens the next page.
bool TPrintObjectText::DrawContent()
{
    // Header and footer have changed the font since the page began.
    SetFont(Setting.FontName(), Setting.FontHeight());
    const int gap = RowGap();
    TextFormat = SingleLineLeft;
    const auto draw = [this, gap](const std::string &line) {
        const QRect area(QPoint(AreaLeft, AreaTop), QPoint(AreaRight, AreaBottom));
        TextFormat = SingleLineLeft;
        const int height = DrawTextIn(area, line, true).height();
        if (!EnsureRoom(gap + height))
            return false;
        AreaTop += gap;
        TextFormat = SingleLineLeft;
        DrawTextIn(QRect(QPoint(AreaLeft, AreaTop), QPoint(AreaRight, AreaBottom)), line);
        AreaTop += height;
        return true;
    };
    for (; NextLine < Lines.size(); ++NextLine) {
        // A block that goes on from the page before is headed again.
        if (m_pageStart && NextLine < m_headOf.size() && m_headOf[NextLine] != std::string::npos) {
            const std::size_t head = m_headOf[NextLine];
            for (std::size_t h = head; h < head + m_headLines; ++h)
                if (!draw(Lines[h]))
                    return false;
        }
        m_pageStart = false;
        if (!draw(Lines[NextLine]))
            return false;
    }
    return true;
}

// Puts everything on one page and asks for no other; a picture too tall is cut at the page's edge.
bool TPrintObjectImage::DrawContent()
{
    SetFont(Setting.FontName(), Setting.FontHeight());
    const int gap = RowGap();
    if (!PictureCaption.empty()) {
        BoldNext = true;
        TextFormat = SingleLineLeft;
        const int height =
            DrawTextIn(QRect(QPoint(AreaLeft, AreaTop), QPoint(AreaRight, AreaBottom)),
                       PictureCaption)
                .height();
        AreaTop += height;
        HorizontalRule(AreaTop);
        AreaTop += gap;
        // A second gap is added below the rule only if another caption's height would still fit.
        if (AreaTop + gap + height <= AreaBottom)
            AreaTop += gap;
    }
    if (Picture != nullptr && !Picture->boundingRect().isEmpty()) {
        const QRect bounds = Picture->boundingRect();
        // Scaled from the whole page's width, not the area's.
        const int width = static_cast<int>(std::ceil(PageWidth * PictureScale));
        // Keeps the proportions: a page 4000 pixels wide at scale 0.3 gives a width of 1200, and a
        // 400 by 300 picture becomes 900 high.
        const int height =
            static_cast<int>(std::ceil(double(width) / bounds.width() * bounds.height()));
        DrawPictureIn(*PageCanvases.back(), *Picture, QRectF(AreaLeft, AreaTop, width, height));
    }
    return true;
}
