// The main window's commands as the user meets them: every caption, hint and
// shortcut against one table, the menus and tool bars in their order, when
// each command is enabled, the questions word for word, the mode box, the
// recent-projects menu and the help commands.
#include "app/chartwindow/matrixchartwindow.h"
#include "app/dialogs/gaugewindow.h"
#include "app/dialogs/helpwindow.h"
#include "app/dialogs/valueshowdialog.h"
#include "app/mainwindow.h"
#include "app/matrixdialogs/matrixwizard.h"
#include "app/projectcommands.h"
#include "core/constants.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "focuswait.h"
#include "mainwindowtest.h"
#include "platform/mnemonics.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "scripteddialogs.h"
#include "settings/setup.h"
#include "whenshown.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QWidgetAction>

#include <functional>

#include <fstream>

#include <gtest/gtest.h>

// Texts in failure messages as they read.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Each test drives the real main window through the actions behind its menus and tool bars.
// Dialogs never wait for a user: a test pushes the answers (replies, files, choices) into the
// dialogs object before it triggers a command, then reads back from the same object what was asked
// or shown. An answer must therefore be queued before the trigger that uses it.
class Commands : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first because the window resized below is set up by it. The event loop
        // then runs once, so that the new size is laid out before a test reads positions or clicks
        // on widgets.
        MainWindowTest::SetUp();
        window->resize(1100, 800);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the check, so an answer used while it is torn down still counts
        // as used. An answer left in the queue means a question the test expected was not asked.
        window.reset();
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        MainWindowTest::TearDown();
    }
    TFrameModel *NewFrame()
    {
        // The frame is made by the menu command itself, so it starts with the size from the
        // settings, 3 x 3 where a test has not changed them. A new frame is appended last, which
        // is why back() finds it. The box keeps ownership: the pointer is good only until that
        // frame is closed.
        window->Actions().newMatrix.menu->trigger();
        return window->BoxModel().Frames().back().get();
    }
    // The mode box set to fractions, as the user picks it.
    void SwitchToFractions()
    {
        auto *mode = window->findChild<QComboBox *>("CCalcMode");
        // Setting the index from code does not make QComboBox emit activated; Qt keeps that signal
        // for a choice by the user. It is emitted by hand here, otherwise the box would show
        // "Fractions" without the window having been told.
        mode->setCurrentIndex(1);
        emit mode->activated(1);
    }
    // A new frame of these cells, typed.
    TFrameModel *Typed(const std::vector<std::vector<std::string>> &rows)
    {
        TFrameModel *frame = NewFrame();
        // The width is taken from the first row, so rows must not be empty and no row may be
        // longer than the first. For {{"1", "2"}} the grid becomes 1 x 2. The cells are then set
        // directly, without the start and end of an edit that Edit below goes through.
        frame->TruncateGrid(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t col = 0; col < rows[r].size(); ++col)
                frame->SetCellText(static_cast<int>(r), static_cast<int>(col), rows[r][col]);
        return frame;
    }
    // An edit as the grid makes it, then the refresh the focus leaving the
    // cell brings.
    void Edit(TFrameModel *frame, int row, int col, const std::string &text)
    {
        // The start and the end enclose the change, so the frame can tell a user's edit from cells
        // set by the program. The tests on stale marks rely on this route: it marks what was
        // computed from the frame and turns an edited result into data.
        frame->EditStarted(row, col);
        frame->SetCellText(row, col, text);
        frame->EditEnded(row, col);
        window->UpdateTitleAndCommands();
    }
    // The texts of the frame's matrix, row by row.
    static std::vector<std::string> MatrixTexts(const TFrameModel *frame)
    {
        std::vector<std::string> all;
        // The matrix counts rows and columns from 1, while the cells of the grid and the arguments
        // of Edit count from 0. A frame of {{1, 2}, {3, 5}} gives "1", "2", "3", "5". This reads
        // the committed matrix, not the text standing in the grid.
        for (int r = 1; r <= frame->Matrix().RowCount(); ++r)
            for (int col = 1; col <= frame->Matrix().ColCount(); ++col)
                all.push_back(frame->Matrix().GetText(r, col));
        return all;
    }
    std::string MakeFile(const std::string &name)
    {
        // The name is joined to the folder as it is, so the folder has to end in a separator. The
        // file is left empty: its users need it to exist, not to hold a project. It is closed when
        // the QFile goes out of scope.
        const std::string path = folder + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
};

// Items of a menu or tool bar: commas between items, " | " for a bar, a
// submenu's items in brackets. Tool bars show hints, menus captions.
QString Layout(const QList<QAction *> &actions, bool hints)
{
    QString layout;
    // True at the start and after each bar: the next item then follows without a comma.
    bool first = true;
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            layout += " |";
            first = true;
            continue;
        }
        // Items A, B, a separator and C give "A, B | C": A has nothing before it, B a comma, the
        // separator adds " |", and C only a space. A caption that itself ends in a space keeps it,
        // hence "Save , Save as.." in the expected text.
        layout += first ? (layout.isEmpty() ? "" : " ") : ", ";
        first = false;
        if (auto *widget = qobject_cast<QWidgetAction *>(action);
            widget != nullptr && widget->defaultWidget() != nullptr) {
            // For an action that carries its own control, the control is what the user sees, so
            // its hint counts and not the action's. A combo box is written as a fixed mark, which
            // shows its place in the bar.
            QWidget *control = widget->defaultWidget();
            layout += qobject_cast<QComboBox *>(control) ? "<mode box>" : control->toolTip();
        } else {
            layout += hints ? action->toolTip() : action->text();
        }
        // A submenu is always listed by captions, even when reached from a tool bar. An empty
        // submenu gets no brackets, which is why "Open recent" stands bare in the expected Program
        // menu: no project has been opened yet.
        if (QMenu *menu = action->menu(); menu != nullptr && !menu->actions().isEmpty())
            layout += "(" + Layout(menu->actions(), false) + ")";
    }
    return layout;
}

QToolButton *ToolButton(const TFMain &window, const QString &hint)
{
    // The menu is part of the search because a plain button may carry the same hint as one with a
    // popup. The first match wins, and null tells the caller there is none.
    for (auto *button : window.findChildren<QToolButton *>())
        if (button->toolTip() == hint && button->menu() != nullptr)
            return button;
    return nullptr;
}

// A macro and not a constant, because the compiler joins only literals that stand side by side:
// "Copy as(" CopyAsItems ")" becomes one string. The Edit menu and the grid popup share it, so a
// new format is added in one place for both.
#define CopyAsItems                                                                                \
    "..LaTeX, ..MATLAB/Octave, ..NumPy, ..CSV, ..Markdown table, ..Spreadsheet, ..Mathematica"

TEST_F(Commands, MenusToolBarsAndPopupsInTheirOrder)
{
    const struct {
        const char *title;
        const char *items;
    } menus[] = {
        {"Program", "New matrix.. | Open.., Open recent | Save , Save as.. | Settings.. | Printer "
                    "setting.., Print..(..model | ..active matrix data) | Exit"},
        {"Edit",
         "Undo, Redo | Cut, Copy, Paste, Copy as(" CopyAsItems "), Paste special.. | Select all "
         "| Into lower, Into upper, First to upper | Save into file.. | Menu"},
        {"Data-matrix",
         "Matrix wizard.. | Matrix properties.. | Add column, Add row, Delete column, Delete row "
         "| Fill with..(..random integral.., ..random real.., ..random real (0-1 range).. | "
         "..identity matrix (unit)) | Clone matrix"},
        {"Math-operations",
         "Matrix transposition | Matrix inversion | Matrix opposition | Rank of matrix, "
         "Determinant of matrix | Scalar addition.., Scalar subtraction.., Scalar "
         "multiplication.. | Matrix addition.., Matrix subtraction.., Matrix multiplication.. | "
         "Solving linear equations.. | Chart of matrix.."},
        {"Analysis",
         "Row echelon form (reduced), with steps.., Row operations.. | Trace, Power Aⁿ.. | "
         "Characteristic polynomial, Eigenvalues | Null space basis, LU decomposition"},
        {"Desktop", "Close (delete) matrix, Close all matrices | Save model as bitmap.., Save "
                    "model as metadata.., Print all matrices | Refresh | Recompute, Recompute all, "
                    "Keep as data"},
        {"Help", "User guide.. | Send email.. | Go to home page.., Check new version.. | About.."},
    };
    const QList<QAction *> bar = window->menuBar()->actions();
    // The counts must agree before the loop below indexes the menu bar by the positions of the
    // table; a missing menu would otherwise be read past the end.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(std::size(menus)));
    for (std::size_t i = 0; i < std::size(menus); ++i) {
        EXPECT_EQ(bar[static_cast<qsizetype>(i)]->text(), menus[i].title);
        EXPECT_EQ(Layout(bar[static_cast<qsizetype>(i)]->menu()->actions(), false), menus[i].items)
            << menus[i].title;
    }
    // The default action is the one a menu shows in bold. Layout does not write it, so it needs a
    // check of its own.
    EXPECT_EQ(bar[0]->menu()->defaultAction(), window->Actions().newMatrix.menu);

    auto *toolBar1 = window->findChild<QToolBar *>("ToolBar1");
    auto *toolBar2 = window->findChild<QToolBar *>("ToolBar2");
    ASSERT_TRUE(toolBar1 != nullptr && toolBar2 != nullptr);
    // Tool bars are compared by hints, since their buttons show no captions in this text. The
    // order and the bars between groups are part of the expected string, so moving a button fails
    // here even if nothing is lost.
    EXPECT_EQ(Layout(toolBar1->actions(), true),
              "New matrix.. | Display \"Matrix wizard\" dialog for matrix creation/change | Load "
              "from file, Save into file | Undo, Redo | Matrix properties | Desktop refreshing | "
              "Add column "
              "into active matrix, Add row into active matrix, Delete active column in matrix, "
              "Delete active row in matrix | Clone (=copy) matrix | Close current matrix, Close "
              "all matrices | Print.. | Program settings | Exit");
    EXPECT_EQ(Layout(toolBar2->actions(), true),
              "<mode box> | Matrix transposition | Matrix inversion | Matrix opposition | Rank of "
              "matrix, Compute determinant of matrix | Matrix plus constant, Matrix minus "
              "constant, Matrix multiply constant | Two matrix addition, Two matrix subtraction, "
              "Two matrix multiplication  | Solving of linear equations | Fill matrix by data | "
              "Reduced row echelon form, with steps, Row and column operations by hand, Trace of "
              "matrix, Power of matrix, "
              "Characteristic polynomial");

    const struct {
        const char *button;
        const char *items;
    } popups[] = {
        {"New matrix..", "New matrix.. | New matrix with random data (integral).., New matrix "
                         "with random data (real).., New matrix with random data (real 0-1).."},
        {"Print..", "Print model | Print active matrix data"},
        {"Fill matrix by data", "..random integral.., ..random real.., ..random real (0-1).. | "
                                "..identity matrix (unit)"},
    };
    for (const auto &popup : popups) {
        QToolButton *button = ToolButton(*window, popup.button);
        ASSERT_NE(button, nullptr) << popup.button;
        EXPECT_EQ(Layout(button->menu()->actions(), false), popup.items) << popup.button;
    }
    // The popup of the grid is reached through one of its items: an action knows the widgets it
    // was added to, and the menu among them is the popup. If the action were added to several
    // menus, the last one found would be taken.
    QMenu *gridPopup = nullptr;
    for (QObject *owner : window->Actions().popupTreeCopyAll.menu->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(owner))
            gridPopup = menu;
    ASSERT_NE(gridPopup, nullptr);
    EXPECT_EQ(Layout(gridPopup->actions(), false),
              "Copy all, Copy as(" CopyAsItems
              "), Paste special.. | Recompute, Keep as data | Compute..(..count, ..sum, "
              "..average, ..variance, ..standard deviation) | Row operations.. | Print.. | "
              "Advanced export.. | "
              "Chart of matrix..");
}

