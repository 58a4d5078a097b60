// Program commands: projects, settings, printer, exit.
#include "app/mainwindow.h"
#include "printing/printerservice.h"

#include "app/setupdialog/setupdialog.h"

#include "app/longrun.h"
#include "desktop/views/box.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>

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

void TFMain::OpenProject(const std::string &path)
{
    if (TProjectFile(*this, m_document).OpenProject(path)) {
        // The opened project's mode is the setting's too: a later OK in the
        // settings dialog must not take it back.
        if (m_document.Mode())
            FSetup->SetRealFractionMode(m_document.IsFractionMode() ? 1 : 0);
        FBox->setFocus();
    }
    UpdateTitleAndCommands();
}

void TFMain::OpenRecentProject(int position)
{
    if (!m_document.RecentProjects().IsValidIndex(position))
        return;
    const std::string path = m_document.RecentProjects().GetValue(position).text();
    OpenProject(path);
}

void TFMain::AfterSave()
{
    ShowStateText("Saved.");
    m_document.AddRecentProject(m_document.ProjectFileName());
}

bool TFMain::MSaveProjectClick()
{
    const bool saved = TProjectFile(*this, m_document).SaveProject();
    if (saved)
        AfterSave();
    UpdateTitleAndCommands();
    return saved;
}

void TFMain::MSaveProjectAsClick()
{
    // An empty name makes the save ask for one; a failed or cancelled save
    // puts the old name back.
    const std::string kept = m_document.ProjectFileName();
    m_document.SetProjectFileName(std::string());
    if (TProjectFile(*this, m_document).SaveProject())
        AfterSave();
    else
        m_document.SetProjectFileName(kept);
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
