#pragma once

#include "platform/qtdialogs.h"

// The dialog service the program installs at start: Qt's message boxes and
// file dialogs, and our own confirmation window for the questions that the
// user can switch off for good.
class TProgramDialogService : public TQtDialogService {
public:
    TAnswer AskYesNo(const std::string &text, bool &showFlag) override;
};