// When a command is enabled: A an active frame, M it shows a message, S its
// matrix is square, N the frames on the desktop, edit / multi-line the
// focused control.
enum class When {
    Always,
    Edit,
    MultiLine,
    Frames1,
    Frames2,
    Active,
    Operable,
    OperableSquare,
    Computed
};

// One state of the desktop in the terms the enabling rules use. It only describes: the test has to
// bring the window into that state itself before it hands the description to check.
struct TSituation {
    const char *name;
    bool active, message, square;
    int frames;
    bool edit;
};

bool Expected(When when, const TSituation &s)
{
    // The rules differ in what they look at. With two frames and none active, Frames1 and Frames2
    // hold while Active and Operable do not. With a message frame active, Active holds and
    // Operable does not, so such a frame can be closed but not computed with.
    const bool operable = s.active && !s.message;
    switch (when) {
    case When::Always:
        return true;
    case When::Edit:
        return s.edit;
    case When::MultiLine:
        return false; // no situation below focuses a multi-line edit
    case When::Frames1:
        return s.frames >= 1;
    case When::Frames2:
        return s.frames >= 2;
    case When::Active:
        return s.active;
    case When::Operable:
        return operable;
    case When::OperableSquare:
        return operable && s.square;
    case When::Computed:
        return false; // no situation below has a result with its recipe
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point here when one is added.
    return false;
}

// The hint a twin shows: its own, or its tool button's.
QString Hint(QAction *twin)
{
    // The same choice Layout makes for tool bars: a control inside the action shows its own hint
    // to the user, so that one is compared.
    if (auto *widget = qobject_cast<QWidgetAction *>(twin);
        widget != nullptr && widget->defaultWidget() != nullptr)
        return widget->defaultWidget()->toolTip();
    return twin->toolTip();
}

// The command of a row of the table of operation commands.
std::function<const TCommand &(const TActions &)> Op(const char *name)
{
    // The return type is written out because a lambda would otherwise return a copy, and the
    // std::function would hand out a reference to a temporary. Only the pointer to the name is
    // captured, so the name must outlive the function; the callers pass literals.
    return [name](const TActions &actions) -> const TCommand & { return actions.Operation(name); };
}

TEST_F(Commands, CaptionsHintsShortcutsAndEnablingFollowTheCommandTable)
{
    const struct {
        // Either a pointer to a member of TActions or a function from Op. std::function calls both
        // alike with the actions as argument, so named commands and operations looked up by name
        // fit one table.
        std::function<const TCommand &(const TActions &)> command;
        const char *caption;
        // The hints of the command's other actions, in the order in which they stand in its twins.
        // An empty list states that there are none, so an extra twin fails as much as a missing
        // one.
        std::vector<QString> twins;
        const char *shortcut;
        When when;
    } table[] = {
        {&TActions::newMatrix, "New matrix..", {"New matrix.."}, "", When::Always},
        {&TActions::newMatrixWithRandomInt,
         "New matrix with random data (integral)..",
         {},
         "",
         When::Always},
        {&TActions::newMatrixWithRandomReal,
         "New matrix with random data (real)..",
         {},
         "",
         When::Always},
        {&TActions::newMatrixWithRandomReal01,
         "New matrix with random data (real 0-1)..",
         {},
         "",
         When::Always},
        {&TActions::openProject, "Open..", {"Load from file"}, "", When::Always},
        {&TActions::saveProject, "Save ", {"Save into file"}, "Ctrl+S", When::Always},
        {&TActions::saveProjectAs, "Save as..", {}, "", When::Always},
        {&TActions::settings, "Settings..", {"Program settings"}, "", When::Always},
        {&TActions::printerSetup, "Printer setting..", {}, "", When::Always},
        {&TActions::printModel, "..model", {"Print model", "Print.."}, "", When::Frames1},
        {&TActions::printActiveMatrix,
         "..active matrix data",
         {"Print active matrix data"},
         "",
         When::Frames1},
        {&TActions::exit, "Exit", {"Exit"}, "", When::Always},
        // Undo and redo name the desktop's step: their own test.
        {&TActions::cut, "Cut", {}, "Ctrl+X", When::Edit},
        {&TActions::copy, "Copy", {}, "Ctrl+C", When::Edit},
        {&TActions::paste, "Paste", {}, "Ctrl+V", When::Edit},
        {&TActions::selectAll, "Select all", {}, "Ctrl+A", When::Edit},
        {&TActions::intoLower, "Into lower", {}, "Ctrl+L", When::Edit},
        {&TActions::intoUpper, "Into upper", {}, "Ctrl+U", When::Edit},
        {&TActions::firstToUpper, "First to upper", {}, "", When::Edit},
        {&TActions::saveIntoFile, "Save into file..", {}, "", When::MultiLine},
        {&TActions::menu, "Menu", {}, "F10", When::Always},
        {&TActions::matrixWizard,
         "Matrix wizard..",
         {"Display \"Matrix wizard\" dialog for matrix creation/change"},
         "",
         When::Always},
        {&TActions::matrixProperties,
         "Matrix properties..",
         {"Matrix properties"},
         "",
         When::Operable},
        {&TActions::addColumn, "Add column", {"Add column into active matrix"}, "", When::Operable},
        {&TActions::addRow, "Add row", {"Add row into active matrix"}, "", When::Operable},
        {&TActions::deleteColumn,
         "Delete column",
         {"Delete active column in matrix"},
         "",
         When::Operable},
        {&TActions::deleteRow, "Delete row", {"Delete active row in matrix"}, "", When::Operable},
        {&TActions::fillWithRandomInt,
         "..random integral..",
         {"..random integral.."},
         "",
         When::Operable},
        {&TActions::fillWithRandomReal, "..random real..", {"..random real.."}, "", When::Operable},
        {&TActions::fillWithRandomReal01,
         "..random real (0-1 range)..",
         {"..random real (0-1).."},
         "",
         When::Operable},
        {&TActions::fillWithIdentity,
         "..identity matrix (unit)",
         {"..identity matrix (unit)"},
         "",
         When::OperableSquare},
        {&TActions::fillWith, "Fill with..", {"Fill matrix by data"}, "", When::Operable},
        {&TActions::cloneMatrix, "Clone matrix", {"Clone (=copy) matrix"}, "", When::Operable},
        {Op("Transposition"), "Matrix transposition", {"Matrix transposition"}, "", When::Operable},
        {Op("Inversion"), "Matrix inversion", {"Matrix inversion"}, "", When::Operable},
        {Op("Opposition"), "Matrix opposition", {"Matrix opposition"}, "", When::Operable},
        {Op("Rank"), "Rank of matrix", {"Rank of matrix"}, "", When::Operable},
        {Op("Determinant"),
         "Determinant of matrix",
         {"Compute determinant of matrix"},
         "",
         When::OperableSquare},
        {Op("ScalarAddition"), "Scalar addition..", {"Matrix plus constant"}, "", When::Operable},
        {Op("ScalarSubtraction"),
         "Scalar subtraction..",
         {"Matrix minus constant"},
         "",
         When::Operable},
        {Op("ScalarMultiplication"),
         "Scalar multiplication..",
         {"Matrix multiply constant"},
         "",
         When::Operable},
        {Op("Addition"), "Matrix addition..", {"Two matrix addition"}, "", When::Frames2},
        {Op("Subtraction"), "Matrix subtraction..", {"Two matrix subtraction"}, "", When::Frames2},
        {Op("Multiplication"),
         "Matrix multiplication..",
         {"Two matrix multiplication "},
         "",
         When::Frames2},
        {Op("LinearEquations"),
         "Solving linear equations..",
         {"Solving of linear equations"},
         "",
         When::Frames2},
        {&TActions::matrixChart, "Chart of matrix..", {"Chart of matrix.."}, "", When::Operable},
        {Op("EchelonForm"),
         "Row echelon form (reduced), with steps..",
         {"Reduced row echelon form, with steps"},
         "",
         When::Operable},
        {Op("Trace"), "Trace", {"Trace of matrix"}, "", When::OperableSquare},
        {Op("Power"), "Power Aⁿ..", {"Power of matrix"}, "", When::OperableSquare},
        {Op("CharacteristicPolynomial"),
         "Characteristic polynomial",
         {"Characteristic polynomial"},
         "",
         When::OperableSquare},
        {Op("Eigenvalues"), "Eigenvalues", {}, "", When::OperableSquare},
        {Op("NullSpace"), "Null space basis", {}, "", When::Operable},
        {Op("LUDecomposition"), "LU decomposition", {}, "", When::OperableSquare},
        {&TActions::closeMatrix,
         "Close (delete) matrix",
         {"Close current matrix"},
         "",
         When::Active},
        {&TActions::closeAllMatrices,
         "Close all matrices",
         {"Close all matrices"},
         "",
         When::Active},
        {&TActions::saveModelAsBitmap, "Save model as bitmap..", {}, "", When::Frames1},
        {&TActions::saveModelAsMetadata, "Save model as metadata..", {}, "", When::Frames1},
        {&TActions::printAllMatrices, "Print all matrices", {}, "", When::Frames1},
        {&TActions::refresh, "Refresh", {"Desktop refreshing"}, "F5", When::Active},
        {&TActions::userGuide, "User guide..", {}, "", When::Always},
        {&TActions::email, "Send email..", {}, "", When::Always},
        {&TActions::gotoHomePage, "Go to home page..", {}, "", When::Always},
        {&TActions::checkNewVersion, "Check new version..", {}, "", When::Always},
        {&TActions::about, "About..", {}, "", When::Always},
        {&TActions::popupTreeCopyAll, "Copy all", {}, "", When::Always},
        {&TActions::computeCount, "..count", {}, "", When::Always},
        {&TActions::computeSum, "..sum", {}, "", When::Always},
        {&TActions::computeAverage, "..average", {}, "", When::Always},
        {&TActions::computeVariance, "..variance", {}, "", When::Always},
        {&TActions::computeStdDev, "..standard deviation", {}, "", When::Always},
        {&TActions::popupTreePrint, "Print..", {}, "", When::Always},
        {&TActions::popupTreeSaveIntoAdvanced, "Advanced export..", {}, "", When::Always},
        {&TActions::copyAs, "Copy as", {}, "", When::Operable},
        {&TActions::copyAsLatex, "..LaTeX", {}, "", When::Operable},
        {&TActions::copyAsMatlab, "..MATLAB/Octave", {}, "", When::Operable},
        {&TActions::copyAsNumPy, "..NumPy", {}, "", When::Operable},
        {&TActions::copyAsCsv, "..CSV", {}, "", When::Operable},
        {&TActions::copyAsMarkdown, "..Markdown table", {}, "", When::Operable},
        {&TActions::copyAsSpreadsheet, "..Spreadsheet", {}, "", When::Operable},
        {&TActions::copyAsMathematica, "..Mathematica", {}, "", When::Operable},
        {&TActions::pasteSpecial, "Paste special..", {}, "", When::Operable},
        {&TActions::recompute, "Recompute", {}, "F9", When::Computed},
        {&TActions::recomputeAll, "Recompute all", {}, "Shift+F9", When::Computed},
        {&TActions::keepAsData, "Keep as data", {}, "", When::Computed},
    };
    const TActions &c = window->Actions();
    for (const auto &row : table) {
        const TCommand &command = row.command(c);
        EXPECT_EQ(command.menu->text(), row.caption);
        // An empty string makes an empty QKeySequence, which equals the shortcut of an action
        // without one. The rows with "" therefore also check that no shortcut was given.
        EXPECT_EQ(command.menu->shortcut(), QKeySequence(row.shortcut)) << row.caption;
        std::vector<QString> hints;
        for (QAction *twin : command.twins)
            hints.push_back(Hint(twin));
        EXPECT_EQ(hints, row.twins) << row.caption;
    }

    // Each situation, then every command's state against the table.
    auto check = [&](const TSituation &s) {
        // The tests change the model directly, which does not pass through the user's actions, so
        // the enabling is brought up to date before it is read.
        window->UpdateTitleAndCommands();
        for (const auto &row : table) {
            const TCommand &command = row.command(c);
            const bool expected = Expected(row.when, s);
            // All the actions of a command must agree. A tool bar button that stays enabled while
            // its menu item is grey fails here, and the hint in the message tells which of them it
            // was.
            for (QAction *action : command.All())
                EXPECT_EQ(action->isEnabled(), expected)
                    << row.caption << " / " << Hint(action).toStdString() << " in " << s.name;
        }
        // This is a plain action and not a command with twins, so it has no row in the table and
        // is checked apart, by the same rule as the print commands.
        EXPECT_EQ(c.print->isEnabled(), s.frames >= 1) << s.name;
    };
    // The situations build on one another: each continues from the desktop the one before it left.
    // Moving a block changes what the later ones describe.
    check({"an empty desktop", false, false, false, 0, false});
    TFrameModel *first = NewFrame();
    check({"one square frame", true, false, true, 1, false});
    first->AddColumn();
    // The new frame was 3 x 3, so one more column ends its being square while it stays operable.
    // Column index 3 is the fourth, the one just added. Here the commands that need a square
    // matrix, such as the determinant, part from the others.
    first->SetCellText(0, 3, "1");
    check({"one frame of 3 x 4", true, false, false, 1, false});
    TFrameModel *second = NewFrame();
    // Frames without an active one separate the rules that count frames from those that need one:
    // addition of two matrices stays enabled while transposition does not.
    window->BoxModel().SetActiveFrame(nullptr);
    check({"two frames, none active", false, false, false, 2, false});
    // The frame is still 3 x 3, so what disables the determinant here is the message and not the
    // shape.
    second->SetMessage("No unique solution for equations.");
    window->BoxModel().SetActiveFrame(second);
    check({"a message frame", true, true, true, 2, false});

    // A cell editor (a one-line edit) has the focus.
    second->SetMessage("");
    // A widget gets the keyboard focus only in an active window, so the window is made active
    // before the cell is opened for editing. The message had to go first, as the situation below
    // is that of an operable matrix.
    QApplication::setActiveWindow(window.get());
    TGridView *grid = window->ActiveGrid();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->edit(grid->model()->index(0, 0));
    QApplication::processEvents();
    ASSERT_NE(grid->CellEditor(), nullptr);
    // Focus may arrive late, so it is waited for. Without it the editing commands would rightly be
    // disabled and the table would fail for many rows; the branch below reports the true cause
    // once instead.
    if (WaitForFocusIn(*grid->CellEditor()) == grid->CellEditor())
        check({"a cell editor", true, false, true, 2, true});
    else
        ADD_FAILURE() << "the cell editor did not get the focus";
}

TEST_F(Commands, QuestionsAreAskedWordForWordAndNoChangesNothing)
{
    TFrameModel *frame = NewFrame();
    frame->SetCellText(0, 0, "5");
    const TActions &c = window->Actions();
    // Each case is answered so that nothing happens, and so all six can run on the same frame, one
    // after the other. The order is free for that reason, but a case answered with Yes would break
    // those after it.
    const struct {
        const TCommand *command;
        const char *question;
        TAnswer answer;
        bool withCancel;
    } cases[] = {
        {&c.closeAllMatrices, "Already delete all objects ?", TAnswer::No, false},
        {&c.fillWithRandomReal, "Already generate new data ?", TAnswer::No, false},
        {&c.fillWithIdentity, "Already generate new data ?", TAnswer::No, false},
        {&c.deleteColumn, "Already delete active column ?", TAnswer::No, false},
        {&c.closeMatrix, "Already delete matrix ?", TAnswer::No, false},
        {&c.exit, "Project is not saved. Save it now ?", TAnswer::Cancel, true},
    };
    for (const auto &k : cases) {
        // The records grow through the whole test. Their sizes are noted before the trigger, so
        // that the checks prove one new question and do not look at an older one.
        const std::size_t asked = dialogs->asked.size();
        const std::size_t offered = dialogs->offeredCancel.size();
        dialogs->replies.push_back({k.answer});
        k.command->menu->trigger();
        QApplication::processEvents(); // deletion is carried out from the event loop
        ASSERT_EQ(dialogs->asked.size(), asked + 1) << k.question;
        EXPECT_EQ(dialogs->asked.back(), k.question);
        if (dialogs->offeredCancel.size() > offered) { // the question with memory has no Cancel
            EXPECT_EQ(dialogs->offeredCancel.back(), k.withCancel) << k.question;
        }
        // This one ends the test on failure: had the frame been deleted after all, the pointer
        // read in the next lines would dangle.
        ASSERT_EQ(window->BoxModel().FrameCount(), 1) << k.question;
        EXPECT_EQ(frame->Cells().Cell(0, 0), "5") << k.question;
        EXPECT_EQ(frame->Cells().ColCount(), 3) << k.question;
        EXPECT_TRUE(window->isVisible()) << k.question;
    }
}

TEST_F(Commands, QuerySaveProjectAnswers)
{
    const std::string path = folder + "answers.xml";
    const struct {
        bool modified;
        // No value stands for a project without changes, where no question may come up at all.
        std::optional<TAnswer> answer;
        // The columns follow the call: whether it reports a cancel, whether the project still
        // counts as modified, and whether the file exists. "No" is the case to note: the caller
        // may go on, yet the project stays modified, since nothing was saved.
        bool cancelled, modifiedAfter, saved;
    } cases[] = {
        {false, std::nullopt, false, false, false},
        {true, TAnswer::Cancel, true, true, false},
        {true, TAnswer::No, false, true, false},
        {true, TAnswer::Yes, false, false, true},
    };
    // One project serves all cases, and Yes has to come last. It writes the file, and the rows
    // before it expect that none exists.
    NewFrame();
    for (const auto &k : cases) {
        window->SetModified(k.modified);
        const std::size_t asked = dialogs->asked.size();
        if (k.answer)
            dialogs->replies.push_back({*k.answer});
        // The project has no file name yet, so saving goes on to ask for one. The other answers do
        // not get that far, and a file queued for them would stay unused.
        if (k.answer == TAnswer::Yes)
            dialogs->files.push_back(path);
        // True means the user cancelled, so a caller has to stop on true and go on with false.
        EXPECT_EQ(window->ProjectCommands().QuerySaveProject(), k.cancelled);
        // A case without an answer must leave the count as it was, the others raise it by one. The
        // assertion guards the back() calls below, which need an entry.
        ASSERT_EQ(dialogs->asked.size(), asked + (k.answer ? 1 : 0));
        if (k.answer) {
            EXPECT_EQ(dialogs->asked.back(), "Project is not saved. Save it now ?");
            EXPECT_TRUE(dialogs->offeredCancel.back());
        }
        EXPECT_EQ(window->Modified(), k.modifiedAfter);
        EXPECT_EQ(QFile::exists(QString::fromStdString(path)), k.saved);
    }
    EXPECT_EQ(window->ProjectFileName(), path);
    EXPECT_EQ(window->findChild<QLabel *>("StatusPanel2")->text(), "Saved.");
}

TEST_F(Commands, ModeBox)
{
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->itemText(0), "Real numbers");
    EXPECT_EQ(mode->itemText(1), "Fractions");
    EXPECT_EQ(mode->width(), 126);
    EXPECT_TRUE(mode->font().bold());
    // Picks as a user does: the index alone does not emit activated, so the signal follows by
    // hand.
    auto pick = [&](int index) {
        mode->setCurrentIndex(index);
        emit mode->activated(index);
    };

    // An empty desktop switches without a question, both ways.
    pick(1);
    EXPECT_TRUE(window->IsFractionMode());
    EXPECT_EQ(window->Setup().RealFractionMode(), 1);
    pick(0);
    EXPECT_FALSE(window->IsFractionMode());
    EXPECT_EQ(window->Setup().RealFractionMode(), 0);
    EXPECT_TRUE(dialogs->asked.empty());

    // With a frame "Fractions" asks; "Do not show it again" is remembered and
    // the switched-off question counts as Yes. "Real numbers" never asks.
    TFrameModel *frame = NewFrame();
    frame->SetCellText(0, 0, "0.25");
    // The second value is the tick at "Do not show it again". It is given together with Yes, and
    // the setting read below shows that it was stored.
    dialogs->replies.push_back({TAnswer::Yes, true});
    pick(1);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked.back(), "Already set mode to FRACTION numbers ? Continue ?");
    // The typed 0.25 is turned into an exact fraction, 25/100 reduced to 1/4. Going back to real
    // numbers shows it with four decimals, as "0.2500", and not in the form in which it was typed.
    EXPECT_EQ(frame->Cells().Cell(0, 0), "1/4");
    EXPECT_FALSE(window->Setup().FractionQuestion());
    pick(0);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "0.2500");
    pick(1);
    // Still one question in all, after two switches to fractions with a frame on the desktop. No
    // reply was queued for the second, so the switch has to go through by itself.
    EXPECT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(frame->Matrix().Mode(), cmFraction);
    EXPECT_TRUE(window->Modified());
}

