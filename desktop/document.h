#pragma once

#include "desktop/boxmodel.h"
#include "desktop/history.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class TVariable;
enum TCalcMode : int; // core/numbers.h

// The project the window shows: the desktop's frames and relations (the
// desktop model), the project file's name, whether it changed since it was
// saved or opened, the calculation mode in force and the list of recent
// projects. Every change is a signal; the window and its views only react
// to them, and nothing here calls up into a window.
class TDocument : public QObject {
    Q_OBJECT
public:
    // The desktop reads the settings its frames use through host.
    explicit TDocument(TDesktopHost &host);
    ~TDocument() override;

    TBoxModel &Box() { return m_box; }
    const TBoxModel &Box() const { return m_box; }
    // Undo and redo of what is done to the desktop and its mode.
    TDesktopHistory &History() { return m_history; }
    const TDesktopHistory &History() const { return m_history; }

    // Full path of the project file, letter case as chosen; empty for a
    // project never saved or opened.
    const std::string &ProjectFileName() const { return FProjectFileName; }
    void SetProjectFileName(std::string name);

    bool Modified() const { return FModified; }
    // Not modified: the desktop as it is now is the project as saved.
    void SetModified(bool modified);
    // The project was written to its file: not modified, and saved says so.
    void MarkSaved()
    {
        SetModified(false);
        emit saved();
    }

    // The mode new frames and results take; none before one was chosen (a
    // settings file that names neither). Each frame keeps its own mode.
    std::optional<TCalcMode> Mode() const { return m_mode; }
    bool IsFractionMode() const { return m_mode == cmFraction; }
    void SetMode(std::optional<TCalcMode> mode);

    // The recent projects, newest first.
    TVariable &RecentProjects() { return *FRecentProjects; }
    const TVariable &RecentProjects() const { return *FRecentProjects; }
    // Takes an existing file to the top of the list; whether it took it.
    bool AddRecentProject(const std::string &path);
    void ClearRecentProjects();

signals:
    void modifiedChanged(bool modified);
    void saved();
    void projectFileNameChanged();
    void modeChanged();
    void recentProjectsChanged();

private:
    class TModeChange;

    TBoxModel m_box;
    TDesktopHistory m_history{m_box};
    std::string FProjectFileName;
    bool FModified = false;
    std::optional<TCalcMode> m_mode;
    std::unique_ptr<TVariable> FRecentProjects;
};
