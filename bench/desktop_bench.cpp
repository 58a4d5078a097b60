// Filling and committing a 99 x 99 frame: the model alone, and the model with
// its window on the offscreen platform; committing a 1000 x 1000 frame with
// nothing or one cell edited. The main window commits the active frame on
// every focus change, so this path must stay cheap.
#include "bench_support.h"

#include "desktop/boxmodel.h"
#include "desktop/history.h"
#include "desktop/views/box.h"
#include "fakehost.h"

#include <QApplication>

namespace {

bench::Body FillAndCommit(TCalcMode mode, bool withWidget)
{
    return [=](benchmark::State &state) {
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

// A 1000 x 1000 frame committed once; then the commit that every focus
// change runs, with nothing edited or with one cell edited before it.
bench::Body CommitLarge(TCalcMode mode, bool editOne)
{
    return [=](benchmark::State &state) {
        FakeHost host;
        TBoxModel model(host);
        const auto matrix = bench::MakeMatrix(1000, 1000, mode, bench::Fill::Sevenths, 5);
        TFrameModel *frame = model.CreateFrame(50, 50, matrix.get());
        if (!frame->CommitGrid()) {
            state.SkipWithError("the grid does not commit");
            return;
        }
        const std::string texts[] = {"12.5", "-3"};
        int turn = 0;
        for (auto _ : state) {
            if (editOne)
                frame->SetCellText(500, 500, texts[turn++ % 2]);
            benchmark::DoNotOptimize(frame->CommitGrid());
        }
    };
}

// Undo of a paste of 1000 x 1000 cells, and of deleting a 1000 x 1000
// frame, with the desktop's window showing it: the time from the command to
// the window painted again. Redo, between the runs, is not timed.
bench::Body UndoLarge(TCalcMode mode, bool paste)
{
    return [=](benchmark::State &state) {
        FakeHost host;
        host.clearDeleteQuestion = false;
        TBoxModel model(host);
        TDesktopHistory history(model);
        model.SetHistory(&history);
        TBox box(model);
        box.resize(1200, 900);
        box.show();
        const auto matrix = bench::MakeMatrix(1000, 1000, mode, bench::Fill::Sevenths, 5);
        TFrameModel *frame = model.CreateFrame(50, 50, matrix.get());
        QApplication::processEvents();
        if (paste) {
            std::string text;
            text.reserve(1000 * 1000 * 4);
            for (int r = 0; r < 1000; ++r) {
                for (int c = 0; c < 1000; ++c)
                    text.append(c == 0 ? "" : "\t").append(std::to_string((r + c) % 97));
                text.append("\n");
            }
            if (frame->Paste(text, 0, 0)) {
                state.SkipWithError("the paste was refused");
                return;
            }
        } else {
            const TDesktopHistory::TScope step = history.Record("Delete matrix A");
            model.DeleteFrame(frame);
        }
        QApplication::processEvents();
        for (auto _ : state) {
            history.Undo();
            QApplication::processEvents();
            state.PauseTiming();
            history.Redo();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        model.SetHistory(nullptr);
    };
}

const bool registered = [] {
    bench::Compare("FillCommit99", 0, FillAndCommit(cmReal, false),
                   FillAndCommit(cmFraction, false), {});
    bench::Compare("FillCommit99Widget", 0, FillAndCommit(cmReal, true),
                   FillAndCommit(cmFraction, true), {});
    bench::Compare("CommitUnedited", 1000, CommitLarge(cmReal, false),
                   CommitLarge(cmFraction, false), {});
    bench::Compare("CommitOneEdit", 1000, CommitLarge(cmReal, true), CommitLarge(cmFraction, true),
                   {});
    bench::Compare("UndoPaste", 1000, UndoLarge(cmReal, true), UndoLarge(cmFraction, true), {});
    bench::Compare("UndoDeleteFrame", 1000, UndoLarge(cmReal, false), UndoLarge(cmFraction, false),
                   {});
    return true;
}();

} // namespace
