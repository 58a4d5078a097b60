// The table of operation commands is the one place a command is made: every
// row, and a command that exists only as a row added here, is offered by
// its menu and tool bar, runs from the menu into frames with its recipe,
// keeps that recipe through a saved project and is a quorvel_cli command.
#include "app/mainwindow.h"
#include "app/matrixdialogs/powerdialog.h"
#include "app/matrixdialogs/realspinedit.h"
#include "app/matrixdialogs/rowoperations.h"
#include "app/matrixdialogs/scalaroperation.h"
#include "app/matrixdialogs/stepsdialog.h"
#include "app/matrixdialogs/twomatrices.h"
#include "cli/cli.h"
#include "desktop/projectformat.h"
#include "fakehost.h"
#include "mainwindowtest.h"
#include "operations/commandtable.h"
#include "scripteddialogs.h"
#include "settings/setup.h"
#include "whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// A command that is nothing but a row: twice the matrix.
TCommandResult Doubled(const TCommandInput &input)
{
    // Yields a single frame titled "Doubled", matching the single entry in the row's parts. The
    // operand is dereferenced unchecked, so the row must be of kind One and run with a matrix
    // present.
    TCommandResult result;
    result.frames.push_back(
        {Compute(TScalarOperation::Multiplication, *input.operands[0], 2.0), {}, "Doubled"});
    return result;
}

// The first entry of parts repeats name, because a result frame's recipe carries the part name and
// the tests look it up by that. The cliWord is what RunCli is given as its first argument.
const TOperationCommand DoublingRow{.name = "Doubling",
                                    .caption = "Double the matrix",
                                    .hint = "Twice the matrix",
                                    .menu = TCommandMenu::Analysis,
                                    .group = 99,
                                    .operands = TOperandKind::One,
                                    .enable = TEnableRule::Matrix,
                                    .parts = {"Doubling"},
                                    .cliWord = "double",
                                    .cliArguments = "M",
                                    .cliHelp = "twice the matrix",
                                    .compute = Doubled};

