// The main window on the offscreen platform: its menus, the enabling of its
// commands, the mode switch, deferred deletion, closing and the settings it
// keeps. Questions are answered through a scripted dialog service.
#include "app/longrun.h"
#include "app/mainwindow.h"
#include "app/matrixdialogs/matrixproperties.h"
#include "app/matrixdialogs/matrixwizard.h"
#include "app/matrixdialogs/realspinedit.h"
#include "app/matrixdialogs/scalaroperation.h"
#include "app/matrixdialogs/twomatrices.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        this->dialogs = dialogs.get();
        SetDialogService(std::move(dialogs));
        folder = dir.path().toStdString() + "/";
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        for (const std::string &text : dialogs->shown)
            ADD_FAILURE() << "message box: " << text;
        SetDialogService(nullptr);
    }
    void Open()
    {
        window = std::make_unique<TFMain>(folder);
        window->resize(1100, 800);
        window->show();
        QApplication::processEvents();
    }
    void WriteSetup(const std::string &matrixSection)
    {
        QFile file(dir.filePath("setup.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><setup><Matrix>" + matrixSection +
                    "</Matrix></setup>")
                       .c_str());
    }
    bool Enabled(const TCommand &command) const
    {
        for (QAction *action : command.All())
            if (action->isEnabled() != command.menu->isEnabled())
                ADD_FAILURE() << "a twin differs from " << command.menu->text().toStdString();
        return command.menu->isEnabled();
    }

    QTemporaryDir dir;
    std::string folder;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TFMain> window;
};

