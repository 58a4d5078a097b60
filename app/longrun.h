#pragma once

#include "app/dialogs/gaugewindow.h"
#include "core/cancel.h"
#include "core/viewwork.h"
#include "desktop/desktophost.h"
#include "operations/operations.h"

#include <QObject>
#include <QPointer>

class QProgressBar;

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// While a computation runs, keys and clicks reach nothing but the progress
// window: the command still holds the frames it works on.
class TInputBlocker : public QObject {
public:
    TInputBlocker();
    ~TInputBlocker() override;

    // Input to this window and its children goes through.
    void Allow(QWidget *window) { m_allowed = window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_allowed;
};

// One computation on the program's worker thread (TWorker), from the
// command that starts it until its result or the user's Cancel. For its
// first half second the window only repaints; after that the progress
// window shows, modal, with a Cancel button. Input reaches nothing else all
// the while. Cancel sets the run's token and returns at once: the long loops
// of the core stop at their next step, and the result is dropped, so the
// desktop stays as it was.
class TLongRun {
public:
    explicit TLongRun(std::string text);
    ~TLongRun();
    TLongRun(const TLongRun &) = delete;
    TLongRun &operator=(const TLongRun &) = delete;

    // Runs the task and waits for it: true when it ran to its end, false
    // when the user cancelled. An exception the task throws comes back here.
    bool Exec(std::function<void()> task);

    // After a cancel, Exec waits until the task has stopped (the window keeps
    // repainting meanwhile), for a task that reads or writes what its caller
    // holds rather than copies: saving the desktop, reading into the
    // caller's variables. A task that reached its end all the same counts
    // as run to its end.
    void WaitAfterCancel() { m_waitAfterCancel = true; }
    // Work that reports its own progress (a download): the progress window
    // shows at once, with this caption and a bar, and report fills the bar
    // and the text from the work's progress every 50 ms while it runs.
    using TReport = std::function<void(QProgressBar &bar, TProgress &progress)>;
    void ReportProgress(std::string caption, TReport report);
    // The run's token, for work that also stops on its own (a download
    // empties its staging folder after a cancel).
    std::shared_ptr<const TCancelToken> Token() const { return m_token; }

private:
    std::string m_text;
    std::shared_ptr<TCancelToken> m_token;
    bool m_waitAfterCancel = false;
    std::string m_caption;
    TReport m_report;
    TProgress m_progress;
};

// Runs a computation off the user-interface thread, so that a long one (an
// exact inverse of a large pasted matrix, say) never freezes the window; see
// TLongRun. Returns the result, or nothing when the user cancelled. The work
// must own what it reads (copies of matrices, not references): it may still
// be stopping after the command has returned.
template <typename Work>
auto RunLong(const std::string &text, Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    // Shared with the task: after a cancel the work may still write it.
    auto result = std::make_shared<std::optional<Result>>();
    TLongRun run(text);
    if (!run.Exec([result, work = std::move(work)]() mutable { result->emplace(work()); }))
        return std::nullopt;
    return std::move(*result);
}

// Runs work that owns what it reads (copies), as RunLong does, but at once
// below LongWorkCells cells: no progress window flashes for a small matrix.
template <typename Work>
auto RunSized(std::int64_t cells, const std::string &text, Work work)
    -> std::optional<decltype(work())>
{
    if (cells < LongWorkCells)
        return work();
    return RunLong(text, std::move(work));
}

// Runs work that reads a part of the desktop (not a copy of it): at once
// below LongWorkCells cells, else on the worker, and after a cancel only
// once the work has stopped. The work sees the view, read-only, and copies
// of the values given, and nothing else: it must be a function without
// captures (a lambda that captures nothing converts to one), so the
// compiler keeps it from reaching or changing anything more of the desktop.
// Returns the work's result, or nothing when the user cancelled.
template <typename View, typename Work, typename... Values>
auto RunReading(std::int64_t cells, const std::string &text, const View &view, Work work,
                Values... values)
{
    return RunOnView(
        [cells, &text](const std::function<void()> &task) {
            if (cells < LongWorkCells) {
                task();
                return true;
            }
            TLongRun run(text);
            run.WaitAfterCancel();
            return run.Exec(task);
        },
        view, work, values...);
}

// The cells of a matrix, for RunSized and RunReading.
inline std::int64_t CellCount(const TMatrix &matrix)
{
    return static_cast<std::int64_t>(matrix.RowCount()) * matrix.ColCount();
}

// An operation's result with the texts its grid will show (CellTexts), both
// formed on the worker: for a large exact result, writing the numbers out
// costs as much as computing them.
struct TShownResult {
    TOperationResult result;
    std::vector<std::string> texts;
};
TShownResult ShownResult(TOperationResult &&result);