TEST_F(Commands, CopyAsAndPasteSpecialCarryTheActiveMatrixExactly)
{
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    ASSERT_TRUE(window->IsFractionMode());
    TFrameModel *a = NewFrame();
    a->TruncateGrid(2, 2);
    // The second cell is a mixed number: -1 1/2 is minus one and a half, that is -3/2, and not -1
    // plus 1/2. Each format below has to write it as one number, as -3/2 or, for the spreadsheet,
    // as -1.5.
    const std::vector<std::vector<std::string>> typed = {{"1/2", "-1 1/2"}, {"3", "-4"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            a->SetCellText(r, c, typed[r][c]);
    QClipboard *clipboard = QApplication::clipboard();

    const TActions &c = window->Actions();
    const struct {
        const TCommand &command;
        const char *text;
    } copies[] = {
        {c.copyAsLatex,
         "\\begin{bmatrix}\n\\frac{1}{2} & -\\frac{3}{2} \\\\\n3 & -4\n\\end{bmatrix}"},
        {c.copyAsMatlab, "[1/2 -3/2; 3 -4]"},
        {c.copyAsNumPy, "from fractions import Fraction\nnp.array([[Fraction(1, 2), "
                        "Fraction(-3, 2)], [Fraction(3), Fraction(-4)]])"},
        {c.copyAsCsv, "1/2,-3/2\r\n3,-4"},
        {c.copyAsMarkdown, "| Column_1 | Column_2 |\n| --- | --- |\n| 1/2 | -3/2 |\n| 3 | -4 |"},
        {c.copyAsSpreadsheet, "0.5\t-1.5\n3\t-4"},
        {c.copyAsMathematica, "{{1/2, -3/2}, {3, -4}}"},
    };
    std::vector<std::pair<std::string, int>> pastes; // text, position in the choice
    for (const auto &copy : copies) {
        // The pastes of the previous round made new frames and left one of those active, so the
        // source is made active again before each copy.
        window->BoxModel().SetActiveFrame(a);
        copy.command.menu->trigger();
        EXPECT_EQ(clipboard->text().toStdString(), copy.text);

        // Pasted back into a new frame, by Ctrl+V and by "Paste special..":
        // the same exact matrix.
        for (bool special : {false, true}) {
            if (!special && &copy.command == &c.copyAsCsv)
                continue; // CSV only on the user's word
            TFrameModel *b = NewFrame();
            // Cut down to a single cell, so that the paste itself has to enlarge the grid. The 2 x
            // 2 result checked below then comes from the text and not from the size the frame
            // started with.
            b->TruncateGrid(1, 1);
            if (special) {
                int position = 0;
                // The captions in the menu begin with "..", which mid(2) drops: "..LaTeX" is
                // looked up as "LaTeX" and found at position 1, after "Tab-separated". The loop
                // has no end of its own, so every format that can be copied must also be in the
                // list of formats.
                while (MatrixTextFormats()[static_cast<std::size_t>(position)].caption !=
                       std::string_view(copy.command.menu->text().mid(2).toStdString()))
                    ++position;
                dialogs->choices.push_back(position);
                c.pasteSpecial.menu->trigger();
            } else {
                // The shortcut acts on the grid that has the cells, so the first cell is made
                // current before the key is sent to it.
                window->ActiveGrid()->setCurrentIndex(window->ActiveGrid()->model()->index(0, 0));
                QTest::keyClick(window->ActiveGrid(), Qt::Key_V, Qt::ControlModifier);
            }
            // The pasted text stands in the grid until it is committed. Only after that does
            // Matrix() hold the values compared below, and a cell that could not be read makes the
            // commit fail.
            ASSERT_TRUE(b->CommitGrid()) << copy.text;
            EXPECT_EQ(b->Matrix().RowCount(), 2);
            EXPECT_EQ(b->Matrix().ColCount(), 2);
            for (int r = 1; r <= 2; ++r) {
                for (int col = 1; col <= 2; ++col) {
                    BigInt n1, d1, n2, d2;
                    ItemToRational(a->Matrix().Cell(r, col), n1, d1);
                    ItemToRational(b->Matrix().Cell(r, col), n2, d2);
                    // Fractions are compared by cross multiplication, because equal ones need not
                    // have the same terms. For -3/2 and -6/4 both products are -12. Whole numbers
                    // of any size take part, so no rounding can hide a difference.
                    EXPECT_TRUE(n1 * d2 == n2 * d1) << copy.text << (special ? " (special)" : "");
                }
            }
        }
    }
    ASSERT_FALSE(dialogs->choiceLists.empty());
    // The first list offered holds the title, the question and then the choices, one per line. The
    // choice for a first row of names stands after the formats and is not one of them, so its
    // position equals the number of formats.
    EXPECT_EQ(dialogs->choiceLists.front(), "Paste special..\nWhich format is the text in ?\n"
                                            "Tab-separated\nLaTeX\nMATLAB/Octave\nNumPy\nCSV\n"
                                            "Markdown table\nSpreadsheet\nMathematica\n"
                                            "CSV, first row holds column names");

    // What cannot be read, or a cancelled choice, changes nothing.
    const auto before = a->Cells().Cell(1, 1);
    window->BoxModel().SetActiveFrame(a);
    clipboard->setText("[1 2; 3 x]");
    QTest::keyClick(window->ActiveGrid(), Qt::Key_V, Qt::ControlModifier);
    // The place in the message counts from 1: the x in "[1 2; 3 x]" is in the second row and
    // second column. Ctrl+V finds out by itself that the text is a matrix in brackets, and refuses
    // it whole.
    EXPECT_EQ(dialogs->shown, std::vector<std::string>{"Row 2, column 2: 'x' is not a number."});
    dialogs->shown.clear();
    clipboard->setText("7,8");
    // No value stands for the choice being cancelled. The clipboard holds text that could be read
    // as CSV, so the unchanged cells are due to the cancel.
    dialogs->choices.push_back(std::nullopt);
    c.pasteSpecial.menu->trigger();
    EXPECT_EQ(a->Cells().Cell(1, 1), before);
    EXPECT_EQ(a->Cells().Cell(0, 0), "1/2");
    EXPECT_TRUE(dialogs->choices.empty());

    // CSV with a first row of names is refused with the hint, and read with
    // the choice that names the columns: the names become their captions.
    clipboard->setText("width,height\r\n0.1,2\r\n");
    const int csv = 4;
    // The position is written as a number, so this guards it: if the formats were put in another
    // order, the test would stop here and not go on with the wrong one.
    ASSERT_EQ(MatrixTextFormats()[csv].format, TMatrixTextFormat::Csv);
    dialogs->choices.push_back(csv);
    c.pasteSpecial.menu->trigger();
    EXPECT_EQ(dialogs->shown,
              std::vector<std::string>{"Row 1, column 1: 'width' is not a number. If the first "
                                       "row holds column names, choose \"CSV, first row holds "
                                       "column names\" in \"Paste special..\"."});
    dialogs->shown.clear();
    EXPECT_EQ(a->Cells().Cell(0, 0), "1/2");
    // One past the last format, which is the extra choice for a first row of names.
    dialogs->choices.push_back(static_cast<int>(MatrixTextFormats().size()));
    window->ActiveGrid()->setCurrentIndex(window->ActiveGrid()->model()->index(0, 0));
    c.pasteSpecial.menu->trigger();
    ASSERT_TRUE(a->CommitGrid());
    EXPECT_EQ(a->Cells().Column(0).Caption, "width");
    EXPECT_EQ(a->Cells().Column(1).Caption, "height");
    EXPECT_EQ(a->Matrix().GetText(1, 1), "1/10");
    // The row of names is not counted as data, so the paste covers only the first row: 0.1 becomes
    // 1/10, and the second row keeps its old 3.
    EXPECT_EQ(a->Matrix().GetText(2, 1), "3");
}

// Every change of a frame's data marks what was computed from it, whatever
// the command: a paste, a fill, a new row, a paste into a result.
TEST_F(Commands, EveryChangeOfDataMarksWhatWasComputedFromIt)
{
    SwitchToFractions();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    QClipboard *clipboard = QApplication::clipboard();
    // The values give a determinant of 1*5 - 2*3 = -1, so the inversion further down has a result
    // and not a message.
    TFrameModel *a = Typed({{"1", "2"}, {"3", "5"}});
    // A result becomes the active frame, so the next operation works on it. This builds the chain
    // from A to its transposition B to the inverse of B, in which the inverse depends on A only
    // through B.
    c.Operation("Transposition").menu->trigger();
    TFrameModel *b = window->ActiveFrame();
    c.Operation("Inversion").menu->trigger();
    TFrameModel *inverse = window->ActiveFrame();
    window->UpdateTitleAndCommands();
    ASSERT_FALSE(b->IsMarked());
    ASSERT_FALSE(inverse->IsMarked());

    // The title and the commands are refreshed after the change of frame, so that the grid asked
    // for next is the one of this frame. The tab and the carriage return in the texts below part
    // columns and rows: "2\t1\r1\t1" is the matrix 2 1 over 1 1.
    const auto paste = [&](TFrameModel *frame, const std::string &text) {
        box.SetActiveFrame(frame);
        window->UpdateTitleAndCommands();
        clipboard->setText(QString::fromStdString(text));
        window->ActiveGrid()->setCurrentIndex(window->ActiveGrid()->model()->index(0, 0));
        QTest::keyClick(window->ActiveGrid(), Qt::Key_V, Qt::ControlModifier);
    };
    struct Change {
        const char *name;
        std::function<void()> make;
    } changes[] = {
        {"paste", [&] { paste(a, "2\t1\r1\t1"); }},
        {"paste special",
         [&] {
             box.SetActiveFrame(a);
             clipboard->setText("[4 1; 1 1]");
             // The position in the list of formats.
             dialogs->choices.push_back(2); // MATLAB/Octave
             c.pasteSpecial.menu->trigger();
         }},
        {"identity",
         [&] {
             box.SetActiveFrame(a);
             window->UpdateTitleAndCommands();
             // Filling asks before it replaces data, so it needs a Yes; the other changes ask
             // nothing.
             dialogs->replies.push_back({TAnswer::Yes});
             c.fillWithIdentity.menu->trigger();
         }},
        {"add row",
         [&] {
             box.SetActiveFrame(a);
             window->UpdateTitleAndCommands();
             // This makes A 3 x 2, whose transposition has no inverse. It therefore stands last:
             // no recomputation of all frames follows it before A is cut back to 2 x 2.
             c.addRow.menu->trigger();
         }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // Without this, the marks checked below could be left over from the change before. On the
        // first pass there is nothing stale yet.
        c.recomputeAll.menu->trigger(); // the last change's marks go
        ASSERT_FALSE(inverse->IsMarked());
        change.make();
        window->UpdateTitleAndCommands();
        EXPECT_TRUE(b->IsMarked());
        // The inverse is two steps away from A, so this proves that the mark travels along the
        // chain and does not stop at the direct result.
        EXPECT_TRUE(inverse->IsMarked());
        EXPECT_TRUE(c.recomputeAll.menu->isEnabled());
    }

    // F9 on the inverse goes through the transposition of the new A.
    a->TruncateGrid(2, 2);
    paste(a, "2\t1\r1\t1");
    box.SetActiveFrame(inverse);
    window->UpdateTitleAndCommands();
    c.recompute.menu->trigger();
    // A is 2 1 over 1 1. It equals its own transposition and has the determinant 1, so the inverse
    // is 1 -1 over -1 2. The texts are compared as the matrix writes them, which for this -1 is
    // "-1/1".
    EXPECT_EQ(MatrixTexts(inverse), (std::vector<std::string>{"1", "-1/1", "-1/1", "2"}));

    // A paste into a result makes it data and marks what follows it.
    paste(b, "5\t0\r0\t5");
    // Typed or pasted values no longer follow from a source, so the recipe goes and the status
    // line says so. The inverse was up to date a moment ago and is stale now because its source
    // has changed.
    EXPECT_EQ(b->StatusText(), RecipeDroppedStatus);
    EXPECT_FALSE(b->Recipe().has_value());
    EXPECT_TRUE(inverse->IsMarked());
}

// A hand-edited result whose source changes can be computed again (after a
// question, the typed values give way) or kept as data: its mark can always
// be cleared.
TEST_F(Commands, AMarkCanAlwaysBeCleared)
{
    SwitchToFractions();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    TFrameModel *a = Typed({{"1", "2"}});
    c.Operation("Transposition").menu->trigger();
    TFrameModel *t = window->ActiveFrame();
    Edit(t, 0, 0, "9"); // by hand: data now
    // The source changes after the hand edit. The result now holds a typed 9 and is also out of
    // date, which is the state from which both ways out have to be open.
    Edit(a, 0, 1, "5"); // its source changes
    box.SetActiveFrame(t);
    window->UpdateTitleAndCommands();
    ASSERT_TRUE(t->IsMarked());
    EXPECT_TRUE(c.recompute.menu->isEnabled());
    EXPECT_TRUE(c.keepAsData.menu->isEnabled());

    // No keeps the typed values and the mark; Yes computes them again.
    dialogs->replies.push_back({TAnswer::No});
    // Values typed by hand would be lost, so this recomputation asks first. Recomputing an
    // untouched result, as in the other tests, brings no question.
    c.recompute.menu->trigger();
    EXPECT_EQ(dialogs->asked.back(), "The values typed into " + t->Title() +
                                         " give way to what it is computed from. Recompute it ?");
    EXPECT_TRUE(t->IsMarked());
    EXPECT_EQ(t->Cells().Cell(0, 0), "9");
    dialogs->replies.push_back({TAnswer::Yes});
    c.recompute.menu->trigger();
    EXPECT_FALSE(t->IsMarked());
    // A is now 1 5, so its transposition is 1 over 5: the 9 is gone and the new 5 has arrived. The
    // recipe is back as well, and the frame is a computed result again.
    EXPECT_EQ(t->Matrix().GetText(1, 1), "1");
    EXPECT_EQ(t->Matrix().GetText(2, 1), "5");
    EXPECT_TRUE(t->Recipe().has_value());

    // Keep as data: no mark, no recipe, nothing to recompute.
    Edit(a, 0, 0, "7");
    box.SetActiveFrame(t);
    window->UpdateTitleAndCommands();
    ASSERT_TRUE(t->IsMarked());
    // The other way out. The values stay as they are and the link to A is given up, so later
    // changes of A have nothing to mark here. Both commands are disabled afterwards, for want of
    // anything to act on.
    c.keepAsData.menu->trigger();
    EXPECT_FALSE(t->IsMarked());
    EXPECT_EQ(t->StatusText(), "");
    EXPECT_FALSE(t->Recipe().has_value());
    EXPECT_FALSE(c.recompute.menu->isEnabled());
    EXPECT_FALSE(c.keepAsData.menu->isEnabled());
}

// A command on a frame with a cell that is no number says which cell, and
// makes nothing.
TEST_F(Commands, ACellThatIsNoNumberIsNamedByTheCommand)
{
    const TActions &c = window->Actions();
    TFrameModel *a = NewFrame();
    a->TruncateGrid(2, 2);
    // The whole text goes into a single cell, at row index 1 and column index 0, which the message
    // names as row 2, column 1. The braces are not taken apart, since setting a cell is not a
    // paste.
    a->SetCellText(1, 0, "{{1, 2}, {3, 4}}");
    // Counted before the command, so that a result frame made in spite of the message would show.
    const int frames = window->BoxModel().FrameCount();
    window->BoxModel().SetActiveFrame(a);
    c.Operation("Transposition").menu->trigger();
    EXPECT_EQ(dialogs->shown, std::vector<std::string>{
                                  "Row 2, column 1: '{{1, 2}, {3, 4}}' is not a real number."});
    dialogs->shown.clear();
    EXPECT_EQ(window->BoxModel().FrameCount(), frames);
}

// Stale frames are stale again after Save as, Close all and Open, and F9 on
// the last frame of the chain brings the whole chain up to date.
TEST_F(Commands, StaleMarksSurviveAReopenAndF9FollowsTheChain)
{
    SwitchToFractions();
    const TActions &c = window->Actions();
    TBoxModel &box = window->BoxModel();
    TFrameModel *a = Typed({{"2", "1"}, {"0", "1"}});
    c.Operation("Transposition").menu->trigger();
    // This works on the transposition, which became active when it was made, so the chain is A,
    // its transposition, the inverse of that.
    c.Operation("Inversion").menu->trigger();
    Edit(a, 0, 0, "4");
    const std::string path = folder + "stale.xml";
    // The name for the file dialog has to be queued before the command, which asks for it at once.
    // It is used up by the saving, so opening further down queues it again.
    dialogs->files.push_back(path);
    c.saveProjectAs.menu->trigger();
    dialogs->replies.push_back({TAnswer::Yes});
    c.closeAllMatrices.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 0);
    dialogs->files.push_back(path);
    c.openProject.menu->trigger();
    ASSERT_EQ(box.FrameCount(), 3);
    // The frames come back in the order in which they were made. They are new objects: the pointer
    // to A from before the closing must not be used any more.
    TFrameModel *transposed = box.Frames()[1].get();
    TFrameModel *inverse = box.Frames()[2].get();
    EXPECT_TRUE(transposed->IsMarked());
    EXPECT_TRUE(inverse->IsMarked());
    EXPECT_TRUE(c.recomputeAll.menu->isEnabled());

    box.SetActiveFrame(inverse);
    window->UpdateTitleAndCommands();
    c.recompute.menu->trigger();
    EXPECT_FALSE(transposed->IsMarked());
    EXPECT_FALSE(inverse->IsMarked());
    // A is 4 1 over 0 1 after the edit, its transposition 4 0 over 1 1 with the determinant 4. The
    // inverse is therefore 1/4 0 over -1/4 1. The old A would have given 1/2 in the first cell.
    EXPECT_EQ(inverse->Matrix().GetText(1, 1), "1/4");
    EXPECT_EQ(inverse->Matrix().GetText(1, 2), "0");
    EXPECT_EQ(inverse->Matrix().GetText(2, 1), "-1/4");
}

TEST_F(Commands, RecomputeBringsStaleResultsUpToDateInDependencyOrder)
{
    SwitchToFractions();
    const TActions &c = window->Actions();
    const auto edit = [this](TFrameModel *frame, int row, int col, const std::string &text) {
        Edit(frame, row, col, text);
    };
    const auto texts = [](const TFrameModel *frame) { return MatrixTexts(frame); };

    // A -> transposed T -> inverse I -> determinant D, and P = T * A.
    TFrameModel *a = Typed({{"2", "1"}, {"0", "1"}});
    c.Operation("Transposition").menu->trigger();
    TFrameModel *t = window->ActiveFrame();
    c.Operation("Inversion").menu->trigger();
    TFrameModel *inverse = window->ActiveFrame();
    c.Operation("Determinant").menu->trigger();
    TFrameModel *d = window->ActiveFrame();
    ASSERT_EQ(window->BoxModel().FrameCount(), 4);
    TFrameModel *p = NewFrame();
    // The product gets its recipe directly instead of through the command. Sources are named by
    // the keys of their frames, and their order counts: T * A is not A * T. The number in the
    // second place is for operations that take one, such as the exponent of a power.
    p->SetRecipe(TRecipe{"Multiplication", 0.0, {t->Key(), a->Key()}, {}});
    window->UpdateTitleAndCommands();
    // Having a recipe does not make a frame stale. Nothing has changed yet, so there is nothing to
    // recompute.
    EXPECT_FALSE(c.recomputeAll.menu->isEnabled());

    edit(a, 0, 0, "3");
    for (TFrameModel *stale : {t, inverse, d})
        EXPECT_TRUE(stale->IsMarked());
    // The product was not made by the command, and it is not among the frames checked above, so it
    // is marked here by hand.
    p->MarkInconsistent();
    window->UpdateTitleAndCommands();
    EXPECT_TRUE(c.recomputeAll.menu->isEnabled());
    window->BoxModel().SetActiveFrame(a);
    window->UpdateTitleAndCommands();
    EXPECT_FALSE(c.recompute.menu->isEnabled()) << "data has no recipe";

    // F9 on the inverse: the transposition first, then the inverse; the
    // determinant stays stale.
    window->BoxModel().SetActiveFrame(inverse);
    window->UpdateTitleAndCommands();
    ASSERT_TRUE(c.recompute.menu->isEnabled());
    c.recompute.menu->trigger();
    EXPECT_EQ(texts(t), (std::vector<std::string>{"3", "0", "1", "1"}));
    // A is 3 1 over 0 1 now. T becomes 3 0 over 1 1 with the determinant 3, and its inverse 1/3 0
    // over -1/3 1. Had the inverse been computed before T, it would still show the old 1/2.
    EXPECT_EQ(texts(inverse), (std::vector<std::string>{"1/3", "0", "-1/3", "1"}));
    EXPECT_FALSE(t->IsMarked());
    EXPECT_FALSE(inverse->IsMarked());
    EXPECT_TRUE(d->IsMarked());
    // One for each of the three operations run at the start. Recomputing fills the frames that
    // exist and must not link them a second time.
    EXPECT_EQ(window->BoxModel().Relations().size(), 3u);

    // Shift+F9: every stale result.
    c.recomputeAll.menu->trigger();
    EXPECT_EQ(texts(d), std::vector<std::string>{"1/3"});
    // T * A is 3 0 over 1 1 times 3 1 over 0 1: the first row gives 9 3, the second 3 and 1 + 1 =
    // 2. The determinant above is that of the inverse, 1/3, and not that of A.
    EXPECT_EQ(texts(p), (std::vector<std::string>{"9", "3", "3", "2"}));
    EXPECT_FALSE(d->IsMarked());
    EXPECT_FALSE(p->IsMarked());

    // A result edited by hand becomes data and says so; what was computed
    // from it is recomputed from the edited values.
    edit(t, 1, 1, "2");
    EXPECT_EQ(t->Recipe(), std::nullopt);
    EXPECT_EQ(t->StatusText(), RecipeDroppedStatus);
    c.recomputeAll.menu->trigger();
    EXPECT_EQ(texts(t), (std::vector<std::string>{"3", "0", "1", "2"}));
    // T is now 3 0 over 1 2 with the determinant 6, so the inverse is 2/6 0 over -1/6 3/6, reduced
    // to 1/3, 0, -1/6 and 1/2. T itself keeps the typed 2: recomputing all must not overwrite a
    // result edited by hand.
    EXPECT_EQ(texts(inverse), (std::vector<std::string>{"1/3", "0", "-1/6", "1/2"}));
    EXPECT_TRUE(t->IsMarked()) << "data keeps its notice";

    // A recipe that no longer applies: the operation's own refusal as a
    // message frame, and what is computed from it stays stale.
    edit(t, 1, 1, "0");
    edit(t, 1, 0, "0");
    c.recomputeAll.menu->trigger();
    EXPECT_EQ(inverse->Message(), "Matrix is singular - the inverse does not exist.");
    // The refusal is the up-to-date answer for this source, so the inverse is no longer stale. The
    // determinant has no matrix to work on and stays marked.
    EXPECT_FALSE(inverse->IsMarked());
    EXPECT_TRUE(d->IsMarked());
    EXPECT_TRUE(window->Modified());
}

TEST_F(Commands, WithTheSettingOnAChangeRecomputesWhatWasComputedFromIt)
{
    TFrameModel *a = NewFrame();
    a->TruncateGrid(1, 2);
    a->SetCellText(0, 0, "1");
    a->SetCellText(0, 1, "2");
    window->Actions().Operation("Transposition").menu->trigger();
    TFrameModel *t = window->ActiveFrame();
    window->Actions().Operation("Opposition").menu->trigger();
    TFrameModel *o = window->ActiveFrame();
    // Edits the second cell of A as the grid would. The event loop runs afterwards, so that work
    // put off by the change is done before the results are read.
    auto change = [&](const std::string &text) {
        a->EditStarted(0, 1);
        a->SetCellText(0, 1, text);
        a->EditEnded(0, 1);
        window->UpdateTitleAndCommands(); // the commit the focus change makes
        QApplication::processEvents();
    };

    // Off by default: the results wait, stale.
    ASSERT_FALSE(window->Setup().RecomputeAutomatically());
    change("5");
    EXPECT_TRUE(o->IsMarked());
    // The value still belongs to the old A: 2, transposed into the second row and negated. The two
    // steps from A to this frame show that the setting reaches the end of a chain, not just the
    // next frame.
    EXPECT_EQ(o->Matrix().GetText(2, 1), "-2.0000");

    window->Setup().SetRecomputeAutomatically(true);
    // A value other than the stale 5, so the -7.0000 below can come only from this change.
    change("7");
    EXPECT_FALSE(t->IsMarked());
    EXPECT_FALSE(o->IsMarked());
    EXPECT_EQ(o->Matrix().GetText(2, 1), "-7.0000");
}

// Cancel during a recomputation long enough for the progress window leaves
// every frame as it was: matrix, stale mark, status and recipe.
TEST_F(Commands, CancelledRecomputationLeavesEverythingAsItWas)
{
    auto *mode = window->findChild<QComboBox *>("CCalcMode");
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    // Large enough that the power takes many seconds on any machine: the
    // progress window shows (after half a second) long before its end.
    constexpr int size = 100;
    // A new frame takes its size from these settings, so they have to be set before it is made.
    window->Setup().SetInitRowsCount(size);
    window->Setup().SetInitColsCount(size);
    TFrameModel *a = NewFrame();
    for (int r = 0; r < size; ++r)
        for (int col = 0; col < size; ++col)
            a->SetCellText(r, col,
                           std::to_string((r * 7 + col * 3) % 10 + 1) + "/" +
                               std::to_string((r + col) % 5 + 2));
    window->Actions().Operation("Transposition").menu->trigger();
    TFrameModel *t = window->ActiveFrame();
    TFrameModel *p = NewFrame();
    const TRecipe power{"Power", 999.0, {a->Key()}, {}};
    // The recipe is set directly, since running the command would compute the power here already.
    // The frame keeps its starting cells, and these are what must still be there after the cancel.
    p->SetRecipe(power);
    a->EditStarted(0, 0);
    a->SetCellText(0, 0, "2");
    a->EditEnded(0, 0);
    // The edit of A marks the transposition; the power, which no command has computed, is marked
    // by hand. Both are then due when everything is recomputed.
    p->MarkInconsistent();
    window->UpdateTitleAndCommands();
    ASSERT_TRUE(t->IsMarked());

    // Copies of the values and not references to the frame, so that a later change cannot alter
    // the state to compare with.
    struct TState {
        std::vector<std::string> cells;
        bool marked;
        std::string status;
        std::optional<TRecipe> recipe;
    };
    auto state = [](const TFrameModel *frame) {
        std::vector<std::string> cells;
        for (int r = 1; r <= frame->Matrix().RowCount(); ++r)
            for (int col = 1; col <= frame->Matrix().ColCount(); ++col)
                cells.push_back(frame->Matrix().GetText(r, col));
        return TState{cells, frame->IsMarked(), frame->StatusText(), frame->Recipe()};
    };
    const TState before[] = {state(t), state(p)};

    bool cancelled = false;
    // The command below returns only when the recomputation is over, so the test cannot press
    // Cancel after it. The timer runs inside the event handling of the progress window, looks
    // every 20 ms whether that window is up, and presses its button. It stops itself first, so the
    // button is pressed once.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *gauge = qobject_cast<TFGauge *>(QApplication::activeModalWidget())) {
            poll.stop();
            cancelled = true;
            gauge->BCancel().click();
        }
    });
    poll.start();
    window->Actions().recomputeAll.menu->trigger();
    // Without a cancel the comparison below would say nothing about one, so the test ends here.
    ASSERT_TRUE(cancelled) << "the recomputation ended before the progress window showed";
    // The transposition is quick and may be finished by the time of the cancel. It is compared as
    // well, so a recomputation that keeps the part already done fails.
    const TFrameModel *frames[] = {t, p};
    for (std::size_t i = 0; i < 2; ++i) {
        const TState after = state(frames[i]);
        EXPECT_EQ(after.cells, before[i].cells) << i;
        EXPECT_EQ(after.marked, before[i].marked) << i;
        EXPECT_EQ(after.status, before[i].status) << i;
        EXPECT_EQ(after.recipe, before[i].recipe) << i;
    }
    EXPECT_EQ(p->Recipe(), power);
}

