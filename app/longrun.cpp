#include "app/longrun.h"

#include "desktop/gridcommit.h"
#include "platform/worker.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>

TInputBlocker::TInputBlocker()
{
    qApp->installEventFilter(this);
}

TInputBlocker::~TInputBlocker()
{
    qApp->removeEventFilter(this);
}

bool TInputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
        // The progress window and its Cancel button stay usable. Input from
        // the window system reaches the window's QWindow first and only then
        // its widgets, so the progress window's own QWindow must pass too, or
        // no real click or key would ever reach Cancel.
        if (!m_allowed)
            return true;
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return !(widget == m_allowed || m_allowed->isAncestorOf(widget));
        if (auto *window = qobject_cast<QWindow *>(watched))
            return window != m_allowed->windowHandle();
        return true;
    }
    default:
        return false;
    }
}

TLongRun::TLongRun(std::string text)
    : m_text(std::move(text)), m_token(std::make_shared<TCancelToken>())
{}

TLongRun::~TLongRun() = default;

bool TLongRun::Exec(std::function<void()> task)
{
    // The program's worker; without one (a test that made none), one for
    // this run alone, which waits for the task to stop when the run ends.
    std::unique_ptr<TWorker> ownWorker;
    TWorker *worker = TWorker::Current();
    if (worker == nullptr) {
        ownWorker = std::make_unique<TWorker>();
        worker = ownWorker.get();
    }

    TInputBlocker blocker;
    QEventLoop loop;
    bool done = false;
    quint64 id = 0;
    // Shared with the task, which may end after this run has given up on it.
    auto failure = std::make_shared<std::exception_ptr>();
    auto completed = std::make_shared<std::atomic<bool>>(false);
    // Queued: finished() comes from the worker thread and arrives once the
    // loop runs, after id is set.
    QObject::connect(worker, &TWorker::finished, &loop, [&](quint64 finished) {
        if (finished != id)
            return;
        done = true;
        loop.quit();
    });
    id = worker->Post(
        [task = std::move(task), failure, completed] {
            try {
                task();
                completed->store(true);
            } catch (const TCancelled &) {
                throw;
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        m_token);

    // Work with a progress of its own shows it at once; other work shows
    // the window only when it takes longer than half a second.
    if (!m_report) {
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QTimer poll;
    if (!done) {
        m_progress.Show(m_text);
        TFGauge *gauge = m_progress.Window();
        // Modality must be set while the window is hidden to take effect.
        gauge->hide();
        if (!m_caption.empty())
            gauge->setWindowTitle(QString::fromStdString(m_caption));
        gauge->setWindowModality(Qt::ApplicationModal);
        gauge->SetCancelVisible(true);
        if (m_report) {
            QProgressBar &bar = gauge->ProgressBar();
            bar.setRange(1, 1);
            bar.setValue(1);
            bar.show();
            QObject::connect(&poll, &QTimer::timeout, &loop,
                             [this, &bar] { m_report(bar, m_progress); });
            poll.start(50);
        }
        gauge->show();
        blocker.Allow(gauge);
        QObject::connect(gauge, &TFGauge::cancelRequested, &loop, &QEventLoop::quit);
        if (!done)
            loop.exec();
    }
    if (!done) {
        m_token->Cancel();
        if (!m_waitAfterCancel)
            return false;
        if (TFGauge *gauge = m_progress.Window()) {
            QObject::disconnect(gauge, &TFGauge::cancelRequested, &loop, &QEventLoop::quit);
            gauge->SetCancelVisible(false);
        }
        while (!done)
            loop.exec();
        if (!completed->load() && !*failure)
            return false;
    }
    if (*failure)
        std::rethrow_exception(*failure);
    return true;
}

void TLongRun::ReportProgress(std::string caption, TReport report)
{
    m_caption = std::move(caption);
    m_report = std::move(report);
}

TShownResult ShownResult(TOperationResult &&result)
{
    TShownResult shown{std::move(result), {}};
    if (shown.result.matrix)
        shown.texts = CellTexts(*shown.result.matrix, shown.result.terms);
    return shown;
}
