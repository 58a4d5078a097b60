/*
 * Owns the matrix frames of a desktop and the relations between them, and finds places, titles and
 * keys for new frames. Relations hold bare pointers to frames, so they have to go before the
 * frames they name; RelationKeys and SetRelationKeys carry them as keys instead, which still fit
 * after a frame was taken out and restored as a new object. Relay passes the signals of a frame on
 * as signals of the model. While a history is set and recording, it is told of added and removed
 * frames and of coming changes to the relations.
 */
#include "desktop/boxmodel.h"

#include "desktop/desktophost.h"
#include "desktop/history.h"
#include "platform/memory.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>

void ResetPlaceHint(TPlaceHint &hint)
{
    hint = TPlaceHint{};
}

int RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, by default ties to even: 86.5 gives 86 and 87.5
    // gives 88.
    return static_cast<int>(std::nearbyint(value));
}

TIntPoint FrameCentre(const TFrameModel &frame)
{
    return {frame.Left() + RoundHalfEven(frame.Width() / 2.0),
            frame.Top() + RoundHalfEven(frame.Height() / 2.0)};
}

namespace {

// Titles compare in upper case for every letter, not only ASCII ones: "ä"
// and "Ä" are the same title.
std::string Normalized(const std::string &title)
{
    // Trimming comes first, so " a " and "A" count as one title.
    return QString::fromStdString(Trim(title)).toUpper().toStdString();
}

int RoundedAngle(TIntPoint p, TIntPoint q)
{
    return RoundHalfEven(DirectionAngle(p, q));
}

bool Contains(const TSpace &s, TIntPoint p)
{
    // The right and bottom edges lie outside, so a point on them does not take the cell.
    return s.Left <= p.x && p.x < s.Right && s.Top <= p.y && p.y < s.Bottom;
}

} // namespace

TBoxModel::TBoxModel(TDesktopHost &host) : m_host(host)
{}

TBoxModel::~TBoxModel()
{
    // Relations refer to frames: they go first.
    m_activeFrame = nullptr;
    m_relations.clear();
    m_frames.clear();
}

void TBoxModel::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
}

void TBoxModel::SetActiveFrame(TFrameModel *frame)
{
    // The pointer is set before the signal, so a listener that asks the model already sees the new
    // frame. Null means that no frame is active.
    m_activeFrame = frame;
    emit activeFrameChanged(frame);
}

// Called before a new frame gets its key, bounds or contents, so that changes made while it is
// being filled are relayed too. With this as the context object, Qt drops the connections when
// either side is destroyed.
void TBoxModel::Relay(TFrameModel *frame)
{
    // A title is saved with the project: its change is one of the data.
    for (auto data : {&TFrameModel::dataChanged, &TFrameModel::titleChanged})
        connect(frame, data, this, [this, frame] { emit frameDataChanged(frame); });
    for (auto state : {&TFrameModel::structureChanged, &TFrameModel::messageChanged,
                       &TFrameModel::statusChanged})
        connect(frame, state, this, [this, frame] { emit frameStateChanged(frame); });
    connect(frame, &TFrameModel::hintWanted, this, &TBoxModel::hintWanted);
    connect(frame, &TFrameModel::closeRequested, this,
            [this, frame] { emit closeRequested(frame); });
}

TFrameModel *TBoxModel::AddNewFrame(int x, int y)
{
    auto frame = std::make_unique<TFrameModel>(*this);
    Relay(frame.get());
    frame->SetKey(NewKey());
    TFrameModel *raw = frame.get();
    m_frames.push_back(std::move(frame));
    if (m_history != nullptr && m_history->Recording())
        m_history->FrameAdded(*raw, "New matrix");
    raw->SetBounds(x, y, FrameWidth, FrameHeight);
    // The title is looked for with the frame already in place, as a title
    // in use is.
    raw->SetTitle(NewTitle());
    return raw;
}

// Announces the frame before its matrix is loaded and leaves the active frame as it was, unlike
// the overload that takes a matrix over.
TFrameModel *TBoxModel::CreateFrame(int x, int y, const TMatrix *matrix)
{
    TFrameModel *raw = AddNewFrame(x, y);
    emit frameAdded(raw);
    raw->LoadMatrix(matrix);
    return raw;
}

