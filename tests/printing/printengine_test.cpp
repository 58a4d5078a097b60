// The print engine on a PDF printer of known size and resolution: pages,
// header, footer and page numbers as they come out of the printed file, the
// layout's measures, the picture's scale, the font check and failures.
#include "filesizelimit.h"
#include "pdfprinter.h"
#include "printing/printmanager.h"
#include "printing/views/printpreview.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

namespace {

// A text job that notes where each page's content begins and ends.
class RecordingText : public TPrintObjectText {
public:
    using TPrintObjectText::TPrintObjectText;
    std::vector<int> headerBottoms, contentTops, contentBottoms;
    int Gap() const { return RowGap(); }
    int Margin(double mm) const { return static_cast<int>(std::floor(mm * PixelsPerMmY)); }
    int Height() const { return PageHeight; }

protected:
    void DrawHeader() override
    {
        TPrintObjectText::DrawHeader();
        headerBottoms.push_back(AreaTop);
    }
    void BeginPageContent() override
    {
        TPrintObjectText::BeginPageContent();
        contentTops.push_back(AreaTop);
        contentBottoms.push_back(AreaBottom);
    }
};

// Asks for room below something already placed on the first page: the
// rest of the page exactly, then a pixel more.
class RoomProbe : public TPrintObjectText {
public:
    using TPrintObjectText::TPrintObjectText;
    std::vector<bool> fits;

protected:
    bool DrawContent() override
    {
        if (!fits.empty())
            return true;
        AreaTop += 1;
        const int room = AreaBottom - AreaTop;
        fits.push_back(EnsureRoom(room));
        fits.push_back(EnsureRoom(room + 1));
        return true;
    }
};

std::vector<std::string> NumberedLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("Line " + std::to_string(i));
    return lines;
}

class PrintEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        dialogs = service.get();
        SetDialogService(std::move(service));
        pdf = dir.filePath("job.pdf");
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs->files.empty()) << "file answers left unused";
        SetDialogService(nullptr);
    }
    // A prepared text job with the settings' defaults changed by the caller.
    std::unique_ptr<TPrintManager> TextJob(std::vector<std::string> lines, const char *caption,
                                           void (*adjust)(TPrintSetting &) = nullptr)
    {
        auto manager = std::make_unique<TPrintManager>(PrintKindText, printer);
        manager->Common.HeaderCaption = caption;
        if (adjust)
            adjust(manager->GetPrintObject()->Setting);
        manager->Prepare();
        static_cast<TPrintObjectText *>(manager->GetPrintObject())->SetLines(std::move(lines));
        return manager;
    }

    QTemporaryDir dir;
    QString pdf;
    PdfPrinter printer{QString(), 300};
    ScriptedDialogs *dialogs = nullptr;
};

// Header and footer types as the printed pages show them: the caption, the
// footer text, the date and the page numbers on the first and the last page.
TEST_F(PrintEngine, HeaderAndFooterTypesOnPrintedPages)
{
    struct Case {
        int headerType, footerType, mask;
        bool headerOnFirst, headerOnLast, footerText, date, pageNumbers;
    };
    const Case cases[] = {
        {2, 1, 1, true, true, true, true, true},    {1, 1, 1, true, false, true, true, true},
        {0, 2, 1, false, false, true, true, false}, {2, 3, 1, true, true, false, false, true},
        {2, 1, 0, true, true, true, false, true},   {2, 0, 1, true, true, false, false, false},
        {2, 2, 200, true, true, true, true, false},
    };
    const QRegularExpression dateTime(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.headerType << " footer " << c.footerType
                                        << " mask " << c.mask);
        printer.Printer().setOutputFileName(pdf);
        QFile::remove(pdf);
        TPrintManager manager(PrintKindText, printer);
        manager.Common.HeaderCaption = "Data - [A]";
        manager.Common.FooterText = "support@example.org";
        TPrintSetting &setting = manager.GetPrintObject()->Setting;
        setting.SetHeaderType(c.headerType);
        setting.SetFooterType(c.footerType);
        setting.SetRightFooterMask(c.mask);
        manager.Prepare();
        static_cast<TPrintObjectText *>(manager.GetPrintObject())->SetLines(NumberedLines(150));
        ASSERT_TRUE(PrintWithDialogs(manager));
        const int pages = manager.GetPrintObject()->GetPageCount();
        ASSERT_GE(pages, 2);
        ASSERT_EQ(PdfPageCount(pdf), pages);
        for (int page : {1, pages}) {
            const QString text = PdfPageText(pdf, page);
            const bool header = page == 1 ? c.headerOnFirst : c.headerOnLast;
            EXPECT_EQ(text.contains("Data - [A]"), header) << "page " << page;
            EXPECT_EQ(text.contains("support@example.org"), c.footerText) << "page " << page;
            EXPECT_EQ(text.contains(dateTime), c.date) << "page " << page;
            // '2 / 5'; the text reader may drop the narrow blanks.
            const QRegularExpression number(QString(R"(\b%1 ?/ ?%2\b)").arg(page).arg(pages));
            EXPECT_EQ(text.contains(number), c.pageNumbers) << "page " << page;
        }
    }
}