// Each test gets a fresh fixture, so the added row is set up anew before the test body runs and
// its holder is destroyed with the fixture.
class CommandTable : public FractionDesktopTest {
protected:
    QMenu *Menu(TCommandMenu which) const
    {
        // Menus are found by their displayed title, so renaming one in the window must be followed
        // here. Every value other than Analysis is looked up under "Math-operations"; a title that
        // is not found gives null, which the caller asserts against.
        const QString title = which == TCommandMenu::Analysis ? "Analysis" : "Math-operations";
        for (QAction *action : window->menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }
    // Answers the dialog the row's kind opens: a scalar of 2, the proposed
    // exponent, the coefficients and a right side that suit the row.
    static void AnswerDialogOf(const TOperationCommand &row)
    {
        // Must be called before the command is triggered, so that the answer is already waiting
        // when the dialog appears. A new operand kind needs a case here and in the switch that
        // builds the command line arguments.
        switch (row.operands) {
        case TOperandKind::One:
        case TOperandKind::OneAndRowOperation: // a panel, not a dialog: see Run
            return;
        case TOperandKind::OneAndValue:
            WhenShown<TFScalarOperation>([](TFScalarOperation &dialog) {
                dialog.EValue().findChild<QLineEdit *>()->setText("2");
                dialog.Button1Click();
            });
            return;
        case TOperandKind::OneAndPower:
            WhenShown<TFPower>([](TFPower &dialog) { dialog.Button1Click(); });
            return;
        case TOperandKind::Two:
            WhenShown<TFTwoMatrices>([](TFTwoMatrices &dialog) {
                // Operation 3 takes a column as its second operand. The indexes follow the order
                // in which the test makes its frames: 0 is the square matrix, 1 the identity, 2
                // the column. So operation 3 picks 0 and 2, the others 0 and 1.
                const bool column = dialog.COperation().currentIndex() == 3;
                dialog.CFirst().setCurrentIndex(0);
                dialog.CSecond().setCurrentIndex(column ? 2 : 1);
                dialog.Button1Click();
                // A dialog still visible after the button was pressed has not accepted its input.
                // The failure is recorded and the dialog closed, so that the test goes on instead
                // of waiting on it.
                if (dialog.isVisible()) {
                    ADD_FAILURE() << "the two-matrices dialog refused its operands";
                    dialog.reject();
                }
            });
            return;
        }
    }

    // Constructed after the base class part of the fixture and before SetUp and the test body.
    TAddedOperationCommand doubling{DoublingRow};
};

TEST_F(CommandTable, EveryRowIsOfferedRunsIsSavedAndIsACliCommand)
{
    // Without this check the loop below would pass just as well if the added row were not in the
    // table.
    ASSERT_NE(FindOperationCommand("Doubling"), nullptr);
    const std::string matrixFile = dir.filePath("m.txt").toStdString();
    // The same matrix as the active frame below, tab separated. Its determinant is 2*3 - 1*1 = 5,
    // so it is invertible, and with the column 1, 2 as right side the system has the single
    // solution 1/5, 3/5.
    std::ofstream(matrixFile) << "2\t1\n1\t3\n";
    const std::string columnFile = dir.filePath("b.txt").toStdString();
    std::ofstream(columnFile) << "1\n2\n";

    // A failed ASSERT ends the whole test, leaving the later rows unchecked, while a failed EXPECT
    // lets the loop go on. The trace adds the row's name to either message.
    for (const TOperationCommand &row : OperationCommands()) {
        SCOPED_TRACE(row.name);
        // Offered: the menu item with its caption in its menu, the tool
        // button with its hint, both enabled on a square matrix.
        TBoxModel &box = window->BoxModel();
        // Each row starts from the same three frames; results left by the previous row would upset
        // the indexes AnswerDialogOf chooses.
        box.Clear();
        TFrameModel *a = Frame({{"2", "1"}, {"1", "3"}});
        Frame({{"1", "0"}, {"0", "1"}});
        Frame({{"1"}, {"2"}});
        // The square matrix is made active after all three frames exist, and the commands are
        // refreshed after that, so the enabled state checked below is the one for this matrix.
        box.SetActiveFrame(a);
        window->UpdateTitleAndCommands();
        QMenu *menu = Menu(row.menu);
        ASSERT_NE(menu, nullptr);
        QAction *item = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == row.caption)
                item = action;
        ASSERT_NE(item, nullptr) << "not in its menu";
        EXPECT_TRUE(item->isEnabled());
        // The command looked up by name must hold the very action found in the menu, not another
        // one with the same caption.
        const TCommand &command = window->Actions().Operation(row.name);
        EXPECT_EQ(command.menu, item);
        // A row without a hint is not checked for a tool button. For the others the single twin
        // must carry the hint and be attached to some object, since an action can exist without
        // being shown anywhere.
        if (row.hint != nullptr) {
            ASSERT_EQ(command.twins.size(), 1u);
            EXPECT_EQ(command.twins.front()->toolTip(), row.hint);
            EXPECT_FALSE(command.twins.front()->associatedObjects().isEmpty());
        }

        // Runs from the menu: a frame per part, each with its part's recipe.
        const std::size_t before = box.Frames().size();
        AnswerDialogOf(row);
        item->trigger();
        // This kind is answered after the trigger, through the panel it opens, and the result
        // frame is looked for only once Apply has been called.
        if (row.operands == TOperandKind::OneAndRowOperation) {
            auto *panel = window->findChild<TFRowOperations *>();
            ASSERT_NE(panel, nullptr) << "no row operations panel";
            EXPECT_TRUE(panel->isVisible());
            panel->SetOperation(TFRowOperations::TKind::Add, 2, 1, "1");
            panel->Apply();
        }
        ASSERT_GE(box.Frames().size(), before + 1) << "no result frame";
        // Results follow the three operand frames, so before is 3: frame 3 is compared with
        // parts[0], frame 4 with parts[1]. A command may make fewer frames than it has parts, but
        // they must come in the order of the parts.
        for (std::size_t i = before; i < box.Frames().size(); ++i) {
            const auto &recipe = box.Frames()[i]->Recipe();
            ASSERT_TRUE(recipe.has_value());
            EXPECT_EQ(recipe->Operation, row.parts.at(i - before));
        }

        // Saved: every recipe comes back from the file.
        const std::string project = dir.filePath("p.mtx").toStdString();
        std::string error;
        ASSERT_TRUE(WriteProjectFile(box, project, false, error)) << error;
        // Declared ahead of the model that is given it, so it is destroyed after that model.
        FakeHost host;
        TBoxModel reopened(host);
        TProjectMessages messages;
        ASSERT_TRUE(ReadProjectFile(project, reopened, messages));
        EXPECT_TRUE(messages.empty());
        // Equal sizes are asserted first because the loop indexes both lists with the same number.
        ASSERT_EQ(reopened.Frames().size(), box.Frames().size());
        for (std::size_t i = before; i < box.Frames().size(); ++i)
            EXPECT_EQ(reopened.Frames()[i]->Recipe(), box.Frames()[i]->Recipe());

        // A command of quorvel_cli, named in its usage.
        ASSERT_NE(row.cliWord, nullptr);
        std::vector<std::string> args = {row.cliWord};
        // The order of arguments depends on the kind: a scalar stands before the file, a power or
        // a row operation after it.
        switch (row.operands) {
        case TOperandKind::One:
            args.push_back(matrixFile);
            break;
        case TOperandKind::OneAndValue:
            args.insert(args.end(), {"2", matrixFile});
            break;
        case TOperandKind::OneAndPower:
            args.insert(args.end(), {matrixFile, "2"});
            break;
        case TOperandKind::OneAndRowOperation:
            args.insert(args.end(), {matrixFile, "R1 <-> R2"});
            break;
        case TOperandKind::Two:
            // Choice 3 is the column case, as in AnswerDialogOf. Any other choice gets the same
            // square matrix twice, so the sizes agree.
            args.insert(args.end(), {matrixFile, row.dialogChoice == 3 ? columnFile : matrixFile});
            break;
        }
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCli(args, in, out, err), 0) << err.str();
        EXPECT_FALSE(out.str().empty());
        std::ostringstream usage;
        RunCli({"--help"}, in, usage, err);
        // The two spaces before and the one after keep the word from being found merely as part of
        // a longer one.
        EXPECT_NE(usage.str().find("  " + std::string(row.cliWord) + " "), std::string::npos);
    }
}

