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
