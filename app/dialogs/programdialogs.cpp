/*
 * Routes questions with a show flag to the TFYesNo window.
 */
#include "app/dialogs/programdialogs.h"

#include "app/dialogs/yesnodialog.h"

TAnswer TProgramDialogService::AskYesNo(const std::string &text, bool &showFlag)
{
    // Without the :: this would call itself.
    return ::AskYesNo(text, showFlag);
}
