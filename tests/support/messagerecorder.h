#pragma once

// Records what the core would have shown the user, for as long as it lives:
// it installs itself as the message sink and restores the previous one.

#include "core/messages.h"

#include <string>
#include <utility>
#include <vector>

class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(
              SetMessageSink([this](const std::string &text) { m_messages.push_back(text); }))
    {}
    ~MessageRecorder() { SetMessageSink(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // The messages shown since the last call.
    std::vector<std::string> Take() { return std::exchange(m_messages, {}); }

private:
    std::vector<std::string> m_messages;
    MessageSink m_previous;
};
