// The print commands from their menu items, on a PDF printer: what the
// printed pages say, the print dialog before printing, the preview, and the
// cases in which they stay silent.
#include "app/mainwindow.h"
#include "app/matrixdialogs/rowoperations.h"
#include "app/outputcommands.h"
#include "desktop/framemodel.h"
#include "operations/rowoperation.h"
#include "pdfprinter.h"
#include "printing/views/printpreview.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace {

class PrintCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        dialogs = service.get();
        SetDialogService(std::move(service));
        window = std::make_unique<TFMain>(dir.path().toStdString() + "/");
        printer = std::make_shared<PdfPrinter>(pdf, 300);
        window->OutputCommands().SetPrinterService(printer);
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        Setting().SetPrintPreviewInit(0);
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(printer->dialogAnswers.empty()) << "print dialog answers left unused";
        for (const std::string &text : dialogs->shown)
            ADD_FAILURE() << "message box: " << text;
        SetDialogService(nullptr);
    }
    TPrintSetting &Setting() { return window->Setup().PrintSetting(); }
    // A frame "A" with the given rows of cell texts.
    TFrameModel *Frame(const std::vector<std::vector<std::string>> &rows)
    {
        window->Actions().newMatrix.menu->trigger();
        TFrameModel *frame = window->BoxModel().Frames().back().get();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                frame->SetCellText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        return frame;
    }

    QTemporaryDir dir;
    QString pdf = dir.filePath("printed.pdf");
    ScriptedDialogs *dialogs = nullptr;
    std::shared_ptr<PdfPrinter> printer;
    std::unique_ptr<TFMain> window;
};

// The active matrix prints as padded columns under "Data - [A]", exactly the
// grid's texts, without any dialog.
TEST_F(PrintCommands, ActiveMatrixDataPrintsItsColumns)
{
    TFrameModel *frame = Frame({{"1", "-12.5", "3"}, {"0.5", "7", "100000"}, {"4", "5", "6"}});
    ASSERT_EQ(frame->Title(), "A");
    window->Actions().printActiveMatrix.menu->trigger();
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains("Data - [A]"));
    const QStringList expected = {
        "Column_1 Column_2 Column_3",
        "1        -12.5    3",
        "0.5      7        100000",
        "4        5        6",
    };
    QStringList printed;
    for (const QString &line : text.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith("Column_") ||
            QRegularExpression(R"(^[0-9])").match(trimmed).hasMatch())
            printed << trimmed;
    }
    EXPECT_EQ(printed.mid(0, 4), expected);
    EXPECT_EQ(printer->dialogsShown, 0);
}

// A matrix wider than the page prints in blocks of the columns that fit,
// each row led by its number: every value once, none cut off; a block that
// goes on to the next page is headed there again.
TEST_F(PrintCommands, AWideMatrixPrintsInBlocksOfColumns)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= 70; ++r) {
        rows.emplace_back();
        for (int c = 1; c <= 12; ++c)
            rows.back().push_back(QString("%1.5555").arg(r * 100 + c).toStdString());
    }
    window->Setup().SetInitRowsCount(70);
    window->Setup().SetInitColsCount(12);
    Frame(rows);
    window->Actions().printActiveMatrix.menu->trigger();
    const int pages = PdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    std::map<std::string, int> seen;
    int blocks = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf, page);
        const QRegularExpression value(R"(\b\d{3,4}\.5555\b)");
        int values = 0;
        for (auto match = value.globalMatch(text); match.hasNext(); ++values)
            ++seen[match.next().captured().toStdString()];
        if (values > 0) {
            EXPECT_TRUE(text.contains(QRegularExpression(R"(Columns \d+–\d+)"))) << "page " << page;
        }
        blocks += static_cast<int>(text.count("Columns 1–"));
        // Row numbers lead the lines of a block.
        EXPECT_TRUE(text.contains(QRegularExpression(R"((?m)^\s*\d+ +\d{3,4}\.5555)"))) << page;
    }
    EXPECT_EQ(seen.size(), 70u * 12u);
    for (const auto &[text, count] : seen)
        EXPECT_EQ(count, 1) << text;
    EXPECT_GE(blocks, 1);
}

