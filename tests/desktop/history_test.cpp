// Undo and redo on the desktop model: every kind of change done, undone and
// redone, with the whole desktop compared (cells, what each cell stands for,
// the exact matrices, marks, recipes, places, relations) before and after;
// steps named, silent commits, merged drags, the clean state and the bounds.

#include "desktop/history.h"

#include "desktop_test_support.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Everything of the desktop a user or a later command could tell apart.
struct DesktopState {
    // One matrix window as plain values, copied out of the model so that it stays fixed while undo
    // and redo change the model behind it.
    struct Frame {
        std::string key, title, message, status;
        int left, top, width, height;
        bool marked;
        std::optional<TRecipe> recipe, editedRecipe;
        Rows cells;
        // Filled row after row in one flat list; the shape of the grid is already held by the
        // cells, so two grids of different shape cannot compare equal through this list.
        std::vector<int> items; // what each cell stands for
        std::vector<std::string> captions;
        TCalcMode mode;
        Rows matrix; // exact texts
        // The defaulted comparison takes in each member, so a field added here is compared without
        // further code, but it must also be filled in StateOf.
        bool operator==(const Frame &) const = default;
    };
    std::vector<Frame> frames;
    std::vector<std::string> relations;
    bool operator==(const DesktopState &) const = default;
};

// Takes a snapshot by value, in the order the model lists its frames and relations, so a frame
// that undo puts back at another position also counts as a difference.
DesktopState StateOf(const TBoxModel &box)
{
    DesktopState state;
    for (const auto &f : box.Frames()) {
        // Initialised by position, so the order must follow the members of Frame. The empty braces
        // stand for cells, items, captions and, last, matrix, which the loops below fill.
        DesktopState::Frame frame{f->Key(),
                                  f->Title(),
                                  f->Message(),
                                  f->StatusText(),
                                  f->Left(),
                                  f->Top(),
                                  f->Width(),
                                  f->Height(),
                                  f->IsMarked(),
                                  f->Recipe(),
                                  f->EditedRecipe(),
                                  {},
                                  {},
                                  {},
                                  f->Matrix().Mode(),
                                  {}};
        const TGridCells &cells = f->Cells();
        for (int r = 0; r < cells.RowCount(); ++r) {
            frame.cells.emplace_back();
            for (int c = 0; c < cells.ColCount(); ++c) {
                frame.cells.back().push_back(cells.Cell(r, c));
                frame.items.push_back(cells.WrittenItem(r, c));
            }
        }
        for (int c = 0; c < cells.ColCount(); ++c)
            frame.captions.push_back(cells.Column(c).Caption);
        const TMatrix &matrix = f->Matrix();
        // Matrix elements are counted from 1, grid cells from 0: cell (0, 0) of the grid answers
        // to element (1, 1) here.
        for (int r = 1; r <= matrix.RowCount(); ++r) {
            frame.matrix.emplace_back();
            for (int c = 1; c <= matrix.ColCount(); ++c)
                frame.matrix.back().push_back(matrix.GetText(r, c));
        }
        state.frames.push_back(std::move(frame));
    }
    // Relations are written out by the keys of their frames and not by pointer, so the comparison
    // does not depend on where a frame object lies in memory.
    for (const auto &relation : box.Relations())
        state.relations.push_back(relation->Source->Key() + ">" + relation->Dest->Key() + " " +
                                  relation->Title + " " + std::to_string(relation->Step));
    return state;
}

// Control back in the event loop: a change made without a command ends its step.
void EndOfEvent()
{
    // Delivers the posted events at once, as no event loop runs in these tests. Without this call,
    // changes made one after the other would not be parted into steps.
    QCoreApplication::sendPostedEvents();
}

class HistoryTests : public DesktopTest {
public:
    // What the table of changes uses.
    using DesktopTest::box;
    using DesktopTest::NewFrame;

protected:
    void SetUp() override
    {
        // The base sets up first; from here on changes to the model reach the history.
        DesktopTest::SetUp();
        box->SetHistory(&history);
    }
    void TearDown() override
    {
        // The history is a member of this class and is destroyed before the base's members, so the
        // model must let go of its pointer first.
        box->SetHistory(nullptr);
        DesktopTest::TearDown();
    }

