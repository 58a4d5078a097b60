// The analysis commands from their menu items: result frames linked to the
// active frame with their labels and one step, column captions, the power
// dialog and the steps window with its copies.
#include "app/mainwindow.h"
#include "app/matrixdialogs/powerdialog.h"
#include "app/matrixdialogs/stepsdialog.h"
#include "desktop/gridcells.h"
#include "desktop/gridcommit.h"
#include "mainwindowtest.h"
#include "scripteddialogs.h"
#include "settings/setup.h"
#include "whenshown.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

class AnalysisCommands : public FractionDesktopTest {
protected:
    // The frames the command added: their cells (or message), captions and
    // relation labels "Step n - label".
    struct Added {
        std::vector<Rows> cells;
        std::vector<std::vector<std::string>> captions;
        std::vector<std::string> labels;
    };
    // A frame's cells (or message) and captions, added to what is shown.
    static void Show(const TFrameModel &frame, Added &shown)
    {
        Rows cells;
        std::vector<std::string> captions;
        if (frame.HasMessage())
            cells.push_back({frame.Message()});
        for (int r = 0; !frame.HasMessage() && r < frame.Cells().RowCount(); ++r) {
            cells.emplace_back();
            for (int c = 0; c < frame.Cells().ColCount(); ++c)
                cells.back().push_back(frame.Cells().Cell(r, c));
        }
        for (int c = 0; !frame.HasMessage() && c < frame.Cells().ColCount(); ++c)
            captions.push_back(frame.Cells().Column(c).Caption);
        shown.cells.push_back(cells);
        shown.captions.push_back(captions);
    }
    Added Run(const TCommand &command, TFrameModel *source)
    {
        TBoxModel &box = window->BoxModel();
        box.SetActiveFrame(source);
        const std::size_t frames = box.Frames().size();
        const std::size_t relations = box.Relations().size();
        command.menu->trigger();
        Added added;
        for (std::size_t i = frames; i < box.Frames().size(); ++i)
            Show(*box.Frames()[i], added);
        for (std::size_t i = relations; i < box.Relations().size(); ++i) {
            const TRelation &relation = *box.Relations()[i];
            EXPECT_EQ(relation.Source, source);
            added.labels.push_back(relation.DisplayLabel());
        }
        return added;
    }
};

TEST_F(AnalysisCommands, EachCommandLinksItsFramesToTheActiveFrame)
{
    const TActions &c = window->Actions();
    TFrameModel *a = Frame({{"2", "1", "0"}, {"1", "2", "0"}, {"0", "0", "3"}});
    const std::vector<std::string> none = {"Column_1", "Column_2", "Column_3"};
    const struct {
        const TCommand &command;
        std::vector<Rows> cells;
        std::vector<std::vector<std::string>> captions;
        std::vector<std::string> labels;
    } cases[] = {
        {c.Operation("Trace"), {{{"7"}}}, {{"Column_1"}}, {"Step 1 - Trace"}},
        {c.Operation("CharacteristicPolynomial"),
         {{{"1", "-7/1", "15", "-9/1"}}},
         {{"λ^3", "λ^2", "λ^1", "λ^0"}},
         {"Step 2 - Characteristic polynomial"}},
        {c.Operation("Eigenvalues"),
         {{{"1", "0"}, {"3", "0"}, {"3", "0"}}},
         {{"Re", "Im"}},
         {"Step 3 - Eigenvalues"}},
        {c.Operation("NullSpace"), {{{"The null space is {0}."}}}, {{}}, {"Step 4 - Null space"}},
        {c.Operation("LUDecomposition"),
         {{{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}},
          {{"1", "0", "0"}, {"1/2", "1", "0"}, {"0", "0", "1"}},
          {{"2", "1", "0"}, {"0", "1 1/2", "0"}, {"0", "0", "3"}}},
         {none, none, none},
         {"Step 5 - LU: P", "Step 5 - LU: L", "Step 5 - LU: U"}},
    };
    for (const auto &expected : cases) {
        const Added added = Run(expected.command, a);
        EXPECT_EQ(added.cells, expected.cells) << expected.labels[0];
        EXPECT_EQ(added.captions, expected.captions) << expected.labels[0];
        EXPECT_EQ(added.labels, expected.labels);
    }

    // The power dialog gives the exponent; a negative power of a singular
    // matrix is the message frame of the inverse.
    WhenShown<TFPower>([](TFPower &dialog) {
        EXPECT_EQ(dialog.SEPower().value(), 2);
        EXPECT_EQ(dialog.SEPower().minimum(), -99);
        EXPECT_EQ(dialog.SEPower().maximum(), 999);
        dialog.SEPower().setValue(-1);
        dialog.Button1Click();
    });
    TFrameModel *singular = Frame({{"1", "2"}, {"2", "4"}});
    EXPECT_EQ(Run(c.Operation("Power"), singular).cells,
              (std::vector<Rows>{{{"Matrix is singular - the inverse does not exist."}}}));
    WhenShown<TFPower>([](TFPower &dialog) {
        dialog.SEPower().setValue(3);
        dialog.Button1Click();
    });
    const Added cube = Run(c.Operation("Power"), singular);
    EXPECT_EQ(cube.cells, (std::vector<Rows>{{{"25", "50"}, {"50", "100"}}}));
    EXPECT_EQ(cube.labels, (std::vector<std::string>{"Step 7 - Power(3)"}));
    // Cancel adds nothing.
    WhenShown<TFPower>([](TFPower &dialog) { dialog.Button2Click(); });
    EXPECT_TRUE(Run(c.Operation("Power"), singular).cells.empty());

    // A typed exponent that is no whole number of the range is named, and
    // the dialog stays: neither 2.5 nor 1000 becomes another power.
    WhenShown<TFPower>([this](TFPower &dialog) {
        for (const char *typed : {"2.5", "1000"}) {
            dialog.SEPower().selectAll();
            QTest::keyClicks(&dialog.SEPower(), typed);
            dialog.Button1Click();
            EXPECT_TRUE(dialog.isVisible()) << typed;
        }
        EXPECT_EQ(dialogs->shown,
                  (std::vector<std::string>{
                      "The exponent is a whole number from -99 to 999; \"2.5\" is not.",
                      "The exponent is a whole number from -99 to 999; \"1000\" is not."}));
        dialogs->shown.clear();
        dialog.Button2Click();
    });
    EXPECT_TRUE(Run(c.Operation("Power"), singular).cells.empty());
}

