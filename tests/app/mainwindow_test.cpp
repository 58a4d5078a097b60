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
#include "app/webupdate.h"
#include "core/cancel.h"
#include "core/constants.h"
#include "desktop/gridcommit.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "platform/dialogs.h"
#include "platform/worker.h"
#include "scripteddialogs.h"
#include "settings/setup.h"
#include "whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <deque>
#include <random>
#include <set>

namespace {

// Drives a real main window in a temporary folder, through its menu actions, its mode box and
// simulated input, and checks the result in the desktop's model, the settings and the record of
// what the user was asked or shown. The answers to questions and file choices are queued before
// the step that needs them, and what is left over at the end fails the test. A settings file must
// be written before the window is opened, because the window starts from it. Long commands run on
// a worker: main provides one, and some tests put their own in front of it.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is taken before the move, as the local unique_ptr is empty afterwards.
        // The local hides the member of the same name, hence the this-> on the next line.
        auto dialogs = std::make_unique<ScriptedDialogs>();
        this->dialogs = dialogs.get();
        SetDialogService(std::move(dialogs));
        // The closing slash matters: the tests build paths by appending a bare file name, as in
        // folder + "other.xml".
        folder = dir.path().toStdString() + "/";
    }
    void TearDown() override
    {
        // The window goes while the scripted service is still installed, so a message it shows on
        // its way out is still caught by the checks below. Tests that have already dropped the
        // window reach this with a null pointer, which reset accepts.
        window.reset();
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        // A message box nobody expected fails the test here. A test that does expect one has to
        // empty the list itself, after comparing it.
        for (const std::string &text : dialogs->shown)
            ADD_FAILURE() << "message box: " << text;
        SetDialogService(nullptr);
    }
    void Open()
    {
        // The new window is built before the assignment destroys an old one. Tests that open a
        // window in a loop therefore reset it at the end of a round, so that two windows do not
        // share the folder.
        window = std::make_unique<TFMain>(folder);
        window->resize(1100, 800);
        window->show();
        // Lets the events of showing and resizing be handled, so the tests start from a window
        // that is laid out.
        QApplication::processEvents();
    }
    void WriteSetup(const std::string &matrixSection)
    {
        // Opening with WriteOnly truncates the file, so a loop can replace the settings between
        // two windows. The file is closed when the local goes, at the end of the method. A failed
        // assertion here leaves this helper but not the test that called it.
        QFile file(dir.filePath("setup.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><setup><Matrix>" + matrixSection +
                    "</Matrix></setup>")
                       .c_str());
    }
    bool Enabled(const TCommand &command) const
    {
        // A command has its menu item and twins such as tool buttons. They must agree, so each is
        // compared with the menu item; a difference is reported but does not change the answer,
        // which is the menu item's state.
        for (QAction *action : command.All())
            if (action->isEnabled() != command.menu->isEnabled())
                ADD_FAILURE() << "a twin differs from " << command.menu->text().toStdString();
        return command.menu->isEnabled();
    }

    // Declared before the window, so it is destroyed after it: the folder still exists while the
    // window's members are torn down. Each test has its own fixture object and so starts with an
    // empty folder.
    QTemporaryDir dir;
    std::string folder;
    // Not owned: the dialog service got the object in SetUp. Tests use this pointer to queue
    // answers and to read what was asked.
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TFMain> window;
};

// Installed under /usr the program is updated by the package manager: the
// web update says so instead of trying to write into the program's folder,
// and no check runs at start.
TEST_F(MainWindow, AnInstalledProgramLeavesUpdatesToThePackageManager)
{
    // Its settings go to the user's configuration folder: this test's.
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    struct TPutBack {
        QByteArray value;
        ~TPutBack()
        {
            value.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", value);
        }
    } putBack{kept};
    folder = "/usr/lib/quorvel-calculator/";
    Open();
    ASSERT_FALSE(window->Setup().ProgramFolderWritable());
    EXPECT_FALSE(window->WebUpdate().Busy()) << "no check at start";
    window->Actions().checkNewVersion.menu->trigger();
    ASSERT_EQ(dialogs->informations.size(), 1u);
    EXPECT_NE(dialogs->informations[0].find("package manager"), std::string::npos);
    dialogs->shown.clear();
    window.reset(); // saves its settings where it keeps them
    EXPECT_TRUE(QFile::exists(dir.filePath("quorvel-calculator/setup.xml")));
}