    // A: [[1, 2], [3, 4]] and B computed from it, joined by a relation.
    std::pair<TFrameModel *, TFrameModel *> SourceAndResult()
    {
        // Held until the function returns, so building the two frames leaves no step and a test
        // starts with an empty history.
        const auto paused = history.Pause();
        TFrameModel *a = FrameWithTexts({{"1", "2"}, {"3", "4"}});
        // Brings the typed texts into the matrix of A, so the snapshot taken before a change shows
        // grid and matrix in agreement.
        EXPECT_TRUE(a->CommitGrid());
        const TMatrix transposed = MatrixOf({{"1", "3"}, {"2", "4"}});
        TFrameModel *b = NewFrame({}, &transposed);
        b->SetRecipe(TRecipe{"Transpose", 0.0, {a->Key()}, {}});
        box->AddRelation(a, b)->Title = "Transpose";
        return {a, b};
    }

    // Built from the box before SetUp runs, so the base must have made the model in its
    // constructor or member initialisers.
    TDesktopHistory history{*box};
};

} // namespace

TEST_F(HistoryTests, EveryKindOfChangeIsUndoneAndRedoneWhole)
{
    // A change to run on A and its result B. An ASSERT inside a change only leaves that lambda;
    // the checks in the loop still run.
    struct Case {
        const char *name;
        std::function<void(HistoryTests &, TFrameModel *a, TFrameModel *b)> change;
    };
    const Case cases[] = {
        {"typing marks the result stale",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             a->EditStarted(0, 1);
             a->SetCellText(0, 1, "7");
             a->EditEnded(0, 1);
         }},
        {"typing then a commit",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             a->SetCellText(1, 0, "-5");
             ASSERT_TRUE(a->CommitGrid());
         }},
        {"paste inside the grid", [](HistoryTests &, TFrameModel *a,
                                     TFrameModel *) { EXPECT_FALSE(a->Paste("8\t9", 1, 0)); }},
        {"paste that grows the grid",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             // Two rows of three cells put at row 1, column 1 of a 2 by 2 grid need 3 rows and 4
             // columns. The false result does not mean that nothing was pasted: the loop below
             // demands a changed desktop.
             EXPECT_FALSE(a->Paste("5\t6\t7\n8\t9\t10", 1, 1));
         }},
        {"add a row and a column",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             a->AddRow();
             a->AddColumn();
         }},
        {"delete a column",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             a->SetActiveColumn(0);
             EXPECT_TRUE(a->DeleteActiveColumn());
         }},
        {"delete rows and commit",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             EXPECT_TRUE(a->DeleteRows({0}, 0));
             EXPECT_TRUE(a->CommitGrid());
         }},
        {"move a column",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) { a->MoveColumn(0, 1); }},
        {"fill the matrix",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             a->EditMatrix().FillIdentity();
             a->FillGrid();
             a->ChangedByHand();
         }},
        {"title and place",
         [](HistoryTests &, TFrameModel *a, TFrameModel *) {
             a->SetTitle("Data");
             a->SetBounds(400, 300, 300, 250);
         }},
        {"new frame", [](HistoryTests &t, TFrameModel *,
                         TFrameModel *) { t.NewFrame()->SetCellText(0, 0, "9"); }},
        {"clone", [](HistoryTests &t, TFrameModel *a, TFrameModel *) { t.box->CloneFrame(a); }},
        {"delete the source: the result keeps its data",
         [](HistoryTests &t, TFrameModel *a, TFrameModel *) { t.box->DeleteFrame(a); }},
        {"delete the result",
         [](HistoryTests &t, TFrameModel *, TFrameModel *b) { t.box->DeleteFrame(b); }},
        {"close all", [](HistoryTests &t, TFrameModel *, TFrameModel *) { t.box->Clear(); }},
        {"a result with its relation",
         [](HistoryTests &t, TFrameModel *a, TFrameModel *) {
             ASSERT_TRUE(a->CommitGrid());
             // A times itself: 1*1 + 2*3 = 7, 1*2 + 2*4 = 10, 3*1 + 4*3 = 15, 3*2 + 4*4 = 22.
             const TMatrix product = MatrixOf({{"7", "10"}, {"15", "22"}});
             TFrameModel *c = t.NewFrame({}, &product);
             c->SetRecipe(TRecipe{"Multiply", 0.0, {a->Key(), a->Key()}, {}});
             t.box->AddRelation(a, c)->Title = "Multiply";
         }},
        {"recompute after an edit",
         [](HistoryTests &, TFrameModel *a, TFrameModel *b) {
             a->SetCellText(0, 0, "6");
             ASSERT_TRUE(a->CommitGrid());
             // The transpose of A after the edit, [[6, 2], [3, 4]]. Edit, commit and recomputation
             // together have to be a single step.
             const TMatrix again = MatrixOf({{"6", "3"}, {"2", "4"}});
             b->TakeRecomputed(&again, "");
         }},
        {"keep as data",
         [](HistoryTests &, TFrameModel *a, TFrameModel *b) {
             a->SetCellText(0, 0, "6");
             a->EditEnded(0, 0);
             b->KeepAsData();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box->Clear();
        // Clearing the box is itself a change, so the history is emptied after it and not before.
        history.Clear();
        auto [a, b] = SourceAndResult();
        const DesktopState before = StateOf(*box);
        {
            // The step lasts as long as this object; the inner block ends it before the state is
            // read and the steps are counted.
            const auto step = history.Record(c.name);
            c.change(*this, a, b);
        }
        const DesktopState after = StateOf(*box);
        // A change that did nothing would pass the undo checks below without proving anything, so
        // it stops the test here.
        ASSERT_NE(before, after);
        ASSERT_EQ(history.Count(), 1);
        EXPECT_EQ(history.UndoCaption(), c.name);
        // The second round shows that a redo leaves the step fit to be undone again, not just that
        // it works once.
        for (int round = 0; round < 2; ++round) {
            history.Undo();
            EXPECT_EQ(StateOf(*box), before);
            EXPECT_TRUE(history.CanRedo());
            history.Redo();
            EXPECT_EQ(StateOf(*box), after);
        }
    }
}

