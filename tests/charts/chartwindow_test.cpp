// The chart window of a matrix on the offscreen platform: its texts from one
// table, the kinds it switches between, the PNG and SVG files it saves and
// the layouts it prints in.
#include "app/chartwindow/matrixchartwindow.h"
#include "pdfprinter.h"
#include "platform/mnemonics.h"
#include "printing/chartprintobjects.h"
#include "printing/printmanager.h"
#include "printing/views/printpreview.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QBarSeries>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXYSeries>

#include <gtest/gtest.h>

namespace {

// Shows a chart window over a 5 x 3 matrix while scripted dialogs stand in for the real ones. A
// test queues file answers in dialogs->files, clicks, and then reads the requests and errors the
// dialogs recorded.
class ChartWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        // The raw pointer is taken before the move, since the unique_ptr is empty after it. The
        // tests reach the scripts through this pointer only.
        dialogs = service.get();
        SetDialogService(std::move(service));
        TMatrixChartData data;
        data.matrix = TMatrix(5, 3);
        // Each cell holds row * col + 0.5, so the first row reads 1.5, 2.5, 3.5 and no cell is
        // empty.
        for (int row = 1; row <= 5; ++row)
            for (int col = 1; col <= 3; ++col)
                data.matrix.SetReal(row, col, row * col + 0.5);
        data.title = "B";
        data.captions = {"Column_1", "Column_2", "Column_3"};
        // The fixed time appears in the window title as 09:05, and the temporary folder is the one
        // the save dialogs are expected to open in.
        window = std::make_unique<TFMatrixChart>(nullptr, std::move(data),
                                                 QDateTime(QDate(2026, 12, 16), QTime(9, 5)),
                                                 dir.path().toStdString());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the service it was used with is still installed. The check
        // for unused answers reads through dialogs and so has to come before the service is
        // replaced.
        window.reset();
        EXPECT_TRUE(dialogs->files.empty()) << "file answers left unused";
        SetDialogService(nullptr);
    }
    std::string Path(const char *name) const { return dir.filePath(name).toStdString(); }

    // Declared before the window, so the folder is removed only after the window is destroyed.
    QTemporaryDir dir;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TFMatrixChart> window;
};

TEST_F(ChartWindow, TextsAndControls)
{
    EXPECT_EQ(window->windowTitle(), "Chart of B (as of 09:05)");
    // BPrint is expected to be disabled because the fixture passes no print function to the
    // window. ChartWindowPrint passes one and expects the button to be enabled.
    const struct {
        QAbstractButton *button;
        const char *caption;
        bool enabled;
    } buttons[] = {
        {&window->BSavePng(), "Save as PNG..", true},
        {&window->BSaveSvg(), "Save as SVG..", true},
        {&window->BPrint(), "Print..", false}, // printing comes with the print engine
        {&window->CHFirstColumnAsX(), "First column as x", true},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(ShownText(b.button->text()), b.caption);
        EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.caption;
    }
    QStringList kinds;
    for (int i = 0; i < window->CKind().count(); ++i)
        kinds << window->CKind().itemText(i);
    EXPECT_EQ(kinds, QStringList({"Lines", "Points", "Bars"}));
    QStringList labels;
    for (QLabel *label : window->findChildren<QLabel *>())
        labels << ShownText(label->text());
    EXPECT_EQ(labels, QStringList({"Kind:"}));
    QStringList others;
    for (QPushButton *button : window->findChildren<QPushButton *>())
        others << ShownText(button->text());
    EXPECT_TRUE(others.contains("Close"));
}