TEST_F(MainWindow, MenusInTheirOrder)
{
    Open();
    QStringList titles;
    for (QAction *menu : window->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({"Program", "Edit", "Data-matrix", "Math-operations", "Analysis",
                                   "Desktop", "Help"}));
    EXPECT_EQ(window->windowTitle(), "Quorvel Calculator");
    EXPECT_EQ(window->Actions().saveProject.menu->text(), "Save ");
    EXPECT_EQ(window->Actions().saveProject.menu->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(window->Actions().Operation("Multiplication").twins.front()->toolTip(),
              "Two matrix multiplication ");
}

TEST_F(MainWindow, CommandsFollowTheEnablingTable)
{
    Open();
    const TActions &c = window->Actions();
    // No frame.
    EXPECT_FALSE(Enabled(c.Operation("Transposition")));
    EXPECT_FALSE(Enabled(c.closeMatrix));
    EXPECT_FALSE(Enabled(c.saveModelAsBitmap));
    EXPECT_TRUE(Enabled(c.newMatrix));
    EXPECT_TRUE(Enabled(c.saveProject));

    // One square frame: operations on it, but no two-matrix command.
    c.newMatrix.menu->trigger();
    EXPECT_TRUE(Enabled(c.Operation("Transposition")));
    EXPECT_TRUE(Enabled(c.Operation("Determinant")));
    EXPECT_TRUE(Enabled(c.fillWithIdentity));
    EXPECT_TRUE(Enabled(c.fillWith));
    EXPECT_FALSE(Enabled(c.Operation("Addition")));
    EXPECT_TRUE(Enabled(c.saveModelAsBitmap));

    // Two frames, none active: the two-matrix commands only.
    c.newMatrix.menu->trigger();
    window->BoxModel().SetActiveFrame(nullptr);
    EXPECT_TRUE(Enabled(c.Operation("Addition")));
    EXPECT_TRUE(Enabled(c.Operation("LinearEquations")));
    EXPECT_FALSE(Enabled(c.Operation("Rank")));
    EXPECT_FALSE(Enabled(c.closeAllMatrices));

    // A frame that shows a message can be closed, nothing else.
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    frame->SetMessage("No unique solution for equations.");
    window->BoxModel().SetActiveFrame(frame);
    EXPECT_TRUE(Enabled(c.closeMatrix));
    EXPECT_FALSE(Enabled(c.Operation("Rank")));
    EXPECT_FALSE(Enabled(c.addColumn));
    EXPECT_FALSE(Enabled(c.fillWith));

    // A frame that is not square: no determinant, no identity.
    frame->SetMessage("");
    frame->AddColumn();
    frame->SetCellText(0, 3, "1");
    window->UpdateTitleAndCommands();
    EXPECT_FALSE(Enabled(c.Operation("Determinant")));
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
    // In Qt, activated is sent for a choice by the user and not for a change by code, so the tests
    // set the index and then emit the signal themselves. The answer is queued first because the
    // question is asked while the signal is being handled.
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_EQ(a->Matrix().Mode(), cmReal);
    EXPECT_EQ(dialogs->asked.back(), "Already set mode to FRACTION numbers ? Continue ?");

    // Yes: every matrix converts; with a relation on the desktop each frame
    // gets the notice.
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *b = window->BoxModel().Frames().back().get();
    // The relation is what makes the desktop count as linked. Its title plays no part in the mode
    // switch checked here.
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
    // The text is typed in fraction mode and is not committed yet. Read as a fraction before the
    // switch, 3/4 gives 0.7500; read after it, it would have to pass as a real number.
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
    // A matrix counts rows and columns from 1, a frame's cells from 0: the value set at (1, 1) is
    // read below as Cell(0, 0).
    matrix.SetReal(1, 1, 0.09996);
    matrix.SetReal(1, 2, 2.38749);
    TFrameModel *frame = window->BoxModel().CreateFrame(20, 20, &matrix);
    ASSERT_EQ(frame->Cells().Cell(0, 0), "0.1000");
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    dialogs->replies.push_back({TAnswer::Yes});
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "0");
    // The whole part is kept apart from the fraction: 2.38749 becomes 2 3/8, which is 2.375, while
    // 0.09996 leaves nothing but 0.
    EXPECT_EQ(frame->Cells().Cell(0, 1), "2 3/8");
}

// What killed saves left beside the settings and the recent projects goes
// at the start; other files of similar names stay.
TEST_F(MainWindow, TheStartRemovesWhatKilledSavesLeftBehind)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0); // a process that is gone
    const std::string dead = std::to_string(child);
    const std::string project = folder + "work.xml";
    {
        QFile file(dir.filePath("setup.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><setup><RecentProjects "
                    "Count=\"1\"><Recent_0>" +
                    project + "</Recent_0></RecentProjects></setup>")
                       .c_str());
    }
    const std::vector<std::string> stale = {"setup.xml.tmp." + dead + ".abcdefgh",
                                            "work.xml.tmp." + dead + ".ABCDEFGH"};
    const std::vector<std::string> kept = {"work.xml", "work.xml.tmp.notapid",
                                           "other.xml.tmp." + dead + ".x"};
    for (const auto &names : {stale, kept})
        for (const std::string &name : names) {
            QFile file(QString::fromStdString(folder + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("partial");
        }
    Open();
    for (const std::string &name : stale)
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + name))) << name;
    for (const std::string &name : kept)
        EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + name))) << name;
}

// A desktop full of frames grows downward and scrolls to the new one: no
// frame is put on top of another.
TEST_F(MainWindow, NewFramesNeverLandOnOthersAndComeIntoView)
{
    Open();
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 16; ++i) {
        window->Actions().newMatrix.menu->trigger();
        const TFrameModel *frame = window->BoxModel().Frames().back().get();
        EXPECT_TRUE(places.insert({frame->Left(), frame->Top()}).second)
            << "frame " << i + 1 << " at " << frame->Left() << "," << frame->Top();
    }
    QApplication::processEvents();
    auto *scroll = window->findChild<QScrollArea *>("DesktopScroll");
    ASSERT_NE(scroll, nullptr);
    const TFrameModel *last = window->BoxModel().Frames().back().get();
    QWidget *view = window->Box().FrameOf(last);
    const QRect shown(-window->Box().pos(), scroll->viewport()->size());
    EXPECT_TRUE(shown.intersects(view->geometry()))
        << "the new frame is out of sight below the desktop";
}

