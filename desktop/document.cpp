#include "desktop/document.h"

#include "core/numbers.h"
#include "core/values.h"

TDocument::TDocument(TDesktopHost &host)
    : m_box(host), FRecentProjects(std::make_unique<TVariable>())
{
    m_box.SetHistory(&m_history);
    // A change of a frame's data is a change of the project; after undo or
    // redo the project is modified unless it is back where it was saved.
    connect(&m_box, &TBoxModel::frameDataChanged, this, [this] { SetModified(true); });
    connect(&m_history, &TDesktopHistory::applied, this,
            [this] { SetModified(!m_history.IsClean()); });
}

TDocument::~TDocument()
{
    m_box.SetHistory(nullptr);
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
    if (!modified && !m_history.Applying())
        m_history.SetClean();
    FModified = modified;
    emit modifiedChanged(modified);
}

// The mode in force before a step, put back by its undo.
class TDocument::TModeChange : public THistoryChange {
public:
    explicit TModeChange(TDocument &document) : m_document(document), m_mode(document.m_mode) {}
    void Swap(TBoxModel &) override
    {
        std::swap(m_document.m_mode, m_mode);
        emit m_document.modeChanged();
    }
    std::size_t Bytes() const override { return sizeof(*this); }

private:
    TDocument &m_document;
    std::optional<TCalcMode> m_mode;
};

void TDocument::SetMode(std::optional<TCalcMode> mode)
{
    if (mode != m_mode && m_history.Recording() && m_box.FrameCount() > 0)
        m_history.TouchOther(std::make_unique<TModeChange>(*this), "Mode");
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
