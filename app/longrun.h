#pragma once

#include "app/dialogs/gaugewindow.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <string>

// Runs a computation off the user-interface thread, so that a long one (an
// exact inverse of a large pasted matrix, say) never freezes the window.
// For its first half second the window only repaints; after that the
// progress window shows with a Cancel button and keeps the rest of the
// program out of reach. Cancel gives up waiting: the computation finishes
// on its own and its result is dropped, so the desktop stays as it was.
// The work must own what it reads (copies of matrices, not references).
template <typename Work>
auto RunLong(const std::string &text, Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    QFuture<Result> future = QtConcurrent::run(std::move(work));
    QFutureWatcher<Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) {
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!future.isFinished()) {
        ShowProgress(text);
        TFGauge *gauge = CurrentProgress();
        gauge->SetCancelVisible(true);
        gauge->setWindowModality(Qt::ApplicationModal);
        QObject::connect(gauge, &TFGauge::cancelRequested, &loop, &QEventLoop::quit);
        if (!future.isFinished())
            loop.exec();
        const bool cancelled = !future.isFinished();
        HideProgress();
        if (cancelled)
            return std::nullopt;
    }
    return future.result();
}