// An update killed while it replaced files is undone when the program
// starts, and the user hears of it.
TEST_F(MainWindow, TheStartUndoesAKilledUpdate)
{
    const auto write = [&](const std::string &name, const std::string &text) {
        QFile file(QString::fromStdString(folder + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
    };
    QDir().mkpath(QString::fromStdString(folder + "_backup"));
    write("program", "new program");
    write("_backup/program", "old program");
    write("added.txt", "new file");
    write("program.kestrup-part", "half");
    write(".kestrup-journal",
          "R\t" + folder + "program\t" + folder + "_backup/program\nA\t" + folder + "added.txt\n");
    Open();
    const auto read = [&](const std::string &name) {
        QFile file(QString::fromStdString(folder + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("-");
    };
    EXPECT_EQ(read("program"), "old program");
    EXPECT_EQ(read("added.txt"), "-");
    EXPECT_EQ(read("program.kestrup-part"), "-");
    EXPECT_EQ(read(".kestrup-journal"), "-");
    EXPECT_EQ(dialogs->shown, std::vector<std::string>{
                                  "An update of the program was interrupted. The previous version "
                                  "was put back; start the program again to use it whole."});
    dialogs->shown.clear();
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
    // Triggering has only filed the request. That is why the answer can be queued after it: the
    // question comes with processEvents.
    EXPECT_EQ(window->BoxModel().FrameCount(), 2);
    // The second member ticks the box that turns the question off. It is stored even though the
    // answer is No, as the check of the setting below shows.
    dialogs->replies.push_back({TAnswer::No, true});
    QApplication::processEvents();
    EXPECT_EQ(window->BoxModel().FrameCount(), 2);
    EXPECT_EQ(dialogs->asked.back(), "Already delete matrix ?");
    EXPECT_FALSE(window->Setup().DeleteFrameQuestion());

    // ...and the next request deletes without asking.
    window->Actions().closeMatrix.menu->trigger();
    // No answer is queued for this deletion, since the ticked box has switched the question off.
    QApplication::processEvents();
    EXPECT_EQ(window->BoxModel().FrameCount(), 1);

    // The Delete key in a grid that was never edited asks the same way.
    window->Setup().SetDeleteFrameQuestion(true);
    // The deletion has left one frame, and it must have become the active one, as its grid is
    // needed for the key press. The question was switched on again just above.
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
    // Cancel has to stop the closing, so close() returns false and the project stays modified. The
    // second attempt therefore asks again, and No lets the window go without saving.
    dialogs->replies.push_back({TAnswer::Cancel});
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs->asked.back(), "Project is not saved. Save it now ?");
    dialogs->replies.push_back({TAnswer::No});
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindow, StartsFromTheSettingsAndSavesThemAtTheEnd)
{
    // Two settings that can be told apart afterwards: the mode shows in the matrix, the number of
    // decimals in the cell texts.
    WriteSetup("<RealFractionMode>1</RealFractionMode><DecimalNumberCount>2</DecimalNumberCount>");
    Open();
    EXPECT_TRUE(window->IsFractionMode());
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    EXPECT_EQ(frame->Matrix().Mode(), cmFraction);
    // A cell nobody has filled shows a zero with the decimals of the settings, two here, even
    // though the matrix is in fraction mode.
    EXPECT_EQ(frame->Cells().Cell(0, 0), "0.00");
    window->Setup().SetInitRowsCount(5);
    dialogs->replies.push_back({TAnswer::No}); // the project is not saved
    window->close();
    // The settings are read back only after the window is both closed and destroyed, so it does
    // not matter here which of the two steps writes them.
    window.reset();

    // A second settings object on the same folder reads what was stored, independent of the one
    // the window had. Load also needs a variable to fill, whose content is not looked at.
    TSetup stored(folder);
    TVariable recent;
    ASSERT_TRUE(stored.Load(recent));
    EXPECT_EQ(stored.InitRowsCount(), 5);
    EXPECT_EQ(stored.RealFractionMode(), 1);
}

TEST_F(MainWindow, StatusBarPanels)
{
    Open();
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel1")->text(),
              "v." + QString::fromUtf8(VersionText.data(), static_cast<int>(VersionText.size())));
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
    // This text is not a number, so the grid cannot commit it. It has to survive the new settings,
    // while the 2.5 in the other frame is formatted anew.
    typed->SetCellText(0, 0, "abc");

    // The settings dialog edits a copy; the window changes when it is applied.
    TSetup edited(folder);
    // Starting from a copy of the window's settings means that the four changes below are the
    // whole difference between the two when they are compared.
    window->Setup().CopyTo(edited);
    edited.SetDecimalNumberCount(2);
    edited.SetColumnAlignment(2);
    edited.SetInitRowsCount(2);
    edited.SetInitColsCount(1);
    EXPECT_FALSE(window->Setup() == edited);
    // The window takes over the values of the copy. Afterwards both compare as equal, yet they
    // remain two objects.
    window->ApplySettings(edited);
    EXPECT_TRUE(window->Setup() == edited);

    // Reals are shown with the new decimals; a grid that does not commit
    // keeps what was typed. Every column takes the new alignment.
    EXPECT_EQ(Texts(*shown)[0], (std::vector<std::string>{"2.50", "0.00", "0.00"}));
    EXPECT_EQ(typed->Cells().Cell(0, 0), "abc");
    for (const TFrameModel *frame : {shown, typed})
        for (int c = 0; c < frame->Cells().ColCount(); ++c)
            EXPECT_EQ(frame->Cells().Column(c).Alignment, TTextAlignment::Right);
    // The alignment is also asked of the Qt model behind the grid, as a view does when it paints.
    // The checks above see only the column's own setting.
    QTableView &grid = window->Box().FrameOf(shown)->Grid();
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));

    // A new frame has the new size.
    window->Actions().newMatrix.menu->trigger();
    // Two rows and one column, from the sizes set on the copy, with the two decimals applied
    // above.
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
         &c.Operation("Transposition"),
         "Transposion",
         {{"1.0000", "4.0000"}, {"2.0000", "5.0000"}, {"3.0000", "6.0000"}},
         ""},
        {{{"1", "2", "0"}, {"3", "4", "0"}, {"0", "0", "1"}},
         &c.Operation("Determinant"),
         "Determinant",
         {{"-2.0000"}},
         ""},
        {{{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}},
         &c.Operation("Rank"),
         "Rank",
         {{"0.0000"}},
         ""},
        {{{"2", "-1", "0"}, {"0", "0", "0"}, {"0", "0", "0"}},
         &c.Operation("Opposition"),
         "Opposition",
         {{"-2.0000", "1.0000", "0.0000"},
          {"0.0000", "0.0000", "0.0000"},
          {"0.0000", "0.0000", "0.0000"}},
         ""},
        {{{"1", "2", "0"}, {"2", "4", "0"}, {"0", "0", "1"}},
         &c.Operation("Inversion"),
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
            // The comparison with the truncated value checks that the number is whole, for example
            // 42.0000; both ends of 0 to 100 are allowed.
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
    // The second row of a 3 x 3 identity. It has zeros on both sides of its 1, so a shifted
    // diagonal would show.
    EXPECT_EQ(Texts(*frame)[1], (std::vector<std::string>{"0.0000", "1.0000", "0.0000"}));

    // A new matrix with random data (real 0-1): every cell from 0 to 0.9999.
    c.newMatrixWithRandomReal01.menu->trigger();
    // The limit applies to the shown text with its four decimals: a value rounded up to 1.0000
    // would fail.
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
    // Captions count from 1 and indexes from 0, so column 3 is called Column_4.
    EXPECT_EQ(frame->Cells().Column(3).Caption, "Column_4");
    c.addRow.menu->trigger();
    EXPECT_EQ(Texts(*frame)[3], std::vector<std::string>(4, "0.0000"));
    frame->SetCellText(0, 0, "7");
    c.cloneMatrix.menu->trigger();
    TFrameModel *clone = window->BoxModel().Frames().back().get();
    EXPECT_NE(clone, frame);
    // The 7 was typed but not committed. The clone shows it formatted as 7.0000, so the command
    // reads the source's grid before it copies. A clone is no result of an operation, hence no
    // relation below.
    EXPECT_EQ(clone->Cells().Cell(0, 0), "7.0000");
    EXPECT_TRUE(window->BoxModel().Relations().empty());
}

