// Opening the chart window of a 99 x 99 matrix: 99 lines of 99 points built,
// laid out and painted on the offscreen platform; and its 99 columns printed
// as one chart each, 3 x 3 on a page, to PDF.
#include "bench_support.h"
#include "pdfprinter.h"
#include "printing/views/printpreview.h"

#include "app/chartwindow/matrixchartwindow.h"
#include "printing/chartprintobjects.h"
#include "printing/printerservice.h"
#include "printing/printmanager.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

TMatrixChartData ChartData(TCalcMode mode)
{
    const auto matrix = bench::MakeMatrix(99, 99, mode, bench::Fill::Sevenths, 7);
    TMatrixChartData data;
    matrix->CopyTo(data.matrix);
    data.title.push_back('A');
    for (int col = 1; col <= 99; ++col) {
        char caption[16];
        std::snprintf(caption, sizeof caption, "Column_%d", col);
        data.captions.emplace_back(caption);
    }
    return data;
}

// The window opens on lines.
bench::Body OpenChartWindow(TCalcMode mode)
{
    return [=](benchmark::State &state) {
        const TMatrixChartData data = ChartData(mode);
        for (auto _ : state) {
            TFMatrixChart window(nullptr, data, QDateTime::currentDateTime(), std::string());
            window.show();
            // Paints the window now rather than when the event loop gets to it.
            window.repaint();
            QApplication::processEvents();
            state.PauseTiming();
            window.close();
            state.ResumeTiming();
        }
    };
}

// One chart per column, 3 x 3 on a page: the charts built, copied, adjusted,
// turned into pictures and printed.
void ChartGrid99ToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    TBenchPdfPrinter printer(dir.filePath("charts.pdf"));
    const TMatrixChartData data = ChartData(cmReal);
    int pages = 0;
    for (auto _ : state) {
        const TChartsToPrint toPrint =
            ChartsToPrint(data, TMatrixChartKind::Lines, false, TChartPrintLayout::ChartPerColumn);
        TPrintManager manager(PrintKindGraphGrid, printer);
        auto &object = *static_cast<TPrintObjectGraphGrid *>(manager.GetPrintObject());
        object.Setting.SetGraphHowManyCol(3);
        object.Setting.SetGraphHowManyRow(3);
        manager.Prepare();
        for (const auto &chart : toPrint.charts)
            object.Charts.push_back(chart.get());
        object.Captions = toPrint.captions;
        if (!PrintWithDialogs(manager)) {
            state.SkipWithError("not printed");
            return;
        }
        pages = object.GetPageCount();
    }
    state.counters["pages"] = pages;
}

BENCHMARK(ChartGrid99ToPdf)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    bench::Compare("ChartWindow99", 0, OpenChartWindow(cmReal), OpenChartWindow(cmFraction), {});
    return true;
}();

} // namespace
