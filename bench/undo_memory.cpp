// Memory of a long session of edits and undos: a project of ten frames of
// 300 x 300 reals, then 1000 typed cells (each committed, as the next
// command would), all of them undone, and all done again. Printed are the
// resident set size of the project, what the history adds after the edits
// and after undoing and redoing them, against one copy of the project, and
// what the history counts itself.
//
//   quorvel_undo_memory [frames] [n] [edits]
#include "desktop/boxmodel.h"
#include "desktop/history.h"
#include "fakehost.h"
#include "platform/memory.h"
#include "residentmemory.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::stoi(argv[1]) : 10;
    const int n = argc > 2 ? std::stoi(argv[2]) : 300;
    const int edits = argc > 3 ? std::stoi(argv[3]) : 1000;

    FakeHost host;
    host.initRows = n;
    host.initCols = n;
    TBoxModel box(host);
    TDesktopHistory history(box);
    ReleaseFreedMemory();
    const long empty = ResidentKilobytes();
    for (int f = 0; f < frames; ++f) {
        TFrameModel *frame = box.CreateFrame(20 + 30 * f, 20, nullptr);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                frame->SetCellText(r, c, std::to_string((r * 7 + c * 3 + f) % 101) + ".25");
        frame->CommitGrid();
    }
    ReleaseFreedMemory();
    const long project = ResidentKilobytes() - empty;

    box.SetHistory(&history);
    for (int i = 0; i < edits; ++i) {
        TFrameModel *frame = box.Frames()[static_cast<std::size_t>(i % frames)].get();
        const int row = (i * 37) % n;
        const int col = (i * 11) % n;
        frame->EditStarted(row, col);
        frame->SetCellText(row, col, std::to_string(i) + ".5");
        frame->EditEnded(row, col);
        QCoreApplication::sendPostedEvents(); // the edit is a step
        frame->CommitGrid();                  // and the next command's commit joins it
        QCoreApplication::sendPostedEvents();
    }
    ReleaseFreedMemory();
    const long afterEdits = ResidentKilobytes() - empty;
    const int steps = history.Count();
    while (history.CanUndo())
        history.Undo();
    while (history.CanRedo())
        history.Redo();
    ReleaseFreedMemory();
    const long afterUndo = ResidentKilobytes() - empty;

    std::printf("project: %d frames of %d x %d, %d edits (%d steps kept)\n", frames, n, n, edits,
                steps);
    std::printf("resident, project alone:          %8.1f MiB\n", Mib(project));
    std::printf("after the edits:                  %8.1f MiB (+%.1f %% of one copy)\n",
                Mib(afterEdits), 100.0 * static_cast<double>(afterEdits - project) / project);
    std::printf("after undoing and redoing them:   %8.1f MiB (+%.1f %% of one copy)\n",
                Mib(afterUndo), 100.0 * static_cast<double>(afterUndo - project) / project);
    std::printf("the history counts:               %8.1f MiB\n",
                static_cast<double>(history.Bytes()) / 1048576.0);
    box.SetHistory(nullptr);
    return 0;
}
