#pragma once

#include <functional>
#include <string>

// The core never opens a window. Where it has something to tell the user
// ("Matrix desired index is out of range: 12/9") it hands the text to the
// message sink that the program installed: a message box in the calculator,
// standard error in the command-line tool, a recorder in the tests.
using MessageSink = std::function<void(const std::string &)>;

// Installs a sink and returns the one it replaces. An empty sink restores the
// default, which writes the text to standard error.
MessageSink SetMessageSink(MessageSink sink);

// Shows a plain message through the installed sink.
void ShowMessage(const std::string &text);

// For its lifetime, messages shown on the current thread go to sink instead
// of the installed one: work on another thread (reading a project file on
// the worker) collects what it would tell the user and the user-interface
// thread shows it afterwards.
class TThreadMessageSink {
public:
    explicit TThreadMessageSink(MessageSink sink);
    ~TThreadMessageSink();
    TThreadMessageSink(const TThreadMessageSink &) = delete;
    TThreadMessageSink &operator=(const TThreadMessageSink &) = delete;

private:
    MessageSink m_sink;
    const MessageSink *m_previous;
};