TEST_F(MainWindow, ADesktopFullOfFramesRefusesNewOnesWithAMessage)
{
    Open();
    TBoxModel &box = window->BoxModel();
    TMatrix one;
    one.SetSize(1, 1);
    while (box.HasRoomForFrames())
        box.CreateFrame(20, 20, &one);
    box.SetActiveFrame(box.Frames().front().get());
    const TActions &c = window->Actions();
    for (QAction *command : {c.newMatrix.menu, c.newMatrixWithRandomInt.menu, c.cloneMatrix.menu,
                             c.Operation("Transposition").menu, c.Operation("ScalarAddition").menu,
                             c.Operation("Addition").menu}) {
        SCOPED_TRACE(command->text().toStdString());
        command->trigger();
        EXPECT_EQ(std::exchange(dialogs->shown, {}),
                  std::vector<std::string>{"The desktop holds at most 1000 frames. Delete a "
                                           "frame before you add another."});
        EXPECT_EQ(box.FrameCount(), TBoxModel::MaxFrames);
    }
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
    // What the file dialog will return. Saving a project without a name asks for one, and this
    // path becomes the project's name and its entry in the list of recent projects.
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
    // One answer was queued, for closing the matrices. The emptied desktop is not modified, so
    // opening a project does not ask about saving.
    c.openProject.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 2);
    EXPECT_EQ(box.Frames()[0]->Cells().Cell(0, 0), "2.5000");
    ASSERT_EQ(box.Relations().size(), 1u);
    EXPECT_EQ(box.Relations()[0]->Title, "Transposion");
    EXPECT_FALSE(window->Modified());
}

// Answers the next modal dialog of type Dialog from the event loop.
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
    c.Operation("ScalarSubtraction").twins.front()->trigger();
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
    c.Operation("Addition").menu->trigger();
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
    c.Operation("LinearEquations").menu->trigger();
    TFrameModel *equations = box.Frames().back().get();
    EXPECT_EQ(equations->Message(), "No unique solution for equations.");
    EXPECT_EQ(box.Relations().back()->Title, "Equations(right)");
    EXPECT_FALSE(window->Actions().Operation("Rank").menu->isEnabled());
}

// The texts a frame's grid shows, row by row.
std::vector<std::string> GridTexts(const TFrameModel &frame)
{
    // One flat list, in the form in which CellTexts returns the texts of a matrix, so that the two
    // can be compared directly.
    std::vector<std::string> texts;
    for (int r = 0; r < frame.Cells().RowCount(); ++r)
        for (int c = 0; c < frame.Cells().ColCount(); ++c)
            texts.push_back(frame.Cells().Cell(r, c));
    return texts;
}

// Commands on a large frame do their data work on the worker, behind the
// progress window should it last; on a small frame right away. Either way
// the frame shows what the same work gives done directly.
TEST_F(MainWindow, LargeFramesWorkOnTheWorkerSmallOnesAtOnce)
{
    Open();
    TWorker worker; // this test's own, to count the runs it takes
    int runs = 0;
    QObject::connect(&worker, &TWorker::finished, &worker, [&runs] { ++runs; });
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    ASSERT_NE(mode, nullptr);
    const auto copy = [](const TMatrix &m) { return TMatrix::CreateCopy(m); };
    const struct {
        const char *name;
        std::function<void()> command;
        std::function<std::unique_ptr<TMatrix>(const TMatrix &)> expected;
        bool newFrame;
    } cases[] = {
        {"clone", [&] { c.cloneMatrix.menu->trigger(); }, copy, true},
        {"scalar multiplication",
         [&] {
             WhenShown<TFScalarOperation>([](TFScalarOperation &dialog) {
                 dialog.EValue().findChild<QLineEdit *>()->setText("2");
                 dialog.Button1Click();
             });
             c.Operation("ScalarMultiplication").menu->trigger();
         },
         [](const TMatrix &m) { return m.MultiplyScalar(2); }, true},
        {"identity",
         [&] {
             dialogs->replies.push_back({TAnswer::Yes}); // "Already generate new data ?"
             c.fillWithIdentity.menu->trigger();
         },
         [](const TMatrix &m) {
             auto identity = TMatrix::CreateCopy(m);
             identity->FillIdentity();
             return identity;
         },
         false},
        {"switch to fractions",
         [&] {
             dialogs->replies.push_back({TAnswer::Yes});
             mode->setCurrentIndex(1);
             emit mode->activated(1);
         },
         [](const TMatrix &m) {
             auto fractions = TMatrix::CreateCopy(m);
             fractions->SetMode(cmFraction);
             return fractions;
         },
         false},
    };
    std::mt19937 random(5);
    std::uniform_int_distribution<int> numerator(-99, 99);
    for (const int n : {3, 150}) {
        for (const auto &k : cases) {
            SCOPED_TRACE(std::string(k.name) + " of " + std::to_string(n) + " x " +
                         std::to_string(n));
            box.Clear();
            if (window->IsFractionMode()) {
                mode->setCurrentIndex(0);
                emit mode->activated(0);
            }
            TMatrix matrix(n, n);
            for (int r = 1; r <= n; ++r)
                for (int col = 1; col <= n; ++col)
                    matrix.SetReal(r, col, numerator(random) / 7.0);
            TFrameModel *frame = box.CreateFrame(20, 20, &matrix);
            const std::unique_ptr<TMatrix> expected = k.expected(frame->Matrix());
            QApplication::processEvents();
            const int before = runs;
            k.command();
            QApplication::processEvents();
            EXPECT_EQ(runs - before, n > 100 ? 1 : 0);
            ASSERT_EQ(box.FrameCount(), k.newFrame ? 2 : 1);
            const TFrameModel &shown = *box.Frames().back();
            EXPECT_EQ(GridTexts(shown), CellTexts(*expected));
            EXPECT_EQ(shown.Matrix().Mode(), expected->Mode());
        }
    }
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
        // The parent is checked because the dialog belongs to this window. The size proposed must
        // be the one set above, 2 x 4.
        EXPECT_EQ(wizard.parentWidget(), window.get());
        EXPECT_EQ(wizard.LNew().text(), "-> new matrix.");
        EXPECT_EQ(wizard.ERowCount().value(), 2);
        EXPECT_EQ(wizard.EColCount().value(), 4);
        // Only the rows are changed, so the matrix becomes 5 x 4, and the same 5 and 4 are found
        // in the settings afterwards.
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

// Work that goes on until the test lets it end (or, should the test never
// come to that, half a minute): whether a run waited for it shows in
// finished, without a clock.
struct THeldWork {
    struct TState {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        std::atomic<bool> finished = false;
    };
    std::shared_ptr<TState> state = std::make_shared<TState>();
    std::function<int()> Work() const
    {
        return [state = state] {
            {
                std::unique_lock lock(state->mutex);
                state->released.wait_for(lock, std::chrono::seconds(30),
                                         [&] { return state->release; });
            }
            state->finished.store(true);
            return 42;
        };
    }
    void Release() const
    {
        {
            const std::lock_guard lock(state->mutex);
            state->release = true;
        }
        state->released.notify_all();
    }
    bool Finished() const { return state->finished.load(); }
    ~THeldWork() { Release(); }
};

TEST_F(MainWindow, LongWorkShowsAModalProgressWindowThatCancels)
{
    Open();
    bool sawModalGauge = false;
    QPointer<TFGauge> shown;
    // Cancel as soon as the progress window is there.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *gauge = qobject_cast<TFGauge *>(QApplication::activeModalWidget());
        if (gauge == nullptr || !gauge->isVisible())
            return;
        poll.stop();
        sawModalGauge = true;
        shown = gauge;
        emit gauge->cancelRequested();
    });
    poll.start();
    const THeldWork held;
    const std::optional<int> result = RunLong("Computing..", held.Work());
    EXPECT_TRUE(sawModalGauge) << "the rest of the program must be out of reach";
    EXPECT_FALSE(result.has_value()) << "Cancel drops the result";
    EXPECT_FALSE(held.Finished()) << "Cancel does not wait for the work";
    EXPECT_FALSE(shown) << "the progress window goes with its run";
    held.Release();

    // A short computation returns its result without any window.
    EXPECT_EQ(RunLong("Computing..", [] { return 7; }), std::optional<int>(7));
}

