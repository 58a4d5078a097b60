// The program at its limits, each beside what it is measured against, in one
// run: opening a project of 1000 frames of 3 x 3 and one of 50 frames of
// 20 x 20 (desktop and windows), saving and reopening 10 frames of 500 x 500
// fractions, an exact inverse of 200 x 200 shown in its frame beside the bare
// FLINT inverse, the commits a save runs after no edit, the commit after a
// paste of 1000 x 1000 cells, and the start-up of the main window to its first paint
// beside an empty QMainWindow, each a process of its own, timed from its start
// to its first paint. The longest time the window's event loop goes without
// a turn is probed while the window itself inverts 200 x 200, forms the
// reduced echelon form with steps of 99 x 99 and 200 x 200, and opens and
// saves the ten frames of 500 x 500. A table of the times and their targets ends the
// output.
//
//   quorvel_limits_bench [--benchmark_filter=...]
#include "app/dialogs/programdialogs.h"
#include "app/longrun.h"
#include "app/mainwindow.h"
#include "app/projectcommands.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "desktop/boxmodel.h"
#include "desktop/projectformat.h"
#include "desktop/views/box.h"
#include "fakehost.h"
#include "operations/operations.h"
#include "platform/dialogs.h"
#include "platform/worker.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <flint/fmpq_mat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace {

// A square matrix of reproducible values: sevenths from -99/7 to 99/7, or
// integers from -9 to 9.
enum class TFill { Sevenths, SmallIntegers };
std::unique_ptr<TMatrix> MakeMatrix(int n, TCalcMode mode, TFill fill, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> numerator(-99, 99);
    std::uniform_int_distribution<int> small(-9, 9);
    auto m = TMatrix::Create(n, n);
    m->SetMode(mode);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            if (fill == TFill::SmallIntegers)
                m->SetVariant(r, c, Variant(small(random)));
            else if (mode == cmReal)
                m->SetVariant(r, c, Variant(numerator(random) / 7.0));
            else
                m->SetVariant(r, c, Variant(std::to_string(numerator(random)) + "/7"));
        }
    return m;
}

// A temporary folder for the whole run.
const std::string &Folder()
{
    static QTemporaryDir dir;
    static const std::string folder = dir.path().toStdString() + "/";
    return folder;
}