TFrameModel *TBoxModel::CreateFrame(int x, int y, TMatrix &&matrix,
                                    std::vector<std::string> &&texts)
{
    TFrameModel *raw = AddNewFrame(x, y);
    // The grid is complete before its window is made, which then lays it out once.
    raw->TakeMatrix(std::move(matrix), std::move(texts));
    emit frameAdded(raw);
    // Activated only after frameAdded, so that listeners know the frame before they hear that it
    // is active.
    SetActiveFrame(raw);
    return raw;
}

// Key and title are taken as given, with no test against the other frames: unique keys are up to
// the caller, since the look-ups by key settle for the first match. The frame joins the list only
// when it is filled, and it does not become active.
TFrameModel *TBoxModel::AddLoadedFrame(const TIntRect &bounds, std::string key, std::string title,
                                       std::string message, TMatrix &&matrix,
                                       std::vector<std::string> &&texts)
{
    auto frame = std::make_unique<TFrameModel>(*this);
    Relay(frame.get());
    frame->SetKey(std::move(key));
    if (m_history != nullptr && m_history->Recording())
        m_history->FrameAdded(*frame, "Open");
    frame->SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left,
                     bounds.Bottom - bounds.Top);
    frame->SetTitle(std::move(title));
    frame->SetMessage(std::move(message));
    frame->TakeMatrix(std::move(matrix), std::move(texts));
    TFrameModel *raw = frame.get();
    m_frames.push_back(std::move(frame));
    emit frameAdded(raw);
    return raw;
}

TFrameModel *TBoxModel::CloneFrame(TFrameModel *frame)
{
    // An empty hint skips the placing beside other frames and leads straight to the first free
    // cell.
    TPlaceHint hint;
    const TIntPoint place = FindFreePlace(FrameWidth, FrameHeight, FrameGap, hint);
    // The copy must live until CreateFrame returns, because the matrix is handed on by pointer.
    // The clone gets a key and a title of its own.
    TMatrix copy;
    frame->Matrix().CopyTo(copy);
    return CreateFrame(place.x, place.y, &copy);
}

int TBoxModel::IndexOf(const TFrameModel *frame) const
{
    for (int i = FrameCount() - 1; i >= 0; --i)
        if (m_frames[static_cast<std::size_t>(i)].get() == frame)
            return i;
    return -1;
}

// The index must be valid; it is not tested here. The active frame is cleared without a signal, so
// the callers announce the next one. The result holds a state only when keep is true.
std::optional<TFrameState> TBoxModel::Remove(int index, bool keep)
{
    TFrameModel *frame = m_frames[static_cast<std::size_t>(index)].get();
    if (m_activeFrame == frame)
        m_activeFrame = nullptr;
    // Sent while the frame is still in the list and before its state is taken, so listeners can
    // still look at it and let go of it.
    emit frameRemoving(frame);
    std::optional<TFrameState> state;
    if (keep)
        state = frame->TakeState();
    // Keep the frame alive until it is out of the list.
    std::unique_ptr<TFrameModel> removed = std::move(m_frames[static_cast<std::size_t>(index)]);
    m_frames.erase(m_frames.begin() + index);
    // Destroyed only after the erase, so whatever runs during the destruction finds a list without
    // this frame.
    removed.reset();
    return state;
}

void TBoxModel::RemoveFrame(TFrameModel *frame)
{
    const int index = IndexOf(frame);
    if (index >= 0) {
        m_activeFrame = nullptr;
        const bool record = m_history != nullptr && m_history->Recording();
        std::optional<TFrameState> state = Remove(index, record);
        // A state exists only if record was true, and that implies a history, so the pointer needs
        // no second test.
        if (state)
            m_history->FrameRemoved(index, std::move(*state), "Close matrix");
        else
            ReleaseFreedMemory(); // a large frame's memory goes back to the system with it
    }
    if (m_frames.empty()) {
        SetActiveFrame(nullptr);
        return;
    }
    // The frame created right after the removed one, or else the newest.
    const int next = (index >= 0 && index < FrameCount()) ? index : FrameCount() - 1;
    // With A, B and C, removing B at index 1 makes C active, as it has moved to index 1; removing
    // C at index 2 makes B active.
    SetActiveFrame(m_frames[static_cast<std::size_t>(next)].get());
}

