#include "desktop/history.h"

#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"

#include <QMetaObject>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

std::size_t TextBytes(const std::string &text)
{
    return sizeof(std::string) + (text.size() > 15 ? text.capacity() : 0);
}

std::size_t MetaBytes(const TFrameMeta &meta)
{
    std::size_t bytes = sizeof(TFrameMeta) + TextBytes(meta.title) + TextBytes(meta.message) +
                        TextBytes(meta.status);
    for (const TRoundedDecimal &cell : meta.roundedDecimals)
        bytes +=
            sizeof(cell) + TextBytes(cell.typed) + TextBytes(cell.read) + TextBytes(cell.exact);
    return bytes;
}

// An exact item holds two big integers; most are a word or two each.
std::size_t ItemBytes(TCalcMode mode)
{
    return mode == cmFraction ? 64 : sizeof(TRealFractionItem);
}

std::size_t DataBytes(const TFrameData &data)
{
    std::size_t bytes = sizeof(TFrameData) + static_cast<std::size_t>(data.matrix.Items().Count()) *
                                                 ItemBytes(data.matrix.Mode());
    for (int r = 0; r < data.cells.RowCount(); ++r)
        for (int c = 0; c < data.cells.ColCount(); ++c)
            bytes += sizeof(TGridCell) + TextBytes(data.cells.Cell(r, c)) - sizeof(std::string);
    return bytes;
}

class TMetaChange : public THistoryChange {
public:
    explicit TMetaChange(const TFrameModel &frame) : m_key(frame.Key()), m_meta(frame.Meta()) {}
    void Swap(TBoxModel &box) override
    {
        if (TFrameModel *frame = box.FindFrameByKey(m_key))
            frame->SwapMeta(m_meta);
    }
    std::size_t Bytes() const override { return MetaBytes(m_meta) + TextBytes(m_key); }
    const std::string *FrameKey() const override { return &m_key; }

private:
    std::string m_key;
    TFrameMeta m_meta;
};

class TDataChange : public THistoryChange {
public:
    TDataChange(std::string key, TFrameData &&data) : m_key(std::move(key)), m_data(std::move(data))
    {
        m_bytes = DataBytes(m_data);
    }
    void Swap(TBoxModel &box) override
    {
        if (TFrameModel *frame = box.FindFrameByKey(m_key))
            frame->SwapData(m_data);
    }
    std::size_t Bytes() const override { return m_bytes + TextBytes(m_key); }
    const std::string *FrameKey() const override { return &m_key; }

private:
    std::string m_key;
    TFrameData m_data;
    std::size_t m_bytes = 0;
};

// Cells of one frame, each with the matrix item at its place where the
// change reached the matrix too. A cell may come twice (typed, then
// committed): undo runs them last to first, redo first to last.
class TCellsChange : public THistoryChange {
public:
    explicit TCellsChange(std::string key) : m_key(std::move(key)) {}
    void Add(const TFrameModel &frame, int row, int col, bool item)
    {
        const TGridCells &cells = frame.Cells();
        if (row < 0 || col < 0 || row >= cells.RowCount() || col >= cells.ColCount())
            return;
        TEntry entry{row, col, cells.CellState(row, col), std::nullopt};
        const TMatrix &matrix = frame.Matrix();
        if (item && row < matrix.RowCount() && col < matrix.ColCount())
            entry.item = matrix.Cell(row + 1, col + 1);
        m_bytes += sizeof(TEntry) + TextBytes(entry.cell.Text) +
                   (entry.item ? ItemBytes(matrix.Mode()) : 0);
        m_entries.push_back(std::move(entry));
    }
    void Swap(TBoxModel &box) override
    {
        TFrameModel *frame = box.FindFrameByKey(m_key);
        if (frame == nullptr)
            return;
        const auto swap = [frame](TEntry &entry) {
            frame->SwapCell(entry.row, entry.col, entry.cell, entry.item);
        };
        if (m_backwards)
            std::for_each(m_entries.rbegin(), m_entries.rend(), swap);
        else
            std::for_each(m_entries.begin(), m_entries.end(), swap);
        m_backwards = !m_backwards;
    }
    std::size_t Bytes() const override { return m_bytes + TextBytes(m_key); }
    const std::string *FrameKey() const override { return &m_key; }

private:
    struct TEntry {
        int row;
        int col;
        TGridCell cell;
        std::optional<TRealFractionItem> item;
    };
    std::string m_key;
    std::vector<TEntry> m_entries;
    std::size_t m_bytes = 0;
    bool m_backwards = true; // the first swap is an undo
};