// A run whose work reads what its command holds (the desktop being saved)
// returns after Cancel only once the work has stopped.
TEST_F(MainWindow, ACancelledRunThatWaitsReturnsOnceItsWorkHasStopped)
{
    Open();
    TWorker worker; // the program's worker, which does not wait on its own
    QTimer poll;
    // Looks for the progress window every 20 ms instead of at a fixed time. The ticks arrive
    // because the run keeps an event loop going while it waits.
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        if (auto *gauge = qobject_cast<TFGauge *>(QApplication::activeModalWidget())) {
            poll.stop();
            gauge->BCancel().click();
        }
    });
    poll.start();
    // Shared between the test and the work, and captured by value, so the flag exists as long as
    // either of them needs it.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    TLongRun run("Saving the project..");
    // Has to be said before Exec, which does the waiting. Without it a run may return while its
    // work is still reading data that belongs to the caller.
    run.WaitAfterCancel();
    EXPECT_FALSE(run.Exec([stopped] {
        while (!CancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Stopping takes a moment: the last piece is finished first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set only after the pause of 300 ms. Had Exec returned as soon as Cancel was clicked, the
        // flag would still be false at the check below.
        stopped->store(true);
        ThrowIfCancelled();
    }));
    EXPECT_TRUE(stopped->load());
}

// A failure on the worker thread comes back to the command that started the
// work, and the worker takes the next run as before.
TEST_F(MainWindow, WorkThatFailsThrowsWhereItWasStarted)
{
    Open();
    // The exception is thrown on the worker thread and has to arrive here with its type intact.
    // The return type is spelled out because a body that only throws would be deduced as void,
    // while RunLong is to return a value.
    EXPECT_THROW(RunLong("Computing..",
                         []() -> int { throw std::runtime_error("no memory for the result"); }),
                 std::runtime_error);
    EXPECT_EQ(RunLong("Computing..", [] { return 7; }), std::optional<int>(7));
}

// Input from the window system arrives at a window's QWindow before its
// widgets: Escape and a click on Cancel must get through that way, while the
// same input to the main window is kept out.
TEST_F(MainWindow, RealInputReachesTheProgressWindowOnly)
{
    Open();
    struct Case {
        const char *name;
        std::function<void(TFGauge &)> input;
    } cases[] = {
        {"Escape", [](TFGauge &gauge) { QTest::keyClick(gauge.windowHandle(), Qt::Key_Escape); }},
        {"click on Cancel",
         [](TFGauge &gauge) {
             QTest::mouseClick(gauge.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               gauge.BCancel().geometry().center());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = static_cast<int>(window->BoxModel().Frames().size());
        // As soon as the progress window is there (on a loaded machine it may
        // come later than its half second).
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *gauge = qobject_cast<TFGauge *>(QApplication::activeModalWidget());
            if (gauge == nullptr)
                return;
            poll.stop();
            // Ctrl+S on the main window would ask for a file name: an
            // unexpected dialog fails the test.
            QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
            c.input(*gauge);
        });
        poll.start();
        const THeldWork held;
        const std::optional<int> result = RunLong("Computing..", held.Work());
        EXPECT_FALSE(result.has_value()) << "the input cancels the run";
        EXPECT_FALSE(held.Finished()) << "the run did not wait for its work";
        EXPECT_EQ(static_cast<int>(window->BoxModel().Frames().size()), frames)
            << "the main window is out of reach";
    }
}