TEST_F(ChartWindow, KindAndXChoiceRebuildTheChart)
{
    EXPECT_EQ(window->Chart().series().size(), 3);
    EXPECT_EQ(window->Chart().title(), "B");
    // The index follows the order of the kinds, Lines, Points, Bars: 2 is Bars, and 1 further down
    // is Points.
    window->CKind().setCurrentIndex(2);
    ASSERT_EQ(window->Chart().series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(window->Chart().series().front());
    ASSERT_NE(bars, nullptr);
    // Bars put all columns into a single series with one set per column, where lines and points
    // use a series for each. Taking the first column as x removes its set, so 3 becomes 2.
    EXPECT_EQ(bars->count(), 3);
    window->CHFirstColumnAsX().setChecked(true);
    EXPECT_EQ(static_cast<QBarSeries *>(window->Chart().series().front())->count(), 2);
    window->CKind().setCurrentIndex(1);
    ASSERT_EQ(window->Chart().series().size(), 2);
    EXPECT_EQ(window->Chart().series().front()->type(), QAbstractSeries::SeriesTypeScatter);
    // The first point comes from row 1: x is column 1, 1 * 1 + 0.5 = 1.5, and y is column 2, 1 * 2
    // + 0.5 = 2.5.
    EXPECT_EQ(static_cast<QXYSeries *>(window->Chart().series().front())->at(0), QPointF(1.5, 2.5));
}

TEST_F(ChartWindow, SavesAPngThatShowsTheSeries)
{
    window->resize(700, 500);
    QApplication::processEvents();
    // The answer has to be queued before the click, as the save asks for its file name during the
    // call.
    dialogs->files.push_back(Path("chart.png"));
    ASSERT_TRUE(window->BSavePngClick());
    ASSERT_EQ(dialogs->requests.size(), 1u);
    const TFileDialogRequest &request = dialogs->requests.front();
    EXPECT_EQ(request.caption, "Save chart as PNG..");
    EXPECT_EQ(request.folder, dir.path().toStdString());
    // The suggested name is the matrix title with the format's suffix.
    EXPECT_EQ(request.fileName, "B.png");
    EXPECT_EQ(request.filter, "Portable network graphics *.png (*.png)");
    EXPECT_EQ(request.defaultSuffix, "png");

    QImage image(QString::fromStdString(Path("chart.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window->ChartView().size());
    // The first line's colour is in the picture: the series were drawn.
    const QColor line = static_cast<QXYSeries *>(window->Chart().series().front())->color();
    // Each exact match adds 1. Pixels blended with the background at the edges of a line do not
    // match, so the test asks for more than 50 matches and not for an exact number.
    int linePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            linePixels += image.pixelColor(x, y) == line;
    EXPECT_GT(linePixels, 50);
}

TEST_F(ChartWindow, SavesAnSvgWithTheSeriesNames)
{
    dialogs->files.push_back(Path("chart.svg"));
    ASSERT_TRUE(window->BSaveSvgClick());
    EXPECT_EQ(dialogs->requests.front().caption, "Save chart as SVG..");
    EXPECT_EQ(dialogs->requests.front().filter, "Scalable vector graphics *.svg (*.svg)");
    EXPECT_EQ(dialogs->requests.front().defaultSuffix, "svg");
    QSvgRenderer renderer(QString::fromStdString(Path("chart.svg")));
    EXPECT_TRUE(renderer.isValid());
    QFile file(QString::fromStdString(Path("chart.svg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    // The names are searched for in the raw file, so the SVG has to keep them as text and not as
    // drawn outlines.
    for (const char *name : {"Column_1", "Column_2", "Column_3", "Chart of B"})
        EXPECT_TRUE(svg.contains(name)) << name;
}

TEST_F(ChartWindow, ACancelledOrFailedSaveWritesNothing)
{
    // An empty answer is a cancelled dialog: the save returns false and reports no error.
    dialogs->files.push_back(std::nullopt);
    EXPECT_FALSE(window->BSavePngClick());
    EXPECT_TRUE(dialogs->errors.empty());

    // A file that cannot be written is reported; what was there stays.
    const std::string blocked = Path("no such folder/chart.png");
    dialogs->files.push_back(blocked);
    EXPECT_FALSE(window->BSavePngClick());
    ASSERT_EQ(dialogs->errors.size(), 1u);
    // rfind with position 0 matches only at the start. The reason after the colon is left open,
    // since its wording is not fixed here.
    EXPECT_EQ(dialogs->errors.front().rfind("The chart could not be saved to " + blocked + ": ", 0),
              0u)
        << dialogs->errors.front();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(blocked)));
}

TEST(ChartWindowLegend, ABrokenLineIsListedOnce)
{
    TMatrixChartData data;
    data.matrix = TMatrix(3, 1);
    data.matrix.SetReal(1, 1, 1);
    // A default item is an empty cell. It splits the column into two series, rows 1 and 3, and
    // only the first of them may show its legend marker.
    data.matrix.SetItem(2, 1, TRealFractionItem{});
    data.matrix.SetReal(3, 1, 3);
    data.captions = {"Column_1"};
    TFMatrixChart window(nullptr, std::move(data), QDateTime::currentDateTime(), "");
    window.show();
    QApplication::processEvents();
    const QList<QAbstractSeries *> pieces = window.Chart().series();
    ASSERT_EQ(pieces.size(), 2);
    std::vector<bool> shown;
    for (QAbstractSeries *piece : pieces)
        shown.push_back(window.Chart().legend()->markers(piece).front()->isVisible());
    EXPECT_EQ(shown, std::vector<bool>({true, false}));
}

// Each print layout as a job of its kind, read back from the printed file:
// the series names tell which charts went on which page.
TEST(ChartWindowPrint, PrintsTheChosenLayout)
{
    struct Case {
        TChartPrintLayout layout;
        bool firstColumnAsX;
        // The kind of print job the layout has to ask for.
        std::uint8_t kind;
        std::vector<QStringList> pages; // the column captions on each page
    };
    // The grid holds two charts a page. Three columns therefore give three charts on two pages,
    // and with the first column as x the two charts left fit on one page.
    const Case cases[] = {
        {TChartPrintLayout::OneChart,
         false,
         PrintKindGraphBelowEach,
         {{"Column_1", "Column_2", "Column_3"}}},
        {TChartPrintLayout::ChartPerColumn,
         false,
         PrintKindGraphGrid,
         {{"Column_1", "Column_2"}, {"Column_3"}}},
        {TChartPrintLayout::ChartPerColumn, true, PrintKindGraphGrid, {{"Column_2", "Column_3"}}},
        {TChartPrintLayout::Stacked,
         false,
         PrintKindGraphBelowEach,
         {{"Column_1", "Column_2", "Column_3"}}},
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    PdfPrinter printer(pdf, 150);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.layout) << " x " << c.firstColumnAsX);
        // All cases print to the same path. Removing the file first keeps a case that prints
        // nothing from being judged by the pages of the case before it.
        QFile::remove(pdf);
        std::vector<std::uint8_t> kinds;
        std::vector<std::string> captions;
        // Runs inside the click on BPrint, while the kinds and captions it captures by reference
        // are still alive. It records the kind, sets up a manager for it, lets the window fill the
        // print object and prints to the PDF.
        TChartPrinter print = [&](std::uint8_t kind,
                                  const std::function<void(TPrintObject &)> &content) {
            kinds.push_back(kind);
            TPrintManager manager(kind, printer);
            // Two charts a page in a grid.
            manager.GetPrintObject()->Setting.SetGraphHowManyCol(2);
            manager.GetPrintObject()->Setting.SetGraphHowManyRow(1);
            manager.Prepare();
            content(*manager.GetPrintObject());
            // The cast holds only for the grid's own print object, hence the check of the kind
            // before it.
            if (kind == PrintKindGraphGrid)
                captions = static_cast<TPrintObjectGraphGrid *>(manager.GetPrintObject())->Captions;
            // A failed ASSERT leaves only this lambda, not the test. The page count checked after
            // the click then stops the case if no file was written.
            ASSERT_TRUE(PrintWithDialogs(manager));
        };
        TMatrixChartData data;
        data.matrix = TMatrix(5, 3);
        for (int row = 1; row <= 5; ++row)
            for (int col = 1; col <= 3; ++col)
                data.matrix.SetReal(row, col, row * col + 0.5);
        data.title = "B";
        data.captions = {"Column_1", "Column_2", "Column_3"};
        TFMatrixChart window(nullptr, std::move(data), QDateTime::currentDateTime(), "",
                             std::move(print));
        EXPECT_TRUE(window.BPrint().isEnabled());
        QStringList layouts;
        for (int i = 0; i < window.CPrintLayout().count(); ++i)
            layouts << window.CPrintLayout().itemText(i);
        EXPECT_EQ(layouts,
                  QStringList({"One chart", "One chart per column", "Charts one below another"}));
        window.CHFirstColumnAsX().setChecked(c.firstColumnAsX);
        // The layout's enum value is used as the combo box index, so the entries have to stay in
        // the order of TChartPrintLayout.
        window.CPrintLayout().setCurrentIndex(static_cast<int>(c.layout));
        window.BPrint().click();

        // One click has to start exactly one job, of the expected kind.
        ASSERT_EQ(kinds, std::vector<std::uint8_t>({c.kind}));
        ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));
        for (std::size_t page = 0; page < c.pages.size(); ++page) {
            // Pages are counted from 1 here, while the expected lists start at 0.
            const QString text = PdfPageText(pdf, static_cast<int>(page) + 1);
            for (const char *column : {"Column_1", "Column_2", "Column_3"}) {
                // With the first column as x it names the x axis of every chart.
                const bool expected = c.pages[page].contains(column) ||
                                      (c.firstColumnAsX && column == std::string("Column_1"));
                EXPECT_EQ(text.contains(column), expected) << column << " on page " << page + 1;
            }
        }
        if (c.kind == PrintKindGraphGrid) {
            const std::vector<std::string> expected =
                c.firstColumnAsX ? std::vector<std::string>{"Column_2", "Column_3"}
                                 : std::vector<std::string>{"Column_1", "Column_2", "Column_3"};
            EXPECT_EQ(captions, expected);
        }
    }
}

} // namespace
