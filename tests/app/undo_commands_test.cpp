// Undo and redo as the user meets them in the main window: the Edit menu's
// items named after the step, commands and their results taken back and
// done again, the mode switch undone to the exact old values, the modified
// flag against the saved project, and a history that starts again with an
// opened project.
#include "app/mainwindow.h"
#include "app/projectcommands.h"
#include "mainwindowtest.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

namespace {

// Drives the main window through its menu actions and the mode combo box, undoes and redoes the
// result, and compares what the box model, the menu texts and the modified flag say. NewFrame
// builds the desktop by triggering the New matrix command, so each call also puts a step in the
// history. Dialog answers are queued in dialogs->replies and file names in dialogs->files before
// the command that asks for them is triggered, and TearDown checks that no answer is left over.
// Where a test types into cells, it delivers the posted events before it reads the history or the
// matrices.
class UndoCommands : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The window is destroyed before the check, so that an answer used up during its
        // destruction is not counted as left over.
        window.reset();
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        MainWindowTest::TearDown();
    }
    const TActions &Actions() const { return window->Actions(); }
    TBoxModel &Box() { return window->BoxModel(); }
    // Relies on the command appending its frame at the back of Frames(). The pointer is borrowed
    // from the box, so a test that undoes the creation must keep the frame's Key() and not this
    // pointer.
    TFrameModel *NewFrame()
    {
        Actions().newMatrix.menu->trigger();
        return Box().Frames().back().get();
    }
    void Undo() { Actions().undo.menu->trigger(); }
    void Redo() { Actions().redo.menu->trigger(); }
    std::string UndoText() const { return Actions().undo.menu->text().toStdString(); }
    std::string RedoText() const { return Actions().redo.menu->text().toStdString(); }
    void PickMode(int index)
    {
        auto *mode = window->findChild<QComboBox *>("CCalcMode");
        mode->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted
        // by hand to stand for a pick.
        emit mode->activated(index);
    }
    // The texts of every frame's matrix, exactly, frame by frame.
    std::vector<std::string> Matrices()
    {
        // One entry per frame: a frame titled A with 1/3 and -2/7 in its single row gives "A 1/3
        // -2/7". The indices run from 1 here because they address the matrix; the grid's Cells()
        // count from 0.
        std::vector<std::string> all;
        for (const auto &frame : Box().Frames()) {
            std::string texts = frame->Title();
            for (int r = 1; r <= frame->Matrix().RowCount(); ++r)
                for (int c = 1; c <= frame->Matrix().ColCount(); ++c)
                    texts.append(1, ' ').append(frame->Matrix().GetText(r, c));
            all.push_back(texts);
        }
        return all;
    }
};

} // namespace

