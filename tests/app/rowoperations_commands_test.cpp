// Row operations by hand as a learner makes them: the panel's steps become
// a chain of exact frames to the right, linked and numbered, that Recompute
// carries along and Undo takes back; refusals, hints and the form detected;
// the steps window's reduction laid out as a chain and compared with the
// learner's; the chain as LaTeX and its elementary matrices.
#include "app/matrixcommands.h"
#include "app/matrixdialogs/rowoperations.h"
#include "app/matrixdialogs/stepsdialog.h"
#include "mainwindowtest.h"
#include "operations/operations.h"
#include "operations/rowoperation.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using K = TFRowOperations::TKind;

Rows Cells(const TFrameModel &frame)
{
    Rows rows(static_cast<std::size_t>(frame.Cells().RowCount()));
    for (int r = 0; r < frame.Cells().RowCount(); ++r)
        for (int c = 0; c < frame.Cells().ColCount(); ++c)
            rows[static_cast<std::size_t>(r)].push_back(frame.Cells().Cell(r, c));
    return rows;
}

class RowOperationCommands : public FractionDesktopTest {
protected:
    // The panel, opened from the Analysis menu on the frame.
    TFRowOperations &Panel(TFrameModel *frame)
    {
        window->BoxModel().SetActiveFrame(frame);
        window->Actions().Operation(RowOperationRecipe).menu->trigger();
        auto *panel = window->findChild<TFRowOperations *>();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->Frame(), frame);
        return *panel;
    }
    TFSteps *StepsWindow() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *steps = qobject_cast<TFSteps *>(widget); steps && steps->isVisible())
                return steps;
        return nullptr;
    }
    const TRelation *RelationInto(const TFrameModel *frame) const
    {
        for (const auto &relation : window->BoxModel().Relations())
            if (relation->Dest == frame)
                return relation.get();
        return nullptr;
    }
    std::string TakeShown()
    {
        std::string text;
        for (const std::string &shown : dialogs->shown)
            text += shown + "\n";
        dialogs->shown.clear();
        return text;
    }
};

TEST_F(RowOperationCommands, AReductionByHandIsAChainThatRecomputesAndUndoes)
{
    TFrameModel *a = Frame({{"2", "4", "2", "8"}, {"3", "7", "4", "13"}, {"0", "1", "2", "5"}});
    TFRowOperations &panel = Panel(a);
    EXPECT_EQ(panel.LState().text().toStdString(),
              "It is not in row echelon form. Next pivot: row 1, column 1.");

    const struct {
        K kind;
        int i, j;
        const char *c;
        const char *label;
        const char *state;
    } steps[] = {
        {K::Add, 2, 1, "-3/2", "R2 := R2 − 3/2·R1", "not in row echelon form"},
        {K::Add, 3, 2, "-1", "R3 := R3 − R2", "in row echelon form, not yet reduced"},
        {K::Scale, 1, 0, "1/2", "R1 := 1/2·R1", "in row echelon form, not yet reduced"},
        {K::Add, 2, 3, "-1", "R2 := R2 − R3", "in row echelon form, not yet reduced"},
        {K::Add, 1, 3, "-1", "R1 := R1 − R3", "in row echelon form, not yet reduced"},
        {K::Add, 1, 2, "-2", "R1 := R1 − 2·R2", "It is in reduced row echelon form."},
    };
    const int firstStep = window->BoxModel().NextStep();
    TFrameModel *previous = a;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.label);
        panel.SetOperation(step.kind, step.i, step.j, step.c);
        EXPECT_EQ(panel.LPreview().text().toStdString(), step.label);
        panel.Apply();
        TFrameModel *made = window->BoxModel().Frames().back().get();
        ASSERT_NE(made, previous) << TakeShown();
        // The panel moved on to the new frame, right of the one before.
        EXPECT_EQ(panel.Frame(), made);
        EXPECT_EQ(window->BoxModel().ActiveFrame(), made);
        EXPECT_GT(made->Left(), previous->BoundsRect().Right);
        EXPECT_EQ(made->Top(), previous->Top());
        const TRelation *relation = RelationInto(made);
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->Source, previous);
        EXPECT_EQ(relation->Title, step.label);
        EXPECT_EQ(relation->Step, firstStep + static_cast<int>(&step - steps));
        ASSERT_TRUE(made->Recipe());
        EXPECT_EQ(made->Recipe()->Operation, RowOperationRecipe);
        EXPECT_NE(panel.LState().text().toStdString().find(step.state), std::string::npos)
            << panel.LState().text().toStdString();
        previous = made;
    }
    EXPECT_EQ(Cells(*previous),
              (Rows{{"1", "0", "0", "6"}, {"0", "1", "0", "-3/1"}, {"0", "0", "1", "4"}}));
    EXPECT_NE(panel.LWhere().text().toStdString().find("step 6 of the chain from A"),
              std::string::npos);

    // A change of the first matrix goes along the whole chain, exactly.
    a->SetCellText(0, 3, "10");
    a->ChangedByHand();
    EXPECT_TRUE(previous->IsMarked());
    window->Actions().recomputeAll.menu->trigger();
    EXPECT_FALSE(previous->IsMarked());
    EXPECT_EQ(Cells(*previous),
              (Rows{{"1", "0", "0", "16"}, {"0", "1", "0", "-9/1"}, {"0", "0", "1", "7"}}));

    // Undo takes back the recomputation, the typing, then the last step; the
    // panel follows the active frame.
    const int frames = window->BoxModel().FrameCount();
    for (int i = 0; i < 3; ++i)
        window->Actions().undo.menu->trigger();
    EXPECT_EQ(window->BoxModel().FrameCount(), frames - 1);
    EXPECT_EQ(window->Actions().redo.menu->text().toStdString(), "Redo R1 := R1 − 2·R2");
    EXPECT_EQ(panel.Frame(), window->BoxModel().ActiveFrame());
}

