/*
 * Passes each message to the current thread's own sink if one is set, otherwise to the shared one.
 */
#include "messages.h"

#include <cstdio>
#include <utility>

namespace {

void WriteToStandardError(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

MessageSink &CurrentSink()
{
    static MessageSink sink = WriteToStandardError;
    return sink;
}

thread_local const MessageSink *threadSink = nullptr;

} // namespace

MessageSink SetMessageSink(MessageSink sink)
{
    if (!sink)
        sink = WriteToStandardError;
    return std::exchange(CurrentSink(), std::move(sink));
}

void ShowMessage(const std::string &text)
{
    if (threadSink != nullptr)
        (*threadSink)(text);
    else
        CurrentSink()(text);
}

// Remembers the thread's previous sink, so nested objects work if destroyed in reverse order on
// the same thread.
TThreadMessageSink::TThreadMessageSink(MessageSink sink)
    : m_sink(std::move(sink)), m_previous(std::exchange(threadSink, &m_sink))
{}

TThreadMessageSink::~TThreadMessageSink()
{
    threadSink = m_previous;
}
