/*
 * Plays prepared answers back to the code under test and records each call that reaches a queue or
 * a message box. Message boxes go to shown and to the list of their kind. Ask and AskYesNo share
 * NextReply, the two file dialogs share NextFile, and Choose reads its own queue; the request is
 * recorded before the front entry is taken. An empty queue fails the test but still returns No or
 * nothing, so the caller runs on.
 */
#include "scripteddialogs.h"

#include <gtest/gtest.h>

void ScriptedDialogs::Message(const std::string &text)
{
    shown.push_back(text);
    messages.push_back(text);
}

void ScriptedDialogs::Information(const std::string &text)
{
    shown.push_back(text);
    informations.push_back(text);
}

void ScriptedDialogs::Error(const std::string &text)
{
    shown.push_back(text);
    errors.push_back(text);
}

TAnswer ScriptedDialogs::Ask(const std::string &text, bool withCancel)
{
    // Only Ask adds here, so the positions match those in asked only while AskYesNo is not used.
    offeredCancel.push_back(withCancel);
    return NextReply(text).answer;
}

TAnswer ScriptedDialogs::AskYesNo(const std::string &text, bool &showFlag)
{
    // A question switched off is neither recorded nor given a reply, so a queued reply stays for
    // the next question.
    if (!showFlag)
        return TAnswer::NotAsked;
    const Reply reply = NextReply(text);
    if (reply.untick)
        showFlag = false;
    return reply.answer;
}

std::optional<std::string> ScriptedDialogs::OpenFileName(const TFileDialogRequest &request)
{
    return NextFile(request);
}

std::optional<std::string> ScriptedDialogs::SaveFileName(const TFileDialogRequest &request)
{
    return NextFile(request);
}

ScriptedDialogs::Reply ScriptedDialogs::NextReply(const std::string &text)
{
    asked.push_back(text);
    if (replies.empty()) {
        // ADD_FAILURE does not leave the function, so a return must follow before front() is
        // called on an empty queue.
        ADD_FAILURE() << "unexpected question: \"" << text << "\"";
        return {TAnswer::No};
    }
    const Reply reply = replies.front();
    replies.pop_front();
    return reply;
}

std::optional<std::string> ScriptedDialogs::NextFile(const TFileDialogRequest &request)
{
    requests.push_back(request);
    if (files.empty()) {
        ADD_FAILURE() << "unexpected file dialog: \"" << request.caption << "\"";
        return std::nullopt;
    }
    std::optional<std::string> file = files.front();
    files.pop_front();
    return file;
}

std::optional<int> ScriptedDialogs::Choose(const std::string &caption, const std::string &question,
                                           const std::vector<std::string> &options)
{
    // Caption C, question Q and options A and B are recorded as one string, "C\nQ\nA\nB".
    std::string list = caption + "\n" + question;
    for (const std::string &option : options)
        list += "\n" + option;
    choiceLists.push_back(list);
    if (choices.empty()) {
        ADD_FAILURE() << "unexpected choice: \"" << question << "\"";
        return std::nullopt;
    }
    const std::optional<int> choice = choices.front();
    choices.pop_front();
    return choice;
}
