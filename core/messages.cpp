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

} // namespace

MessageSink SetMessageSink(MessageSink sink)
{
    if (!sink)
        sink = WriteToStandardError;
    return std::exchange(CurrentSink(), std::move(sink));
}

void ShowMessage(const std::string &text)
{
    CurrentSink()(text);
}