// Eigenvalues that are not rational get a frame of their own beside the
// exact ones; once every one is rational its recomputation says so.
TEST_F(AnalysisCommands, EigenvaluesThatAreNotRationalFollowTheExactOnes)
{
    const TActions &c = window->Actions();
    TFrameModel *a = Frame({{"1/3", "0", "0"}, {"0", "0", "2"}, {"0", "1", "0"}});
    const Added added = Run(c.Operation("Eigenvalues"), a);
    EXPECT_EQ(added.cells, (std::vector<Rows>{{{"1/3", "0"}},
                                              {{"Eigenvalues that are not rational, as reals:\n"
                                                "-1.4142135623730951\n1.4142135623730951"}}}));
    EXPECT_EQ(added.labels, (std::vector<std::string>{"Step 1 - Eigenvalues",
                                                      "Step 1 - Eigenvalues: not rational"}));
    TBoxModel &box = window->BoxModel();
    TFrameModel *exact = box.Frames()[1].get();
    TFrameModel *others = box.Frames()[2].get();
    ASSERT_TRUE(others->Recipe().has_value());
    EXPECT_EQ(others->Recipe()->Operation, "EigenvaluesNotRational");

    a->EditStarted(1, 2);
    a->SetCellText(1, 2, "1");
    a->EditEnded(1, 2);
    window->UpdateTitleAndCommands();
    c.recomputeAll.menu->trigger();
    Added recomputed;
    Show(*exact, recomputed);
    Show(*others, recomputed);
    EXPECT_EQ(recomputed.cells, (std::vector<Rows>{{{"-1/1", "0"}, {"1/3", "0"}, {"1", "0"}},
                                                   {{EveryEigenvalueShownMessage}}}));
}

// One rule for an emptied cell, in every command: it counts as 0, and the
// grid shows the 0 it was read as.
TEST_F(AnalysisCommands, AnEmptiedCellCountsAsZeroAndShowsIt)
{
    TFrameModel *a = Frame({{"1", "2", "3"}, {"4", "", "6"}, {"7", "8", "10"}});
    EXPECT_EQ(Run(window->Actions().Operation("Trace"), a).cells, (std::vector<Rows>{{{"11"}}}));
    EXPECT_EQ(a->Cells().Cell(1, 1), DefaultCellValue());
}

