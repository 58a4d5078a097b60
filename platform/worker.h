#pragma once

#include "core/cancel.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

// The thread that long work runs on, one for the whole program: the program
// owns it (main creates it before the main window and ends it after), so
// work never outlives the program. Tasks run one after the other, each with
// its cancel token as the thread's current token; when one ends, finished()
// is emitted and reaches its receivers on the user-interface thread through
// their event loop. FLINT's caches of the thread are freed after every task,
// so memory does not grow from one run to the next.
class TWorker : public QObject {
    Q_OBJECT
public:
    // A worker of its own (background work that must not wait for, or
    // hold up, the program's long runs: the update check at start) is not
    // the one Current() gives.
    enum class TRole { Program, OwnUse };
    explicit TWorker(QObject *parent = nullptr, TRole role = TRole::Program);
    // Cancels the running task and drops the waiting ones, then waits for
    // the thread: the core's long loops ask their token between steps, so
    // this takes a moment at most.
    ~TWorker() override;

    // Queues the task; returns the number that finished() carries when it
    // has ended. A task that the token stops ends with TCancelled, which the
    // worker takes; any other exception the task must catch itself.
    quint64 Post(std::function<void()> task, std::shared_ptr<TCancelToken> token);
    // Whether no task runs or waits.
    bool Idle() const;

    // The worker that long runs go to: the most recently created one that
    // still exists, or nullptr.
    static TWorker *Current();

signals:
    void finished(quint64 id);

private:
    struct Job {
        quint64 id = 0;
        std::function<void()> task;
        std::shared_ptr<TCancelToken> token;
    };

    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex: the waiting tasks, the running task's token (null
    // while idle), and whether the thread is asked to end.
    std::deque<Job> m_queue;
    std::shared_ptr<TCancelToken> m_running;
    bool m_stopping = false;
    quint64 m_nextId = 1;

    TWorker *m_previous;
    std::unique_ptr<QThread> m_thread;
};
