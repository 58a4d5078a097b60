// Help commands.
#include "app/mainwindow.h"

#include "app/dialogs/aboutdialog.h"

#include "core/constants.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "settings/setup.h"

#include <filesystem>

void TFMain::MUserGuideClick()
{
    // The path keeps its letter case to find the file; the message shows it
    // in lower case.
    const std::string path = FSetup->ProgramFolder() + std::string(UserGuideFile);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Dialogs().Error("File \"" + LowerCase(path) + "\" not found.");
        return;
    }
    ShellOpen(path);
}

void TFMain::MEmailClick()
{
    SendSupportEmail();
}

void TFMain::MGotoHomePageClick()
{
    ShellOpen(std::string(HomePageAddress));
}

void TFMain::MAboutClick()
{
    TFAbout about(this);
    about.exec();
}