TEST_F(AnalysisCommands, EchelonFormOpensItsStepsWindow)
{
    TFrameModel *a = Frame({{"0", "2"}, {"3", "-6"}, {"1", "1"}});
    const Added added = Run(window->Actions().Operation("EchelonForm"), a);
    EXPECT_EQ(added.cells, (std::vector<Rows>{{{"1", "0"}, {"0", "1"}, {"0", "0"}}}));
    EXPECT_EQ(added.labels, (std::vector<std::string>{"Step 1 - Echelon form"}));

    auto *steps = window->findChild<TFSteps *>();
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(steps->isVisible());
    EXPECT_EQ(steps->windowTitle(), "Steps of the reduced row echelon form");
    QStringList lines;
    const QAbstractItemModel &list = *steps->LSteps().model();
    for (int i = 0; i < list.rowCount(); ++i)
        lines << list.index(i, 0).data().toString();
    EXPECT_EQ(lines, QStringList({"A", "swap R1, R2", "R1 := 1/3·R1", "R3 := R3 − R1",
                                  "R2 := 1/2·R2", "R1 := R1 + 2·R2", "R3 := R3 − 3·R2"}));
    // The last step is shown first; going back replays from the start.
    const auto cell = [&](int r, int c) {
        return steps->GMatrix().model()->index(r, c).data().toString();
    };
    EXPECT_EQ(cell(0, 0), "1");
    steps->LSteps().setCurrentIndex(list.index(2, 0));
    EXPECT_EQ(cell(0, 1), "-2/1");
    steps->LSteps().setCurrentIndex(list.index(0, 0));
    EXPECT_EQ(cell(1, 0), "3");

    steps->BCopyText().click();
    const std::string text = QApplication::clipboard()->text().toStdString();
    // The source matrix first, then the steps.
    EXPECT_TRUE(text.starts_with("0\t2\n3\t-6\n1\t1\n\nswap R1, R2\n3\t-6/1\n0\t2\n1\t1\n\n"
                                 "R1 := 1/3·R1\n"))
        << text;
    steps->BCopyLatex().click();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("\\[ A = \\begin{pmatrix} 0 & 2"));
    // Closed, the window goes away.
    QPointer<TFSteps> watched(steps);
    steps->Button2().click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// Each result, recomputed after its operand changed, shows what the command
// run afresh on the changed operand shows: matrix or message, and captions.
TEST_F(AnalysisCommands, RecomputedResultsEqualTheCommandRunAfresh)
{
    const TActions &c = window->Actions();
    const struct {
        const TCommand &command;
        int power; // for the power dialog
    } cases[] = {
        {c.Operation("EchelonForm"), 0},     {c.Operation("Trace"), 0},
        {c.Operation("Power"), -2},          {c.Operation("CharacteristicPolynomial"), 0},
        {c.Operation("Eigenvalues"), 0},     {c.Operation("NullSpace"), 0},
        {c.Operation("LUDecomposition"), 0},
    };
    auto run = [&](const auto &k, TFrameModel *source) {
        if (&k.command == &c.Operation("Power"))
            WhenShown<TFPower>([power = k.power](TFPower &dialog) {
                dialog.SEPower().setValue(power);
                dialog.Button1Click();
            });
        TBoxModel &box = window->BoxModel();
        const std::size_t first = box.Frames().size();
        const Added added = Run(k.command, source);
        std::vector<TFrameModel *> frames;
        for (std::size_t i = first; i < box.Frames().size(); ++i)
            frames.push_back(box.Frames()[i].get());
        return std::pair{added, frames};
    };

    // Invertible with a trivial null space; after the edit singular, its
    // last row and column zero and its first pivot moved, so that every
    // result changes (the power's into the refusal of the inverse).
    TFrameModel *a = Frame({{"2", "1", "0"}, {"1", "2", "0"}, {"0", "0", "3"}});
    std::vector<std::vector<TFrameModel *>> results;
    for (const auto &k : cases)
        results.push_back(run(k, a).second);
    const auto edit = [&](int row, int col, const std::string &text) {
        a->EditStarted(row, col);
        a->SetCellText(row, col, text);
        a->EditEnded(row, col);
        window->UpdateTitleAndCommands();
    };
    edit(2, 2, "0");
    edit(0, 0, "0");
    for (const auto &frames : results)
        for (const TFrameModel *frame : frames)
            EXPECT_TRUE(frame->IsMarked());

    // F9 on the trace alone, then Shift+F9 for the rest.
    window->BoxModel().SetActiveFrame(results[1][0]);
    window->UpdateTitleAndCommands();
    c.recompute.menu->trigger();
    EXPECT_FALSE(results[1][0]->IsMarked());
    EXPECT_TRUE(results[0][0]->IsMarked());
    c.recomputeAll.menu->trigger();

    // A command's frames are those of its step: the eigenvalues' frame of
    // values that are not rational is made by the recomputation that finds
    // them.
    const auto stepOf = [&](const TFrameModel *frame) {
        for (const auto &relation : window->BoxModel().Relations())
            if (relation->Dest == frame)
                return relation->Step;
        return -1;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Added recomputed;
        const int step = stepOf(results[i].front());
        for (const auto &frame : window->BoxModel().Frames()) {
            if (frame.get() == a || stepOf(frame.get()) != step)
                continue;
            EXPECT_FALSE(frame->IsMarked()) << i;
            Show(*frame, recomputed);
        }
        const Added afresh = run(cases[i], a).first;
        ASSERT_EQ(recomputed.cells.size(), afresh.cells.size()) << i;
        EXPECT_EQ(recomputed.cells, afresh.cells) << afresh.labels.front();
        EXPECT_EQ(recomputed.captions, afresh.captions) << afresh.labels.front();
    }
}

} // namespace