TEST_F(Commands, RecentMenuShowsTenPathsAsTheyAreAndClears)
{
    QMenu *recent = window->Actions().openRecent;
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(recent->actions().isEmpty());
    // A path without a file is refused, which is why the paths below are made as real, empty files
    // first.
    EXPECT_FALSE(window->Document().AddRecentProject(folder + "missing.xml"));

    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(
            window->Document().AddRecentProject(MakeFile(QString("p%1.xml").arg(i).toStdString())));
    // An ampersand marks the access key in a menu text, so an unescaped one would vanish from the
    // name. ShownText gives the caption as the user reads it.
    const std::string ampersand = MakeFile("R&D.xml");
    ASSERT_TRUE(window->Document().AddRecentProject(ampersand));
    // Adding a path changes the list only; the menu follows when it is built again.
    window->BuildRecentMenu();
    EXPECT_EQ(window->RecentProjects().Count(), 11);
    ASSERT_TRUE(recent->isEnabled());
    const QList<QAction *> items = recent->actions();
    // Eleven projects are known but ten are shown, and the separator and "Clear recent" make
    // twelve items. The newest comes first: R&D.xml at 0, p9 at 1, down to p1 at 9. The oldest,
    // p0, is not shown, though it stays in the list.
    ASSERT_EQ(items.size(), 12);
    // Lower case, ".." and the path's last 29 characters.
    EXPECT_EQ(ShownText(items[0]->text()),
              ".." + QString::fromStdString(ampersand).toLower().right(29));
    // The caption is shortened and in lower case, so the hint keeps the full path as it is
    // written.
    EXPECT_EQ(items[0]->toolTip().toStdString(), ampersand);
    EXPECT_TRUE(ShownText(items[9]->text()).endsWith("/p1.xml"));
    EXPECT_TRUE(items[10]->isSeparator());
    EXPECT_EQ(items[11]->text(), "Clear recent");

    // "Clear recent": No keeps the list, Yes empties it.
    dialogs->replies.push_back({TAnswer::No});
    items[11]->trigger();
    EXPECT_EQ(dialogs->asked.back(), "Already delete this \"Recent\" list ?");
    EXPECT_EQ(window->RecentProjects().Count(), 11);
    dialogs->replies.push_back({TAnswer::Yes});
    // The item is taken from the menu again. If the menu was built anew after the first answer,
    // the pointers in items may no longer be valid.
    recent->actions().back()->trigger();
    EXPECT_EQ(window->RecentProjects().Count(), 0);
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(recent->actions().isEmpty());
}

