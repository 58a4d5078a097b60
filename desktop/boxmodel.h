#pragma once

#include "desktop/framemodel.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TDesktopHistory;
class TDesktopHost;

// A link from the frame an operation read to the frame holding its result,
// with the operation's label and a step number.
struct TRelation {
    TFrameModel *Source = nullptr; // not owned
    TFrameModel *Dest = nullptr;   // not owned
    std::string Title;
    int Step = 0;
    // "Step 3 - Determinant"
    std::string DisplayLabel() const { return DisplayLabel(Step, Title); }
    static std::string DisplayLabel(int step, const std::string &title)
    {
        return "Step " + std::to_string(step) + " - " + title;
    }
};

// Where a caller would like a new frame: beside or below the first of two
// operands.
struct TPlaceHint {
    TFrameModel *First = nullptr;
    TFrameModel *Second = nullptr;
    bool Align = true;
    // The next step of a chain: to the right of First, or where that place
    // is taken, below it (a branch of the chain).
    bool RightOfFirst = false;
    // Under First, or further down where that place is taken.
    bool BelowFirst = false;
    // The room to leave to First (and to the others) beside or below it: at
    // least the gap, wider for a long label of the link between them.
    int Gap = 0;
};
void ResetPlaceHint(TPlaceHint &hint);

// One cell of the placement grid, alive during one placement.
struct TSpace {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Used = false;
    int Row = 0;
    int Col = 0;
};

// The desktop without its window: every frame in creation order, every
// relation, the active frame, placement, titles and keys, and the
// consistency marking along relations. Needs no display: the tests and the
// command-line tool drive it directly.
class TBoxModel : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 250;
    static constexpr int FrameHeight = 200;
    static constexpr int FrameGap = 50;
    // The most frames a desktop holds. Beyond this a desktop is unusable and
    // slow (every new frame tests every title and key); project files keep the
    // same bound, so every desktop saved opens again.
    static constexpr int MaxFrames = 1000;

    explicit TBoxModel(TDesktopHost &host);
    ~TBoxModel() override;

    TDesktopHost &Host() const { return m_host; }
    // The history that hears of every change before it is made, or none
    // (the command-line tool).
    TDesktopHistory *History() const { return m_history; }
    void SetHistory(TDesktopHistory *history) { m_history = history; }

    // The visible client area, kept up to date by the window that shows it.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    const std::vector<std::unique_ptr<TFrameModel>> &Frames() const { return m_frames; }
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    const std::vector<std::unique_ptr<TRelation>> &Relations() const { return m_relations; }

    TFrameModel *ActiveFrame() const { return m_activeFrame; }
    void SetActiveFrame(TFrameModel *frame);

    // Whether count more frames fit below MaxFrames. Commands check it before
    // they create frames, so CreateFrame itself never refuses.
    bool HasRoomForFrames(int count = 1) const { return FrameCount() + count <= MaxFrames; }
    TFrameModel *CreateFrame(int x, int y, const TMatrix *matrix);
    // The same with the matrix moved in and its cell texts formed beforehand
    // (CellTexts, perhaps on the worker): a large result is neither copied
    // nor written out twice.
    TFrameModel *CreateFrame(int x, int y, TMatrix &&matrix, std::vector<std::string> &&texts);
    // A frame read from a project file, with the bounds, key, title and
    // message the file gives it: nothing is searched, so opening a project
    // grows linearly with its frames, and its window is made once, complete.
    // The frame does not become active.
    TFrameModel *AddLoadedFrame(const TIntRect &bounds, std::string key, std::string title,
                                std::string message, TMatrix &&matrix,
                                std::vector<std::string> &&texts);
    // Frames added between the two (a project being opened) come as one
    // batch: views may hold their painting until it ends and then paint the
    // end state once, instead of once per slice of the batch.
    void BeginBatch()
    {
        m_inBatch = true;
        emit batchChanged(true);
    }
    void EndBatch()
    {
        m_inBatch = false;
        emit batchChanged(false);
    }
    bool InBatch() const { return m_inBatch; }
    TFrameModel *CloneFrame(TFrameModel *frame);
    void RemoveFrame(TFrameModel *frame);
    void DeleteFrame(TFrameModel *frame);
    void Clear();

    TFrameModel *FindFrameByKey(const std::string &key) const;
    // The frame's place in creation order; -1 for none of ours.
    int IndexOf(const TFrameModel *frame) const;

    // What undo and redo use: a closed frame put back whole at its place in
    // creation order; a frame taken out whole, without a question and
    // without a record; the relations by the keys of their frames.
    TFrameModel *RestoreFrame(int index, TFrameState &&state);
    TFrameState TakeFrame(TFrameModel *frame);
    struct TRelationKeys {
        std::string source;
        std::string dest;
        std::string title;
        int step = 0;
    };
    std::vector<TRelationKeys> RelationKeys() const;
    void SetRelationKeys(const std::vector<TRelationKeys> &keys);
    // Trimmed and upper-cased on both sides.
    bool TitleInUse(const std::string &title) const;
    // Exactly, case and blanks included.
    bool TitleExists(const std::string &title) const;
    std::string NewTitle() const;
    std::string NewKey() const;

    TIntPoint FindFreePlace(int width, int height, int gap, const TPlaceHint &hint);
    bool IsHorizontalPair(const TFrameModel &a, const TFrameModel &b) const;
    int ExtentWidth() const;
    int ExtentHeight() const;
    // The union of all frames; Left and Top are -1 without frames.
    TIntRect FramesBounds() const;

    // The relation takes the given step, or the next one (NextStep) when none is given.
    TRelation *AddRelation(TFrameModel *source, TFrameModel *dest,
                           std::optional<int> step = std::nullopt);
    int MaxStep() const;
    // The step of a new relation: MaxStep() + 1, without overflow at the
    // largest integer (which only a hand-edited file could bring).
    int NextStep() const;
    TRelation *FindRelationOf(const TFrameModel *frame) const;
    void RemoveRelation(TRelation *relation);
    void RemoveRelationsOf(const TFrameModel *frame);
    bool HasAncestor(const TFrameModel *frame) const;
    bool HasDescendant(const TFrameModel *frame) const;
    // Marks every frame reachable from frame along relations with the
    // ancestor notice. Each is marked once (the notice is the same along
    // every path), which also ends the walk on a cycle read from an edited
    // project file.
    void MarkDescendantsInconsistent(TFrameModel *frame);
    // Counts the walks above: what a change of data has made stale since a
    // number was taken.
    int MarkGeneration() const { return m_markGeneration; }
    // Where a relation's line starts (on source) and ends (on dest).
    static std::pair<TIntPoint, TIntPoint> GetLinePoints(const TFrameModel &source,
                                                         const TFrameModel &dest);

