#pragma once

// The dialog service the tests install: questions and file dialogs are
// answered from queues a test fills, and everything shown is recorded. A
// question or file dialog nobody prepared an answer for fails the test;
// what a message box left unclaimed means is the fixture's to decide.

#include "platform/dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedDialogs : public TDialogService {
public:
    // The answer to one question; untick also ticks "Do not show it again"
    // when the question is the confirmation with memory.
    struct Reply {
        Reply(TAnswer answer, bool untick = false) : answer(answer), untick(untick) {}
        TAnswer answer;
        bool untick = false;
    };

    void Message(const std::string &text) override;
    void Information(const std::string &text) override;
    void Error(const std::string &text) override;
    TAnswer Ask(const std::string &text, bool withCancel) override;
    TAnswer AskYesNo(const std::string &text, bool &showFlag) override;
    std::optional<std::string> OpenFileName(const TFileDialogRequest &request) override;
    std::optional<std::string> SaveFileName(const TFileDialogRequest &request) override;
    std::optional<int> Choose(const std::string &caption, const std::string &question,
                              const std::vector<std::string> &options) override;

    // Prepared by the test, used from the front.
    std::deque<Reply> replies;
    std::deque<std::optional<std::string>> files; // nothing: the user cancelled
    std::deque<std::optional<int>> choices;       // nothing: the user cancelled

    // What was asked and shown. `shown` holds every message box in order,
    // whatever its kind; the three lists below hold them by kind.
    std::vector<std::string> asked;
    std::vector<bool> offeredCancel; // per Ask: whether Cancel was offered
    std::vector<TFileDialogRequest> requests;
    // Per choice: its question, then its options, one line each.
    std::vector<std::string> choiceLists;
    std::vector<std::string> shown;
    std::vector<std::string> messages;
    std::vector<std::string> informations;
    std::vector<std::string> errors;

private:
    Reply NextReply(const std::string &text);
    std::optional<std::string> NextFile(const TFileDialogRequest &request);
};