// The guide opens in its window (missing: said), at its start or, by F1, at
// the section of the dialog the user is in; its PDF, mail and the home page
// go to the desktop.
TEST_F(Commands, HelpCommandsShowTheGuideAndHandTheRestToTheShell)
{
    std::vector<TShellLaunch> launches;
    // Setting a launcher returns the one before it, and the destructor puts that back however the
    // test ends, also when an assertion leaves it early. Otherwise later tests would call a lambda
    // whose captured variables are gone. The variables it uses are declared first and so outlive
    // it.
    struct Restore {
        TShellLauncher previous;
        ~Restore() { SetShellLauncher(previous); }
    } restore{SetShellLauncher([&](const TShellLaunch &launch) {
        launches.push_back(launch);
        return true;
    })};
    const TActions &c = window->Actions();

    // The user guide: missing, then present.
    const std::string guide = folder + "help/user_guide.md";
    c.userGuide.menu->trigger();
    EXPECT_EQ(dialogs->errors,
              std::vector<std::string>{"File \"" + LowerCase(guide) + "\" not found."});
    // The message is recorded in both lists, so both are emptied before the next step.
    dialogs->shown.clear();
    dialogs->errors.clear();
    QDir().mkpath(QString::fromStdString(FolderOf(guide)));
    {
        // The inner block closes the stream, so the text is on the disk before the guide is
        // opened.
        std::ofstream out(guide);
        out << "# Guide\n\n## 1. First steps\n\nStart here.\n\n"
               "## 3. Creating and changing matrices\n\n### The matrix wizard\n\n"
               "The wizard makes a matrix.\n";
    }
    c.userGuide.menu->trigger();
    // The window is searched among all top-level widgets by its name. If there is none, the null
    // passes through the cast and the assertion below reports it.
    auto *help = qobject_cast<TFHelp *>([] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == "TFHelp")
                return top;
        return static_cast<QWidget *>(nullptr);
    }());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The two headings with ## are the entries of the contents. The title with a single # is not
    // among them, and the one with ### is not at the top level.
    ASSERT_EQ(help->Contents().topLevelItemCount(), 2);
    EXPECT_EQ(help->Contents().topLevelItem(0)->text(0), "1. First steps");
    EXPECT_TRUE(help->Find("wizard makes"));
    EXPECT_FALSE(help->Find("nowhere in it"));
    // The guide opens in the application's own window, so the desktop must not have been asked for
    // anything so far.
    EXPECT_TRUE(launches.empty());

    // F1 in a dialog: the guide at its section, over the dialog.
    help->hide();
    // Set up before the command, because the wizard is modal: the trigger below returns only once
    // the wizard is closed. The function runs while it is open and has to end by rejecting it, or
    // the test would hang.
    WhenShown<TFMatrixWizard>([help](TFMatrixWizard &wizard) {
        QTest::keyClick(&wizard, Qt::Key_F1);
        EXPECT_TRUE(help->isVisible());
        ASSERT_NE(help->Contents().currentItem(), nullptr);
        EXPECT_EQ(help->Contents().currentItem()->text(0), "The matrix wizard");
        help->hide();
        wizard.reject();
    });
    c.matrixWizard.menu->trigger();

    // The PDF, for printing.
    auto *pdf = help->findChild<QPushButton *>("BPdf");
    ASSERT_NE(pdf, nullptr);
    pdf->click();
    ASSERT_EQ(launches.size(), 1u);
    // The desktop is handed a URL and not a path, so it is turned back into a local file name
    // before the comparison.
    EXPECT_EQ(QUrl(QString::fromStdString(launches[0].target)).toLocalFile().toStdString(),
              folder + "help/user_guide.pdf");

    c.email.menu->trigger();
    ASSERT_EQ(launches.size(), 2u);
    const QUrl mail(QString::fromStdString(launches[1].target));
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path().toStdString(), SupportEmailAddress);
    // The subject is escaped inside the address, as its spaces and colons require. It is decoded
    // here, so the text is compared as the mail program will show it.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded),
              "Quorvel Calculator: Application message: ");

    c.gotoHomePage.menu->trigger();
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[2].target, HomePageAddress);
}

