// Help commands.
#include "app/helpcommands.h"

#include "app/mainwindow.h"

#include "app/dialogs/aboutdialog.h"

#include "core/constants.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "settings/setup.h"

#include <filesystem>

namespace {

// The desktop found nothing to open the target with (no PDF viewer, mail
// program or browser): say so instead of doing nothing.
void ReportNotOpened(const std::string &shown)
{
    Dialogs().Error("The desktop could not open \"" + shown +
                    "\": no program for it is set up on this computer.");
}

} // namespace

void THelpCommands::MUserGuideClick()
{
    // The path keeps its letter case to find the file; the message shows it
    // in lower case.
    const std::string path = m_window.Setup().ProgramFolder() + std::string(UserGuideFile);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Dialogs().Error("File \"" + LowerCase(path) + "\" not found.");
        return;
    }
    if (!ShellOpen(path))
        ReportNotOpened(LowerCase(path));
}

void THelpCommands::MEmailClick()
{
    if (!SendSupportEmail())
        ReportNotOpened("mailto:" + std::string(SupportEmailAddress));
}

void THelpCommands::MGotoHomePageClick()
{
    if (!ShellOpen(std::string(HomePageAddress)))
        ReportNotOpened(std::string(HomePageAddress));
}

void THelpCommands::MAboutClick()
{
    TFAbout about(&m_window);
    about.exec();
}
