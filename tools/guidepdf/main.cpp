// Turns the user guide from Markdown into the PDF the program opens from its
// "User guide.." command: A4 pages with page numbers, pictures taken from
// beside the Markdown file and fitted to the width of the text.
//
//   quorvel_guidepdf GUIDE.md OUTPUT.pdf
//
// Runs at build time, so it needs a platform without a display:
// QT_QPA_PLATFORM=offscreen.
#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>

#include <algorithm>
#include <cstdio>

namespace {

// The width of the text on an A4 page with 20 mm margins, in the units the
// document lays its pictures out in (1/96 inch).
constexpr double TextWidthMm = 210.0 - 2 * 20.0;
constexpr double DocumentUnitsPerMm = 96.0 / 25.4;

void Fail(const QString &text)
{
    std::fprintf(stderr, "quorvel_guidepdf: %s\n", qPrintable(text));
}

// Gives every picture a size: its own at 120 dots per inch, narrowed to the
// text width. A picture that cannot be read fails the build instead of
// leaving an empty box in the guide.
bool FitPictures(QTextDocument &document, const QDir &folder)
{
    const double widest = TextWidthMm * DocumentUnitsPerMm;
    bool ok = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString path = folder.filePath(format.name());
            const QImage image(path);
            if (image.isNull()) {
                Fail("cannot read the picture " + path);
                ok = false;
                continue;
            }
            double width = image.width() * 96.0 / 120.0;
            double height = image.height() * 96.0 / 120.0;
            if (width > widest) {
                height *= widest / width;
                width = widest;
            }
            // The picture read here is the one printed: no second look-up
            // on the disk.
            document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            format.setWidth(width);
            format.setHeight(height);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return ok;
}

// Spacing the Markdown reader leaves out: room above the headings, and code
// blocks (the matrices of the examples) indented on a light grey ground.
void StyleBlocks(QTextDocument &document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() > 0) {
            format.setTopMargin(format.headingLevel() <= 2 ? 14 : 8);
        } else if (format.hasProperty(QTextFormat::BlockCodeFence)) {
            format.setBackground(QColor(0xF0, 0xF0, 0xF0));
            format.setLeftMargin(12);
        } else {
            continue;
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

bool IsCode(const QTextBlock &block)
{
    return block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

// Lays the document out on the pages of the device: A4 with 2 cm margins.
void Paginate(QTextDocument &document, QPagedPaintDevice &device)
{
    document.documentLayout()->setPaintDevice(&device);
    const qreal margin = 20.0 * DocumentUnitsPerMm; // scaled to the device by the layout
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(margin);
    frame.setBottomMargin(margin);
    document.rootFrame()->setFrameFormat(frame);
    document.setPageSize(QSizeF(device.width(), device.height()));
}

// The layout places blocks lazily, a part at a time: this places all of
// them, so that every block's place is final.
void LayOutWhole(QTextDocument &document)
{
    document.markContentsDirty(0, document.characterCount());
    document.documentLayout()->blockBoundingRect(document.lastBlock());
}

// Keeps a heading on the page of the text that follows it, and a short code
// block (a worked example) on one page: when one would be split, it starts
// a new page.
void KeepTogether(QTextDocument &document, const QPagedPaintDevice &device)
{
    const qreal pageHeight = document.pageSize().height();
    // A heading needs room for itself and a few lines after it.
    const qreal followingLines = 3 * 14.0 * device.logicalDpiY() / 72.0;
    constexpr int LongestKeptCode = 25; // lines
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const qreal bottomMargin = 20.0 * device.logicalDpiY() / 25.4;
    // Whether the stretch from top to bottom lies in the text area of one
    // page. The layout may leave a last line in the bottom margin and move it
    // to the next page only when it paints, so the margin counts as outside.
    auto onOnePage = [&](qreal top, qreal bottom) {
        const int page = int(top / pageHeight);
        return bottom <= (page + 1) * pageHeight - bottomMargin;
    };
    LayOutWhole(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        bool split = false;
        QTextBlock last = block;
        if (block.blockFormat().headingLevel() > 0 && block.next().isValid()) {
            const QRectF next = layout->blockBoundingRect(block.next());
            split = !onOnePage(rect.top(), next.top() + std::min(next.height(), followingLines));
        } else if (IsCode(block)) {
            int lines = 1;
            while (last.next().isValid() && IsCode(last.next())) {
                last = last.next();
                ++lines;
            }
            split = lines <= LongestKeptCode &&
                    !onOnePage(rect.top(), layout->blockBoundingRect(last).bottom());
        }
        if (split) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // The blocks below are judged on their new pages.
            LayOutWhole(document);
        }
        block = last;
    }
}

// Draws every page with its number at the foot, right.
bool PrintPages(QTextDocument &document, QPagedPaintDevice &device, QPainter &painter)
{
    const QSizeF page = document.pageSize();
    const qreal margin = 20.0 * device.logicalDpiX() / 25.4;
    QFont numberFont = document.defaultFont();
    numberFont.setPointSizeF(9);
    LayOutWhole(document); // the page count counts every page
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        painter.drawText(
            QRectF(margin, page.height() - margin * 0.75, page.width() - 2 * margin, margin * 0.5),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(i + 1));
    }
    return painter.end();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        Fail("usage: quorvel_guidepdf GUIDE.md OUTPUT.pdf");
        return 2;
    }
    const QFileInfo source(arguments[1]);
    QFile input(source.absoluteFilePath());
    if (!input.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + source.absoluteFilePath());
        return 1;
    }
    const QString markdown = QString::fromUtf8(input.readAll());

    QTextDocument document;
    QFont font("DejaVu Sans");
    font.setPointSizeF(10);
    // A letter spacing that is not zero turns the ligatures off, so that the
    // PDF's text holds "fi" as two letters and a search for "files" finds it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    document.setDefaultFont(font);
    document.setBaseUrl(QUrl::fromLocalFile(source.absolutePath() + "/"));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    document.setMetaInformation(QTextDocument::DocumentTitle, "Quorvel Calculator - User guide");
    if (!FitPictures(document, source.absoluteDir()))
        return 1;
    StyleBlocks(document);

    // Written beside the target and renamed at the end: a failed run never
    // leaves half a guide behind.
    QSaveFile output(arguments[2]);
    QDir().mkpath(QFileInfo(arguments[2]).absolutePath());
    if (!output.open(QIODevice::WriteOnly)) {
        Fail("cannot write " + arguments[2]);
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setTitle("Quorvel Calculator - User guide");
        writer.setCreator("Quorvel Calculator");
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // The painter is started first: the layout measures its text on the
        // device as it is while painting.
        QPainter painter;
        if (!painter.begin(&writer)) {
            Fail("cannot print the pages");
            return 1;
        }
        Paginate(document, writer);
        KeepTogether(document, writer);
        if (!PrintPages(document, writer, painter)) {
            Fail("cannot print the pages");
            return 1;
        }
    }
    if (!output.commit()) {
        Fail("cannot write " + arguments[2]);
        return 1;
    }
    return 0;
}