TEST_F(HistoryTests, UndoOfAnEditBringsBackTheExactValueTheCellStoodFor)
{
    // Real mode shows 2 decimals; the cell shows 0.33 and stands for 1/3.
    const TMatrix third = MatrixOf({{"0.333333333333333"}, {"2"}});
    TFrameModel *a = NewFrame({}, &third);
    ASSERT_EQ(a->Cells().Cell(0, 0), "0.33");
    const std::string exact = a->Matrix().GetText(1, 1);
    // Closes the step of the new frame; otherwise the edit would run into it and the count below
    // would be 1.
    EndOfEvent();

    a->EditStarted(0, 0);
    a->SetCellText(0, 0, "5");
    a->EditEnded(0, 0);
    EndOfEvent();
    ASSERT_TRUE(a->CommitGrid());  // the next command's commit joins the edit
    EXPECT_EQ(history.Count(), 2); // the new frame, the edit
    EXPECT_EQ(history.UndoCaption(), "Typing in " + a->Title());

    history.Undo();
    EXPECT_EQ(a->Cells().Cell(0, 0), "0.33");
    // Had undo restored only the shown text, this commit would read 0.33 into the matrix and the
    // exact value would be lost.
    ASSERT_TRUE(a->CommitGrid());
    EXPECT_EQ(a->Matrix().GetText(1, 1), exact);
    EXPECT_EQ(history.Count(), 2) << "a commit after undo is no step and ends no redo";
    history.Redo();
    ASSERT_TRUE(a->CommitGrid());
    EXPECT_EQ(a->Matrix().GetValue(1, 1).toReal(), 5.0);
}

TEST_F(HistoryTests, ChangesWithoutACommandAreOneStepPerEvent)
{
    TFrameModel *a = FrameWithTexts({{"1", "2"}});
    EndOfEvent();
    history.Clear();
    a->SetCellText(0, 0, "3");
    EndOfEvent();
    a->SetCellText(0, 1, "4");
    EndOfEvent();
    EXPECT_EQ(history.Count(), 2);
    // A commit alone is no step: it goes with the step before it.
    ASSERT_TRUE(a->CommitGrid());
    EndOfEvent();
    EXPECT_EQ(history.Count(), 2);
    history.Undo();
    // Only the second edit is taken back; the 3 from the first event stays.
    EXPECT_EQ(Texts(a->Cells()), (Rows{{"3", "2"}}));
    history.Undo();
    EXPECT_EQ(Texts(a->Cells()), (Rows{{"1", "2"}}));
    EXPECT_FALSE(history.CanUndo());
    // Nothing changes at all: no step.
    a->SetCellText(0, 0, "1");
    EndOfEvent();
    // Both steps are undone and still counted: Count takes in the steps that wait for redo.
    // Writing 1 over 1 must not drop them.
    EXPECT_EQ(history.Count(), 2);
    EXPECT_TRUE(history.CanRedo());
}