TEST_F(MainWindow, MenusInTheirOrder)
{
    Open();
    QStringList titles;
    for (QAction *menu : window->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({"Program", "Edit", "Data-matrix", "Math-operations", "Desktop",
                                   "Help"}));
    EXPECT_EQ(window->windowTitle(), "Quorvel Calculator");
    EXPECT_EQ(window->Actions().saveProject.menu->text(), "Save ");
    EXPECT_EQ(window->Actions().saveProject.menu->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(window->Actions().matrixMultiplication.twins.front()->toolTip(),
              "Two matrix multiplication ");
}

TEST_F(MainWindow, CommandsFollowTheEnablingTable)
{
    Open();
    const TActions &c = window->Actions();
    // No frame.
    EXPECT_FALSE(Enabled(c.matrixTransposition));
    EXPECT_FALSE(Enabled(c.closeMatrix));
    EXPECT_FALSE(Enabled(c.saveModelAsBitmap));
    EXPECT_TRUE(Enabled(c.newMatrix));
    EXPECT_TRUE(Enabled(c.saveProject));

    // One square frame: operations on it, but no two-matrix command.
    c.newMatrix.menu->trigger();
    EXPECT_TRUE(Enabled(c.matrixTransposition));
    EXPECT_TRUE(Enabled(c.matrixDeterminant));
    EXPECT_TRUE(Enabled(c.fillWithIdentity));
    EXPECT_TRUE(Enabled(c.fillWith));
    EXPECT_FALSE(Enabled(c.matrixAddition));
    EXPECT_TRUE(Enabled(c.saveModelAsBitmap));

    // Two frames, none active: the two-matrix commands only.
    c.newMatrix.menu->trigger();
    window->BoxModel().SetActiveFrame(nullptr);
    EXPECT_TRUE(Enabled(c.matrixAddition));
    EXPECT_TRUE(Enabled(c.matrixLinearEquations));
    EXPECT_FALSE(Enabled(c.matrixRank));
    EXPECT_FALSE(Enabled(c.closeAllMatrices));

    // A frame that shows a message can be closed, nothing else.
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    frame->SetMessage("No unique solution for equations.");
    window->BoxModel().SetActiveFrame(frame);
    EXPECT_TRUE(Enabled(c.closeMatrix));
    EXPECT_FALSE(Enabled(c.matrixRank));
    EXPECT_FALSE(Enabled(c.addColumn));
    EXPECT_FALSE(Enabled(c.fillWith));

    // A frame that is not square: no determinant, no identity.
    frame->SetMessage("");
    frame->AddColumn();
    frame->SetCellText(0, 3, "1");
    window->UpdateTitleAndCommands();
    EXPECT_FALSE(Enabled(c.matrixDeterminant));
    EXPECT_FALSE(Enabled(c.fillWithIdentity));
    EXPECT_TRUE(Enabled(c.fillWith));
}

TEST_F(MainWindow, ModeSwitchAsksAndMarksFramesWhenLinked)
{
    Open();
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    ASSERT_NE(mode, nullptr);
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *a = window->BoxModel().Frames().back().get();
    a->SetCellText(0, 0, "0.5");

    // No: the box goes back to "Real numbers", nothing changes.
    dialogs->replies.push_back({TAnswer::No});
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_EQ(a->Matrix().Mode(), cmReal);
    EXPECT_EQ(dialogs->asked.back(), "Already set mode to FRACTION numbers ? Continue ?");

    // Yes: every matrix converts; with a relation on the desktop each frame
    // gets the notice.
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *b = window->BoxModel().Frames().back().get();
    window->BoxModel().AddRelation(a, b)->Title = "Transposion";
    dialogs->replies.push_back({TAnswer::Yes});
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_TRUE(window->IsFractionMode());
    EXPECT_EQ(a->Matrix().Mode(), cmFraction);
    EXPECT_EQ(a->Cells().Cell(0, 0), "1/2");
    EXPECT_EQ(b->StatusText(), "Mode change (into \"Fractions\")");
    EXPECT_EQ(window->Setup().RealFractionMode(), 1);

    // Back to reals: no question. A value typed into a frame that is not
    // active is read in the mode it was typed in, and converted.
    window->BoxModel().SetActiveFrame(b);
    a->SetCellText(1, 1, "3/4");
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    EXPECT_EQ(a->Cells().Cell(0, 0), "0.5000");
    EXPECT_EQ(a->Cells().Cell(1, 1), "0.7500");
    EXPECT_EQ(a->StatusText(), "Mode change (into \"Real numbers\")");
}

TEST_F(MainWindow, ModeSwitchConvertsTheFullValueNotTheShownOne)
{
    // 0.09996 shows as 0.1000, which would become 1/8; the value itself has
    // no fraction part the table knows.
    Open();
    TMatrix matrix(1, 2);
    matrix.SetReal(1, 1, 0.09996);
    matrix.SetReal(1, 2, 2.38749);
    TFrameModel *frame = window->BoxModel().CreateFrame(20, 20, &matrix);
    ASSERT_EQ(frame->Cells().Cell(0, 0), "0.1000");
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    dialogs->replies.push_back({TAnswer::Yes});
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "0");
    EXPECT_EQ(frame->Cells().Cell(0, 1), "2 3/8");
}

TEST_F(MainWindow, DeletionIsDeferredAndRemembersDoNotShowAgain)
{
    Open();
    window->Actions().newMatrix.menu->trigger();
    window->Actions().newMatrix.menu->trigger();
    ASSERT_EQ(window->BoxModel().FrameCount(), 2);

    // The request is carried out from the event loop; No with the box
    // ticked keeps the frame now...
    window->Actions().closeMatrix.menu->trigger();
    EXPECT_EQ(window->BoxModel().FrameCount(), 2);
    dialogs->replies.push_back({TAnswer::No, true});
    QApplication::processEvents();
    EXPECT_EQ(window->BoxModel().FrameCount(), 2);
    EXPECT_EQ(dialogs->asked.back(), "Already delete matrix ?");
    EXPECT_FALSE(window->Setup().DeleteFrameQuestion());

    // ...and the next request deletes without asking.
    window->Actions().closeMatrix.menu->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window->BoxModel().FrameCount(), 1);

    // The Delete key in a grid that was never edited asks the same way.
    window->Setup().SetDeleteFrameQuestion(true);
    TGridView *grid = window->ActiveGrid();
    ASSERT_NE(grid, nullptr);
    dialogs->replies.push_back({TAnswer::Yes});
    QTest::keyClick(grid, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(window->BoxModel().FrameCount(), 0);
}