TEST_F(Commands, HelpCommandsSayWhatTheDesktopCouldNotOpen)
{
    int attempts = 0;
    struct Restore {
        TShellLauncher previous;
        ~Restore() { SetShellLauncher(previous); }
    } restore{SetShellLauncher([&](const TShellLaunch &) {
        // The launcher counts the call and reports failure. The commands must try once each and
        // then tell the user, with the address in the text so that it can still be used by hand.
        ++attempts;
        return false;
    })};
    const TActions &c = window->Actions();
    const std::string tail = "\": no program for it is set up on this computer.";
    c.email.menu->trigger();
    c.gotoHomePage.menu->trigger();
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(dialogs->errors,
              (std::vector<std::string>{
                  "The desktop could not open \"mailto:" + std::string(SupportEmailAddress) + tail +
                      "\n\nWrite to " + std::string(SupportEmailAddress) +
                      " from any mail program; the address can be copied from here.",
                  "The desktop could not open \"" + std::string(HomePageAddress) + tail +
                      "\n\nOpen " + std::string(HomePageAddress) +
                      " in any web browser; the address can be copied from here."}));
    dialogs->shown.clear();
}

TEST_F(Commands, FillButtonFaceFillsWithRandomIntegers)
{
    TFrameModel *frame = NewFrame();
    QToolButton *button = ToolButton(*window, "Fill matrix by data");
    ASSERT_NE(button, nullptr);
    // A popup that opens instead is closed again, so that the test goes on.
    QTimer::singleShot(300, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // Four pixels from the left edge is the face of the button; the arrow that opens the popup is
    // at the right. The face runs the command itself, without a menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    QApplication::processEvents();
    bool someNonZero = false;
    for (int r = 0; r < frame->Cells().RowCount(); ++r)
        for (int col = 0; col < frame->Cells().ColCount(); ++col) {
            const double v = std::stod(frame->Cells().Cell(r, col));
            // The range includes both ends, and the comparison with the truncated value lets only
            // whole numbers pass.
            EXPECT_TRUE(v >= 0 && v <= 100 && v == static_cast<int>(v)) << v;
            someNonZero = someNonZero || v != 0;
        }
    // Zeros alone would pass the range check above, so at least one other value is needed to show
    // that the grid was filled.
    EXPECT_TRUE(someNonZero) << "the face did not fill";
}

TEST_F(Commands, PressOnAGridActivatesItsFrameAndRightClickFocusesTheCell)
{
    TFrameModel *a = NewFrame();
    a->SetCellText(1, 2, "4");
    TFrameModel *b = NewFrame();
    ASSERT_EQ(window->ActiveFrame(), b);
    // The frames have to be laid out before the position of a cell is asked for.
    QApplication::processEvents();
    TGridView &grid = window->Box().FrameOf(a)->Grid();
    const QPoint cell = grid.visualRect(grid.model()->index(1, 2)).center();

    // A left click on a cell or a header of another frame's grid: that frame.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(window->ActiveFrame(), a);
    QTest::mouseClick(window->Box().FrameOf(b)->Grid().horizontalHeader()->viewport(),
                      Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->ActiveFrame(), b);

    // A right click: the frame, and the cell before the popup opens.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, cell);
    QApplication::processEvents();
    // The popup may open on the press. It is closed here, so that it does not take the input of
    // the steps that follow.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(window->ActiveFrame(), a);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 2));
    EXPECT_EQ(a->ActiveColumn(), 2);

    // "Compute.." then works on that column.
    QString column;
    // Queued before the command, because the dialog is modal and the trigger does not return while
    // it is open. The call comes through in the dialog's own event loop, notes the column and
    // closes it. If no dialog appears, the text stays empty and the check fails.
    QTimer::singleShot(0, window.get(), [&column] {
        if (auto *dialog = qobject_cast<TFValueShowDialog *>(QApplication::activeModalWidget())) {
            column = dialog->LMessage1().text();
            dialog->close();
        }
    });
    window->Actions().computeSum.menu->trigger();
    // Column index 2 is the third column, whose caption is Column_3.
    EXPECT_EQ(column, "[Column_3]");
}

TEST_F(Commands, ChartOfMatrixShowsTheActiveMatrixAsItWasWhenAskedFor)
{
    TFrameModel *frame = NewFrame();
    const char *cells[3][3] = {{"1", "5", "-1"}, {"2", "", "-2"}, {"3", "7", "-3"}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            frame->SetCellText(row, col, cells[row][col]);
    window->Actions().matrixChart.menu->trigger();
    const QList<TFMatrixChart *> charts = window->findChildren<TFMatrixChart *>();
    ASSERT_EQ(charts.size(), 1);
    TFMatrixChart &chart = *charts.front();
    EXPECT_TRUE(chart.isVisible());
    EXPECT_TRUE(
        QRegularExpression("^Chart of " +
                           QRegularExpression::escape(QString::fromStdString(frame->Title())) +
                           " \\(as of \\d\\d:\\d\\d\\)$")
            .match(chart.windowTitle())
            .hasMatch())
        << chart.windowTitle().toStdString();
    // A line per column over the rows. The command commits the grid first, as
    // every command does, and the commit fills a blank cell with 0: the chart
    // shows what the grid shows.
    auto points = [&chart] {
        QStringList seen;
        for (QAbstractSeries *series : chart.Chart().series()) {
            QString text = series->name() + ":";
            for (const QPointF &p : static_cast<QLineSeries *>(series)->points())
                text += QString(" %1,%2").arg(p.x()).arg(p.y());
            seen << text;
        }
        return seen;
    };
    const QStringList expected = {"Column_1: 1,1 2,2 3,3", "Column_2: 1,5 2,0 3,7",
                                  "Column_3: 1,-1 2,-2 3,-3"};
    EXPECT_EQ(frame->Cells().Cell(1, 1), "0.0000");
    EXPECT_EQ(points(), expected);

    // The chart keeps the data it was opened on.
    frame->SetCellText(0, 0, "9");
    // Commits the new cell, so that the unchanged points below show that the chart has a copy and
    // do not merely reflect an edit still pending in the grid.
    window->UpdateTitleAndCommands();
    EXPECT_EQ(points(), expected);
    // The grid popup's item opens a chart of the data as they are now.
    window->Actions().matrixChart.twins.front()->trigger();
    // The first chart stays open beside the new one, so there are two now.
    EXPECT_EQ(window->findChildren<TFMatrixChart *>().size(), 2);
}

} // namespace
