#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every message box, question and file dialog of the program goes through
// this one service, so that tests can answer them and read what was shown.
// The program installs the service built on Qt's dialogs at start.

enum class TAnswer { Yes, No, Cancel, NotAsked };

struct TFileDialogRequest {
    std::string caption;
    std::string folder;   // initial folder
    std::string fileName; // proposed name
    std::string filter;   // Qt filter text, e.g. "Bitmap (*.bmp)"
    std::string defaultSuffix;
};

// The save dialog of a picture: a bitmap (.bmp) or this platform's vector
// picture (.svg), opening in folder when it exists, else in fallback.
TFileDialogRequest PictureSaveRequest(const std::string &caption, const std::string &folder,
                                      const std::string &fallback, bool vector);

class TDialogService {
public:
    virtual ~TDialogService() = default;

    // A plain message with an OK button.
    virtual void Message(const std::string &text) = 0;
    virtual void Information(const std::string &text) = 0;
    virtual void Error(const std::string &text) = 0;
    // A confirmation box with Yes and No, or Yes, No and Cancel.
    virtual TAnswer Ask(const std::string &text, bool withCancel = false) = 0;
    // The confirmation with memory ("Confirmation" with "Do not show it
    // again"): when showFlag is false nothing is shown and the answer is
    // NotAsked (callers go on unless the answer is No); otherwise Yes or No,
    // and showFlag becomes false when the user ticked the box.
    virtual TAnswer AskYesNo(const std::string &text, bool &showFlag) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<std::string> OpenFileName(const TFileDialogRequest &request) = 0;
    virtual std::optional<std::string> SaveFileName(const TFileDialogRequest &request) = 0;
    // One of a list of options, under a caption and a question: the
    // position of the one chosen, or nothing when the user cancelled. A
    // service that cannot ask answers as cancelled.
    virtual std::optional<int> Choose(const std::string & /*caption*/,
                                      const std::string & /*question*/,
                                      const std::vector<std::string> & /*options*/)
    {
        return std::nullopt;
    }
};

// What a layer below the windows has to tell the user, for the layer that
// shows it: nothing, a message (a refusal) or an error. The desktop model
// and the project files return these instead of asking themselves.
struct TNotice {
    enum class TKind { None, Message, Error };
    TKind kind = TKind::None;
    std::string text;

    static TNotice Message(std::string text) { return {TKind::Message, std::move(text)}; }
    static TNotice Error(std::string text) { return {TKind::Error, std::move(text)}; }
    explicit operator bool() const { return kind != TKind::None; }
};

// The installed service. Using it before one is installed is a programming
// error and throws std::logic_error.
TDialogService &Dialogs();
// Shows the notice through the installed service; nothing for none.
void Tell(const TNotice &notice);
// Installs a service and returns the one it replaces.
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service);