// A frame added (nothing kept until undo takes it out) or closed (kept
// whole, with its place in creation order).
class TPresenceChange : public THistoryChange {
public:
    explicit TPresenceChange(std::string key) : m_key(std::move(key)) {}
    TPresenceChange(int index, TFrameState &&state)
        : m_key(state.key), m_index(index), m_state(std::move(state))
    {
        m_bytes = MetaBytes(m_state->meta) + DataBytes(m_state->data);
    }
    void Swap(TBoxModel &box) override
    {
        if (m_state) {
            box.RestoreFrame(m_index, std::move(*m_state));
            m_state.reset();
            m_bytes = 0;
        } else if (TFrameModel *frame = box.FindFrameByKey(m_key)) {
            m_index = box.IndexOf(frame);
            m_state = box.TakeFrame(frame);
            m_bytes = MetaBytes(m_state->meta) + DataBytes(m_state->data);
        }
    }
    std::size_t Bytes() const override { return m_bytes + TextBytes(m_key); }
    const std::string *FrameKey() const override { return &m_key; }

private:
    std::string m_key;
    int m_index = 0;
    std::optional<TFrameState> m_state;
    std::size_t m_bytes = 0;
};

// The relations by the keys of their frames. Undo and redo take the keys
// of the relations before any frame of the step goes, and put the kept
// ones back after every frame of the step is there (Exchange).
class TRelationsChange : public THistoryChange {
public:
    explicit TRelationsChange(const TBoxModel &box) : m_keys(box.RelationKeys()) {}
    void Swap(TBoxModel &box) override { Exchange(box, box.RelationKeys()); }
    bool HoldsRelations() const override { return true; }
    void Exchange(TBoxModel &box, std::vector<TBoxModel::TRelationKeys> current)
    {
        box.SetRelationKeys(m_keys);
        m_keys = std::move(current);
    }
    std::size_t Bytes() const override
    {
        return m_keys.size() * (sizeof(TBoxModel::TRelationKeys) + 2 * 10 + 32);
    }

private:
    std::vector<TBoxModel::TRelationKeys> m_keys;
};

} // namespace

struct TDesktopHistory::TStep {
    std::string caption;
    std::string mergeKey;
    std::vector<std::unique_ptr<THistoryChange>> changes;
    std::size_t bytes = 0;
};

// The step being recorded, and what it already holds of each frame, so that
// a frame's part is kept once: as it was before the step.
struct TDesktopHistory::TOpenStep {
    TStep step;
    std::vector<bool> silent; // one for each change
    std::set<std::string> added;
    TKeptParts meta;
    TKeptParts data;
    TKeptParts cells;
    std::optional<std::size_t> relations;
    std::vector<bool> scopeSilent;

    bool Silent(bool silent) const
    {
        return silent || (!scopeSilent.empty() && scopeSilent.back());
    }
    // Whether a change of the frame's part needs keeping, and if it has one,
    // a change that is not silent makes it count.
    bool Needs(TKeptParts &kept, const std::string &key, bool silent)
    {
        if (added.contains(key))
            return false;
        const auto found = kept.find(key);
        if (found == kept.end())
            return true;
        if (!silent)
            this->silent[found->second] = false;
        return false;
    }
};

TDesktopHistory::TDesktopHistory(TBoxModel &box) : m_box(box)
{}

TDesktopHistory::~TDesktopHistory() = default;

