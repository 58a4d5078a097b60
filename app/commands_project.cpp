// Program commands: projects, settings, printer, exit.
#include "app/projectcommands.h"

#include "app/mainwindow.h"
#include "printing/printerservice.h"

#include "app/setupdialog/setupdialog.h"

#include "app/longrun.h"
#include "desktop/views/box.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>

TProjectCommands::TProjectCommands(TFMain &window) : m_window(window)
{}

TProjectCommands::~TProjectCommands() = default;

std::string TProjectCommands::ProgramFolder() const
{
    return m_window.Setup().ProgramFolder();
}

std::string TProjectCommands::OpenPath() const
{
    return m_window.Setup().OpenPath();
}

void TProjectCommands::SetOpenPath(std::string folder)
{
    m_window.Setup().SetOpenPath(std::move(folder));
}

std::string TProjectCommands::SavePath() const
{
    return m_window.Setup().SavePath();
}

void TProjectCommands::SetSavePath(std::string folder)
{
    m_window.Setup().SetSavePath(std::move(folder));
}

bool TProjectCommands::BackupExistingSaveFile() const
{
    return m_window.Setup().BackupExistingSaveFile();
}

bool TProjectCommands::RunProjectWork(const std::string &text, const std::function<void()> &work)
{
    // Reading and writing a large project take seconds: they run on the
    // worker behind the progress window, and a cancel returns only once the
    // work has stopped, as it reads the desktop or fills the caller's result.
    TLongRun run(text);
    run.WaitAfterCancel();
    return run.Exec(work);
}

void TProjectCommands::BetweenSlices(const std::string &text, bool finished)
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

void TProjectCommands::OpenProject(const std::string &path)
{
    if (TProjectFile(*this, m_window.Document()).OpenProject(path)) {
        // The opened project's mode is the setting's too: a later OK in the
        // settings dialog must not take it back.
        if (m_window.Document().Mode())
            m_window.Setup().SetRealFractionMode(m_window.Document().IsFractionMode() ? 1 : 0);
        m_window.Box().setFocus();
    }
    m_window.UpdateTitleAndCommands();
}

bool TProjectCommands::OpenRecoveryCopy(const std::string &copy, const std::string &projectName,
                                        std::string &error)
{
    if (!TProjectFile(*this, m_window.Document()).OpenRecoveryCopy(copy, projectName, error))
        return false;
    if (m_window.Document().Mode())
        m_window.Setup().SetRealFractionMode(m_window.Document().IsFractionMode() ? 1 : 0);
    m_window.UpdateTitleAndCommands();
    return true;
}

void TProjectCommands::OpenRecentProject(int position)
{
    if (!m_window.Document().RecentProjects().IsValidIndex(position))
        return;
    const std::string path = m_window.Document().RecentProjects().GetValue(position).text();
    OpenProject(path);
}

void TProjectCommands::AfterSave()
{
    m_window.ShowStateText("Saved.");
    m_window.Document().AddRecentProject(m_window.Document().ProjectFileName());
}

bool TProjectCommands::MSaveProjectClick()
{
    const bool saved = TProjectFile(*this, m_window.Document()).SaveProject();
    if (saved)
        AfterSave();
    m_window.UpdateTitleAndCommands();
    return saved;
}

void TProjectCommands::MSaveProjectAsClick()
{
    // An empty name makes the save ask for one; a failed or cancelled save
    // puts the old name back.
    const std::string kept = m_window.Document().ProjectFileName();
    m_window.Document().SetProjectFileName(std::string());
    if (TProjectFile(*this, m_window.Document()).SaveProject())
        AfterSave();
    else
        m_window.Document().SetProjectFileName(kept);
    m_window.UpdateTitleAndCommands();
}

bool TProjectCommands::QuerySaveProject()
{
    // What is typed into an open cell editor belongs to the project: it is
    // taken first, so that the question below knows of it; a refused text
    // stops the caller, with the reason, so that the user can correct it.
    const std::string refusal = m_window.TakeOpenEditors();
    if (!refusal.empty()) {
        Dialogs().Message(refusal);
        return true;
    }
    if (m_window.Document().Modified()) {
        const TAnswer answer = Dialogs().Ask("Project is not saved. Save it now ?", true);
        if (answer == TAnswer::Cancel)
            return true;
        // A save that did not happen (its dialog cancelled, an error) stops
        // the caller: the unsaved work stays on the desktop.
        if (answer == TAnswer::Yes && !MSaveProjectClick())
            return true;
    }
    m_window.UpdateTitleAndCommands();
    return false;
}

void TProjectCommands::ClearRecent()
{
    if (Dialogs().Ask("Already delete this \"Recent\" list ?") == TAnswer::No)
        return;
    m_window.Document().ClearRecentProjects();
}