// Lines go on where the page ended: every line printed once, in order, and
// the page count is the number of pages printed.
TEST_F(PrintEngine, TextCarriesOverWithoutLossOrRepetition)
{
    printer.Printer().setOutputFileName(pdf);
    auto manager = TextJob(NumberedLines(1000), "Data");
    ASSERT_TRUE(PrintWithDialogs(*manager));
    const int pages = manager->GetPrintObject()->GetPageCount();
    EXPECT_GE(pages, 15);
    ASSERT_EQ(PdfPageCount(pdf), pages);
    int expected = 1;
    for (int page = 1; page <= pages; ++page) {
        const QRegularExpression line(R"(^\s*Line (\d+)\s*$)", QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(PdfPageText(pdf, page)); match.hasNext();)
            ASSERT_EQ(match.next().captured(1).toInt(), expected++) << "page " << page;
    }
    EXPECT_EQ(expected, 1001);
}

// What exactly fills the rest of a page stays on it; a pixel more goes on
// the next.
TEST_F(PrintEngine, WhatExactlyFitsStaysOnThePage)
{
    RoomProbe job(printer.Printer());
    job.Render();
    EXPECT_EQ(job.fits, (std::vector<bool>{true, false}));
}

// Where content begins and ends: the header's gaps on the pages that have
// it, the bottom margin and footer reserve by footer type.
TEST_F(PrintEngine, ContentAreaFollowsHeaderAndFooter)
{
    struct Case {
        int headerType, footerType;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{1, 3}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "header " << c.headerType << " footer " << c.footerType);
        auto job = std::make_unique<RecordingText>(printer.Printer());
        job->Common.HeaderCaption = "Data";
        job->Setting.SetHeaderType(c.headerType);
        job->Setting.SetFooterType(c.footerType);
        job->SetLines(NumberedLines(150));
        job->Render();
        const int gap = job->Gap();
        ASSERT_GE(job->contentTops.size(), 2U);
        const int top = job->Margin(5);
        for (std::size_t page = 0; page < 2; ++page) {
            const bool header = c.headerType == 2 || (c.headerType == 1 && page == 0);
            if (header) {
                // A gap, the header's line and its rule, then three gaps.
                EXPECT_GT(job->headerBottoms[page], top + gap + 1);
                EXPECT_EQ(job->contentTops[page], job->headerBottoms[page] + 3 * gap);
            } else {
                EXPECT_EQ(job->headerBottoms[page], top);
                EXPECT_EQ(job->contentTops[page], top);
            }
        }
        // Later pages start at the top margin unless the header is on every page.
        EXPECT_EQ(job->contentTops[1] == top, c.headerType != 2);
        if (c.headerType == 2) {
            EXPECT_EQ(job->contentTops[1], job->contentTops[0]);
        }
        const int bottom = job->contentBottoms[0];
        if (c.footerType == 1 || c.footerType == 2)
            EXPECT_LT(bottom, job->Height() - job->Margin(1) - gap);
        else
            EXPECT_EQ(bottom, job->Height() - job->Margin(5));
    }
}