void TBoxModel::DeleteFrame(TFrameModel *frame)
{
    // What was computed from the frame cannot be computed again: it becomes
    // data, and says so.
    for (const auto &other : m_frames) {
        // Operands are named by key, so this has to run while the frame still exists to give its
        // key.
        const std::optional<TRecipe> &recipe = other->Recipe();
        if (recipe && std::find(recipe->Operands.begin(), recipe->Operands.end(), frame->Key()) !=
                          recipe->Operands.end())
            other->DropRecipe(RecipeSourceDeletedStatus);
    }
    // Must come before RemoveFrame, or the relations would be left with pointers to a destroyed
    // frame.
    RemoveRelationsOf(frame);
    RemoveFrame(frame);
}

TFrameState TBoxModel::TakeFrame(TFrameModel *frame)
{
    const int index = IndexOf(frame);
    // A frame that is not in the list gives an empty state and changes nothing.
    if (index < 0)
        return {};
    // No relation may outlive its frame; undo puts back those it keeps.
    RemoveRelationsOf(frame);
    // With keep true Remove always returns a state, so the optional can be dereferenced.
    TFrameState state = std::move(*Remove(index, true));
    // Remove clears the pointer only if it was this frame; another active frame stays active, with
    // no signal.
    if (m_activeFrame == nullptr)
        SetActiveFrame(m_frames.empty() ? nullptr : m_frames.back().get());
    return state;
}

// The counterpart of TakeFrame: the frame is built anew from its state and does not become active.
// Pointers to the old object stay invalid.
TFrameModel *TBoxModel::RestoreFrame(int index, TFrameState &&state)
{
    auto frame = std::make_unique<TFrameModel>(*this);
    Relay(frame.get());
    frame->PutState(std::move(state));
    TFrameModel *raw = frame.get();
    // FrameCount() is allowed and means the end: with three frames an index of 7 becomes 3. The
    // position matters, as RemoveFrame picks the next active frame by it.
    index = std::clamp(index, 0, FrameCount());
    m_frames.insert(m_frames.begin() + index, std::move(frame));
    emit frameAdded(raw);
    return raw;
}

std::vector<TBoxModel::TRelationKeys> TBoxModel::RelationKeys() const
{
    std::vector<TRelationKeys> keys;
    keys.reserve(m_relations.size());
    for (const auto &relation : m_relations)
        keys.push_back(
            {relation->Source->Key(), relation->Dest->Key(), relation->Title, relation->Step});
    return keys;
}

void TBoxModel::SetRelationKeys(const std::vector<TRelationKeys> &keys)
{
    std::unordered_map<std::string, TFrameModel *> byKey;
    byKey.reserve(m_frames.size());
    // emplace keeps the first frame of a key, the same one that FindFrameByKey would find.
    for (const auto &frame : m_frames)
        byKey.emplace(frame->Key(), frame.get());
    // The list is replaced as a whole, so TRelation pointers handed out earlier are invalid from
    // here on. The history is not told.
    m_relations.clear();
    for (const TRelationKeys &key : keys) {
        const auto source = byKey.find(key.source);
        const auto dest = byKey.find(key.dest);
        // A relation with an end that is not on the desktop is left out without notice.
        if (source == byKey.end() || dest == byKey.end())
            continue;
        auto relation = std::make_unique<TRelation>();
        relation->Source = source->second;
        relation->Dest = dest->second;
        relation->Title = key.title;
        relation->Step = key.step;
        m_relations.push_back(std::move(relation));
    }
    emit relationsChanged();
}

// To be called before the relations change, while the old list is still there for the history to
// read; the callers here keep to that order.
void TBoxModel::TouchRelations()
{
    if (m_history != nullptr && m_history->Recording())
        m_history->TouchRelations("Change");
}

void TBoxModel::Clear()
{
    SetActiveFrame(nullptr);
    if (!m_relations.empty())
        TouchRelations();
    while (!m_relations.empty())
        m_relations.pop_back();
    emit relationsChanged();
    const bool record = m_history != nullptr && m_history->Recording();
    // Taken from the end, so each recorded index is the position the frame had: three frames are
    // recorded as 2, 1, 0, and putting them back in reverse order fits.
    while (!m_frames.empty()) {
        const int index = FrameCount() - 1;
        std::optional<TFrameState> state = Remove(index, record);
        if (state)
            m_history->FrameRemoved(index, std::move(*state), "Close all matrices");
    }
    ReleaseFreedMemory();
}

