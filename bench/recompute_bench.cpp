// Recompute all over a chain of 50 frames of 20 x 20 in fraction mode (sums
// and products, each result computed from the one before it): the command
// after an edit of the first matrix, and the same edit with automatic
// recomputation on, until every result is up to date.
#include "bench_support.h"

#include "app/mainwindow.h"
#include "platform/dialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Answers nothing: the benchmark asks no questions and shows no messages.
class SilentDialogs : public TDialogService {
public:
    void Message(const std::string &) override {}
    void Information(const std::string &) override {}
    void Error(const std::string &) override {}
    TAnswer Ask(const std::string &, bool) override { return TAnswer::Yes; }
    TAnswer AskYesNo(const std::string &, bool &) override { return TAnswer::Yes; }
    std::optional<std::string> OpenFileName(const TFileDialogRequest &) override { return {}; }
    std::optional<std::string> SaveFileName(const TFileDialogRequest &) override { return {}; }
};

bench::Body RecomputeChain(bool automatic)
{
    return [=](benchmark::State &state) {
        auto previous = SetDialogService(std::make_unique<SilentDialogs>());
        QTemporaryDir folder;
        TFMain window(folder.path().toStdString() + "/");
        window.Setup().SetRecomputeAutomatically(automatic);
        TBoxModel &box = window.BoxModel();
        const auto a = bench::MakeMatrix(20, 20, cmFraction, bench::Fill::SmallIntegers, 3);
        const auto b = bench::MakeMatrix(20, 20, cmFraction, bench::Fill::SmallIntegers, 4);
        TFrameModel *first = box.CreateFrame(0, 0, a.get());
        TFrameModel *operand = box.CreateFrame(300, 0, b.get());
        TFrameModel *last = first;
        for (int i = 0; i < 48; ++i) {
            const bool sum = i % 2 == 0;
            TFrameModel *next = box.CreateFrame(300 * (i % 4), 250 * (i / 4 + 1), nullptr);
            next->SetRecipe(TRecipe{
                sum ? "Addition" : "Multiplication", 0.0, {last->Key(), operand->Key()}, {}});
            box.AddRelation(last, next);
            box.AddRelation(operand, next);
            last = next;
        }
        // Compute the chain once, as the commands did.
        for (const auto &frame : box.Frames())
            if (frame->Recipe())
                frame->MarkInconsistent();
        window.UpdateTitleAndCommands();
        window.Actions().recomputeAll.menu->trigger();
        const std::string texts[] = {"5", "-3"};
        int turn = 0;
        for (auto _ : state) {
            first->EditStarted(0, 0);
            first->SetCellText(0, 0, texts[turn++ % 2]);
            first->EditEnded(0, 0);
            window.UpdateTitleAndCommands(); // the commit of the focus change
            if (automatic)
                QApplication::processEvents();
            else
                window.Actions().recomputeAll.menu->trigger();
            if (last->IsMarked()) {
                state.SkipWithError("the chain was not recomputed");
                break;
            }
        }
        SetDialogService(std::move(previous));
    };
}

const bool registered = [] {
    bench::Compare("RecomputeAllChain50", 20, {}, RecomputeChain(false), {});
    bench::Compare("RecomputeAutomaticChain50", 20, {}, RecomputeChain(true), {});
    return true;
}();

} // namespace