TEST_F(RowOperationCommands, RefusalsSayWhyAndHintsTellTheNextStep)
{
    TFrameModel *a = Frame({{"2", "4"}, {"3", "5"}});
    TFRowOperations &panel = Panel(a);
    const struct {
        K kind;
        int i, j;
        const char *c;
        const char *reason;
    } refused[] = {
        {K::Scale, 1, 1, "0", "scaling by 0 cannot be undone"},
        {K::Add, 2, 2, "5", "adding a multiple of R2 to itself cannot be undone"},
        {K::Add, 2, 1, "0", "adding 0 times a row does nothing"},
        {K::Swap, 1, 1, "", "exchanging R1 with itself does nothing"},
        {K::Scale, 1, 1, "x", "\"x\" is no number"},
        {K::Scale, 1, 1, "", "Type the factor c."},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.reason);
        panel.SetOperation(r.kind, r.i, r.j, r.c);
        EXPECT_NE(panel.LPreview().text().toStdString().find(r.reason), std::string::npos)
            << panel.LPreview().text().toStdString();
        panel.Apply();
        EXPECT_NE(TakeShown().find(r.reason), std::string::npos);
        EXPECT_EQ(window->BoxModel().FrameCount(), 1);
    }

    // The hint sets the controls to the step the elimination takes next.
    for (const char *next : {"R1 := 1/2·R1", "R2 := R2 − 3·R1", "R2 := -1·R2", "R1 := R1 − 2·R2"}) {
        SCOPED_TRACE(next);
        panel.BHint().click();
        EXPECT_EQ(panel.LHint().text().toStdString(), std::string("Next step: ") + next);
        EXPECT_EQ(panel.LPreview().text().toStdString(), next);
        panel.Apply();
    }
    EXPECT_EQ(Cells(*panel.Frame()), (Rows{{"1", "0"}, {"0", "1"}}));
    EXPECT_EQ(panel.LState().text().toStdString(), "It is in reduced row echelon form.");
    EXPECT_FALSE(panel.BHint().isEnabled());
}