TFrameModel *TBoxModel::FindFrameByKey(const std::string &key) const
{
    for (const auto &frame : m_frames)
        if (frame->Key() == key)
            return frame.get();
    return nullptr;
}

bool TBoxModel::TitleInUse(const std::string &title) const
{
    const std::string wanted = Normalized(title);
    return std::any_of(m_frames.begin(), m_frames.end(),
                       [&](const auto &f) { return Normalized(f->Title()) == wanted; });
}

// Compares exactly, where TitleInUse ignores case and outer blanks: with a frame titled "A", "a"
// is in use but does not exist.
bool TBoxModel::TitleExists(const std::string &title) const
{
    return std::any_of(m_frames.begin(), m_frames.end(),
                       [&](const auto &f) { return f->Title() == title; });
}

std::string TBoxModel::NewTitle() const
{
    // The titles in use, gathered once: each candidate is then one look-up.
    std::unordered_set<std::string> used;
    used.reserve(m_frames.size());
    for (const auto &frame : m_frames)
        used.insert(Normalized(frame->Title()));
    // The candidates are already in normalized form, so they are looked up directly. With "A" and
    // "b" in use the result is "C".
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string title(1, letter);
        if (!used.contains(title))
            return title;
    }
    // Random three-letter titles; once they run short (8000 exist) longer
    // ones, so that the search always ends.
    for (int length = 3;; ++length) {
        // After 1000 misses at one length the next length is tried.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::string title = RandomText(length);
            if (!used.contains(Normalized(title)))
                return title;
        }
    }
}