TDesktopHistory::TScope::~TScope()
{
    if (m_history == nullptr)
        return;
    if (m_history->m_open && !m_history->m_open->scopeSilent.empty())
        m_history->m_open->scopeSilent.pop_back();
    if (--m_history->m_depth == 0)
        m_history->Close();
}

TDesktopHistory::TScope TDesktopHistory::Record(std::string caption, bool silent)
{
    if (m_implicit)
        CloseImplicit();
    if (m_depth == 0) {
        m_open = std::make_unique<TOpenStep>();
        m_open->step.caption = std::move(caption);
    }
    ++m_depth;
    m_open->scopeSilent.push_back(silent);
    return TScope(this);
}

void TDesktopHistory::NameStep(std::string caption)
{
    if (m_open)
        m_open->step.caption = std::move(caption);
}

void TDesktopHistory::MergeAs(std::string key)
{
    if (m_open)
        m_open->step.mergeKey = std::move(key);
}

void TDesktopHistory::EndMerge()
{
    if (m_index > 0 && m_index == Count())
        m_steps.back()->mergeKey.clear();
}

TDesktopHistory::TPause::~TPause()
{
    if (m_history != nullptr)
        --m_history->m_paused;
}

TDesktopHistory::TPause TDesktopHistory::Pause()
{
    ++m_paused;
    return TPause(this);
}

bool TDesktopHistory::Recording() const
{
    return m_paused == 0 && !m_applying;
}

TDesktopHistory::TOpenStep &TDesktopHistory::Open(const char *what, bool silent)
{
    if (!m_open) {
        // A change on its own: its step ends when control is back in the
        // event loop, with everything that followed from it.
        m_open = std::make_unique<TOpenStep>();
        m_open->step.caption = what;
        m_open->scopeSilent.push_back(silent);
        m_implicit = true;
        QMetaObject::invokeMethod(this, &TDesktopHistory::CloseImplicit, Qt::QueuedConnection);
    }
    return *m_open;
}

void TDesktopHistory::Add(std::unique_ptr<THistoryChange> change, bool silent)
{
    m_open->step.bytes += change->Bytes();
    m_open->step.changes.push_back(std::move(change));
    m_open->silent.push_back(silent);
}

template <typename MakeChange>
void TDesktopHistory::KeepPart(TFrameModel &frame, const char *what, bool silent,
                               TKeptParts TOpenStep::*kept, MakeChange make)
{
    if (!Recording())
        return;
    TOpenStep &open = Open(what, silent);
    silent = open.Silent(silent);
    if (!open.Needs(open.*kept, frame.Key(), silent))
        return;
    (open.*kept).emplace(frame.Key(), open.step.changes.size());
    Add(make(), silent);
}

void TDesktopHistory::TouchMeta(TFrameModel &frame, const char *what, bool silent)
{
    KeepPart(frame, what, silent, &TOpenStep::meta,
             [&frame] { return std::make_unique<TMetaChange>(frame); });
}

void TDesktopHistory::TouchData(TFrameModel &frame, const char *what, bool silent)
{
    KeepPart(frame, what, silent, &TOpenStep::data, [&frame] {
        return std::make_unique<TDataChange>(frame.Key(), TFrameData(frame.Data()));
    });
}

void TDesktopHistory::DataReplaced(TFrameModel &frame, const char *what, bool silent)
{
    KeepPart(frame, what, silent, &TOpenStep::data,
             [&frame] { return std::make_unique<TDataChange>(frame.Key(), frame.TakeData()); });
}

void TDesktopHistory::TouchCells(TFrameModel &frame, const std::vector<std::pair<int, int>> &cells,
                                 bool items, const char *what, bool silent)
{
    if (!Recording() || cells.empty())
        return;
    TOpenStep &open = Open(what, silent);
    silent = open.Silent(silent);
    const std::string &key = frame.Key();
    if (open.added.contains(key) || open.data.contains(key)) {
        if (!silent && open.data.contains(key))
            open.silent[open.data[key]] = false;
        return;
    }
    // One change for the frame's cells in a step: data kept whole later in
    // the step comes after it and is put back before it.
    auto found = open.cells.find(key);
    if (found == open.cells.end()) {
        found = open.cells.emplace(key, open.step.changes.size()).first;
        Add(std::make_unique<TCellsChange>(key), silent);
    } else if (!silent) {
        open.silent[found->second] = false;
    }
    auto &change = static_cast<TCellsChange &>(*open.step.changes[found->second]);
    const std::size_t before = change.Bytes();
    for (const auto &[row, col] : cells)
        change.Add(frame, row, col, items);
    open.step.bytes += change.Bytes() - before;
}

