#include "app/projectfile.h"

#include "core/helpers.h"
#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "storage/xmlfile.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool DirectoryExists(const std::string &folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(fs::path(folder), error);
}

} // namespace

TProjectFile::TProjectFile(TProjectHost &host, TDocument &document)
    : m_host(host), m_document(document), m_box(document.Box())
{}

std::string TProjectFile::AskSaveProjectFile()
{
    std::string result = m_document.ProjectFileName();
    TFileDialogRequest request;
    request.caption = "Save project as..";
    request.filter = "Project files (*.xml);;All files (*)";
    request.defaultSuffix = "xml";
    if (!result.empty()) {
        request.folder = FolderOf(result);
        request.fileName = fs::path(result).filename().string();
    } else if (DirectoryExists(m_host.SavePath())) {
        request.folder = m_host.SavePath();
    }
    if (const std::optional<std::string> chosen = Dialogs().SaveFileName(request))
        result = Trim(*chosen);
    return result;
}

bool TProjectFile::ConfirmSaveTarget()
{
    if (!m_document.ProjectFileName().empty())
        return true;
    m_document.SetProjectFileName(AskSaveProjectFile());
    const std::string name = m_document.ProjectFileName();
    if (name.empty())
        return false;
    std::error_code error;
    if (fs::exists(fs::path(name), error) &&
        Dialogs().Ask("File \"" + LowerCase(name) + "\" exists on the disk. Override it ?") !=
            TAnswer::Yes) {
        m_document.SetProjectFileName(std::string());
        return false;
    }
    return true;
}

bool TProjectFile::SaveProject()
{
    if (!ConfirmSaveTarget())
        return false;
    // The grids are committed before anything is written, so that the file
    // holds what the frames hold; a grid that does not commit keeps the
    // matrix of its last commit.
    bool warning = false;
    for (const auto &frame : m_box.Frames())
        if (!frame->CommitGrid())
            warning = true;
    const std::string name = m_document.ProjectFileName();
    std::string error;
    // Written through a temporary file: a failure or a cancel leaves the
    // previous file as it was. The desktop is only read meanwhile.
    const bool backup = m_host.BackupExistingSaveFile();
    bool written = false;
    try {
        const auto saved = RunProjectReading(
            m_host, "Saving the project..", m_box,
            [](const TBoxModel &box, std::string file, bool keepBackup) {
                std::string reason;
                const bool done = WriteProjectFile(box, file, keepBackup, reason);
                return std::pair{done, reason};
            },
            name, backup);
        if (!saved)
            return false; // cancelled
        written = saved->first;
        error = saved->second;
    } catch (const std::exception &e) {
        error = e.what();
    }
    if (warning)
        Dialogs().Message("Saved with warning.");
    if (!written) {
        Dialogs().Error("The project could not be saved to " + name + ": " + error + ".");
        return false;
    }
    m_host.SetSavePath(FolderOf(name));
    m_document.MarkSaved();
    return true;
}

std::string TProjectFile::AskOpenProjectFile()
{
    TFileDialogRequest request;
    request.caption = "Open project";
    request.folder =
        DirectoryExists(m_host.OpenPath()) ? m_host.OpenPath() : m_host.ProgramFolder();
    request.filter = "DATA project files (*.xml);;All files (*)";
    const std::optional<std::string> chosen = Dialogs().OpenFileName(request);
    if (!chosen)
        return std::string();
    const std::string name = Trim(*chosen);
    m_host.SetOpenPath(FolderOf(name));
    return name;
}

bool TProjectFile::OpenProject(const std::string &fileName)
{
    const std::string name = fileName.empty() ? AskOpenProjectFile() : fileName;
    if (name.empty())
        return false;
    std::error_code error;
    if (!fs::exists(fs::path(name), error)) {
        Dialogs().Message("File \"" + name + "\" not found.");
        return false;
    }
    if (m_host.QuerySaveProject())
        return false;
    TProjectMessages messages;
    const bool opened = ReadOntoDesktop(name, messages);
    for (const std::string &message : messages)
        Dialogs().Message(message);
    if (!opened)
        return false;
    m_document.SetProjectFileName(name);
    m_document.SetModified(false);
    m_document.AddRecentProject(name);
    return true;
}

bool TProjectFile::OpenRecoveryCopy(const std::string &copy, const std::string &projectName,
                                    std::string &error)
{
    TProjectMessages messages;
    const bool opened = ReadOntoDesktop(copy, messages);
    if (!opened) {
        for (const std::string &message : messages)
            error += (error.empty() ? "" : " ") + message;
        return false;
    }
    for (const std::string &message : messages)
        Dialogs().Message(message);
    m_document.SetProjectFileName(projectName);
    m_document.SetModified(true);
    // Undo never reaches a state that was saved: the work was not.
    m_document.History().SetNeverSaved();
    return true;
}

bool TProjectFile::ReadOntoDesktop(const std::string &name, TProjectMessages &messages)
{
    // The desktop and the project's name change only when the whole file was
    // read; a refused file leaves both as they were.
    // The file is read and checked off the desktop (on the worker in the
    // window); a cancel drops what was read. The frames are then built here,
    // in slices between which the window repaints.
    const std::string progress = "Opening the project..";
    bool opened = false;
    // While the content goes onto the desktop, nothing is recorded; once it
    // is there, or broke off half way, the history starts again (what was
    // done before cannot be undone into it). A refused file changes nothing.
    bool applying = false;
    try {
        std::optional<TProjectContent> content =
            RunProjectReading(m_host, progress, name, [](const std::string &file) {
                TProjectContent read = ReadProjectContent(file);
                BringIntoOneMode(read);
                return read;
            });
        if (content) {
            struct TSlicesEnd {
                TProjectHost &host;
                const std::string &text;
                ~TSlicesEnd() { host.BetweenSlices(text, true); }
            } slicesEnd{m_host, progress};
            const TDesktopHistory::TPause unrecorded = m_document.History().Pause();
            applying = true;
            opened = ApplyProjectContent(std::move(*content), m_box, messages,
                                         [&] { m_host.BetweenSlices(progress, false); });
            applying = false;
            if (opened)
                m_document.History().Clear();
        }
    } catch (const std::exception &e) {
        if (applying)
            m_document.History().Clear();
        messages.push_back(std::string("Load() - open error: ") + e.what());
    }
    if (!opened)
        return false;
    // The opened project's mode is the mode in force.
    if (m_box.FrameCount() > 0) {
        const TDesktopHistory::TPause unrecorded = m_document.History().Pause();
        m_document.SetMode(m_box.Frames().front()->Matrix().Mode());
    }
    m_box.SetActiveFrame(nullptr);
    return true;
}
