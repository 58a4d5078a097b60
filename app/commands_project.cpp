// Program commands: projects, settings, printer, exit.
#include "app/mainwindow.h"
#include "printing/printerservice.h"

#include "app/setupdialog/setupdialog.h"

#include "app/longrun.h"
#include "desktop/views/box.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>

void TFMain::ShowCalcMode(TCalcMode mode)
{
    // The opened project's mode is the mode in force, and the setting's: a
    // later OK in the settings dialog must not take it back.
    const int index = mode == cmFraction ? 1 : 0;
    ShowModeInForce(index);
    FSetup->SetRealFractionMode(static_cast<std::uint8_t>(index));
    FBox->setFocus();
}

std::string TFMain::ProgramFolder() const
{
    return FSetup->ProgramFolder();
}

std::string TFMain::OpenPath() const
{
    return FSetup->OpenPath();
}

void TFMain::SetOpenPath(std::string folder)
{
    FSetup->SetOpenPath(std::move(folder));
}

std::string TFMain::SavePath() const
{
    return FSetup->SavePath();
}

void TFMain::SetSavePath(std::string folder)
{
    FSetup->SetSavePath(std::move(folder));
}

bool TFMain::BackupExistingSaveFile() const
{
    return FSetup->BackupExistingSaveFile();
}

bool TFMain::RunProjectWork(const std::string &text, const std::function<void()> &work)
{
    // Reading and writing a large project take seconds: they run on the
    // worker behind the progress window, and a cancel returns only once the
    // work has stopped, as it reads the desktop or fills the caller's result.
    TLongRun run(text);
    run.WaitAfterCancel();
    return run.Exec(work);
}

void TFMain::BetweenSlices(const std::string &text, bool finished)
{
    if (finished) {
        m_sliceProgress.reset();
        return;
    }
    // Shown from the first slice on, so only for work that takes a while.
    if (!m_sliceProgress) {
        m_sliceProgress = std::make_unique<TProgress>();
        m_sliceProgress->Show(text);
    }
    // The window repaints; what the user types or clicks waits for the end.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFMain::MOpenProjectClick()
{
    TProjectFile(*this, m_boxModel).OpenProject();
    UpdateTitleAndCommands();
}

void TFMain::OpenRecentProject(int position)
{
    if (!FRecentProjects.IsValidIndex(position))
        return;
    const std::string path = FRecentProjects.GetValue(position).text();
    TProjectFile(*this, m_boxModel).OpenProject(path);
    UpdateTitleAndCommands();
}

void TFMain::AfterSave()
{
    ShowStateText("Saved.");
    if (AddRecentProject(FProjectFileName))
        BuildRecentMenu();
}

bool TFMain::MSaveProjectClick()
{
    const bool saved = TProjectFile(*this, m_boxModel).SaveProject();
    if (saved)
        AfterSave();
    UpdateTitleAndCommands();
    return saved;
}

void TFMain::MSaveProjectAsClick()
{
    // An empty name makes the save ask for one; a failed or cancelled save
    // puts the old name back.
    const std::string kept = FProjectFileName;
    FProjectFileName.clear();
    if (TProjectFile(*this, m_boxModel).SaveProject())
        AfterSave();
    else
        FProjectFileName = kept;
    UpdateTitleAndCommands();
}

void TFMain::MExitClick()
{
    close();
}

void TFMain::MSettingsClick()
{
    // The dialog edits the live settings; what OK leaves there is shown at once.
    TFSetup dialog(*this);
    dialog.Init(*FSetup);
    if (dialog.exec() == QDialog::Accepted)
        ApplySettings(*FSetup);
}

void TFMain::MPrinterSetupClick()
{
    PrinterService().PageSetupDialog(this);
}