TEST_F(UndoCommands, TheEditMenuNamesTheStepAndTakesItBackAndAgain)
{
    EXPECT_EQ(UndoText(), "Undo");
    EXPECT_FALSE(Actions().undo.menu->isEnabled());
    EXPECT_FALSE(Actions().redo.menu->isEnabled());
    EXPECT_EQ(Actions().redo.menu->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    TFrameModel *a = NewFrame();
    // Kept as text because undoing New matrix removes the frame. The redone frame must come back
    // with this same key, not a fresh one.
    const std::string key = a->Key();
    EXPECT_EQ(UndoText(), "Undo New matrix");
    EXPECT_TRUE(Actions().undo.menu->isEnabled());
    for (QAction *twin : Actions().undo.twins)
        EXPECT_EQ(twin->toolTip().toStdString(), "Undo New matrix");

    Actions().Operation("Transposition").menu->trigger();
    ASSERT_EQ(Box().FrameCount(), 2);
    ASSERT_EQ(Box().Relations().size(), 1u);
    EXPECT_EQ(UndoText(), "Undo Matrix transposition");

    Undo();
    EXPECT_EQ(Box().FrameCount(), 1);
    EXPECT_TRUE(Box().Relations().empty());
    EXPECT_EQ(RedoText(), "Redo Matrix transposition");
    EXPECT_EQ(UndoText(), "Undo New matrix");
    Undo();
    EXPECT_EQ(Box().FrameCount(), 0);
    EXPECT_FALSE(Actions().undo.menu->isEnabled());

    // Redo replays in the order of creation: the matrix first, then the transposition, whose
    // relation needs that matrix as its source.
    Redo();
    Redo();
    ASSERT_EQ(Box().FrameCount(), 2);
    EXPECT_EQ(Box().Frames().front()->Key(), key);
    ASSERT_EQ(Box().Relations().size(), 1u);
    // The restored relation must point at the frame now on the desktop, not at the object that was
    // there before the undo.
    EXPECT_EQ(Box().Relations().front()->Source, Box().Frames().front().get());
    EXPECT_FALSE(Actions().redo.menu->isEnabled());
}

TEST_F(UndoCommands, DeletingAMatrixIsUndoneWithItsRelationsAndItsResultsRecipes)
{
    TFrameModel *a = NewFrame();
    Actions().Operation("Transposition").menu->trigger();
    TFrameModel *result = Box().Frames().back().get();
    ASSERT_TRUE(result->Recipe());
    const std::string resultKey = result->Key();

    // The command acts on the active frame, so the source is made active first; the step's name
    // below confirms that A was the one deleted.
    Box().SetActiveFrame(a);
    dialogs->replies.push_back({TAnswer::Yes, true});
    Actions().closeMatrix.menu->trigger();
    // Delivers only what was posted to the window itself, before the frames are counted.
    QApplication::sendPostedEvents(window.get());
    ASSERT_EQ(Box().FrameCount(), 1);
    EXPECT_FALSE(Box().Frames().front()->Recipe()) << "its source is gone";
    EXPECT_EQ(UndoText(), "Undo Delete matrix A");
    dialogs->asked.clear();

    Undo();
    ASSERT_EQ(Box().FrameCount(), 2);
    EXPECT_EQ(Box().Frames().front()->Title(), "A");
    EXPECT_EQ(Box().Relations().size(), 1u);
    // Found by key, so the check does not depend on the undo keeping the same frame object.
    EXPECT_TRUE(Box().FindFrameByKey(resultKey)->Recipe()) << "computed from A again";
    EXPECT_EQ(RedoText(), "Redo Delete matrix A");
}

TEST_F(UndoCommands, UndoOfTheModeSwitchBringsTheExactOldValuesBack)
{
    // Index 1 is the fraction mode and 0 the real one. With no matrix on the desktop no answer is
    // queued for this switch, unlike the later one back to fractions.
    PickMode(1);
    TFrameModel *a = NewFrame();
    // One row of two cells, so that the two values typed next are the whole matrix.
    a->TruncateGrid(1, 2);
    a->SetCellText(0, 0, "1/3");
    a->SetCellText(0, 1, "-2/7");
    QApplication::sendPostedEvents();
    // Matrices() reads the matrix, not the grid, so the typed texts must be committed before the
    // snapshot is taken.
    ASSERT_TRUE(a->CommitGrid());
    const std::vector<std::string> before = Matrices();

    PickMode(0);
    ASSERT_FALSE(window->IsFractionMode());
    EXPECT_EQ(UndoText(), "Undo Switch to real numbers");
    dialogs->replies.push_back({TAnswer::Yes, true});
    PickMode(1); // converting the reals back is not the old fractions
    dialogs->asked.clear();
    // Two switches were made, so two undos are needed. The first takes back the conversion to
    // fractions and leaves the window in real mode; the second takes back the switch to reals. The
    // comparison with the snapshot then demands the stored fractions themselves, not values
    // converted from decimals.
    Undo();
    EXPECT_FALSE(window->IsFractionMode());
    Undo();
    EXPECT_TRUE(window->IsFractionMode());
    EXPECT_EQ(window->findChild<QComboBox *>("CCalcMode")->currentIndex(), 1);
    EXPECT_EQ(window->Setup().RealFractionMode(), 1);
    ASSERT_TRUE(a->CommitGrid());
    EXPECT_EQ(Matrices(), before);
    EXPECT_EQ(a->Cells().Cell(0, 0), "1/3");
}

TEST_F(UndoCommands, UndoAfterASaveModifiesTheProjectAndOpeningOneStartsAfresh)
{
    TFrameModel *a = NewFrame();
    a->SetCellText(0, 0, "5");
    QApplication::sendPostedEvents();
    const std::string file = folder + "p.xml";
    dialogs->files.push_back(file);
    Actions().saveProjectAs.menu->trigger();
    ASSERT_FALSE(window->Modified());

    // The modified flag follows the position in the history relative to the save: one step back
    // differs from the file, and the redo returns to the saved position.
    Undo();
    EXPECT_TRUE(window->Modified());
    Redo();
    EXPECT_FALSE(window->Modified()) << "back where it was saved";

    // The project is unmodified at this point, so no answer to a save question is queued.
    window->ProjectCommands().OpenProject(file);
    EXPECT_FALSE(Actions().undo.menu->isEnabled());
    EXPECT_FALSE(Actions().redo.menu->isEnabled());
    EXPECT_EQ(Box().FrameCount(), 1);
}

TEST_F(UndoCommands, FillsRowsAndClosingAreUndoneThroughTheirCommands)
{
    TFrameModel *a = NewFrame();
    // The edit is opened and closed around the new text, as when a user types into the cell.
    a->EditStarted(0, 0);
    a->SetCellText(0, 0, "7");
    a->EditEnded(0, 0);
    QApplication::sendPostedEvents();
    // Strings all frames' cells together without marking where a frame ends. An empty desktop
    // gives an empty list, which is what closing every matrix should leave.
    const auto cells = [this] {
        std::vector<std::string> texts;
        for (const auto &frame : Box().Frames())
            for (int r = 0; r < frame->Cells().RowCount(); ++r)
                for (int c = 0; c < frame->Cells().ColCount(); ++c)
                    texts.push_back(frame->Cells().Cell(r, c));
        return texts;
    };
    // The number of questions must match what the command asks, because an answer too many makes
    // TearDown fail.
    const struct {
        const TCommand &command;
        int questions;
    } steps[] = {{Actions().fillWithIdentity, 1},
                 {Actions().addRow, 0},
                 {Actions().cloneMatrix, 0},
                 {Actions().closeAllMatrices, 1}};
    // Every pass ends with an undo, so the next command starts from the same single frame holding
    // the 7.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.command.menu->text().toStdString());
        const std::vector<std::string> before = cells();
        for (int i = 0; i < step.questions; ++i)
            dialogs->replies.push_back({TAnswer::Yes, true});
        // The front frame is fetched anew in each pass, because undo and redo may have put another
        // object in its place.
        Box().SetActiveFrame(Box().Frames().front().get());
        window->UpdateTitleAndCommands();
        ASSERT_TRUE(step.command.menu->isEnabled());
        step.command.menu->trigger();
        const std::vector<std::string> after = cells();
        // A command that changed nothing would let the undo comparison pass without proving
        // anything, so a visible change is required first.
        ASSERT_NE(after, before);
        Undo();
        EXPECT_EQ(cells(), before);
        Redo();
        EXPECT_EQ(cells(), after);
        Undo();
        dialogs->asked.clear();
    }
}