// An exact determinant that takes half a minute: 400 x 400 whole numbers of
// 25 digits.
TMatrix LongExactWork()
{
    TMatrix matrix(400, 400);
    matrix.SetMode(cmFraction);
    // The fixed seed makes the same matrix each time, so the length of the work does not vary from
    // run to run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int r = 1; r <= matrix.RowCount(); ++r)
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            // A leading 1 and 24 random digits: the number has its full 25 digits even if the
            // random ones begin with zeros.
            std::string text = "1";
            for (int i = 1; i < 25; ++i)
                text += char('0' + digit(random));
            TRealFractionItem &item = matrix.Cell(r, c);
            item.IsNull = false;
            // 25 digits fit neither a 64-bit integer, which ends at 19 or 20, nor exactly into a
            // double. The text consists of digits alone, so the conversion has a result to
            // dereference. The cell was marked as not null first, as the value is written past the
            // usual setters.
            item.Whole = *BigInt::fromDecimal(text);
        }
    return matrix;
}

// completed hears whether the determinant was computed to its end instead
// of stopping at the Cancel.
std::optional<Variant> DeterminantCancelledAfter(int milliseconds, const TMatrix &matrix,
                                                 std::shared_ptr<std::atomic<bool>> completed)
{
    // Cancel as soon as the progress window is there after the given time: on
    // a loaded machine it may come later than its half second.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        if (auto *gauge = qobject_cast<TFGauge *>(QApplication::activeModalWidget())) {
            poll.stop();
            gauge->BCancel().click();
        }
    });
    QTimer::singleShot(milliseconds, &poll, [&poll] { poll.start(); });
    return RunLong("Computing..", [matrix, completed] {
        TRealFractionItem item;
        Variant text;
        matrix.Determinant(item, text);
        completed->store(true);
        return text;
    });
}

TEST_F(MainWindow, CancelStopsTheComputationItself)
{
    Open();
    TWorker worker; // this test's own, to watch it
    const auto completed = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(DeterminantCancelledAfter(700, LongExactWork(), completed).has_value());
    // The worker becomes idle either way; a computation that ignored the
    // Cancel gets there only after its end.
    QElapsedTimer bound;
    bound.start();
    while (!worker.Idle() && bound.elapsed() < 120000)
        QThread::msleep(5);
    EXPECT_TRUE(worker.Idle());
    EXPECT_FALSE(completed->load()) << "the computation ran to its end after Cancel";
}

TEST_F(MainWindow, TheProgramEndsRightAfterACancel)
{
    Open();
    const auto completed = std::make_shared<std::atomic<bool>>(false);
    {
        TWorker worker; // the program's worker, ended as main ends it
        EXPECT_FALSE(DeterminantCancelledAfter(700, LongExactWork(), completed).has_value());
        window.reset();
    }
    EXPECT_FALSE(completed->load()) << "the end waited for the cancelled work to complete";
}

// A project of one frame "Other" holding 9, written by hand.
void WriteOtherProject(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    // A failure leaves this function only; the test that called it goes on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?><Sernavik><Identification )"
               R"(Ident_String="This is Quorvel Project."/><Data><Frames Count="1"><Frame_1>)"
               R"(<Title>Other</Title><Matrix RowCount="1" ColCount="1"><Item_1>9</Item_1>)"
               R"(</Matrix></Frame_1></Frames></Data></Sernavik>)");
}

TEST_F(MainWindow, ASaveThatDoesNotHappenStopsWhatAskedForIt)
{
    enum class Trigger { Close, Exit, Open };
    enum class Save { Cancelled, Fails, Done };
    const struct {
        const char *name;
        Trigger trigger;
        Save save;
    } cases[] = {
        {"closing, save dialog cancelled", Trigger::Close, Save::Cancelled},
        {"closing, save fails", Trigger::Close, Save::Fails},
        {"exit, save dialog cancelled", Trigger::Exit, Save::Cancelled},
        {"exit, save fails", Trigger::Exit, Save::Fails},
        {"opening, save dialog cancelled", Trigger::Open, Save::Cancelled},
        {"opening, save fails", Trigger::Open, Save::Fails},
        {"closing, saved", Trigger::Close, Save::Done},
        {"opening, saved", Trigger::Open, Save::Done},
    };
    // Written once for the whole loop and used by the cases that open a project. Its frame title,
    // "Other", is how they recognise that it was really opened.
    const std::string other = folder + "other.xml";
    WriteOtherProject(other);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        window->Actions().newMatrix.menu->trigger();
        TFrameModel *mine = window->BoxModel().Frames().back().get();
        mine->SetCellText(0, 0, "5");
        // Queued ahead of the save target, because the user chooses the project to open before the
        // question about saving comes.
        if (c.trigger == Trigger::Open)
            dialogs->files.push_back(other);
        dialogs->replies.push_back({TAnswer::Yes}); // "Save it now ?"
        const std::string target = folder + c.name + ".xml";
        // Three outcomes from one queue entry: no choice cancels the dialog, a path in a folder
        // that does not exist makes the writing fail, and the target path can be written.
        dialogs->files.push_back(c.save == Save::Cancelled ? std::nullopt
                                 : c.save == Save::Fails   ? std::optional(folder + "no/such/p.xml")
                                                           : std::optional(target));
        bool closed = false;
        if (c.trigger == Trigger::Close)
            closed = window->close();
        else if (c.trigger == Trigger::Exit) {
            window->Actions().exit.menu->trigger();
            // The exit command returns nothing, unlike close(), so the window's visibility tells
            // whether the program would have ended.
            closed = !window->isVisible();
        } else
            window->Actions().openProject.menu->trigger();
        EXPECT_EQ(dialogs->asked.back(), "Project is not saved. Save it now ?");
        if (c.save == Save::Fails) {
            ASSERT_EQ(dialogs->errors.size(), 1u);
            // The failure must be reported exactly once. It is taken out of both lists, so the
            // next case counts from zero and TearDown does not report it again.
            dialogs->errors.clear();
            dialogs->shown.clear();
        }
        const bool saved = c.save == Save::Done;
        if (c.trigger != Trigger::Open) {
            EXPECT_EQ(closed, saved);
        } else {
            // Without the save the desktop stays as it was; after it the
            // project opens.
            ASSERT_EQ(window->BoxModel().FrameCount(), 1);
            // Compares two truth values: the title is "Other" if and only if the save went
            // through.
            EXPECT_EQ(window->BoxModel().Frames()[0]->Title() == "Other", saved);
        }
        if (!saved) {
            // The same frame object must still be there, not one rebuilt with the same content.
            // Its text is still the "5" that was typed, not a formatted 5.0000.
            EXPECT_EQ(window->BoxModel().Frames()[0].get(), mine);
            EXPECT_EQ(mine->Cells().Cell(0, 0), "5");
            EXPECT_TRUE(window->Modified());
        }
        window.reset();
    }
}

