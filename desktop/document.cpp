#include "desktop/document.h"

#include "core/numbers.h"
#include "core/values.h"

TDocument::TDocument(TDesktopHost &host)
    : m_box(host), FRecentProjects(std::make_unique<TVariable>())
{
    // A change of a frame's data is a change of the project.
    connect(&m_box, &TBoxModel::frameDataChanged, this, [this] { SetModified(true); });
}

TDocument::~TDocument()
{
    m_box.Clear();
}

void TDocument::SetProjectFileName(std::string name)
{
    if (name == FProjectFileName)
        return;
    FProjectFileName = std::move(name);
    emit projectFileNameChanged();
}

void TDocument::SetModified(bool modified)
{
    FModified = modified;
    emit modifiedChanged(modified);
}

void TDocument::SetMode(std::optional<TCalcMode> mode)
{
    m_mode = mode;
    emit modeChanged();
}

bool TDocument::AddRecentProject(const std::string &path)
{
    if (!::AddRecentProject(*FRecentProjects, path))
        return false;
    emit recentProjectsChanged();
    return true;
}

void TDocument::ClearRecentProjects()
{
    FRecentProjects->Clear();
    emit recentProjectsChanged();
}