// A blank or empty line is as high as a "W" line; an item taller than an
// empty page is printed once per page, never a run of empty pages.
TEST_F(PrintEngine, BlankLinesAndItemsTallerThanAPage)
{
    auto pagesFor = [this](std::vector<std::string> lines, double fontMm) {
        RecordingText job(printer.Printer());
        job.Setting.SetHeaderType(0);
        job.Setting.SetFontHeight(fontMm);
        job.SetLines(std::move(lines));
        job.Render();
        return job.GetPageCount();
    };
    // 3.5 mm lines: the same number of them fill a page whether blank or not.
    std::vector<std::string> words(100, "Wide"), blanks(100, ""), spaces(100, "   ");
    EXPECT_EQ(pagesFor(words, 3.5), pagesFor(blanks, 3.5));
    EXPECT_EQ(pagesFor(words, 3.5), pagesFor(spaces, 3.5));
    EXPECT_EQ(pagesFor({"A", "B", "C"}, 400), 3);

    printer.Printer().setOutputFileName(pdf);
    auto manager = TextJob({"A", "B", "C"}, "Data", [](TPrintSetting &s) { s.SetFontHeight(400); });
    ASSERT_TRUE(PrintWithDialogs(*manager));
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

// The printed picture's width is the page width (not the area's) times its
// scale; its height keeps the picture's proportions.
TEST_F(PrintEngine, PictureScaledFromPageWidth)
{
    // 8 inches at 600 dpi: a page 4800 pixels wide.
    PdfPrinter wide(pdf, 600, QPageSize(QSizeF(8, 11), QPageSize::Inch));
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 1000, 600), Qt::black);
    }
    picture.setBoundingRect(QRect(0, 0, 1000, 600));
    TPrintManager manager(PrintKindImage, wide);
    auto *job = static_cast<TPrintObjectImage *>(manager.GetPrintObject());
    job->Setting.SetHeaderType(0);
    job->Setting.SetFooterType(0);
    job->Picture = &picture;
    job->PictureScale = 0.5;
    manager.Prepare();
    job->Render();
    ASSERT_EQ(job->pageWidth(), 4800);
    ASSERT_EQ(job->GetPageCount(), 1);

    // The page at a tenth of its size: the black part is the picture.
    QImage image(480, 660, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(0.1, 0.1);
        painter.drawPicture(0, 0, *job->GetPage(0));
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    // 2400 by 1440 printer pixels from the top-left corner of the area,
    // to a pixel of the tenth.
    const double margin = std::floor(5 * 600 / 25.4) / 10;
    EXPECT_NEAR(ink.left(), margin, 1);
    EXPECT_NEAR(ink.top(), margin, 1);
    EXPECT_NEAR(ink.width(), 240, 1);
    EXPECT_NEAR(ink.height(), 144, 1);
}

// Fonts the printer lacks become "Courier New", else "Arial"; offered names
// stay as they are stored.
TEST_F(PrintEngine, PrepareReplacesFontsThePrinterLacks)
{
    struct Case {
        std::set<std::string> missing;
        std::string content, header;
    };
    const Case cases[] = {
        {{}, "Courier New", "Arial"},
        {{"Arial"}, "Courier New", "Courier New"},
        {{"Arial", "Courier New"}, "Arial", "Arial"},
    };
    for (const Case &c : cases) {
        printer.missingFonts = c.missing;
        TPrintManager manager(PrintKindText, printer);
        manager.Prepare();
        const TPrintSetting &setting = manager.GetPrintObject()->Setting;
        EXPECT_EQ(setting.FontName(), c.content);
        EXPECT_EQ(setting.FontNameHeader(), c.header);
        EXPECT_EQ(setting.FontNameFooter(), c.header);
    }
    printer.missingFonts.clear();
    TPrintManager manager(PrintKindText, printer);
    manager.GetPrintObject()->Setting.SetFontName("No Such Font Family");
    manager.Prepare();
    EXPECT_EQ(manager.GetPrintObject()->Setting.FontName(), "Courier New");
}

// The stored names print with the same metrics here: padded columns of a
// text job stay aligned in the printed file.
TEST_F(PrintEngine, PaddedColumnsLineUpInThePrintedFile)
{
    EXPECT_TRUE(FontOffered("Courier New"));
    EXPECT_TRUE(FontOffered("Arial"));
    printer.Printer().setOutputFileName(pdf);
    auto manager = TextJob({"Column_1  Column_2   ", "1         -12.5      ",
                            "1/2       7          ", "12345678  0          "},
                           "Data");
    ASSERT_TRUE(PrintWithDialogs(*manager));
    const QStringList lines = PdfPageText(pdf, 1).split('\n');
    std::vector<qsizetype> secondColumn;
    for (const QString &line : lines) {
        const QRegularExpression row(R"(^(\s*)(Column_1|1/2|1|12345678)(\s+)\S)");
        const auto match = row.match(line);
        if (match.hasMatch())
            secondColumn.push_back(match.capturedEnd(3) - match.capturedStart(2));
    }
    ASSERT_EQ(secondColumn.size(), 4U);
    for (qsizetype start : secondColumn)
        EXPECT_EQ(start, secondColumn.front());
}