// The model prints on one page with its caption; the print dialog asked for
// before printing abandons the job silently when cancelled.
TEST_F(PrintCommands, ModelPrintsAndTheDialogBeforeCanCancel)
{
    Frame({{"1", "2"}});
    Setting().SetShowPrinterDialogBeforePrint(true);
    printer->dialogAnswers = {false};
    window->Actions().printModel.menu->trigger();
    EXPECT_FALSE(QFile::exists(pdf));

    printer->dialogAnswers = {true};
    window->Actions().printModel.menu->trigger();
    ASSERT_EQ(PdfPageCount(pdf), 1);
    EXPECT_TRUE(PdfPageText(pdf, 1).contains("Matrix`s model"));
    EXPECT_EQ(printer->dialogsShown, 2);
}

// A chain of row operations prints as a page of steps: each matrix's
// picture under the step that made it, the chain's own frames only.
TEST_F(PrintCommands, AChainOfRowOperationsPrintsAsAPageOfSteps)
{
    window->resize(1100, 800);
    TFrameModel *a = Frame({{"1", "2"}, {"3", "4"}});
    window->BoxModel().SetActiveFrame(a);
    window->Actions().Operation(RowOperationRecipe).menu->trigger();
    auto *panel = window->findChild<TFRowOperations *>();
    ASSERT_NE(panel, nullptr);
    for (const auto &[kind, i, j, c] : {std::tuple{TFRowOperations::TKind::Add, 2, 1, "-3"},
                                        std::tuple{TFRowOperations::TKind::Scale, 2, 2, "-0.5"},
                                        std::tuple{TFRowOperations::TKind::Add, 1, 2, "-2"},
                                        std::tuple{TFRowOperations::TKind::Swap, 1, 2, ""},
                                        std::tuple{TFRowOperations::TKind::Swap, 2, 1, ""}}) {
        panel->SetOperation(kind, i, j, c);
        panel->Apply();
    }
    ASSERT_EQ(window->BoxModel().FrameCount(), 6);
    // A frame of no chain, made from the step in the middle, is left out.
    window->BoxModel().SetActiveFrame(window->BoxModel().Frames()[2].get());
    window->Actions().Operation("Transposition").menu->trigger();
    window->BoxModel().SetActiveFrame(window->BoxModel().Frames()[5].get());
    panel->Refresh();
    panel->BPrint().click();
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfPageText(pdf, 1);
    for (const char *caption : {"B: Step 1 - R2 := R2 − 3.0000·R1",
                                "D: Step 3 - R1 := R1 − 2.0000·R2", "F: Step 5 - swap R2, R1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption << "\n"
                                                               << text.toStdString();
    EXPECT_FALSE(text.contains("G")) << text.toStdString();
}

// Without a printer the PDF is asked for under the project's name (or the
// program's while the project has none), in the folder of the last print;
// the PDF's title is that name.
TEST_F(PrintCommands, APdfIsNamedAfterTheProjectAndGoesWhereTheLastWent)
{
    auto asking = std::make_shared<PdfPrinter>(QString(), 300);
    asking->pdfOnly = true;
    window->OutputCommands().SetPrinterService(asking);
    Frame({{"1", "2"}});
    ASSERT_TRUE(QDir(dir.path()).mkpath("prints"));
    const std::string folder = dir.filePath("prints").toStdString() + "/";

    dialogs->files.push_back(folder + "first.pdf");
    window->Actions().printModel.menu->trigger();
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].fileName, "Quorvel Calculator print.pdf");
    ASSERT_EQ(PdfPageCount(QString::fromStdString(folder + "first.pdf")), 1);
    EXPECT_EQ(window->Setup().SavePathImage(), folder);

    window->Document().SetProjectFileName(dir.filePath("Budget 2027.xml").toStdString());
    dialogs->files.push_back(folder + "second.pdf");
    window->Actions().printModel.menu->trigger();
    ASSERT_EQ(dialogs->requests.size(), 2u);
    EXPECT_EQ(dialogs->requests[1].fileName, "Budget 2027.pdf");
    EXPECT_EQ(dialogs->requests[1].folder, folder);
    const QString info = Poppler("pdfinfo", {QString::fromStdString(folder + "second.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Title:\s+Budget 2027)"))) << info.toStdString();
}