std::string TBoxModel::NewKey() const
{
    std::unordered_set<std::string> used;
    used.reserve(m_frames.size());
    for (const auto &frame : m_frames)
        used.insert(frame->Key());
    std::string key;
    do {
        key = RandomText(9);
        // tolower is undefined for negative values, hence the cast through unsigned char.
        for (char &c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } while (used.contains(key));
    return key;
}

// Tries in turn a place beside or under hint.First, a visible cell lined up with the hinted pair,
// any free visible cell, a free cell further down, and at last an offset from the first frame. On
// the way it notes in the frames which grid cell they occupy.
TIntPoint TBoxModel::FindFreePlace(int width, int height, int gap, const TPlaceHint &hint)
{
    if ((hint.RightOfFirst || hint.BelowFirst) && hint.First != nullptr) {
        // The first place, from beside (or under) First on downward, that
        // keeps the gap to every frame.
        const TIntRect source = hint.First->BoundsRect();
        gap = std::max(gap, hint.Gap);
        const auto overlaps = [this](const TIntRect &a) {
            return std::any_of(m_frames.begin(), m_frames.end(), [&a](const auto &frame) {
                const TIntRect b = frame->BoundsRect();
                // The comparisons are strict, so rectangles that merely share an edge do not
                // overlap.
                return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
            });
        };
        // Each try moves down by height + gap: from a top of 50 with height 100 and gap 20 the
        // tops are 50, 170, 290. After MaxFrames tries the search goes on in the grid.
        for (int below = 0; below < MaxFrames; ++below) {
            const int left = hint.RightOfFirst ? source.Right + gap : source.Left;
            const int top =
                (hint.RightOfFirst ? source.Top : source.Bottom + gap) + below * (height + gap);
            if (!overlaps({left - gap / 2, top - gap / 2, left + width + gap / 2,
                           top + height + gap / 2}))
                return {left, top};
        }
    }
    std::vector<TSpace> spaces;
    // The visible desktop's cells, and where it holds at least one, rows
    // below every frame as well: a full desktop grows downward (it
    // scrolls) instead of stacking new frames on old ones.
    const bool anyCell = gap < m_clientHeight - height && gap < m_clientWidth - width;
    int bottom = m_clientHeight;
    // With client height 150, height 100, gap 20 and a frame ending at 120, bottom becomes 261, so
    // rows start at 20 and 140 instead of only at 20.
    if (anyCell)
        for (const auto &frame : m_frames)
            bottom = std::max(bottom, frame->BoundsRect().Bottom + gap + height + gap + 1);
    int row = 1;
    for (int y = gap; y < bottom - height; y += height + gap, ++row) {
        int col = 1;
        // For client width 1000, width 200 and gap 20 the columns start at 20, 240, 460 and 680;
        // the next, 900, is no longer below 800.
        for (int x = gap; x < m_clientWidth - width; x += width + gap, ++col)
            spaces.push_back(TSpace{x, y, x + width, y + height, false, row, col});
    }

    for (const auto &frame : m_frames) {
        const TIntRect r = frame->BoundsRect();
        const TIntPoint points[] = {{r.Left, r.Top},
                                    {r.Right, r.Top},
                                    {r.Right, r.Bottom},
                                    {r.Left, r.Bottom},
                                    FrameCentre(*frame)};
        for (TSpace &space : spaces) {
            if (space.Used)
                continue;
            // A corner or the centre inside a cell takes it. A frame that takes several cells
            // keeps the row and column of the last one, and a cell taken by an earlier frame is
            // not noted again.
            if (std::any_of(std::begin(points), std::end(points),
                            [&](TIntPoint p) { return Contains(space, p); })) {
                space.Used = true;
                frame->SlotRow = space.Row;
                frame->SlotCol = space.Col;
            }
        }
    }

    if (hint.First != nullptr && hint.Second != nullptr && hint.First != hint.Second) {
        // Two frames side by side send the new one to the column of the first, above or below it;
        // two stacked frames send it to the row of the first. This relies on the slots noted in
        // the loop above.
        const bool horizontal = IsHorizontalPair(*hint.First, *hint.Second);
        if (hint.Align) {
            for (const TSpace &space : spaces) {
                if (space.Used || space.Top >= m_clientHeight - height)
                    continue;
                if (horizontal ? space.Col == hint.First->SlotCol
                               : space.Row == hint.First->SlotRow)
                    return {space.Left, space.Top};
            }
        }
    }
    // The visible desktop first, then below it.
    for (const TSpace &space : spaces)
        if (!space.Used && space.Top < m_clientHeight - height)
            return {space.Left, space.Top};
    for (const TSpace &space : spaces)
        if (!space.Used)
            return {space.Left, space.Top};
    // Reached when no cell is free, or none fits because the client area is too small for a frame
    // and its gaps.
    if (!m_frames.empty())
        return {m_frames.front()->Left() + 10, m_frames.front()->Top() + 10};
    return {10, 10};
}

bool TBoxModel::IsHorizontalPair(const TFrameModel &a, const TFrameModel &b) const
{
    const int e = RoundedAngle(FrameCentre(a), FrameCentre(b));
    // Around 90 and 270 degrees one frame lies above the other, the directions in which
    // GetLinePoints joins top and bottom edges. The limits 45 and 225 count as stacked, 135 and
    // 315 as side by side.
    return !((45 <= e && e < 135) || (225 <= e && e < 315));
}

int TBoxModel::ExtentWidth() const
{
    int extent = m_clientWidth;
    for (const auto &frame : m_frames)
        extent = std::max(extent, frame->BoundsRect().Right);
    return extent;
}

int TBoxModel::ExtentHeight() const
{
    int extent = m_clientHeight;
    for (const auto &frame : m_frames)
        extent = std::max(extent, frame->BoundsRect().Bottom);
    return extent;
}

TIntRect TBoxModel::FramesBounds() const
{
    if (m_frames.empty())
        return {-1, -1, -1, -1};
    // Starting from a real frame rather than from zeros keeps the origin out of the result: frames
    // spanning 100 to 300 and 250 to 500 give 100 to 500.
    TIntRect bounds = m_frames.front()->BoundsRect();
    for (const auto &frame : m_frames) {
        const TIntRect r = frame->BoundsRect();
        bounds.Left = std::min(bounds.Left, r.Left);
        bounds.Top = std::min(bounds.Top, r.Top);
        bounds.Right = std::max(bounds.Right, r.Right);
        bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
    }
    return bounds;
}

// The returned pointer stays valid while other relations come and go, because the list holds each
// relation through its own unique_ptr. Both frames must outlive the relation.
TRelation *TBoxModel::AddRelation(TFrameModel *source, TFrameModel *dest, std::optional<int> step)
{
    TouchRelations();
    auto relation = std::make_unique<TRelation>();
    relation->Source = source;
    relation->Dest = dest;
    // A step given (a relation read from a file) spares the look at every
    // relation that NextStep takes.
    relation->Step = step ? *step : NextStep();
    m_relations.push_back(std::move(relation));
    emit relationsChanged();
    return m_relations.back().get();
}

int TBoxModel::MaxStep() const
{
    int step = 0;
    for (const auto &relation : m_relations)
        step = std::max(step, relation->Step);
    return step;
}

int TBoxModel::NextStep() const
{
    const int step = MaxStep();
    // Steps 1, 2 and 5 give 6, and no relations give 1. At the largest int the step is repeated,
    // since adding 1 would overflow.
    return step < std::numeric_limits<int>::max() ? step + 1 : step;
}

TRelation *TBoxModel::FindRelationOf(const TFrameModel *frame) const
{
    for (const auto &relation : m_relations)
        if (relation->Source == frame || relation->Dest == frame)
            return relation.get();
    return nullptr;
}

void TBoxModel::RemoveRelation(TRelation *relation)
{
    for (auto it = m_relations.rbegin(); it != m_relations.rend(); ++it) {
        if (it->get() == relation) {
            TouchRelations();
            // base() of a reverse iterator points one element further on, so the iterator is
            // advanced first to erase the relation just found. The loop must end here, as the
            // erase invalidates it.
            m_relations.erase(std::next(it).base());
            emit relationsChanged();
            return;
        }
    }
}

void TBoxModel::RemoveRelationsOf(const TFrameModel *frame)
{
    // Each pass removes the relation it found, so the loop ends; relationsChanged is sent once for
    // each of them.
    while (TRelation *relation = FindRelationOf(frame))
        RemoveRelation(relation);
}

bool TBoxModel::HasAncestor(const TFrameModel *frame) const
{
    return std::any_of(m_relations.begin(), m_relations.end(),
                       [frame](const auto &r) { return r->Dest == frame; });
}

bool TBoxModel::HasDescendant(const TFrameModel *frame) const
{
    return std::any_of(m_relations.begin(), m_relations.end(),
                       [frame](const auto &r) { return r->Source == frame; });
}

// Walks along the relations from source to dest and marks what it reaches, directly or through
// other frames. The start itself is marked only if a cycle leads back to it: A to B to A marks
// both.
void TBoxModel::MarkDescendantsInconsistent(TFrameModel *frame)
{
    ++m_markGeneration;
    std::set<const TFrameModel *> marked;
    std::vector<TFrameModel *> pending{frame};
    while (!pending.empty()) {
        TFrameModel *source = pending.back();
        pending.pop_back();
        for (const auto &relation : m_relations) {
            // The insert runs only for relations of this source and fails for a frame already
            // marked, which keeps a cycle from running forever.
            if (relation->Source != source || !marked.insert(relation->Dest).second)
                continue;
            // Nothing that reacts to the mark may add or remove relations, as the loop is still
            // running over the list.
            relation->Dest->MarkInconsistent();
            pending.push_back(relation->Dest);
        }
    }
}

// Picks the ends of the connecting line by direction: 60 degrees wide for each of the four sides,
// 30 for each corner. At 225 degrees the line runs from the bottom right corner of s to the top
// left corner of d.
std::pair<TIntPoint, TIntPoint> TBoxModel::GetLinePoints(const TFrameModel &s, const TFrameModel &d)
{
    const TIntPoint sc = FrameCentre(s);
    const TIntPoint dc = FrameCentre(d);
    const TIntRect sr = s.BoundsRect();
    const TIntRect dr = d.BoundsRect();
    const int c = RoundedAngle(sc, dc);
    if (30 <= c && c < 60)
        return {{sr.Left, sr.Top}, {dr.Right, dr.Bottom}};
    if (60 <= c && c < 120)
        return {{sc.x, sr.Top}, {dc.x, dr.Bottom}};
    if (120 <= c && c < 150)
        return {{sr.Right, sr.Top}, {dr.Left, dr.Bottom}};
    if (150 <= c && c < 210)
        return {{sr.Right, sc.y}, {dr.Left, dc.y}};
    if (210 <= c && c < 240)
        return {{sr.Right, sr.Bottom}, {dr.Left, dr.Top}};
    if (240 <= c && c < 300)
        return {{sc.x, sr.Bottom}, {dc.x, dr.Top}};
    if (300 <= c && c < 330)
        return {{sr.Left, sr.Bottom}, {dr.Right, dr.Top}};
    // What remains is the sector around 0, from 330 up and below 30; a value rounded up to 360
    // lands here too.
    return {{sr.Left, sc.y}, {dr.Right, dc.y}};
}
