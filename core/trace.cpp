/*
 * Passes diagnostic texts to one replaceable sink; the mutex stays locked while the sink runs, so
 * a sink must not call Trace or SetTraceSink itself.
 */
#include "trace.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex sinkMutex;
TraceSink sink;
std::atomic<bool> enabled{false};
} // namespace

void SetTraceSink(TraceSink newSink)
{
    std::lock_guard lock(sinkMutex);
    sink = std::move(newSink);
    enabled = static_cast<bool>(sink);
}

bool TraceEnabled()
{
    return enabled.load(std::memory_order_relaxed);
}

void Trace(const std::string &text)
{
    std::lock_guard lock(sinkMutex);
    if (sink)
        sink(text);
}