TEST_F(MainWindow, ClosingWithUnsavedChanges)
{
    Open();
    window->Actions().newMatrix.menu->trigger();
    ASSERT_TRUE(window->Modified());
    dialogs->replies.push_back({TAnswer::Cancel});
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs->asked.back(), "Project is not saved. Save it now ?");
    dialogs->replies.push_back({TAnswer::No});
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindow, StartsFromTheSettingsAndSavesThemAtTheEnd)
{
    WriteSetup("<RealFractionMode>1</RealFractionMode><DecimalNumberCount>2</DecimalNumberCount>");
    Open();
    EXPECT_TRUE(window->IsFractionMode());
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    EXPECT_EQ(frame->Matrix().Mode(), cmFraction);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "0.00");
    window->Setup().SetInitRowsCount(5);
    dialogs->replies.push_back({TAnswer::No}); // the project is not saved
    window->close();
    window.reset();

    TSetup stored(folder);
    TVariable recent;
    ASSERT_TRUE(stored.Load(recent));
    EXPECT_EQ(stored.InitRowsCount(), 5);
    EXPECT_EQ(stored.RealFractionMode(), 1);
}

TEST_F(MainWindow, StatusBarPanels)
{
    Open();
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel1")->text(), "v.0.5.2");
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel2")->text(), "");
    window->Actions().newMatrix.menu->trigger();
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel2")->text(), "Modified");
    dialogs->replies.push_back({TAnswer::Yes});
    window->Actions().closeAllMatrices.menu->trigger();
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel2")->text(), "");
    EXPECT_EQ(window->BoxModel().FrameCount(), 0);
}

// The texts of a frame's cells, row by row.
std::vector<std::vector<std::string>> Texts(const TFrameModel &frame)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < frame.Cells().RowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < frame.Cells().ColCount(); ++c)
            rows.back().push_back(frame.Cells().Cell(r, c));
    }
    return rows;
}

TEST_F(MainWindow, AppliesAnEditedCopyOfTheSettings)
{
    using Rows = std::vector<std::vector<std::string>>;
    Open();
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *shown = window->BoxModel().Frames().back().get();
    shown->SetCellText(0, 0, "2.5");
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *typed = window->BoxModel().Frames().back().get();
    typed->SetCellText(0, 0, "abc");

    // The settings dialog edits a copy; the window changes when it is applied.
    TSetup edited(folder);
    window->Setup().CopyTo(edited);
    edited.SetDecimalNumberCount(2);
    edited.SetColumnAlignment(2);
    edited.SetInitRowsCount(2);
    edited.SetInitColsCount(1);
    EXPECT_FALSE(window->Setup() == edited);
    window->ApplySettings(edited);
    EXPECT_TRUE(window->Setup() == edited);

    // Reals are shown with the new decimals; a grid that does not commit
    // keeps what was typed. Every column takes the new alignment.
    EXPECT_EQ(Texts(*shown)[0], (std::vector<std::string>{"2.50", "0.00", "0.00"}));
    EXPECT_EQ(typed->Cells().Cell(0, 0), "abc");
    for (const TFrameModel *frame : {shown, typed})
        for (int c = 0; c < frame->Cells().ColCount(); ++c)
            EXPECT_EQ(frame->Cells().Column(c).Alignment, TTextAlignment::Right);
    QTableView &grid = window->Box().FrameOf(shown)->Grid();
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));

    // A new frame has the new size.
    window->Actions().newMatrix.menu->trigger();
    EXPECT_EQ(Texts(*window->BoxModel().Frames().back()), (Rows{{"0.00"}, {"0.00"}}));
}

