#pragma once

#include "app/dialogs/gaugewindow.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Computations still running after the user cancelled them.
std::atomic<int> &BackgroundWork();

// While a computation runs, keys and clicks reach nothing but the progress
// window: the command still holds the frames it works on.
class TInputBlocker : public QObject {
public:
    TInputBlocker();
    ~TInputBlocker() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Runs a computation off the user-interface thread, so that a long one (an
// exact inverse of a large pasted matrix, say) never freezes the window.
// For its first half second the window only repaints; after that the
// progress window shows, modal, with a Cancel button. Input reaches nothing
// else all the while. Cancel gives up
// waiting: the computation finishes on its own thread and its result is
// dropped, so the desktop stays as it was. The work must own what it reads
// (copies of matrices, not references): it may outlive the command.
template <typename Work>
auto RunLong(const std::string &text, Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    struct State {
        std::mutex mutex;
        bool done = false;
        std::optional<Result> result;
    };
    auto state = std::make_shared<State>();
    ++BackgroundWork();
    std::thread([state, work = std::move(work)]() mutable {
        Result result = work();
        {
            std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->done = true;
        }
        --BackgroundWork();
    }).detach();

    TInputBlocker blocker;
    auto done = [&state] {
        std::lock_guard lock(state->mutex);
        return state->done;
    };
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    if (!done()) {
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done()) {
        ShowProgress(text);
        TFGauge *gauge = CurrentProgress();
        // Modality must be set while the window is hidden to take effect.
        gauge->hide();
        gauge->setWindowModality(Qt::ApplicationModal);
        gauge->SetCancelVisible(true);
        gauge->show();
        QObject::connect(gauge, &TFGauge::cancelRequested, &loop, &QEventLoop::quit);
        if (!done())
            loop.exec();
        const bool cancelled = !done();
        HideProgress();
        if (cancelled)
            return std::nullopt;
    }
    std::lock_guard lock(state->mutex);
    return std::move(state->result);
}