// What the modified flag and the steps say after commands that add several
// frames, save, empty the desktop or fail to open a file.
TEST_F(UndoCommands, StepsAndTheSavedStateHoldAcrossEveryKindOfCommand)
{
    // Relations are written as "source>dest" keys, so lists taken before and after a redo can be
    // compared even if the frames are new objects.
    const auto relations = [this] {
        std::vector<std::string> keys;
        for (const auto &relation : Box().Relations())
            keys.push_back(relation->Source->Key() + ">" + relation->Dest->Key());
        return keys;
    };
    // An operation of three result frames, each joined to its source.
    TFrameModel *a = NewFrame();
    a->TruncateGrid(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            a->SetCellText(r, c, std::to_string(1 + r * 2 + c));
    QApplication::sendPostedEvents();
    Box().SetActiveFrame(a);
    Actions().Operation("LUDecomposition").menu->trigger();
    // The source and its three results.
    ASSERT_EQ(Box().FrameCount(), 4);
    const std::vector<std::string> joined = relations();
    ASSERT_EQ(joined.size(), 3u);
    Undo();
    EXPECT_EQ(Box().FrameCount(), 1);
    EXPECT_TRUE(Box().Relations().empty());
    Redo();
    EXPECT_EQ(Box().FrameCount(), 4);
    EXPECT_EQ(relations(), joined);

    // A save commits the grids: no step of its own, nothing to redo lost.
    Undo();
    ASSERT_TRUE(a->CommitGrid());
    a->EditStarted(0, 0);
    a->SetCellText(0, 0, "9");
    a->EditEnded(0, 0);
    QApplication::sendPostedEvents();
    // The name of the typing step, which must still be the latest one after the save.
    const std::string typing = UndoText();
    dialogs->files.push_back(folder + "p.xml");
    Actions().saveProjectAs.menu->trigger();
    EXPECT_EQ(UndoText(), typing);
    EXPECT_FALSE(window->Modified());

    // Close all leaves an unmodified, empty project; its undo brings the
    // frames back unsaved.
    dialogs->replies.push_back({TAnswer::Yes, true});
    Actions().closeAllMatrices.menu->trigger();
    dialogs->asked.clear();
    ASSERT_EQ(Box().FrameCount(), 0);
    EXPECT_FALSE(window->Modified());
    Undo();
    EXPECT_EQ(Box().FrameCount(), 1);
    EXPECT_TRUE(window->Modified());

    // A file that is no project changes nothing, its history included.
    const std::string bad = folder + "bad.xml";
    // Well-formed XML with the wrong root, so it is the content that must be refused. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // opened.
    std::ofstream(bad) << "<html/>";
    dialogs->replies.push_back({TAnswer::No, true}); // do not save the work first
    window->ProjectCommands().OpenProject(bad);
    dialogs->asked.clear();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    dialogs->shown.clear();
    EXPECT_EQ(Box().FrameCount(), 1);
    EXPECT_TRUE(Actions().undo.menu->isEnabled());
    EXPECT_TRUE(window->Modified());
}