TEST_F(MainWindow, OneMatrixOperationsPutLinkedResults)
{
    using Rows = std::vector<std::vector<std::string>>;
    Open();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    auto newFrame = [&](const Rows &rows) {
        c.newMatrix.menu->trigger();
        TFrameModel *frame = box.Frames().back().get();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t col = 0; col < rows[r].size(); ++col)
                frame->SetCellText(static_cast<int>(r), static_cast<int>(col), rows[r][col]);
        frame->CommitGrid();
        return frame;
    };
    const struct {
        Rows source;
        const TCommand *command;
        const char *label;
        Rows result;
        const char *message;
    } cases[] = {
        {{{"1", "2", "3"}, {"4", "5", "6"}, {"", "", ""}},
         &c.matrixTransposition,
         "Transposion",
         {{"1.0000", "4.0000"}, {"2.0000", "5.0000"}, {"3.0000", "6.0000"}},
         ""},
        {{{"1", "2", "0"}, {"3", "4", "0"}, {"0", "0", "1"}},
         &c.matrixDeterminant,
         "Determinant",
         {{"-2.0000"}},
         ""},
        {{{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}},
         &c.matrixRank,
         "Rank",
         {{"0.0000"}},
         ""},
        {{{"2", "-1", "0"}, {"0", "0", "0"}, {"0", "0", "0"}},
         &c.matrixOpposition,
         "Opposition",
         {{"-2.0000", "1.0000", "0.0000"},
          {"0.0000", "0.0000", "0.0000"},
          {"0.0000", "0.0000", "0.0000"}},
         ""},
        {{{"1", "2", "0"}, {"2", "4", "0"}, {"0", "0", "1"}},
         &c.matrixInversion,
         "Inversion",
         {},
         "Matrix is singular - the inverse does not exist."},
    };
    for (const auto &k : cases) {
        TFrameModel *source = newFrame(k.source);
        const int step = box.MaxStep() + 1;
        k.command->menu->trigger();
        TFrameModel *result = box.Frames().back().get();
        ASSERT_NE(result, source) << k.label;
        EXPECT_EQ(box.ActiveFrame(), result);
        const TRelation *relation = box.Relations().back().get();
        EXPECT_EQ(relation->Source, source);
        EXPECT_EQ(relation->Dest, result);
        EXPECT_EQ(relation->Title, k.label);
        EXPECT_EQ(relation->Step, step);
        EXPECT_EQ(result->Message(), k.message);
        if (!k.result.empty()) {
            EXPECT_EQ(Texts(*result), k.result) << k.label;
        }
    }
}

TEST_F(MainWindow, FillsAskBeforeOverwritingData)
{
    Open();
    const TActions &c = window->Actions();
    c.newMatrix.menu->trigger();
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    // A grid of zeros is filled without a question.
    c.fillWithRandomInt.menu->trigger();
    for (const auto &row : Texts(*frame))
        for (const std::string &cell : row) {
            const double v = std::stod(cell);
            EXPECT_TRUE(v >= 0 && v <= 100 && v == static_cast<int>(v)) << cell;
        }
    // Now it holds data: No keeps it.
    const auto before = Texts(*frame);
    dialogs->replies.push_back({TAnswer::No});
    c.fillWithRandomReal01.menu->trigger();
    EXPECT_EQ(dialogs->asked.back(), "Already generate new data ?");
    EXPECT_EQ(Texts(*frame), before);
    // Identity, after Yes.
    dialogs->replies.push_back({TAnswer::Yes});
    c.fillWithIdentity.menu->trigger();
    EXPECT_EQ(Texts(*frame)[1], (std::vector<std::string>{"0.0000", "1.0000", "0.0000"}));

    // A new matrix with random data (real 0-1): every cell from 0 to 0.9999.
    c.newMatrixWithRandomReal01.menu->trigger();
    for (const auto &row : Texts(*window->BoxModel().Frames().back()))
        for (const std::string &cell : row)
            EXPECT_TRUE(std::stod(cell) >= 0 && std::stod(cell) <= 0.9999) << cell;
}

TEST_F(MainWindow, RowsColumnsAndClones)
{
    Open();
    const TActions &c = window->Actions();
    c.newMatrix.menu->trigger();
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    c.addColumn.menu->trigger();
    EXPECT_EQ(frame->Cells().ColCount(), 4);
    EXPECT_EQ(frame->Cells().Cell(2, 3), "0.0000");
    EXPECT_EQ(frame->Cells().Column(3).Caption, "Column_4");
    c.addRow.menu->trigger();
    EXPECT_EQ(Texts(*frame)[3], std::vector<std::string>(4, "0.0000"));
    frame->SetCellText(0, 0, "7");
    c.cloneMatrix.menu->trigger();
    TFrameModel *clone = window->BoxModel().Frames().back().get();
    EXPECT_NE(clone, frame);
    EXPECT_EQ(clone->Cells().Cell(0, 0), "7.0000");
    EXPECT_TRUE(window->BoxModel().Relations().empty());
}

