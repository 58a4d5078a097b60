#pragma once

// The save and open operations of the main window's project commands, with
// their dialogs, questions and messages. The file itself: projectformat.h.

#include "core/numbers.h"
#include "core/viewwork.h"
#include "desktop/document.h"
#include "desktop/projectformat.h"

#include <functional>
#include <optional>
#include <string>

// What the project operations need of the main window (tests give a fake):
// the question about unsaved changes, the settings they read and write, and
// how long work is run. The project's name, modified flag, mode and recent
// list are the document's.
class TProjectHost {
public:
    virtual ~TProjectHost() = default;

    // Asks whether unsaved changes may be discarded ("Project is not saved.
    // Save it now ?", Yes saving first); true when the user cancelled.
    virtual bool QuerySaveProject() = 0;

    // The settings these operations read and write. Folders end with their
    // separator.
    virtual std::string ProgramFolder() const = 0;
    virtual std::string OpenPath() const = 0;
    virtual void SetOpenPath(std::string folder) = 0;
    virtual std::string SavePath() const = 0;
    virtual void SetSavePath(std::string folder) = 0;
    virtual bool BackupExistingSaveFile() const = 0;

    // Runs the reading or writing of a project file; the window runs it on
    // the worker behind the progress window showing text, so that a large
    // project never freezes it. The work touches no widget. False when the
    // user cancelled; the work has stopped by then. An exception of the
    // work comes back here. By default the work runs right here.
    virtual bool RunProjectWork(const std::string &text, const std::function<void()> &work)
    {
        static_cast<void>(text);
        work();
        return true;
    }
    // Called between slices of long work on this thread (building the
    // frames of an opened project) so that the window repaints and shows
    // text as progress, and once more with finished when the work is done.
    virtual void BetweenSlices(const std::string &text, bool finished)
    {
        static_cast<void>(text);
        static_cast<void>(finished);
    }
};

// Runs work on the project through the host's RunProjectWork, as work that
// sees the view read-only and copies of the values given (RunOnView), so
// that it cannot change the desktop it saves. Its result, or nothing when
// the user cancelled; an exception of the work comes back here.
template <typename View, typename Work, typename... Values>
auto RunProjectReading(TProjectHost &host, const std::string &text, const View &view, Work work,
                       Values... values)
{
    return RunOnView(
        [&host, &text](const std::function<void()> &task) {
            return host.RunProjectWork(text, task);
        },
        view, work, values...);
}

// The main window's project operations.
class TProjectFile {
public:
    TProjectFile(TProjectHost &host, TDocument &document);

    // Writes the desktop to the project file, asking for a name when the
    // project has none. Every frame's grid is committed before the file is
    // written; a frame whose grid does not commit is written with its last
    // committed matrix, and "Saved with warning." is shown after the writing.
    bool SaveProject();
    // Replaces the desktop with the file's content; asks for a file when
    // fileName is empty. A file that fails to open leaves the desktop and the
    // project's name as they were, and the user is told why.
    bool OpenProject(const std::string &fileName = std::string());
    // Replaces the desktop with a recovery copy's content as an unsaved
    // project under the name it had (none for a project never saved). A
    // copy that cannot be read leaves the desktop; error says why.
    bool OpenRecoveryCopy(const std::string &copy, const std::string &projectName,
                          std::string &error);
    // The chosen name, or what the project file name was when cancelled.
    std::string AskSaveProjectFile();
    // Decides the target file and confirms overwriting an existing one.
    bool ConfirmSaveTarget();
    // The chosen name, or empty.
    std::string AskOpenProjectFile();

private:
    // Reads the file onto the desktop, in place of what it holds; false,
    // with what to tell the user in messages, when it does not open.
    bool ReadOntoDesktop(const std::string &name, TProjectMessages &messages);

    TProjectHost &m_host;
    TDocument &m_document;
    TBoxModel &m_box;
};