TEST_F(MainWindow, ModeBoxShowsTheModeInForce)
{
    const std::string question = "Already set mode to FRACTION numbers ? Continue ?";
    // A settings value of 2 stands for no mode chosen, and the box then shows no entry, which is
    // index -1. After No it has to go back to exactly that, not to 0.
    const struct {
        const char *name;
        const char *setupMode; // RealFractionMode of the settings file
        bool fractionsFirst;   // switched to fractions before the pick
        int pick;
        std::optional<TAnswer> answer; // none: nothing may be asked
        int box;                       // the box afterwards
    } cases[] = {
        {"real picked in real mode", "0", false, 0, std::nullopt, 0},
        {"fractions picked in fraction mode", "0", true, 1, std::nullopt, 1},
        {"fractions picked when the settings chose fractions", "1", false, 1, std::nullopt, 1},
        {"No with no mode chosen", "2", false, 1, TAnswer::No, -1},
        {"No in real mode", "0", false, 1, TAnswer::No, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since the window of the case before stores its own settings
        // in the same file.
        WriteSetup(std::string("<RealFractionMode>") + c.setupMode + "</RealFractionMode>");
        Open();
        auto *mode = window->findChild<QComboBox *>("CCalcMode");
        window->Actions().newMatrix.menu->trigger();
        window->Actions().newMatrix.menu->trigger();
        TBoxModel &box = window->BoxModel();
        box.AddRelation(box.Frames()[0].get(), box.Frames()[1].get())->Title = "Transposion";
        if (c.fractionsFirst) {
            dialogs->replies.push_back({TAnswer::Yes});
            mode->setCurrentIndex(1);
            emit mode->activated(1);
        }
        // A typed text the grid would show otherwise once refilled.
        TFrameModel *a = box.Frames()[0].get();
        // Refilling the grid from the matrix would turn "2/4" into "1/2" and "0.5" into "0.5000".
        // Finding the typed text afterwards therefore proves that nothing was converted or
        // refilled.
        a->SetCellText(0, 0, a->IsFractionMode() ? "2/4" : "0.5");
        const std::vector<std::vector<std::string>> before = Texts(*a);
        const TCalcMode frameMode = a->Matrix().Mode();
        const std::string status = a->StatusText();
        // Both the mark and the list of questions are cleared after the preparations, so what is
        // found later comes from the pick alone.
        window->SetModified(false);
        dialogs->asked.clear();
        if (c.answer)
            dialogs->replies.push_back({*c.answer});

        mode->setCurrentIndex(c.pick);
        emit mode->activated(c.pick);

        // The whole list is compared: where an answer is given, the question comes exactly once,
        // and otherwise nothing is asked.
        EXPECT_EQ(dialogs->asked,
                  c.answer ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(mode->currentIndex(), c.box);
        EXPECT_EQ(a->Matrix().Mode(), frameMode);
        EXPECT_EQ(Texts(*a), before);
        EXPECT_EQ(a->StatusText(), status);
        EXPECT_FALSE(window->Modified());
        window.reset();
    }
}

// A fraction beyond the range of reals stops the switch to real numbers as a
// whole: every frame stays as it was, the box shows fractions, and the
// message names the cells.
TEST_F(MainWindow, ASwitchToRealsThatCannotConvertEveryCellChangesNothing)
{
    WriteSetup("<RealFractionMode>1</RealFractionMode>");
    Open();
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    window->Actions().newMatrix.menu->trigger();
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *a = window->BoxModel().Frames()[0].get();
    TFrameModel *b = window->BoxModel().Frames()[1].get();
    // A 1 with 400 zeros, 10 to the power of 400. Fractions hold it exactly, but a double ends
    // near 1.8E308.
    const std::string huge = "1" + std::string(400, '0');
    a->SetCellText(0, 1, huge);
    a->SetCellText(2, 0, "-" + huge);
    // This frame could be converted without trouble. It must stay in fractions all the same, as
    // cells in the other frame cannot follow.
    b->SetCellText(0, 0, "1/3");
    const auto textsA = Texts(*a);
    const auto textsB = Texts(*b);
    window->SetModified(false);

    mode->setCurrentIndex(0);
    emit mode->activated(0);

    // The message counts from 1: the cells (0, 1) and (2, 0) appear as row 1, column 2 and row 3,
    // column 1. Both are listed, not just the first one found.
    EXPECT_EQ(dialogs->shown,
              std::vector<std::string>{"The mode stays \"Fractions\": these cells are beyond the "
                                       "range of real numbers (about ±1.8E308).\n" +
                                       a->Title() + ": row 1, column 2\n" + a->Title() +
                                       ": row 3, column 1"});
    dialogs->shown.clear();
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_TRUE(a->IsFractionMode());
    EXPECT_TRUE(b->IsFractionMode());
    EXPECT_EQ(Texts(*a), textsA);
    EXPECT_EQ(Texts(*b), textsB);
    EXPECT_FALSE(window->Modified());

    // Without the huge cells the switch goes through.
    a->SetCellText(0, 1, "2");
    a->SetCellText(2, 0, "2");
    // The box still stands at 1 here, so the switch goes by the index that comes with the signal.
    // 1/3 then shows as 0.3333.
    emit mode->activated(0);
    EXPECT_FALSE(a->IsFractionMode());
    EXPECT_EQ(b->Cells().Cell(0, 0), "0.3333");
}

// The settings carry the mode in force: an OK in the settings dialog after
// opening a project of the other mode keeps it, and restoring the defaults
// switches every frame as the mode box does.
TEST_F(MainWindow, TheSettingsChangeTheModeOnlyWhereTheUserChangedIt)
{
    Open();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    c.newMatrix.menu->trigger();
    box.Frames()[0]->SetCellText(0, 0, "1/3");
    const std::string path = folder + "thirds.xml";
    dialogs->files.push_back(path);
    c.saveProject.menu->trigger();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
    dialogs->replies.push_back({TAnswer::Yes});
    c.closeAllMatrices.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 0);
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    ASSERT_FALSE(window->IsFractionMode());

    // Opening the fraction project puts fraction mode in force...
    dialogs->files.push_back(path);
    dialogs->replies.push_back({TAnswer::No}); // the closed desktop is not saved
    c.openProject.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 1);
    EXPECT_EQ(mode->currentIndex(), 1);

    // ...and an OK in the settings dialog leaves it so.
    TSetup edited(folder);
    window->Setup().CopyTo(edited);
    window->ApplySettings(edited);
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_TRUE(window->IsFractionMode());
    c.newMatrix.menu->trigger();
    EXPECT_TRUE(box.Frames().back()->IsFractionMode());

    // Restoring the defaults chooses reals: the frames follow.
    edited.SetDefaults();
    ASSERT_EQ(edited.RealFractionMode(), 0);
    window->ApplySettings(edited);
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_FALSE(window->IsFractionMode());
    EXPECT_EQ(window->Setup().RealFractionMode(), 0);
    for (const auto &frame : box.Frames())
        EXPECT_FALSE(frame->IsFractionMode());
    EXPECT_EQ(box.Frames()[0]->Cells().Cell(0, 0), "0.3333");
}