TEST_F(MainWindow, ProjectsAreSavedReopenedAndRemembered)
{
    Open();
    const TActions &c = window->Actions();
    c.newMatrix.menu->trigger();
    c.newMatrix.menu->trigger();
    TBoxModel &box = window->BoxModel();
    box.Frames()[0]->SetCellText(0, 0, "2.5");
    box.AddRelation(box.Frames()[0].get(), box.Frames()[1].get())->Title = "Transposion";

    // Mixed case is kept to find the file; the title shows it in lower case.
    const std::string path = folder + "Mixed/Proj.xml";
    QDir().mkpath(QString::fromStdString(folder + "Mixed"));
    dialogs->files.push_back(path);
    c.saveProject.menu->trigger();
    EXPECT_EQ(window->ProjectFileName(), path);
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Quorvel Calculator [" + QString::fromStdString(path).toLower().toStdString() + "]");
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel2")->text(), "Saved.");
    ASSERT_EQ(window->RecentProjects().Count(), 1);
    EXPECT_EQ(window->RecentProjects().GetValue(0).text(), path);

    // Save as.., cancelled, keeps the name.
    dialogs->files.push_back(std::nullopt);
    c.saveProjectAs.menu->trigger();
    EXPECT_EQ(window->ProjectFileName(), path);

    // Opening it again gives the same desktop.
    dialogs->replies.push_back({TAnswer::Yes});
    c.closeAllMatrices.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 0);
    dialogs->files.push_back(path);
    c.openProject.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 2);
    EXPECT_EQ(box.Frames()[0]->Cells().Cell(0, 0), "2.5000");
    ASSERT_EQ(box.Relations().size(), 1u);
    EXPECT_EQ(box.Relations()[0]->Title, "Transposion");
    EXPECT_FALSE(window->Modified());
}

// Answers the next modal dialog of type Dialog from the event loop.
template <typename Dialog, typename Answer> void WhenShown(Answer answer)
{
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "the expected dialog did not open";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        answer(*dialog);
    });
}

TEST_F(MainWindow, ScalarAndTwoMatrixOperations)
{
    Open();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    c.newMatrix.menu->trigger();
    TFrameModel *a = box.Frames().back().get();
    a->SetCellText(0, 0, "1");
    c.newMatrix.menu->trigger();
    TFrameModel *b = box.Frames().back().get();
    b->SetCellText(0, 0, "2");

    // The tool button's twin presets subtraction, as the menu item does.
    WhenShown<TFScalarOperation>([](TFScalarOperation &dialog) {
        EXPECT_EQ(dialog.COperation().currentText(), "Scalar subtraction");
        dialog.EValue().findChild<QLineEdit *>()->setText("1,5");
        dialog.Button1Click();
    });
    box.SetActiveFrame(a);
    c.matrixScalarSubtraction.twins.front()->trigger();
    TFrameModel *scalar = box.Frames().back().get();
    EXPECT_EQ(box.Relations().back()->Title, "1.5000 - ");
    EXPECT_EQ(scalar->Cells().Cell(0, 0), "-0.5000");

    // Addition of a and b, side by side in row 1: two relations with one step,
    // the result in the first free cell of a's column.
    const int step = box.MaxStep() + 1;
    WhenShown<TFTwoMatrices>([a, b](TFTwoMatrices &dialog) {
        dialog.CFirst().setCurrentIndex(0);
        dialog.CSecond().setCurrentIndex(1);
        EXPECT_EQ(dialog.COperation().currentText(), "Matrix addition");
        dialog.Button1Click();
        (void)a;
        (void)b;
    });
    c.matrixAddition.menu->trigger();
    TFrameModel *sum = box.Frames().back().get();
    const auto &relations = box.Relations();
    ASSERT_GE(relations.size(), 3u);
    EXPECT_EQ(relations[relations.size() - 2]->Title, "Addition(left)");
    EXPECT_EQ(relations[relations.size() - 2]->Source, a);
    EXPECT_EQ(relations.back()->Title, "Addition(right)");
    EXPECT_EQ(relations.back()->Source, b);
    EXPECT_EQ(relations.back()->Step, step);
    EXPECT_EQ(relations[relations.size() - 2]->Step, step);
    EXPECT_EQ(sum->Cells().Cell(0, 0), "3.0000");
    EXPECT_EQ(sum->Left(), a->Left());

    // Singular equations (a holds one 1 in a 3 x 3 grid of zeros): a frame
    // with the message, linked all the same. The right side is one column.
    c.newMatrix.menu->trigger();
    TFrameModel *rightSide = box.Frames().back().get();
    window->Setup().SetClearDeleteQuestion(false);
    rightSide->DeleteActiveColumn();
    rightSide->DeleteActiveColumn();
    WhenShown<TFTwoMatrices>([](TFTwoMatrices &dialog) {
        dialog.CFirst().setCurrentIndex(0);
        dialog.CSecond().setCurrentIndex(dialog.CSecond().count() - 1);
        dialog.Button1Click();
        if (dialog.isVisible())
            dialog.reject();
    });
    c.matrixLinearEquations.menu->trigger();
    TFrameModel *equations = box.Frames().back().get();
    EXPECT_EQ(equations->Message(), "No unique solution for equations.");
    EXPECT_EQ(box.Relations().back()->Title, "Equations(right)");
    EXPECT_FALSE(window->Actions().matrixRank.menu->isEnabled());
}