void TDesktopHistory::FrameAdded(TFrameModel &frame, const char *what)
{
    if (!Recording())
        return;
    TOpenStep &open = Open(what, false);
    open.added.insert(frame.Key());
    Add(std::make_unique<TPresenceChange>(frame.Key()), open.Silent(false));
}

void TDesktopHistory::FrameRemoved(int index, TFrameState &&state, const char *what)
{
    if (!Recording())
        return;
    TOpenStep &open = Open(what, false);
    // The frame's own changes in the step come before and are put back after
    // it; a frame added in the step may come again under its key.
    open.added.erase(state.key);
    open.meta.erase(state.key);
    open.data.erase(state.key);
    open.cells.erase(state.key);
    Add(std::make_unique<TPresenceChange>(index, std::move(state)), open.Silent(false));
}

void TDesktopHistory::TouchRelations(const char *what)
{
    if (!Recording())
        return;
    TOpenStep &open = Open(what, false);
    const bool silent = open.Silent(false);
    if (open.relations) {
        if (!silent)
            open.silent[*open.relations] = false;
        return;
    }
    open.relations = open.step.changes.size();
    Add(std::make_unique<TRelationsChange>(m_box), silent);
}

void TDesktopHistory::TouchOther(std::unique_ptr<THistoryChange> change, const char *what)
{
    if (!Recording())
        return;
    TOpenStep &open = Open(what, false);
    Add(std::move(change), open.Silent(false));
}

void TDesktopHistory::CloseImplicit()
{
    if (!m_implicit)
        return;
    m_implicit = false;
    Close();
}

void TDesktopHistory::Close()
{
    std::unique_ptr<TOpenStep> open = std::move(m_open);
    m_implicit = false;
    // Saved in the middle of the step: the state after it is the saved one.
    struct TCleanAfter {
        TDesktopHistory &history;
        ~TCleanAfter()
        {
            if (std::exchange(history.m_cleanAfterStep, false)) {
                history.m_cleanIndex = history.m_index;
                emit history.changed();
            }
        }
    } cleanAfter{*this};
    if (!open || open->step.changes.empty())
        return;
    const bool silent =
        std::all_of(open->silent.begin(), open->silent.end(), [](bool s) { return s; });
    if (!silent) {
        // The top step holds the state from before the run began.
        if (!open->step.mergeKey.empty() && m_index > 0 && m_index == Count() &&
            m_steps.back()->mergeKey == open->step.mergeKey)
            return;
        Push(std::make_unique<TStep>(std::move(open->step)));
        return;
    }
    // What only followed from what is recorded goes with the step that
    // brought the desktop to where it is; before any step it needs no undo.
    if (m_index == 0)
        return;
    TStep &last = *m_steps[static_cast<std::size_t>(m_index - 1)];
    for (auto &change : open->step.changes)
        last.changes.push_back(std::move(change));
    last.bytes += open->step.bytes;
    m_bytes += open->step.bytes;
    Trim();
}

void TDesktopHistory::Push(std::unique_ptr<TStep> step)
{
    // A new step ends what could be redone.
    while (static_cast<int>(m_steps.size()) > m_index) {
        m_bytes -= m_steps.back()->bytes;
        m_steps.pop_back();
    }
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
    m_bytes += step->bytes;
    m_steps.push_back(std::move(step));
    ++m_index;
    Trim();
    emit changed();
}