TEST_F(RowOperationCommands, TheStepsWindowLaysOutItsStepsAndComparesWithMine)
{
    TFrameModel *a = Frame({{"1", "2", "1", "4"}, {"2", "5", "3", "9"}, {"1", "3", "3", "8"}});
    window->BoxModel().SetActiveFrame(a);
    window->Actions().Operation("EchelonForm").menu->trigger();
    TFSteps *steps = StepsWindow();
    ASSERT_NE(steps, nullptr);
    const int before = window->BoxModel().FrameCount();

    steps->BCompare().click();
    EXPECT_NE(TakeShown().find("No row operations were made by hand from A yet"),
              std::string::npos);

    // The reduction of six steps as a chain from A, one step of the history.
    steps->BPutOnDesktop().click();
    ASSERT_EQ(window->BoxModel().FrameCount(), before + 6) << TakeShown();
    TFrameModel *last = window->BoxModel().Frames().back().get();
    EXPECT_EQ(Cells(*last),
              (Rows{{"1", "0", "0", "5"}, {"0", "1", "0", "-2/1"}, {"0", "0", "1", "3"}}));
    EXPECT_EQ(RelationInto(window->BoxModel().Frames()[before].get())->Title, "R2 := R2 − 2·R1");
    EXPECT_EQ(RelationInto(window->BoxModel().Frames()[before].get())->Source, a);

    steps->BCompare().click();
    EXPECT_EQ(TakeShown(), "Your chain of 6 steps from A ends at " + last->Title() +
                               ": the reduced row echelon form of A, exactly.\n");

    // A chain of the learner's own that stops short says where it stands.
    window->BoxModel().SetActiveFrame(a);
    TFRowOperations &panel = Panel(a);
    panel.SetOperation(K::Add, 2, 1, "-2", false);
    panel.Apply();
    steps->BCompare().click();
    const std::string compared = TakeShown();
    EXPECT_NE(compared.find("Your chain of 1 step from A ends at " +
                            window->BoxModel().Frames().back()->Title() +
                            ", which is not yet in reduced row echelon form. The next pivot is "
                            "in row 1, column 1."),
              std::string::npos)
        << compared;

    window->Actions().undo.menu->trigger();
    window->Actions().undo.menu->trigger();
    EXPECT_EQ(window->BoxModel().FrameCount(), before);
}

TEST_F(RowOperationCommands, AChainCopiesAsLatexAndItsElementaryMatricesMakeIt)
{
    TFrameModel *a = Frame({{"2", "4", "1"}, {"3", "7", "2"}});
    TFRowOperations &panel = Panel(a);
    panel.SetOperation(K::Add, 2, 1, "-3/2");
    panel.Apply();
    panel.SetOperation(K::Swap, 1, 3, "", true);
    panel.Apply();
    TFrameModel *end = panel.Frame();

    panel.BCopyLatex().click();
    const std::string latex = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(latex.find("A = \\begin{pmatrix} 2 & 4 & 1 \\\\ 3 & 7 & 2 \\end{pmatrix} "
                         "&\\xrightarrow{R_{2} - \\frac{3}{2} R_{1}}"),
              std::string::npos)
        << latex;
    EXPECT_NE(latex.find("&\\xrightarrow{C_{1} \\leftrightarrow C_{3}} \\begin{pmatrix} 1 & 4 & 2 "
                         "\\\\ \\frac{1}{2} & 1 & 0 \\end{pmatrix}"),
              std::string::npos)
        << latex;

    // The products of the chain, E1 · A · F2 = end, then the step's own E
    // (whose name is taken now).
    panel.BProduct().click();
    const auto &frames = window->BoxModel().Frames();
    const TFrameModel *e = frames[frames.size() - 2].get();
    const TFrameModel *f = frames.back().get();
    EXPECT_EQ(e->Title(), "E1");
    EXPECT_EQ(f->Title(), "F2");
    EXPECT_GT(e->Top(), end->BoundsRect().Bottom);
    EXPECT_EQ(e->Left(), end->Left());
    window->BoxModel().SetActiveFrame(end);
    panel.BElementary().click();
    EXPECT_EQ(Cells(*frames.back()), (Rows{{"0", "0", "1"}, {"0", "1", "0"}, {"1", "0", "0"}}));
    const TOperationResult left =
        Compute(TTwoMatrixOperation::Multiplication, e->Matrix(), a->Matrix());
    ASSERT_TRUE(left.matrix);
    const TOperationResult both =
        Compute(TTwoMatrixOperation::Multiplication, *left.matrix, f->Matrix());
    ASSERT_TRUE(both.matrix);
    EXPECT_EQ(CellTexts(*both.matrix), CellTexts(end->Matrix()));
}

