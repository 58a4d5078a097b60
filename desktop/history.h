#pragma once

#include <QObject>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TBoxModel;
class TFrameModel;
struct TFrameState;

// One change of a step, kept as the other side of what the desktop holds:
// Swap exchanges it with the desktop, so the same call undoes it and, done
// again, redoes it. A step's changes are swapped last to first to undo it
// and first to last to redo it.
class THistoryChange {
public:
    virtual ~THistoryChange() = default;
    virtual void Swap(TBoxModel &box) = 0;
    // Roughly what it holds, for the history's bound.
    virtual std::size_t Bytes() const = 0;
    // The key of the frame it changes, where it changes one.
    virtual const std::string *FrameKey() const { return nullptr; }
    // The relations as they were: put back after every frame of the step
    // is (relations refer to frames), not by Swap.
    virtual bool HoldsRelations() const { return false; }
};

// Undo and redo of what is done on the desktop. The desktop model tells the
// history of every change before it makes it (the frames and their places,
// cells, marks and recipes, the relations, frames added and closed); the
// history keeps what the change replaces, a frame's small part whole and of
// its data only what changed (a typed cell, a pasted block), or the whole
// data where all of it changes.
//
// A command records one step: Record opens it, under the name the Edit menu
// shows ("Undo Paste"), and it ends when the last scope closes. A change
// made with no step open (typing into a cell, pasting with the keyboard,
// dragging a frame) opens one of its own that ends when control returns to
// the event loop. What only follows from data already recorded (a commit of
// the grid into its matrix, a display refreshed) is silent: it joins the step
// before it, so that no "Undo" names nothing the user did.
//
// At most MaxSteps steps and about MaxBytes bytes are kept; the oldest go
// first, the newest step always stays.
class TDesktopHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultMaxSteps = 100;
    static constexpr std::size_t DefaultMaxBytes = std::size_t{256} << 20;

    explicit TDesktopHistory(TBoxModel &box);
    ~TDesktopHistory() override;

    // Keeps a step open while it lives; scopes nest, the outermost names the
    // step (unless NameStep renames it).
    class TScope {
    public:
        TScope(TScope &&other) noexcept : m_history(std::exchange(other.m_history, nullptr)) {}
        TScope(const TScope &) = delete;
        TScope &operator=(const TScope &) = delete;
        TScope &operator=(TScope &&) = delete;
        ~TScope();

    private:
        friend class TDesktopHistory;
        explicit TScope(TDesktopHistory *history) : m_history(history) {}
        TDesktopHistory *m_history;
    };
    // A step named caption; with silent, what it changes joins the step
    // before it unless a change in it that is not silent makes it a step.
    [[nodiscard]] TScope Record(std::string caption, bool silent = false);
    // The open step takes this name ("Delete matrix A").
    void NameStep(std::string caption);
    // The open step merges into the step before it when both say the same
    // key and nothing came between: the many moves of one drag are one step
    // that goes back to where the drag began. EndMerge ends the run.
    void MergeAs(std::string key);
    void EndMerge();

    // Nothing is recorded while it lives (a project being opened, which
    // clears the history afterwards).
    class TPause {
    public:
        TPause(TPause &&other) noexcept : m_history(std::exchange(other.m_history, nullptr)) {}
        TPause(const TPause &) = delete;
        TPause &operator=(const TPause &) = delete;
        TPause &operator=(TPause &&) = delete;
        ~TPause();

    private:
        friend class TDesktopHistory;
        explicit TPause(TDesktopHistory *history) : m_history(history) {}
        TDesktopHistory *m_history;
    };
    [[nodiscard]] TPause Pause();

    // What the desktop model tells it before it changes. what names a step
    // the change opens by itself.
    void TouchMeta(TFrameModel &frame, const char *what, bool silent = false);
    void TouchData(TFrameModel &frame, const char *what, bool silent = false);
    // The data is about to be replaced as a whole: the step takes it over
    // (moved, not copied) unless it holds the frame's data already; the
    // caller then gives the frame all new data.
    void DataReplaced(TFrameModel &frame, const char *what, bool silent = false);
    // Cells (row, column from 0) about to change; with items, the matrix
    // items they stand for at their own places change too (a commit).
    void TouchCells(TFrameModel &frame, const std::vector<std::pair<int, int>> &cells, bool items,
                    const char *what, bool silent = false);
    void FrameAdded(TFrameModel &frame, const char *what);
    // The frame at index is being closed; the step keeps it whole.
    void FrameRemoved(int index, TFrameState &&state, const char *what);
    void TouchRelations(const char *what);
    // A change the desktop does not hold (the document's mode).
    void TouchOther(std::unique_ptr<THistoryChange> change, const char *what);
    // Whether a change now would be recorded.
    bool Recording() const;
    // Undo or redo is being carried out: the desktop changes, but it is not
    // the user's doing.
    bool Applying() const { return m_applying; }

    bool CanUndo() const { return m_index > 0; }
    bool CanRedo() const { return m_index < static_cast<int>(m_steps.size()); }
    // The names of the steps Undo and Redo would take back or do again.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    void Undo();
    void Redo();
    // Forgets every step (a project opened).
    void Clear();
    // The desktop as it is now is the saved project (once the step open
    // now, if any, is recorded).
    void SetClean();
    // No state in the history is the saved project (work recovered).
    void SetNeverSaved();
    bool IsClean() const { return m_cleanIndex == m_index; }

    int Count() const { return static_cast<int>(m_steps.size()); }
    int Index() const { return m_index; }
    std::size_t Bytes() const { return m_bytes; }
    void SetLimits(int maxSteps, std::size_t maxBytes);

signals:
    // What Undo and Redo offer changed.
    void changed();
    // A step was undone or redone: the desktop is as it was then.
    void applied();

private:
    struct TStep;
    struct TOpenStep;
    TOpenStep &Open(const char *what, bool silent);
    void Add(std::unique_ptr<THistoryChange> change, bool silent);
    // A frame's part (its metadata, its data) is kept once a step: make()
    // gives its change the first time; later, a change that is not silent
    // only makes the kept one count.
    using TKeptParts = std::unordered_map<std::string, std::size_t>; // key: index of its change
    template <typename MakeChange>
    void KeepPart(TFrameModel &frame, const char *what, bool silent, TKeptParts TOpenStep::*kept,
                  MakeChange make);
    void Close();
    void CloseImplicit();
    void Push(std::unique_ptr<TStep> step);
    void Trim();
    void Apply(TStep &step, bool undo);

    TBoxModel &m_box;
    std::vector<std::unique_ptr<TStep>> m_steps;
    int m_index = 0;
    int m_cleanIndex = 0;          // -1: the saved state is no longer in the history
    bool m_cleanAfterStep = false; // saved while a step was open
    std::size_t m_bytes = 0;
    int m_maxSteps = DefaultMaxSteps;
    std::size_t m_maxBytes = DefaultMaxBytes;
    std::unique_ptr<TOpenStep> m_open;
    int m_depth = 0;         // open scopes
    bool m_implicit = false; // the open step ends at the next turn of the event loop
    int m_paused = 0;
    bool m_applying = false;
};
