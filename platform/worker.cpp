/*
 * Runs queued tasks one after another on a thread of its own. Post adds a job under m_mutex and
 * wakes Run, which takes the front job, runs it without the lock so that posting stays possible,
 * and then emits finished. The destructor raises m_stopping, cancels all tokens and waits for Run
 * to leave its loop.
 */
#include "platform/worker.h"

#include <QThread>

namespace {

// No lock guards this pointer, so workers should be created, asked for and destroyed on one
// thread.
TWorker *current = nullptr;

} // namespace

TWorker::TWorker(QObject *parent, TRole role)
    : QObject(parent), m_previous(role == TRole::Program ? current : nullptr),
      m_thread(QThread::create([this] { Run(); }))
{
    m_thread->setObjectName(role == TRole::Program ? "Long work" : "Own work");
    m_thread->start();
    if (role == TRole::Program)
        current = this;
}

TWorker::~TWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (Job &job : m_queue)
            job.token->Cancel();
        m_queue.clear();
        if (m_running)
            m_running->Cancel();
    }
    m_wake.notify_all();
    m_thread->wait();
    if (current == this)
        current = m_previous;
}

quint64 TWorker::Post(std::function<void()> task, std::shared_ptr<TCancelToken> token)
{
    quint64 id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_queue.push_back({id, std::move(task), std::move(token)});
    }
    m_wake.notify_one();
    return id;
}

bool TWorker::Idle() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.empty() && !m_running;
}

TWorker *TWorker::Current()
{
    return current;
}

void TWorker::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Set under the same lock as the pop: Idle() and the destructor find a job either in
            // the queue or here, never in neither.
            m_running = job.token;
        }
        {
            // The token is dereferenced unchecked, so Post must be given a non-null one.
            TCancelScope scope(*job.token);
            try {
                job.task();
            } catch (const TCancelled &) {
                // Stopped between two steps; whoever cancelled drops the result.
            }
        }
        // What the task captured (its copies of matrices, its result when
        // nobody waits for it any more) goes now, then the caches it filled.
        job.task = nullptr;
        ReleaseThreadCaches();
        {
            std::lock_guard lock(m_mutex);
            m_running.reset();
        }
        // Emitted for cancelled tasks too, and after m_running is cleared, so a receiver that
        // calls Idle() no longer counts this task.
        emit finished(job.id);
    }
    ReleaseThreadCaches();
}
