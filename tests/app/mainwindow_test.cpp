// The main window on the offscreen platform: its menus, the enabling of its
// commands, the mode switch, deferred deletion, closing and the settings it
// keeps. Questions are answered through a scripted dialog service.
#include "app/mainwindow.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "platform/dialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace {

class ScriptedDialogs : public TDialogService {
public:
    struct Reply {
        TAnswer answer;
        bool untick = false; // tick "Do not show it again"
    };
    void Message(const std::string &text) override { ADD_FAILURE() << "message: " << text; }
    void Information(const std::string &text) override { ADD_FAILURE() << "information: " << text; }
    void Error(const std::string &text) override { ADD_FAILURE() << "error: " << text; }
    TAnswer Ask(const std::string &text, bool) override { return Next(text).answer; }
    TAnswer AskYesNo(const std::string &text, bool &showFlag) override
    {
        if (!showFlag)
            return TAnswer::NotAsked;
        const Reply reply = Next(text);
        if (reply.untick)
            showFlag = false;
        return reply.answer;
    }
    std::optional<std::string> OpenFileName(const TFileDialogRequest &) override { return {}; }
    std::optional<std::string> SaveFileName(const TFileDialogRequest &) override { return {}; }

    Reply Next(const std::string &text)
    {
        asked.push_back(text);
        if (replies.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return {TAnswer::No};
        }
        const Reply reply = replies.front();
        replies.pop_front();
        return reply;
    }
    std::deque<Reply> replies;
    std::vector<std::string> asked;
};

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

    // Back to reals: no question.
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    EXPECT_EQ(a->Cells().Cell(0, 0), "0.5000");
    EXPECT_EQ(a->StatusText(), "Mode change (into \"Real numbers\")");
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
