// Memory of the desktop per frame: a project of 1000 frames of 3 x 3
// fractions opened by the calculator's window (frames, their windows and
// grids), and by the desktop's model alone. Printed are the resident set
// size each adds, in all and per frame.
//
//   quorvel_desktop_memory [frames] [n] [project file to write and keep]
#include "app/dialogs/programdialogs.h"
#include "app/mainwindow.h"
#include "app/projectcommands.h"
#include "core/helpers.h"
#include "desktop/boxmodel.h"
#include "desktop/projectformat.h"
#include "fakehost.h"
#include "platform/dialogs.h"
#include "platform/memory.h"
#include "platform/worker.h"
#include "residentmemory.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// frames x (n x n) fractions, written to file.
bool WriteProject(const std::string &file, int frames, int n)
{
    FakeHost host;
    TBoxModel box(host);
    for (int i = 0; i < frames; ++i) {
        TMatrix matrix(n, n);
        matrix.SetMode(cmFraction);
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= n; ++c)
                matrix.SetVariant(r, c, Variant(std::to_string((i + 3 * r + c) % 199 - 99) + "/7"));
        box.CreateFrame(10 + (i % 40) * 20, 10 + (i / 40) * 20, &matrix);
    }
    std::string error;
    if (WriteProjectFile(box, file, false, error))
        return true;
    std::fprintf(stderr, "not written: %s\n", error.c_str());
    return false;
}

void Print(const char *what, long kilobytes, int frames)
{
    std::printf("%-28s %8.1f MiB %8.1f KiB a frame\n", what,
                static_cast<double>(kilobytes) / 1024.0, static_cast<double>(kilobytes) / frames);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    QApplication app(argc, argv);
    InitializeHelpers();
    SetDialogService(std::make_unique<TProgramDialogService>());
    TWorker worker;
    const int frames = argc > 1 ? std::stoi(argv[1]) : 1000;
    const int n = argc > 2 ? std::stoi(argv[2]) : 3;
    const std::string file = argc > 3 ? argv[3] : dir.path().toStdString() + "/frames.xml";
    if (!WriteProject(file, frames, n))
        return 1;

    std::printf("%d frames of %d x %d fractions\n", frames, n, n);
    {
        FakeHost host;
        TBoxModel box(host);
        ReleaseFreedMemory();
        const long before = ResidentKilobytes();
        TProjectMessages messages;
        if (!ReadProjectFile(file, box, messages))
            return 1;
        ReleaseFreedMemory();
        Print("desktop model", ResidentKilobytes() - before, frames);
    }
    TFMain window(dir.path().toStdString() + "/");
    window.resize(1100, 800);
    window.show();
    QApplication::processEvents();
    ReleaseFreedMemory();
    const long before = ResidentKilobytes();
    window.ProjectCommands().OpenProject(file);
    QApplication::processEvents();
    if (window.BoxModel().Frames().size() != static_cast<std::size_t>(frames)) {
        std::fprintf(stderr, "the project does not open\n");
        return 1;
    }
    ReleaseFreedMemory();
    Print("opened in the window", ResidentKilobytes() - before, frames);
    return 0;
}
