#pragma once

// Stopping long work from another thread. The user interface owns a token per
// run and sets it when the user cancels; the thread doing the work makes it
// its current token for the length of the run, and the long loops of the core
// ask it between their steps. Work that runs without a token (the command-line
// tool, the tests) is never cancelled.

#include <atomic>
#include <exception>

class TCancelToken {
public:
    void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Thrown by ThrowIfCancelled; whoever runs the work catches it and drops the
// result. Everything the core holds is owned by destructors, so unwinding
// from any step frees what the work had built.
class TCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// Makes the token the current thread's token until the scope ends (the one
// before comes back then).
class TCancelScope {
public:
    explicit TCancelScope(const TCancelToken &token);
    ~TCancelScope();
    TCancelScope(const TCancelScope &) = delete;
    TCancelScope &operator=(const TCancelScope &) = delete;

private:
    const TCancelToken *m_previous;
};

// Whether the current thread's work was cancelled.
bool CancelRequested();
// Leaves the work with TCancelled when it was cancelled. Cheap: one
// thread-local read and one relaxed load, so a loop may ask once per row.
void ThrowIfCancelled();

// Frees the number library's caches that belong to the calling thread. A
// thread that ends without this leaks them; a long-lived worker calls it
// after each run so that memory stays flat between runs.
void ReleaseThreadCaches();
