// Turns the user guide from Markdown into the PDF the program opens from its
// "User guide.." command: A4 pages with page numbers, pictures taken from
// beside the Markdown file and fitted to the width of the text.
//
//   quorvel_guidepdf GUIDE.md OUTPUT.pdf
//
// Runs at build time, so it needs a platform without a display:
// QT_QPA_PLATFORM=offscreen.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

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
            // Printing works on a copy of the document, which looks up its
            // pictures among the resources rather than on the disk.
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
        } else if (block.charFormat().fontFixedPitch() ||
                   format.hasProperty(QTextFormat::BlockCodeFence)) {
            format.setBackground(QColor(0xF0, 0xF0, 0xF0));
            format.setLeftMargin(12);
        } else {
            continue;
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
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
        // An unpaginated document is printed with 2 cm margins and the page
        // number at the foot of every page.
        document.print(&writer);
    }
    if (!output.commit()) {
        Fail("cannot write " + arguments[2]);
        return 1;
    }
    return 0;
}