signals:
    void frameAdded(TFrameModel *frame);
    // Sent before the frame is freed.
    void frameRemoving(TFrameModel *frame);
    void activeFrameChanged(TFrameModel *frame);
    void relationsChanged();
    void batchChanged(bool inBatch);
    // Relayed from the frames, for the window: the project's data changed;
    // a frame's shape, message or mark changed (and with it what the
    // commands allow); a frame's hint; a frame asks to be closed.
    void frameDataChanged(TFrameModel *frame);
    void frameStateChanged(TFrameModel *frame);
    void hintWanted(const std::string &text);
    void closeRequested(TFrameModel *frame);

private:
    // A frame of the default size at (x, y) with a new key and title, in the
    // desktop's list; not yet announced.
    TFrameModel *AddNewFrame(int x, int y);
    // Passes the frame's signals for the window on as the desktop's.
    void Relay(TFrameModel *frame);
    // Takes the frame at index out of the list and frees it; with keep, its
    // state moves out first and is the answer.
    std::optional<TFrameState> Remove(int index, bool keep);
    void TouchRelations();

    TDesktopHost &m_host;
    TDesktopHistory *m_history = nullptr;
    std::vector<std::unique_ptr<TFrameModel>> m_frames;
    std::vector<std::unique_ptr<TRelation>> m_relations;
    TFrameModel *m_activeFrame = nullptr;
    int m_markGeneration = 0;
    bool m_inBatch = false;
    int m_clientWidth = 1000;
    int m_clientHeight = 700;
};

// Rounds halves to even, as the placement and the relations do.
int RoundHalfEven(double value);
// The centre of a frame, each half rounded half to even.
TIntPoint FrameCentre(const TFrameModel &frame);