// Without a printer the job asks for its PDF file; cancelling abandons it,
// a path that cannot be written is reported and leaves no file behind.
TEST_F(PrintEngine, PdfOutputFileIsAskedForAndFailuresAreReported)
{
    printer.pdfOnly = true;
    auto manager = TextJob(NumberedLines(3), "Data");
    manager->Common.SaveFolder = dir.path().toStdString();
    manager->Prepare();
    dialogs->files.push_back(std::nullopt);
    EXPECT_FALSE(PrintWithDialogs(*manager));
    ASSERT_EQ(dialogs->requests.size(), 1U);
    EXPECT_EQ(dialogs->requests[0].filter, "PDF documents *.pdf (*.pdf)");
    EXPECT_EQ(dialogs->requests[0].folder, dir.path().toStdString());
    EXPECT_EQ(dialogs->requests[0].fileName, "Sernavik print.pdf");
    EXPECT_TRUE(dialogs->errors.empty());

    const QString chosen = dir.filePath("chosen.pdf");
    dialogs->files.push_back(chosen.toStdString());
    EXPECT_TRUE(PrintWithDialogs(*manager));
    EXPECT_EQ(PdfPageCount(chosen), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"chosen.pdf"});

    const QString nowhere = dir.filePath("missing/folder/out.pdf");
    dialogs->files.push_back(nowhere.toStdString());
    EXPECT_FALSE(PrintWithDialogs(*manager));
    ASSERT_EQ(dialogs->errors.size(), 1U);
    EXPECT_EQ(dialogs->errors[0],
              std::string(PrintFailedMessage) + nowhere.toStdString() + " cannot be written.");
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"chosen.pdf"});

    // A name that cannot be taken after the pages were written: the written
    // file does not stay behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.pdf"));
    dialogs->files.push_back(dir.filePath("taken.pdf").toStdString());
    EXPECT_FALSE(PrintWithDialogs(*manager));
    ASSERT_EQ(dialogs->errors.size(), 2U);
    EXPECT_EQ(dialogs->errors[1].rfind(PrintFailedMessage, 0), 0U) << dialogs->errors[1];
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"chosen.pdf"});
}

// A print onto a full disk keeps the PDF it would have replaced and says
// why; a print over a link writes the linked file and keeps the link; the
// new file keeps the old one's permissions, and a new one gets the usual.
TEST_F(PrintEngine, APrintedPdfReplacesItsFileOnlyWhole)
{
    auto manager = TextJob(NumberedLines(40), "Data");
    const QByteArray old = "%PDF-1.4 the previous document\n%%EOF\n";
    const auto writeOld = [&](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    };
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    writeOld(pdf);
    printer.Printer().setOutputFileName(pdf);
    {
        const TFileSizeLimit full(2000);
        EXPECT_FALSE(PrintWithDialogs(*manager));
    }
    ASSERT_EQ(dialogs->errors.size(), 1U);
    EXPECT_EQ(dialogs->errors[0].rfind(PrintFailedMessage, 0), 0U) << dialogs->errors[0];
    EXPECT_EQ(contents(pdf), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"job.pdf"});

    // Through a link into another folder, onto a file only its owner reads.
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/target.pdf");
    writeOld(real);
    ASSERT_EQ(chmod(real.toLocal8Bit().constData(), 0640), 0);
    const QString link = dir.filePath("link.pdf");
    ASSERT_TRUE(QFile::link(real, link));
    printer.Printer().setOutputFileName(link);
    ASSERT_TRUE(PrintWithDialogs(*manager))
        << (dialogs->errors.size() > 1 ? dialogs->errors[1] : "");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(PdfPageCount(real), 1);
    struct stat status {};
    ASSERT_EQ(stat(real.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files), QStringList{"target.pdf"});

    const QString fresh = dir.filePath("fresh.pdf");
    printer.Printer().setOutputFileName(fresh);
    const mode_t mask = umask(022);
    ASSERT_TRUE(PrintWithDialogs(*manager));
    umask(mask);
    ASSERT_EQ(stat(fresh.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644U);
}

} // namespace