TEST_F(MainWindow, MatrixDialogsWorkOnTheWindowsDesktopAndSettings)
{
    Open();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    window->Setup().SetInitRowsCount(2);
    window->Setup().SetInitColsCount(4);
    // Without a frame the wizard proposes the settings' size for a new
    // matrix and stores the size it makes for the next one.
    WhenShown<TFMatrixWizard>([this](TFMatrixWizard &wizard) {
        EXPECT_EQ(wizard.parentWidget(), window.get());
        EXPECT_EQ(wizard.LNew().text(), "-> new matrix.");
        EXPECT_EQ(wizard.ERowCount().value(), 2);
        EXPECT_EQ(wizard.EColCount().value(), 4);
        wizard.ERowCount().setValue(5);
        wizard.Button1Click();
    });
    c.matrixWizard.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 1);
    TFrameModel *frame = box.Frames().back().get();
    EXPECT_EQ(frame->Cells().RowCount(), 5);
    EXPECT_EQ(frame->Cells().ColCount(), 4);
    EXPECT_EQ(window->Setup().InitRowsCount(), 5);
    EXPECT_EQ(window->Setup().InitColsCount(), 4);
    EXPECT_TRUE(window->Modified());
    EXPECT_TRUE(Enabled(c.matrixProperties));

    // A title no frame has is given to the active frame; the project changed.
    window->SetModified(false);
    WhenShown<TFMatrixProperties>([](TFMatrixProperties &dialog) {
        dialog.ETitle().setText("Totals");
        dialog.Button1Click();
    });
    c.matrixProperties.menu->trigger();
    EXPECT_EQ(frame->Title(), "Totals");
    EXPECT_TRUE(window->Modified());
}

TEST_F(MainWindow, LongWorkShowsAModalProgressWindowThatCancels)
{
    Open();
    bool sawModalGauge = false;
    QTimer::singleShot(900, [&] {
        auto *gauge = qobject_cast<TFGauge *>(QApplication::activeModalWidget());
        sawModalGauge = gauge != nullptr && gauge->isVisible();
        if (gauge != nullptr)
            emit gauge->cancelRequested();
    });
    QElapsedTimer clock;
    clock.start();
    const std::optional<int> result = RunLong("Computing..", [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return 42;
    });
    EXPECT_TRUE(sawModalGauge) << "the rest of the program must be out of reach";
    EXPECT_FALSE(result.has_value()) << "Cancel drops the result";
    EXPECT_LT(clock.elapsed(), 2000) << "Cancel does not wait for the work";
    EXPECT_EQ(CurrentProgress(), nullptr);

    // A short computation returns its result without any window.
    EXPECT_EQ(RunLong("Computing..", [] { return 7; }), std::optional<int>(7));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
