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
// program or browser): say so instead of doing nothing, and what the user
// can do by hand (the message's text can be selected and copied).
void ReportNotOpened(const std::string &shown, const std::string &instead = std::string())
{
    Dialogs().Error("The desktop could not open \"" + shown +
                    "\": no program for it is set up on this computer." +
                    (instead.empty() ? std::string() : "\n\n" + instead));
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
        ReportNotOpened("mailto:" + std::string(SupportEmailAddress),
                        "Write to " + std::string(SupportEmailAddress) +
                            " from any mail program; the address can be copied from here.");
}

void THelpCommands::MGotoHomePageClick()
{
    if (!ShellOpen(std::string(HomePageAddress)))
        ReportNotOpened(std::string(HomePageAddress),
                        "Open " + std::string(HomePageAddress) +
                            " in any web browser; the address can be copied from here.");
}

void THelpCommands::MAboutClick()
{
    TFAbout about(&m_window);
    about.exec();
}
