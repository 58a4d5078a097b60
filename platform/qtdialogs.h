#pragma once

#include "platform/dialogs.h"

class QWidget;

// The dialog service on Qt's message boxes and file dialogs, parented to the
// window that is active when a dialog opens.
class TQtDialogService : public TDialogService {
public:
    void Message(const std::string &text) override;
    void Information(const std::string &text) override;
    void Error(const std::string &text) override;
    TAnswer Ask(const std::string &text, bool withCancel) override;
    TAnswer AskYesNo(const std::string &text, bool &showFlag) override;
    std::optional<std::string> OpenFileName(const TFileDialogRequest &request) override;
    std::optional<std::string> SaveFileName(const TFileDialogRequest &request) override;
    std::optional<int> Choose(const std::string &caption, const std::string &question,
                              const std::vector<std::string> &options) override;
};