// What no longer holds is not read: a chain whose first matrix lost a row
// (not recomputed), steps of a matrix that has changed since, a chain that
// turned a column; and the hint stays shown on columns.
TEST_F(RowOperationCommands, ChainsAreReadOnlyAsFarAsTheyHold)
{
    TFrameModel *a = Frame({{"1", "2"}, {"3", "4"}, {"5", "6"}});
    TFRowOperations &panel = Panel(a);
    panel.SetOperation(K::Swap, 1, 2, "");
    panel.Apply();
    panel.SetOperation(K::Swap, 3, 1, "");
    panel.Apply();
    TFrameModel *end = panel.Frame();
    EXPECT_TRUE(panel.BProduct().isEnabled());

    // A loses its third row; the steps are stale, of another shape.
    a->TruncateGrid(2, 2);
    a->ChangedByHand();
    ASSERT_TRUE(a->CommitGrid());
    window->BoxModel().SetActiveFrame(end);
    panel.Refresh();
    EXPECT_FALSE(panel.BProduct().isEnabled());
    EXPECT_FALSE(panel.BElementary().isEnabled());
    EXPECT_FALSE(panel.BCopyLatex().isEnabled());
    EXPECT_FALSE(panel.BPrint().isEnabled());
    EXPECT_EQ(panel.LHint().text().toStdString(),
              "The chain to this frame cannot be read whole: recompute it first.");

    // Steps of the matrix as it was are not laid out on it now.
    TFrameModel *b = Frame({{"1", "2"}, {"2", "4"}});
    window->BoxModel().SetActiveFrame(b);
    window->Actions().Operation("EchelonForm").menu->trigger();
    TFSteps *steps = StepsWindow();
    ASSERT_NE(steps, nullptr);
    b->SetCellText(0, 0, "7");
    b->ChangedByHand();
    const int frames = window->BoxModel().FrameCount();
    steps->BPutOnDesktop().click();
    EXPECT_NE(TakeShown().find(b->Title() + " has changed since these steps were computed"),
              std::string::npos);
    EXPECT_EQ(window->BoxModel().FrameCount(), frames);

    // A chain with a column step reaches another reduced form, and says so.
    b->SetCellText(0, 0, "1");
    b->ChangedByHand();
    window->BoxModel().SetActiveFrame(b);
    panel.Refresh();
    for (const auto &[kind, i, j, c, columns] :
         {std::tuple{K::Swap, 1, 2, "", true}, std::tuple{K::Scale, 1, 1, "1/2", false},
          std::tuple{K::Add, 2, 1, "-4", false}}) {
        panel.SetOperation(kind, i, j, c, columns);
        panel.Apply();
    }
    EXPECT_EQ(panel.LState().text().toStdString(), "It is in reduced row echelon form.");
    steps->BCompare().click();
    EXPECT_NE(TakeShown().find("column operations change the form"), std::string::npos);

    // The hint on columns: the fields go back to rows, the hint stays.
    TFrameModel *c = Frame({{"2", "1"}, {"1", "1"}});
    window->BoxModel().SetActiveFrame(c);
    panel.Refresh();
    panel.SetOperation(K::Swap, 1, 2, "", true);
    panel.BHint().click();
    EXPECT_EQ(panel.LHint().text().toStdString(), "Next step: R1 := 1/2·R1");
}

} // namespace
