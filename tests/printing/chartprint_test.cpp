// Grids of charts and pictures and stacked charts on a PDF printer: which
// item lands on which page and where, captions, page numbers, the clamped
// counts and charts that have nothing to print.
#include "charts/chartpanel.h"
#include "pdfprinter.h"
#include "printing/chartprintobjects.h"
#include "printing/printmanager.h"
#include "printing/views/printpreview.h"

#include <QFile>
#include <QFont>
#include <QLineSeries>
#include <QPainter>
#include <QPicture>
#include <QPointF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A picture that prints its name, so the printed text tells where it went.
QPicture NamedPicture(const QString &name)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.drawRect(0, 0, 400, 300);
    QFont font("DejaVu Sans");
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(QRect(20, 20, 360, 100), Qt::AlignLeft | Qt::AlignTop, name);
    painter.end();
    picture.setBoundingRect(QRect(0, 0, 400, 300));
    return picture;
}

// A chart titled name with one line, or with no series at all.
std::unique_ptr<QChart> NamedChart(const QString &name, bool withSeries = true)
{
    auto chart = std::make_unique<TChartPanel>();
    chart->setTitle(name);
    if (withSeries) {
        auto *series = new QLineSeries;
        series->append(1, 2);
        series->append(2, 5);
        series->append(3, 3);
        chart->addSeries(series);
        chart->createDefaultAxes();
    }
    chart->resize(640, 480);
    return chart;
}

