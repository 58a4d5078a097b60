// The web update's command and the check at start.
#include "app/mainwindow.h"
#include "app/projectcommands.h"

#include "app/webupdate.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "settings/setup.h"

#include <QCoreApplication>

#include <stdexcept>

namespace {

class TMainUpdateHost : public TWebUpdateHost {
public:
    explicit TMainUpdateHost(TFMain &window) : m_window(window) {}
    std::string ProgramFolder() const override { return m_window.Setup().ProgramFolder(); }
    std::string WindowTitle() const override { return m_window.windowTitle().toStdString(); }
    bool QuerySaveProject() override { return m_window.ProjectCommands().QuerySaveProject(); }
    // The main loop ends; main then destroys the window, which saves the
    // settings. The project question was asked already.
    void EndProgram() override { QCoreApplication::exit(0); }

private:
    TFMain &m_window;
};

// What the web update says where it cannot write the program's folder.
constexpr const char *PackagedUpdateText =
    "Quorvel Calculator was installed by the system's package manager, so it is updated "
    "there as well (for example: sudo apt update && sudo apt upgrade). The web update "
    "works only for a copy in a folder of your own.";

} // namespace

void TFMain::CreateWebUpdate()
{
    m_webUpdateHost = std::make_unique<TMainUpdateHost>(*this);
    m_webUpdate = std::make_unique<TWebUpdate>(*m_webUpdateHost);
    // No second check while one runs.
    connect(m_webUpdate.get(), &TWebUpdate::busyChanged, this,
            [this](bool busy) { m_actions.checkNewVersion.SetEnabled(!busy); });
    // An installed program is updated by the package manager: it could
    // not write the new version into its folder.
    if (FSetup->UpdateAfterStart() && FSetup->ProgramFolderWritable())
        m_webUpdate->CheckAtStart();
}

void TFMain::Checknewversion1Click()
{
    if (m_webUpdate->Busy())
        return;
    if (!FSetup->ProgramFolderWritable()) {
        Dialogs().Information(PackagedUpdateText);
        return;
    }
    int result = NoNewerVersion;
    try {
        result = m_webUpdate->CheckForUpdate();
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        return;
    }
    if (result == UpdateManagerMissing)
        Dialogs().Error("In your system does not exist \"Update manager\" (it must be in this "
                        "path: \"" +
                        LowerCase(m_webUpdate->UpdateManagerPath()) + "\").");
    else if (result == NoNewerVersion)
        Dialogs().Information("No newer version available on the web.");
}
