#pragma once

#include "app/projectfile.h"

#include <memory>
#include <string>

class TFMain;
class TProgress;

// The project commands of the Program menu (commands_project.cpp): open,
// open recent, save, save as, the recent list's "Clear recent", and the
// question about unsaved changes every command that drops the project asks
// first. They serve the project file operations as their host.
class TProjectCommands : public TProjectHost {
public:
    explicit TProjectCommands(TFMain &window);
    ~TProjectCommands() override;

    // Opens the file (asking for one when path is empty).
    void OpenProject(const std::string &path);
    void OpenRecentProject(int position);
    // The work of a recovery copy as an unsaved project under its old name.
    bool OpenRecoveryCopy(const std::string &copy, const std::string &projectName,
                          std::string &error);
    // True when the project was saved.
    bool MSaveProjectClick();
    void MSaveProjectAsClick();
    void ClearRecent();

    // The project file operations' host.
    // True when the user cancelled, or asked for a save that did not happen,
    // or a value typed into an open cell editor was refused.
    bool QuerySaveProject() override;
    std::string ProgramFolder() const override;
    std::string OpenPath() const override;
    void SetOpenPath(std::string folder) override;
    std::string SavePath() const override;
    void SetSavePath(std::string folder) override;
    bool BackupExistingSaveFile() const override;
    bool RunProjectWork(const std::string &text, const std::function<void()> &work) override;
    void BetweenSlices(const std::string &text, bool finished) override;

private:
    void AfterSave();

    TFMain &m_window;
    // The progress window of long work done here in slices, while it lasts.
    std::unique_ptr<TProgress> m_sliceProgress;
};