// The top-left corner of every word on a page of the printed file.
std::map<QString, QPointF> WordPlaces(const QString &file, int page)
{
    const QString html = Poppler("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                               QString::number(page), file, "-"});
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    std::map<QString, QPointF> places;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        places.emplace(m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return places;
}

class ChartPrint : public ::testing::Test {
protected:
    void SetUp() override { printer.Printer().setOutputFileName(pdf); }

    QTemporaryDir dir;
    QString pdf = dir.filePath("charts.pdf");
    PdfPrinter printer{QString(), 150};
};

// Pictures in a grid: the page count, the items on each page, the cell the
// first item of a later page takes, captions only when one per item, page
// numbers and header on every page; a count below 1 prints as 1 and the
// settings are only read.
TEST_F(ChartPrint, PictureGridPagesCaptionsAndCounts)
{
    struct Case {
        const char *name;
        int pictures, captions, cols, rows;
        std::vector<std::vector<int>> pages; // the pictures on each page, from 1
    };
    const Case cases[] = {
        {"five in 2 x 2", 5, 5, 2, 2, {{1, 2, 3, 4}, {5}}},
        {"four in 2 x 2", 4, 4, 2, 2, {{1, 2, 3, 4}}},
        {"a caption missing", 4, 3, 2, 2, {{1, 2, 3, 4}}},
        {"no columns", 3, 3, 0, 1, {{1}, {2}, {3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        TPrintManager manager(PrintKindGraphicGrid, printer);
        manager.Common.HeaderCaption = "Matrices";
        auto &object = *static_cast<TPrintObjectGraphicGrid *>(manager.GetPrintObject());
        object.Setting.SetHeaderType(2);
        object.Setting.SetFooterType(1);
        object.Setting.SetGraphHowManyCol(c.cols);
        object.Setting.SetGraphHowManyRow(c.rows);
        manager.Prepare();
        std::vector<QPicture> pictures;
        for (int i = 1; i <= c.pictures; ++i)
            pictures.push_back(NamedPicture(QString("Pic%1").arg(i)));
        for (const QPicture &picture : pictures)
            object.Pictures.push_back(&picture);
        for (int i = 1; i <= c.captions; ++i)
            object.Captions.push_back("Cap" + std::to_string(i));
        ASSERT_TRUE(PrintWithDialogs(manager));

        const int pages = static_cast<int>(c.pages.size());
        EXPECT_EQ(object.GetPageCount(), pages);
        ASSERT_EQ(PdfPageCount(pdf), pages);
        EXPECT_EQ(object.Setting.GraphHowManyCol(), c.cols);
        const bool captioned = c.captions == c.pictures;
        QPointF firstCell;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            const QString text = PdfPageText(pdf, page);
            EXPECT_TRUE(text.contains("Matrices"));
            EXPECT_TRUE(text.contains(
                QRegularExpression(QString(R"(\b%1 ?/ ?%2\b)").arg(page).arg(pages))));
            const auto words = WordPlaces(pdf, page);
            for (int i = 1; i <= c.pictures; ++i) {
                const bool here =
                    std::count(c.pages[page - 1].begin(), c.pages[page - 1].end(), i) > 0;
                const QString name = QString("Pic%1").arg(i);
                EXPECT_EQ(words.count(name) == 1, here) << name.toStdString();
                EXPECT_EQ(words.count(QString("Cap%1").arg(i)) == 1, here && captioned) << i;
                if (here && captioned) { // the caption sits above its picture
                    EXPECT_LT(words.at(QString("Cap%1").arg(i)).y(), words.at(name).y());
                }
            }
            // Every page starts again in the first cell.
            const QPointF first = words.at(QString("Pic%1").arg(c.pages[page - 1].front()));
            if (page == 1)
                firstCell = first;
            EXPECT_NEAR(first.x(), firstCell.x(), 0.5);
            EXPECT_NEAR(first.y(), firstCell.y(), 0.5);
        }
    }
}

// The height of the smallest word printed on a page (points), and how many
// words there are.
std::pair<double, int> SmallestWord(const QString &file, int page)
{
    const QString html = Poppler("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                               QString::number(page), file, "-"});
    const QRegularExpression word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">)re");
    double smallest = 1e9;
    int count = 0;
    for (auto match = word.globalMatch(html); match.hasNext(); ++count) {
        const auto m = match.next();
        smallest = std::min(smallest, m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return {smallest, count};
}

// Charts of a grid are laid out at the size they print at: their labels
// are never smaller than 6 points, at the default 2 x 4 grid and at a
// crowded one, and what the text size makes room for is still there.
TEST_F(ChartPrint, ChartLabelsStayReadableInEveryGrid)
{
    const auto alpha = NamedChart("Alpha");
    const auto beta = NamedChart("Beta");
    for (const auto &[cols, rows] : {std::pair{2, 4}, std::pair{4, 6}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << cols << " x " << rows);
        QFile::remove(pdf);
        TPrintManager manager(PrintKindGraphGrid, printer);
        auto &object = *static_cast<TPrintObjectGraphGrid *>(manager.GetPrintObject());
        object.Setting.SetGraphHowManyCol(cols);
        object.Setting.SetGraphHowManyRow(rows);
        object.Setting.SetHeaderType(0);
        object.Setting.SetFooterType(0);
        manager.Prepare();
        object.Charts = {alpha.get(), beta.get()};
        ASSERT_TRUE(PrintWithDialogs(manager));
        const auto [smallest, words] = SmallestWord(pdf, 1);
        ASSERT_GT(words, 10);
        EXPECT_GE(smallest, 6.0);
        const auto places = WordPlaces(pdf, 1);
        EXPECT_EQ(places.count("Alpha") + places.count("Beta"),
                  static_cast<std::size_t>(std::min(cols * rows, 2)));
    }
}

// A chart without a line, point or bar series takes no cell in a grid, and
// leaves its place empty when charts are stacked.
TEST_F(ChartPrint, ChartsWithoutPrintableSeries)
{
    const auto alpha = NamedChart("Alpha");
    const auto empty = NamedChart("Empty", false);
    const auto beta = NamedChart("Beta");
    const std::vector<const QChart *> charts = {alpha.get(), empty.get(), beta.get()};

    {
        TPrintManager manager(PrintKindGraphGrid, printer);
        auto &object = *static_cast<TPrintObjectGraphGrid *>(manager.GetPrintObject());
        EXPECT_TRUE(object.IsGraphGrid());
        object.Setting.SetGraphHowManyCol(2);
        object.Setting.SetGraphHowManyRow(1);
        manager.Prepare();
        object.Charts = charts;
        ASSERT_TRUE(PrintWithDialogs(manager));
        ASSERT_EQ(PdfPageCount(pdf), 1);
        const auto words = WordPlaces(pdf, 1);
        ASSERT_EQ(words.count("Alpha"), 1U);
        ASSERT_EQ(words.count("Beta"), 1U);
        EXPECT_EQ(words.count("Empty"), 0U);
        // Beta in the second column of the same row.
        EXPECT_GT(words.at("Beta").x(), words.at("Alpha").x() + 100);
        EXPECT_NEAR(words.at("Beta").y(), words.at("Alpha").y(), 0.5);
    }
    {
        QFile::remove(pdf);
        TPrintManager manager(PrintKindGraphBelowEach, printer);
        auto &object = *static_cast<TPrintObjectGraphBelowEach *>(manager.GetPrintObject());
        EXPECT_DOUBLE_EQ(object.ChartGapMm, 1.0);
        manager.Prepare();
        object.Charts = charts;
        object.Captions = {"Not", "drawn", "here"};
        ASSERT_TRUE(PrintWithDialogs(manager));
        ASSERT_EQ(PdfPageCount(pdf), 1);
        const auto words = WordPlaces(pdf, 1);
        ASSERT_EQ(words.count("Alpha"), 1U);
        ASSERT_EQ(words.count("Beta"), 1U);
        EXPECT_EQ(words.count("Empty") + words.count("drawn"), 0U);
        // Three places one below another, the middle one left empty: Beta is
        // two places below Alpha.
        const double place = words.at("Beta").y() - words.at("Alpha").y();
        EXPECT_NEAR(words.at("Beta").x(), words.at("Alpha").x(), 10); // centred titles
        EXPECT_GT(place, printer.Printer().pageRect(QPrinter::Point).height() / 2);
    }
}

// Nothing to print gives one empty page, as any job without content.
TEST_F(ChartPrint, KindsWithoutItems)
{
    for (std::uint8_t kind : {PrintKindGraphGrid, PrintKindGraphicGrid, PrintKindGraphBelowEach}) {
        SCOPED_TRACE(int(kind));
        TPrintManager manager(kind, printer);
        ASSERT_NE(manager.GetPrintObject(), nullptr);
        manager.Prepare();
        manager.GetPrintObject()->Render();
        EXPECT_EQ(manager.GetPrintObject()->GetPageCount(), 1);
    }
}

} // namespace
