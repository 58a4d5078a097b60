// Opening the chart window of a 99 x 99 matrix: 99 lines of 99 points built,
// laid out and painted on the offscreen platform.
#include "bench_support.h"

#include "app/chartwindow/matrixchartwindow.h"

#include <QApplication>

#include <cstdio>

namespace {

// The window opens on lines.
bench::Body OpenChartWindow(TCalcMode mode)
{
    return [=](benchmark::State &state) {
        const auto matrix = bench::MakeMatrix(99, 99, mode, bench::Fill::Sevenths, 7);
        TMatrixChartData data;
        matrix->CopyTo(data.matrix);
        data.title.push_back('A');
        for (int col = 1; col <= 99; ++col) {
            char caption[16];
            std::snprintf(caption, sizeof caption, "Column_%d", col);
            data.captions.emplace_back(caption);
        }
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

const bool registered = [] {
    bench::Compare("ChartWindow99", 0, OpenChartWindow(cmReal), OpenChartWindow(cmFraction), {});
    return true;
}();

} // namespace