void TDesktopHistory::Trim()
{
    while (m_steps.size() > 1 &&
           (static_cast<int>(m_steps.size()) > m_maxSteps || m_bytes > m_maxBytes)) {
        if (m_index > 0) {
            m_bytes -= m_steps.front()->bytes;
            m_steps.erase(m_steps.begin());
            --m_index;
            m_cleanIndex = m_cleanIndex > 0 ? m_cleanIndex - 1 : -1;
        } else {
            m_bytes -= m_steps.back()->bytes;
            m_steps.pop_back();
            if (m_cleanIndex > static_cast<int>(m_steps.size()))
                m_cleanIndex = -1;
        }
    }
}

std::string TDesktopHistory::UndoCaption() const
{
    return CanUndo() ? m_steps[static_cast<std::size_t>(m_index - 1)]->caption : std::string();
}

std::string TDesktopHistory::RedoCaption() const
{
    return CanRedo() ? m_steps[static_cast<std::size_t>(m_index)]->caption : std::string();
}

void TDesktopHistory::Apply(TStep &step, bool undo)
{
    m_applying = true;
    m_box.BeginBatch();
    // Relations refer to frames: their keys are taken while every frame of
    // the step is still there, and the kept ones go back once all are.
    TRelationsChange *relations = nullptr;
    for (const auto &change : step.changes)
        if (change->HoldsRelations() && relations == nullptr)
            relations = static_cast<TRelationsChange *>(change.get());
    std::vector<TBoxModel::TRelationKeys> current;
    if (relations != nullptr)
        current = m_box.RelationKeys();
    const auto swap = [this](const std::unique_ptr<THistoryChange> &change) {
        if (!change->HoldsRelations())
            change->Swap(m_box);
    };
    if (undo)
        std::for_each(step.changes.rbegin(), step.changes.rend(), swap);
    else
        std::for_each(step.changes.begin(), step.changes.end(), swap);
    if (relations != nullptr)
        relations->Exchange(m_box, std::move(current));
    m_box.EndBatch();
    // What a change holds now may be larger or smaller than before.
    m_bytes -= step.bytes;
    step.bytes = 0;
    for (const auto &change : step.changes)
        step.bytes += change->Bytes();
    m_bytes += step.bytes;
    // The frame the step changed becomes active again, where it is there.
    for (const auto &change : step.changes)
        if (const std::string *key = change->FrameKey())
            if (TFrameModel *frame = m_box.FindFrameByKey(*key)) {
                m_box.SetActiveFrame(frame);
                break;
            }
    m_applying = false;
}

void TDesktopHistory::Undo()
{
    if (m_depth > 0)
        return; // never in the middle of a command
    CloseImplicit();
    if (!CanUndo())
        return;
    --m_index;
    Apply(*m_steps[static_cast<std::size_t>(m_index)], true);
    emit applied();
    emit changed();
}

void TDesktopHistory::Redo()
{
    if (m_depth > 0)
        return;
    CloseImplicit();
    if (!CanRedo())
        return;
    Apply(*m_steps[static_cast<std::size_t>(m_index)], false);
    ++m_index;
    emit applied();
    emit changed();
}

void TDesktopHistory::Clear()
{
    if (m_open) {
        // A command that cleared it goes on recording a step of its own.
        auto open = std::make_unique<TOpenStep>();
        open->step.caption = m_open->step.caption;
        open->scopeSilent = m_open->scopeSilent;
        m_open = std::move(open);
    }
    m_steps.clear();
    m_index = 0;
    m_cleanIndex = 0;
    m_cleanAfterStep = false;
    m_bytes = 0;
    emit changed();
}

void TDesktopHistory::SetClean()
{
    if (m_open && !m_open->step.changes.empty()) {
        m_cleanAfterStep = true;
        return;
    }
    m_cleanIndex = m_index;
    emit changed();
}

void TDesktopHistory::SetNeverSaved()
{
    m_cleanAfterStep = false;
    m_cleanIndex = -1;
    emit changed();
}

void TDesktopHistory::SetLimits(int maxSteps, std::size_t maxBytes)
{
    m_maxSteps = std::max(maxSteps, 1);
    m_maxBytes = maxBytes;
    Trim();
    emit changed();
}