TEST_F(CommandTable, ARowOfItsOwnIsAWholeCommand)
{
    // The added row computes, recomputes and answers on the command line
    // like every other.
    TFrameModel *a = Frame({{"1", "2"}, {"3", "4"}});
    window->Actions().Operation("Doubling").menu->trigger();
    TBoxModel &box = window->BoxModel();
    ASSERT_EQ(box.FrameCount(), 2);
    TFrameModel *doubled = box.Frames().back().get();
    // Cells count from zero, so this is the bottom right one: 4 doubled is 8.
    EXPECT_EQ(doubled->Cells().Cell(1, 1), "8");
    EXPECT_EQ(box.Relations().back()->Title, "Doubled");

    a->SetCellText(1, 1, "5");
    a->ChangedByHand();
    // Editing the source only marks the result; the new value is expected after the recompute. The
    // result frame is made active for that, and the same pointer is read again, so the frame must
    // be updated in place: 5 doubled is 10.
    EXPECT_TRUE(doubled->IsMarked());
    box.SetActiveFrame(doubled);
    window->Actions().recompute.menu->trigger();
    EXPECT_EQ(doubled->Cells().Cell(1, 1), "10");

    const std::string file = dir.filePath("m.txt").toStdString();
    std::ofstream(file) << "1/2\t1\n";
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // In fraction mode 1/2 and 1 double to exactly 1 and 2, printed tab separated as they were
    // read.
    EXPECT_EQ(RunCli({"--mode", "fraction", "double", file}, in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "1\t2\n");
}

TEST(CommandTableRows, NamesAndWordsAreUniqueAndRecipesWellFormed)
{
    // Row names and the later part names share one set, so a part may not take the name of another
    // row either.
    std::set<std::string> names;
    std::set<std::string> words;
    for (const TOperationCommand &row : OperationCommands()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        for (std::size_t i = 0; i < row.PartCount(); ++i) {
            // The first part is left out because it normally repeats the row's name, which is
            // already in the set.
            if (i > 0) {
                EXPECT_TRUE(names.insert(row.parts[i]).second) << row.parts[i];
            }
            const auto part = FindRecipePart(row.parts[i]);
            ASSERT_TRUE(part.has_value()) << row.parts[i];
            // Compares addresses, so the lookup must lead back to this very row of the table and
            // not to an equal copy.
            EXPECT_EQ(part->command, &row);
            EXPECT_EQ(part->part, i);
        }
        // LUDecomposition is the one row whose first part differs from its name. That is why the
        // cases below refuse "LUDecomposition" as a recipe but accept "LUDecompositionU".
        EXPECT_EQ(row.parts[0], std::string(row.name) == "LUDecomposition"
                                    ? std::string("LUDecompositionP")
                                    : std::string(row.name));
        if (row.cliWord != nullptr) {
            EXPECT_TRUE(words.insert(row.cliWord).second) << row.cliWord;
        }
        EXPECT_NE(row.compute, nullptr) << row.name;
    }
    // A recipe's value as its command needs it.
    const struct {
        const char *name;
        std::size_t operands;
        double value;
        bool wellFormed;
        // Defaults to empty so that only the cases about a text need to spell one out.
        const char *text = "";
    } cases[] = {
        {"Transposition", 1, 0.0, true},
        {"Transposition", 1, 1.0, false},
        {"Transposition", 2, 0.0, false},
        {"ScalarAddition", 1, -2.5, true},
        {"ScalarAddition", 1, std::numeric_limits<double>::infinity(), false},
        {"ScalarAddition", 1, std::numeric_limits<double>::quiet_NaN(), false},
        {"Power", 1, -99, true},
        {"Power", 1, 999, true},
        {"Power", 1, 1000, false},
        {"Power", 1, 2.5, false},
        {"Power", 1, 1e300, false},
        {"Addition", 2, 0.0, true},
        {"Addition", 1, 0.0, false},
        {"LUDecompositionU", 1, 0.0, true},
        {"LUDecomposition", 1, 0.0, false},
        {"EigenvaluesNotRational", 1, 0.0, true},
        {"Sernavik", 1, 0.0, false},
        // A step made by hand needs its operation, of any size; nothing else
        // takes a text.
        {"RowOperation", 1, 0.0, true, "R2 := R2 - 3/2*R1"},
        {"RowOperation", 1, 0.0, true, "C400 <-> C1"},
        {"RowOperation", 1, 0.0, false, ""},
        {"RowOperation", 1, 0.0, false, "R1 := 0*R1"},
        {"RowOperation", 1, 0.0, false, "R1 <-> R2; rm -rf /"},
        {"RowOperation", 1, 2.0, false, "R1 <-> R2"},
        {"RowOperation", 2, 0.0, false, "R1 <-> R2"},
        {"Transposition", 1, 0.0, false, "R1 <-> R2"},
    };
    // A command without a value accepts only 0, a scalar must be finite, and a power must be a
    // whole number within bounds: 999 passes, while 1000, 2.5 and 1e300 do not. A row operation is
    // checked as text alone, so C400 passes with no matrix to compare it with, but a zero factor
    // or anything trailing the operation is refused.
    for (const auto &k : cases)
        EXPECT_EQ(IsWellFormedRecipe(k.name, k.operands, k.value, k.text), k.wellFormed)
            << k.name << " " << k.operands << " " << k.value << " " << k.text;
}

} // namespace