// A project file of frames x (n x n) in the mode, written once per run.
std::string ProjectFile(int frames, int n, TCalcMode mode)
{
    static std::map<std::string, std::string> written;
    const std::string name = Folder() + "project_" + std::to_string(frames) + "x" +
                             std::to_string(n) + (mode == cmFraction ? "f" : "r") + ".xml";
    if (written.contains(name))
        return name;
    FakeHost host;
    TBoxModel box(host);
    for (int i = 0; i < frames; ++i) {
        const auto matrix = MakeMatrix(n, mode, TFill::Sevenths, 7 + i);
        box.CreateFrame(10 + (i % 40) * 20, 10 + (i / 40) * 20, matrix.get());
    }
    std::string error;
    if (!WriteProjectFile(box, name, false, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    written[name] = name;
    return name;
}

// Opening as the window does it: the desktop with its window shown, until
// the window has caught up.
void OpenProject(benchmark::State &state, int frames, int n)
{
    const std::string file = ProjectFile(frames, n, cmFraction);
    FakeHost host;
    TBoxModel model(host);
    TBox box(model);
    box.resize(1200, 900);
    box.show();
    TProjectMessages messages;
    for (auto _ : state) {
        // As the window opens a project: read, then built in slices between
        // which the window repaints.
        if (!ApplyProjectContent(ReadProjectContent(file), model, messages,
                                 [] { QApplication::processEvents(); }))
            state.SkipWithError("the project does not open");
        QApplication::processEvents();
        // The desktop the next one replaces is not part of opening.
        state.PauseTiming();
        model.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The same without windows: reading and the desktop's model.
void OpenProjectModel(benchmark::State &state, int frames, int n)
{
    const std::string file = ProjectFile(frames, n, cmFraction);
    FakeHost host;
    TBoxModel model(host);
    TProjectMessages messages;
    for (auto _ : state) {
        if (!ReadProjectFile(file, model, messages))
            state.SkipWithError("the project does not open");
        state.PauseTiming();
        model.Clear();
        state.ResumeTiming();
    }
}

// Opens the ten frames of 500 x 500 fractions into box; false (and the
// benchmark skipped) when they do not open.
bool OpenLargeProject(benchmark::State &state, TBoxModel &box)
{
    TProjectMessages messages;
    if (ReadProjectFile(ProjectFile(10, 500, cmFraction), box, messages))
        return true;
    state.SkipWithError("the project does not open");
    return false;
}

// Ten frames of 500 x 500 fractions written to a file, and read again.
void SaveLarge(benchmark::State &state)
{
    FakeHost host;
    TBoxModel box(host);
    if (!OpenLargeProject(state, box))
        return;
    const std::string target = Folder() + "saved.xml";
    for (auto _ : state) {
        std::string error;
        if (!WriteProjectFile(box, target, false, error))
            state.SkipWithError(error.c_str());
    }
}

// What a save runs on the window's thread before it writes: every frame's
// commit, here after no edit since the project was opened.
void SaveCommit(benchmark::State &state)
{
    FakeHost host;
    TBoxModel box(host);
    if (!OpenLargeProject(state, box))
        return;
    for (auto _ : state)
        for (const auto &frame : box.Frames())
            if (!frame->CommitGrid())
                state.SkipWithError("a grid does not commit");
}

// The commit after a paste of 1000 x 1000 cells into a frame.
void PasteCommit(benchmark::State &state)
{
    std::string text;
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 1000; ++c)
            text += std::to_string(r - c) + (c < 999 ? "\t" : r < 999 ? "\r\n" : "");
    FakeHost host;
    TBoxModel box(host);
    for (auto _ : state) {
        state.PauseTiming();
        box.Clear();
        TFrameModel *frame = box.CreateFrame(10, 10, nullptr);
        frame->Paste(text, 0, 0);
        state.ResumeTiming();
        if (!frame->CommitGrid())
            state.SkipWithError("the grid does not commit");
    }
}

void ReopenLarge(benchmark::State &state)
{
    const std::string file = ProjectFile(10, 500, cmFraction);
    FakeHost host;
    TBoxModel box(host);
    TProjectMessages messages;
    for (auto _ : state)
        if (!ReadProjectFile(file, box, messages))
            state.SkipWithError("the project does not open");
}

constexpr int InverseSize = 200;

// The inverse as the window shows it: computed, its texts formed, the frame
// made and its window painted.
void InverseShown(benchmark::State &state)
{
    const auto matrix = MakeMatrix(InverseSize, cmFraction, TFill::SmallIntegers, 3);
    FakeHost host;
    TBoxModel model(host);
    TBox box(model);
    box.resize(1200, 900);
    box.show();
    for (auto _ : state) {
        TShownResult shown = ShownResult(Compute(TUnaryOperation::Inversion, *matrix, cmFraction));
        if (!shown.result.matrix) {
            state.SkipWithError("no inverse");
            return;
        }
        TFrameModel *frame =
            model.CreateFrame(50, 50, std::move(*shown.result.matrix), std::move(shown.texts));
        frame->SetBounds(50, 50, 800, 600);
        QApplication::processEvents();
        state.PauseTiming();
        model.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// FLINT's own inverse of the same matrix, from its fmpq matrix to its fmpq
// matrix.
void InverseBare(benchmark::State &state)
{
    const auto matrix = MakeMatrix(InverseSize, cmFraction, TFill::SmallIntegers, 3);
    fmpq_mat_t a;
    fmpq_mat_t b;
    fmpq_mat_init(a, InverseSize, InverseSize);
    fmpq_mat_init(b, InverseSize, InverseSize);
    for (int r = 0; r < InverseSize; ++r)
        for (int c = 0; c < InverseSize; ++c)
            fmpq_set_si(fmpq_mat_entry(a, r, c),
                        static_cast<slong>(*matrix->GetValue(r + 1, c + 1).toReal()), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(fmpq_mat_inv(b, a));
    fmpq_mat_clear(a);
    fmpq_mat_clear(b);
}

// The longest time the event loop went without a turn while it runs, as a
// timer of 1 ms sees it (its own resolution included).
class TEventLoopProbe {
public:
    TEventLoopProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
        m_last = Clock::now();
        m_timer.start();
    }
    double LongestSeconds()
    {
        Turn();
        return std::chrono::duration<double>(m_longest).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    void Turn()
    {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};

// The calculator's window, shown, with its settings and recovery copies in
// a folder of this run.
std::unique_ptr<TFMain> ShownWindow()
{
    auto window = std::make_unique<TFMain>(Folder());
    window->resize(1100, 800);
    window->show();
    QApplication::processEvents();
    return window;
}

// The longest gap of the event loop while the window runs the command on a
// fraction-mode frame of n x n small integers, from its menu item.
void CommandGap(benchmark::State &state, const char *command, int n)
{
    const auto window = ShownWindow();
    window->ApplyCalcMode(1);
    const auto matrix = MakeMatrix(n, cmFraction, TFill::SmallIntegers, 3);
    TFrameModel *source = window->BoxModel().CreateFrame(10, 10, matrix.get());
    for (auto _ : state) {
        window->BoxModel().SetActiveFrame(source);
        const std::size_t frames = window->BoxModel().Frames().size();
        TEventLoopProbe probe;
        window->Actions().Operation(command).menu->trigger();
        QApplication::processEvents();
        state.SetIterationTime(probe.LongestSeconds());
        if (window->BoxModel().Frames().size() == frames)
            state.SkipWithError("no result frame");
        // Only the source stays, and no steps window.
        while (window->BoxModel().Frames().size() > 1)
            window->BoxModel().DeleteFrame(window->BoxModel().Frames().back().get());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible())
                top->close();
        QApplication::processEvents();
    }
}

// The longest gaps of the event loop while the window opens the ten frames
// of 500 x 500 and saves them.
void OpenGap(benchmark::State &state)
{
    const std::string file = ProjectFile(10, 500, cmFraction);
    for (auto _ : state) {
        state.PauseTiming();
        const auto window = ShownWindow();
        state.ResumeTiming();
        TEventLoopProbe probe;
        window->ProjectCommands().OpenProject(file);
        QApplication::processEvents();
        state.SetIterationTime(probe.LongestSeconds());
        if (window->BoxModel().Frames().size() != 10)
            state.SkipWithError("the project does not open");
    }
}

void SaveGap(benchmark::State &state)
{
    const std::string file = Folder() + "saved-by-window.xml";
    std::filesystem::copy_file(ProjectFile(10, 500, cmFraction), file,
                               std::filesystem::copy_options::overwrite_existing);
    const auto window = ShownWindow();
    window->ProjectCommands().OpenProject(file);
    for (auto _ : state) {
        window->SetModified(true);
        TEventLoopProbe probe;
        if (!window->ProjectCommands().MSaveProjectClick())
            state.SkipWithError("the project is not saved");
        QApplication::processEvents();
        state.SetIterationTime(probe.LongestSeconds());
    }
}

// Sees the first paint of a window.
class TPaintSpy : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
    bool painted = false;
};

// A program of its own for each start: this one, started again with
// --start-up=calculator or --start-up=empty, makes the application and the
// window, shows it and ends at its first paint.
int StartUpChild(const std::string &which, int argc, char **argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<TWorker> worker;
    if (which == "calculator") {
        InitializeHelpers();
        SetDialogService(std::make_unique<TProgramDialogService>());
        worker = std::make_unique<TWorker>();
        window = std::make_unique<TFMain>(Folder());
    } else {
        window = std::make_unique<QMainWindow>();
    }
    TPaintSpy spy;
    window->installEventFilter(&spy);
    window->resize(1100, 800);
    window->show();
    while (!spy.painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The moment of the first paint on the machine's steady clock, which the
    // parent reads: closing the window and the program is not part of
    // starting it.
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count()));
    std::fflush(stdout);
    return 0;
}

void StartUp(benchmark::State &state, const char *which)
{
    const QString program = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        QProcess child;
        const auto started = std::chrono::steady_clock::now();
        child.start(program, {QString("--start-up=") + which});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the start did not end");
            return;
        }
        // From starting the program to its first paint.
        const long long painted = child.readAllStandardOutput().trimmed().toLongLong();
        const auto elapsed =
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(painted)) - started;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}

struct TTarget {
    const char *what;
    const char *measured;
    const char *against; // empty: an absolute bound
    double bound;        // seconds, or the bound of the ratio
};

const TTarget Targets[] = {
    {"open 1000 frames of 3 x 3", "OpenProject/1000x3", "", 1.0},
    {"open 50 frames of 20 x 20", "OpenProject/50x20", "", 0.1},
    {"save 10 frames of 500 x 500", "SaveProject/10x500", "", 1.5},
    {"reopen 10 frames of 500 x 500", "ReopenProject/10x500", "", 1.5},
    {"inverse 200 x 200 shown / bare", "InverseShown/200", "InverseBare/200", 1.3},
    {"start-up / empty main window", "StartUp/calculator", "StartUp/QMainWindow", 2.0},
    {"longest gap: inverse 200 x 200", "Gap/Inversion/200", "", 0.1},
    {"longest gap: echelon steps 99 x 99", "Gap/EchelonForm/99", "", 0.1},
    {"longest gap: echelon steps 200 x 200", "Gap/EchelonForm/200", "", 0.1},
    {"longest gap: open 10 x 500 x 500", "Gap/Open/10x500", "", 0.1},
    {"longest gap: save 10 x 500 x 500", "Gap/Save/10x500", "", 0.1},
};

class TTargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]).rfind("--start-up=", 0) == 0)
        return StartUpChild(std::string(argv[1]).substr(11), argc, argv);
    benchmark::Initialize(&argc, argv);
    // The window's recovery copies go to a folder of this run.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    InitializeHelpers();
    SetDialogService(std::make_unique<TProgramDialogService>());
    TWorker worker;
    // Messages of the program's code go nowhere; none is expected.
    SetMessageSink([](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); });

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("OpenProject/1000x3", OpenProject, 1000, 3)->Unit(ms);
    RegisterBenchmark("OpenProject/50x20", OpenProject, 50, 20)->Unit(ms);
    RegisterBenchmark("OpenProjectModel/1000x3", OpenProjectModel, 1000, 3)->Unit(ms);
    RegisterBenchmark("OpenProjectModel/50x20", OpenProjectModel, 50, 20)->Unit(ms);
    RegisterBenchmark("SaveProject/10x500", SaveLarge)->Unit(ms)->Iterations(2);
    RegisterBenchmark("SaveCommit/10x500", SaveCommit)->Unit(ms);
    RegisterBenchmark("PasteCommit/1000x1000", PasteCommit)->Unit(ms)->Iterations(3);
    RegisterBenchmark("ReopenProject/10x500", ReopenLarge)->Unit(ms)->Iterations(2);
    RegisterBenchmark("InverseShown/200", InverseShown)->Unit(ms)->Iterations(3);
    RegisterBenchmark("InverseBare/200", InverseBare)->Unit(ms)->Iterations(3);
    RegisterBenchmark("StartUp/calculator", StartUp, "calculator")->Unit(ms)->UseManualTime();
    RegisterBenchmark("StartUp/QMainWindow", StartUp, "empty")->Unit(ms)->UseManualTime();
    RegisterBenchmark("Gap/Inversion/200", CommandGap, "Inversion", 200)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(2);
    RegisterBenchmark("Gap/EchelonForm/200", CommandGap, "EchelonForm", 200)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    RegisterBenchmark("Gap/EchelonForm/99", CommandGap, "EchelonForm", 99)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(2);
    RegisterBenchmark("Gap/Open/10x500", OpenGap)->Unit(ms)->UseManualTime()->Iterations(2);
    RegisterBenchmark("Gap/Save/10x500", SaveGap)->Unit(ms)->UseManualTime()->Iterations(2);

    TTargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-32s %12s %12s %10s %8s\n", "target", "measured", "against", "value", "bound");
    for (const TTarget &target : Targets) {
        const auto find = [&](const char *name) {
            // Names may carry the iteration count ("/iterations:2").
            const std::string prefix = std::string(name) + "/";
            for (const auto &[measured, seconds] : reporter.seconds)
                if (measured == name || measured.rfind(prefix, 0) == 0)
                    return seconds;
            return 0.0;
        };
        const double measured = find(target.measured);
        if (measured <= 0.0)
            continue; // filtered out
        const bool ratio = target.against[0] != '\0';
        const double against = ratio ? find(target.against) : 0.0;
        if (ratio && against <= 0.0)
            continue;
        const double value = ratio ? measured / against : measured;
        std::printf("%-32s %10.1fms %10.1fms %9.2f%s %7.2f%s %s\n", target.what, measured * 1e3,
                    against * 1e3, value, ratio ? "x" : "s", target.bound, ratio ? "x" : "s",
                    value < target.bound ? "met" : "MISSED");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
