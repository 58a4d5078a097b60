// Help commands.
#include "app/helpcommands.h"

#include "app/mainwindow.h"

#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/helpwindow.h"

#include "core/constants.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "settings/setup.h"

#include <QApplication>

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

THelpCommands::THelpCommands(TFMain &window) : m_window(window)
{}

THelpCommands::~THelpCommands() = default;

void THelpCommands::ShowGuide(const QString &section)
{
    const std::string folder = m_window.Setup().ProgramFolder() + "help";
    if (!m_guide)
        m_guide = std::make_unique<TFHelp>(folder);
    if (!m_guide->Load()) {
        // The path keeps its letter case to find the file; the message
        // shows it in lower case.
        Dialogs().Error("File \"" + LowerCase(folder + "/user_guide.md") + "\" not found.");
        return;
    }
    // Over a modal dialog the guide can be read only as modal itself.
    const bool overDialog = QApplication::activeModalWidget() != nullptr &&
                            QApplication::activeModalWidget() != m_guide.get();
    const Qt::WindowModality modality = overDialog ? Qt::ApplicationModal : Qt::NonModal;
    if (m_guide->windowModality() != modality) {
        m_guide->hide();
        m_guide->setWindowModality(modality);
    }
    m_guide->ShowSection(section);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void THelpCommands::MUserGuideClick()
{
    ShowGuide(QString());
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