TEST_F(MainWindow, AValueInAnOpenCellEditorIsNeverLost)
{
    enum class Trigger { Close, Exit, Save, Open, Command };
    // The text 77 is a number and must be taken over before the step goes on. 7x is not, and must
    // stop the step.
    const struct {
        const char *name;
        Trigger trigger;
        const char *typed;
    } cases[] = {
        {"closing", Trigger::Close, "77"},
        {"exit", Trigger::Exit, "77"},
        {"save", Trigger::Save, "77"},
        {"opening", Trigger::Open, "77"},
        {"closing, refused", Trigger::Close, "7x"},
        {"opening, refused", Trigger::Open, "7x"},
        {"a command, refused", Trigger::Command, "7x"},
        {"a command", Trigger::Command, "77"},
    };
    const std::string other = folder + "other.xml";
    WriteOtherProject(other);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name + ".xml";
        Open();
        window->Actions().newMatrix.menu->trigger();
        dialogs->files.push_back(path);
        window->Actions().saveProject.menu->trigger();
        // The project is saved first, so a mark found later, or a question about saving, can come
        // only from the value in the open editor.
        ASSERT_FALSE(window->Modified());
        TFrameModel *frame = window->BoxModel().Frames()[0].get();
        const std::string was = frame->Cells().Cell(0, 0);

        TGridView *grid = window->ActiveGrid();
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Opens the editor as a user would and leaves it open. The text set below exists only in
        // the editor until something makes the grid commit it.
        grid->edit(grid->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(grid->CellEditor());
        ASSERT_NE(editor, nullptr);
        editor->setText(c.typed);

        const bool refused = std::string(c.typed) == "7x";
        // Closing, exit and opening ask about saving once the value is accepted, and Cancel keeps
        // the window for the checks below. A refused value stops them before the question, so an
        // answer queued for it would be left over.
        if (!refused && c.trigger != Trigger::Save && c.trigger != Trigger::Command)
            dialogs->replies.push_back({TAnswer::Cancel}); // "Save it now ?"
        // With a refused value the dialog for choosing a file is not reached. The check at the end
        // of the round, that no file choice is left, relies on this.
        if (c.trigger == Trigger::Open && !refused)
            dialogs->files.push_back(other);
        if (c.trigger == Trigger::Close)
            EXPECT_FALSE(window->close());
        else if (c.trigger == Trigger::Exit)
            window->Actions().exit.menu->trigger();
        else if (c.trigger == Trigger::Save)
            window->Actions().saveProject.menu->trigger();
        else if (c.trigger == Trigger::Open)
            window->Actions().openProject.menu->trigger();
        else
            window->Actions().addRow.menu->trigger(); // a command that does not commit

        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(window->BoxModel().FrameCount(), 1);
        // Whatever was tried, the desktop still holds the same frame object and the editor is
        // closed.
        ASSERT_EQ(window->BoxModel().Frames()[0].get(), frame);
        ASSERT_NE(frame->Title(), "Other");
        EXPECT_EQ(grid->CellEditor(), nullptr);
        if (refused) {
            // The user is told, and can correct the cell before leaving.
            EXPECT_EQ(dialogs->shown, std::vector<std::string>{
                                          "\"7x\" is not a number; the cell keeps its value."});
            dialogs->shown.clear();
            dialogs->messages.clear();
            // The cell has the text it had before the editor was opened, so the refused input
            // leaves neither a changed value nor a mark on the project.
            EXPECT_EQ(frame->Cells().Cell(0, 0), was);
            EXPECT_FALSE(window->Modified());
            EXPECT_EQ(frame->Cells().RowCount(), 3) << "the command stopped";
        } else if (c.trigger == Trigger::Command) {
            EXPECT_EQ(frame->Cells().Cell(0, 0), "77");
            // The row was added after the value had been taken over: 3 rows become 4 and the 77 is
            // still there.
            EXPECT_EQ(frame->Cells().RowCount(), 4);
            EXPECT_TRUE(window->Modified());
        } else if (c.trigger == Trigger::Save) {
            EXPECT_FALSE(window->Modified());
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Read from the file itself, to show that the value from the editor was saved and not
            // just shown. The closing tag is left out of the comparison, so decimals after the 77
            // would also be accepted.
            EXPECT_TRUE(file.readAll().contains("<Item_1>77"));
        } else {
            EXPECT_EQ(dialogs->asked.back(), "Project is not saved. Save it now ?");
            EXPECT_EQ(frame->Cells().Cell(0, 0), "77");
            EXPECT_TRUE(window->Modified());
        }
        EXPECT_TRUE(dialogs->files.empty());
        window.reset();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's data (recovery copies) of this run only.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    TWorker worker; // as the program has
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