TEST_F(HistoryTests, ADragIsOneStepBackToWhereItBegan)
{
    TFrameModel *a = NewFrame();
    const int left = a->Left();
    history.Clear();
    // Three recorded moves under the same merge name become one step, which leads from the first
    // position straight to left + 30.
    for (int x : {left + 10, left + 20, left + 30}) {
        const auto step = history.Record("Move matrix A");
        history.MergeAs("drag " + a->Key());
        a->SetBounds(x, a->Top(), a->Width(), a->Height());
    }
    // Ends the run of merging, so the next move starts a step of its own although its merge name
    // is the same.
    history.EndMerge();
    {
        const auto step = history.Record("Move matrix A");
        history.MergeAs("drag " + a->Key());
        a->SetBounds(left + 99, a->Top(), a->Width(), a->Height());
    }
    EXPECT_EQ(history.Count(), 2);
    history.Undo();
    // Back to the end of the first drag, not to left + 20, its last stop on the way.
    EXPECT_EQ(a->Left(), left + 30);
    history.Undo();
    EXPECT_EQ(a->Left(), left);
}

TEST_F(HistoryTests, TheSavedStateIsKnownAfterUndoAndRedo)
{
    TFrameModel *a = NewFrame();
    EndOfEvent();
    // The saved state lies one step deep, after the creation of the frame, so undo can later go to
    // either side of it.
    history.SetClean();
    EXPECT_TRUE(history.IsClean());
    a->SetTitle("X");
    EndOfEvent();
    EXPECT_FALSE(history.IsClean());
    history.Undo();
    EXPECT_TRUE(history.IsClean());
    history.Undo();
    EXPECT_FALSE(history.IsClean()) << "undone beyond the save";
    history.Redo();
    EXPECT_TRUE(history.IsClean());
    // A new step where the save could still be redone loses the saved state.
    history.Undo();
    // This puts the history one step deep again, the same depth as the save but with another
    // frame. A clean mark kept by depth alone would wrongly match here.
    NewFrame();
    EndOfEvent();
    EXPECT_FALSE(history.IsClean());
    history.Undo();
    EXPECT_FALSE(history.IsClean());
}

TEST_F(HistoryTests, TheOldestStepsGoFirstAndTheNewestStays)
{
    // A grid of 20 by 20 makes the steps on this frame large, which the byte bound in the second
    // half needs.
    host.initRows = 20;
    host.initCols = 20;
    TFrameModel *a = NewFrame();
    EndOfEvent();
    history.Clear();
    history.SetLimits(3, TDesktopHistory::DefaultMaxBytes);
    // Five titles make five steps, of which T3, T4 and T5 remain. Undoing these three ends at T2,
    // the title before the oldest step kept.
    for (int i = 1; i <= 5; ++i) {
        a->SetTitle("T" + std::to_string(i));
        EndOfEvent();
    }
    EXPECT_EQ(history.Count(), 3);
    while (history.CanUndo())
        history.Undo();
    EXPECT_EQ(a->Title(), "T2");

    // A step larger than the whole bound is still kept, alone.
    history.Clear();
    // With room for 100 steps, only the bound of 4000 bytes can push a step out now.
    history.SetLimits(100, 4000);
    a->SetTitle("Small");
    EndOfEvent();
    EXPECT_EQ(history.Count(), 1);
    {
        const auto step = history.Record("Fill");
        a->AddRow();
        a->AddRow();
    }
    // The title step has gone to make room, but the newest stays though it exceeds the bound by
    // itself, so the last command can still be undone.
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.UndoCaption(), "Fill");
    EXPECT_GT(history.Bytes(), 4000u);
}

TEST_F(HistoryTests, NothingIsRecordedWhilePaused)
{
    {
        const auto paused = history.Pause();
        NewFrame()->SetTitle("Opened");
    }
    // Runs after the pause has ended, to show that the changes made during it are not gathered up
    // by a later event.
    EndOfEvent();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_FALSE(history.CanUndo());
}
