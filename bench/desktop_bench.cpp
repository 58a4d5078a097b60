// Filling and committing a 99 x 99 frame: the model alone, and the model with
// its window on the offscreen platform. The main window commits the active
// frame on every focus change, so this path must stay cheap.
#include "bench_support.h"

#include "desktop/boxmodel.h"
#include "desktop/views/box.h"
#include "fakehost.h"

#include <QApplication>

namespace {

bench::Body FillAndCommit(TCalcMode mode, bool withWidget)
{
    return [=](benchmark::State &state) {
        if (qApp == nullptr) { // made by main
            state.SkipWithError("no application object");
            return;
        }
        FakeHost host;
        host.clearDeleteQuestion = false;
        TBoxModel model(host);
        std::unique_ptr<TBox> box;
        if (withWidget) {
            box = std::make_unique<TBox>(model);
            box->resize(1200, 900);
            box->show();
        }
        const auto matrix = bench::MakeMatrix(99, 99, mode, bench::Fill::Sevenths, 5);
        TFrameModel *frame = model.CreateFrame(50, 50, matrix.get());
        frame->SetBounds(50, 50, 800, 600);
        QApplication::processEvents();
        for (auto _ : state) {
            frame->FillGrid();
            benchmark::DoNotOptimize(frame->CommitGrid());
            if (withWidget)
                QApplication::processEvents();
        }
    };
}

const bool registered = [] {
    bench::Compare("FillCommit99", 0, FillAndCommit(cmReal, false),
                   FillAndCommit(cmFraction, false), {});
    bench::Compare("FillCommit99Widget", 0, FillAndCommit(cmReal, true),
                   FillAndCommit(cmFraction, true), {});
    return true;
}();

} // namespace