// With a preview setting the job opens in the preview at its zoom; the grid
// popup's "Print.." is the same command.
TEST_F(PrintCommands, PreviewOpensAtTheSettingsZoom)
{
    Frame({{"1", "2"}});
    struct Case {
        int init;
        bool maximised;
        QString zoom; // empty: a fit, which shows its own percentage
    };
    for (const Case &c : {Case{1, false, "100 %"}, Case{3, true, ""}}) {
        Setting().SetPrintPreviewInit(c.init);
        Setting().SetPrintPreviewMaximalize(c.maximised);
        QString title, zoom;
        bool maximised = !c.maximised;
        bool fit = false;
        int pages = 0;
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<TFPrintPreview *>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            title = preview->windowTitle();
            zoom = preview->CZoom().currentText();
            fit = preview->SFitPage().isChecked() || preview->SFitWidth().isChecked();
            maximised = preview->isMaximized();
            pages = preview->PaintBox().isVisible() ? 1 : 0;
            preview->close();
        });
        window->Actions().popupTreePrint.menu->trigger();
        EXPECT_EQ(title, "Print preview");
        if (c.zoom.isEmpty()) {
            EXPECT_TRUE(fit);
            EXPECT_TRUE(zoom.endsWith(" %")) << zoom.toStdString();
        } else {
            EXPECT_FALSE(fit);
            EXPECT_EQ(zoom, c.zoom);
        }
        EXPECT_EQ(maximised, c.maximised);
        EXPECT_EQ(pages, 1);
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

// Every frame's picture in a grid under its title: four frames on one page
// of the default 2 × 4 grid, two pages of a 2 × 1 grid; the active frame
// stays active.
TEST_F(PrintCommands, AllMatricesPrintInAGridUnderTheirTitles)
{
    for (int i = 0; i < 4; ++i)
        Frame({{"1", "2"}, {"3", std::to_string(i)}});
    const TFrameModel *active = window->BoxModel().ActiveFrame();
    ASSERT_NE(active, nullptr);
    struct Case {
        int cols, rows;
        std::vector<QStringList> pages;
    };
    for (const Case &c :
         {Case{2, 4, {{"A", "B", "C", "D"}}}, Case{2, 1, {{"A", "B"}, {"C", "D"}}}}) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        QFile::remove(pdf);
        Setting().SetGraphHowManyCol(c.cols);
        Setting().SetGraphHowManyRow(c.rows);
        window->Actions().printAllMatrices.menu->trigger();
        ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));
        for (std::size_t page = 0; page < c.pages.size(); ++page) {
            const QString file = pdf;
            const QString text = PdfPageText(file, static_cast<int>(page) + 1);
            for (const QString title : {"A", "B", "C", "D"}) {
                EXPECT_EQ(text.contains(QRegularExpression("\\b" + title + "\\b")),
                          c.pages[page].contains(title))
                    << title.toStdString() << " on page " << page + 1;
            }
            // The frames' pictures, beside the footer's logo.
            const QString list = Poppler("pdfimages", {"-list", "-f", QString::number(page + 1),
                                                       "-l", QString::number(page + 1), file});
            EXPECT_EQ(list.count(QRegularExpression(R"(^\s*\d+\s+\d+\s+image\s)",
                                                    QRegularExpression::MultilineOption)),
                      c.pages[page].size() + 1)
                << list.toStdString();
        }
    }
    EXPECT_EQ(window->BoxModel().ActiveFrame(), active);
    EXPECT_EQ(printer->dialogsShown, 0);
}

// Without an active frame, or with a grid that does not commit, nothing
// happens.
TEST_F(PrintCommands, SilentWithoutUsableActiveMatrix)
{
    window->Actions().printActiveMatrix.menu->trigger();
    TFrameModel *frame = Frame({{"1", "x"}});
    window->Actions().printActiveMatrix.menu->trigger();
    dialogs->shown.clear();
    dialogs->messages.clear();
    EXPECT_FALSE(QFile::exists(pdf));
    frame->SetCellText(0, 1, "2");
    window->Actions().printActiveMatrix.menu->trigger();
    EXPECT_TRUE(QFile::exists(pdf));
}

// "Printer setting.." opens the page setup of the printer the jobs print on,
// and what is chosen there holds for the next job.
TEST_F(PrintCommands, PrinterSettingSetsUpThePrinterOfTheJobs)
{
    Frame({{"1", "2"}});
    window->Actions().printerSetup.menu->trigger();
    EXPECT_EQ(printer->pageSetupsShown, 1);
    window->Actions().printActiveMatrix.menu->trigger();
    const QString info = Poppler("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("842 x 595")) << info.toStdString();
}

} // namespace
