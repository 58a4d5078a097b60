// Building the main window: actions, menus, tool bars, status bar, logo strip.
#include "app/mainwindow.h"
#include "operations/rowoperation.h"

#include "app/dialogs/helpwindow.h"
#include "app/helpcommands.h"
#include "app/lazyicon.h"
#include "app/matrixcommands.h"
#include "app/outputcommands.h"
#include "app/projectcommands.h"
#include "app/recovery.h"

#include "core/constants.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// The name of the step a menu item records, for "Undo ..." and "Redo ...":
// its caption without the dots of a submenu's items, or what the submenu
// says of them.
std::string StepCaption(const char *caption)
{
    // Captions that would make a poor step name once their dots are stripped, such as "..random
    // real..", which would read "random real". The keys are compared with the whole caption, dots
    // included, so a caption changed in CreateActions must be changed here too; otherwise the step
    // quietly falls back to the stripped text.
    static const std::pair<std::string_view, const char *> named[] = {
        {"..random integral..", "Fill with random integral numbers"},
        {"..random real..", "Fill with random real numbers"},
        {"..random real (0-1 range)..", "Fill with random real numbers (0-1)"},
        {"..identity matrix (unit)", "Fill with identity matrix"},
        {"Close (delete) matrix", "Delete matrix"},
    };
    // The key is a string_view, so the comparison is by characters and not by address. The first
    // match ends the search.
    for (const auto &[menu, step] : named)
        if (menu == caption)
            return step;
    // Captions outside the table are cut down: "Matrix wizard.." becomes "Matrix wizard" and
    // "..count" becomes "count". Blanks go first, because a dot followed by a blank would not be
    // found by the loop at the end of the text.
    std::string text = Trim(caption);
    // Takes off as many dots as there are. A text of nothing but dots ends empty here, and both
    // loops stop on an empty text.
    while (text.starts_with('.'))
        text.erase(0, 1);
    while (text.ends_with('.'))
        text.pop_back();
    return text;
}

// Takes the bare name of a picture in the Qt resources, without folder or extension: "undo" stands
// for ":/icons/undo.svg".
QIcon Icon(const char *name)
{
    return LazyIcon(QString(":/icons/") + name + ".svg");
}

// A picture of the logo strip, drawn from its SVG at the strip's height.
QPixmap StripPicture(const QString &file, int height)
{
    QSvgRenderer renderer(file);
    // A picture that can't be read gives a null pixmap. The label then shows no picture, and the
    // rest of the strip is built as usual.
    if (!renderer.isValid())
        return {};
    const QSize natural = renderer.defaultSize();
    // Keeps the proportions of the SVG in whole pixels. The product is taken before the division
    // so that little is lost: 120 x 50 at height 48 gives 120 * 48 / 50 = 115, where dividing
    // first would give 2 * 48 = 96. A picture with no height of its own becomes a square, which
    // also avoids a division by zero.
    const int width = natural.height() > 0 ? natural.width() * height / natural.height() : height;
    QPixmap pixmap(width, height);
    // A new pixmap has undefined content. Filling it with transparency lets the strip's background
    // show wherever the SVG draws nothing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

// Fills m_actions, and so must run before CreateMenus and CreateToolBars, which place the actions
// made here. The handlers reach m_matrix, m_output, m_project and m_help through this when they
// are triggered, so those objects must exist by the first command, not yet while the actions are
// made. Within the method a command's item comes before its twin, since the twin reads the menu
// action.
void TFMain::CreateActions()
{
    // A menu item with its picture and shortcut, bound to its handler.
    auto item = [this](const char *caption, const char *icon, auto handler,
                       QKeySequence shortcut = {}, bool actsOnEditor = false) {
        // The window is the parent and deletes the action; TCommand holds plain pointers. A null
        // icon name gives an item without a picture.
        auto *action = new QAction(icon ? Icon(icon) : QIcon(), caption, this);
        // The default key sequence is empty, which leaves the action without a shortcut.
        action->setShortcut(shortcut);
        action->setStatusTip(QString(caption).trimmed());
        // A command works on what was typed: an open cell editor's value is
        // taken first, and a refused text stops the command with the reason.
        // The edit commands act on that editor itself.
        // What the command changes on the desktop is one step of the history.
        connect(action, &QAction::triggered, this,
                [this, handler, actsOnEditor, step = StepCaption(caption)] {
                    if (!actsOnEditor) {
                        // An empty string means that nothing was refused. On a refusal the method
                        // leaves before a step is opened and before the time is taken, so neither
                        // the history nor the recovery hears of the command.
                        if (const std::string refusal = TakeOpenEditors(); !refusal.empty()) {
                            Dialogs().Message(refusal);
                            return;
                        }
                    }
                    // The edit commands act on an edit control; undo and redo must
                    // find no step open.
                    std::optional<TDesktopHistory::TScope> recorded;
                    // The step name was made when the action was connected and is held by value in
                    // the lambda, so the caption's own text need not live until now. The scope
                    // sits in an optional so that it can be ended by hand below, before the
                    // recovery is told, and it also ends if the handler throws.
                    if (!actsOnEditor)
                        recorded.emplace(m_document.History().Record(step));
                    // Wall time, not computing time: it includes the time that a dialog run by the
                    // handler stays open.
                    QElapsedTimer took;
                    took.start();
                    // A handler is either a method of this class, such as &TFMain::MSettingsClick,
                    // or a lambda. The choice has to be made at compile time, as each of the two
                    // calls compiles for its own kind only.
                    if constexpr (std::is_member_function_pointer_v<decltype(handler)>)
                        (this->*handler)();
                    else
                        handler();
                    // Long work done is copied for recovery at once.
                    recorded.reset();
                    // Comes after the scope has been reset, so that the recovery is told when the
                    // command's step is no longer open. The time passed on covers the handler and
                    // the closing of the step.
                    Recovery().CommandTook(std::chrono::milliseconds(took.elapsed()));
                });
        return action;
    };
    // A twin (tool button or popup item) with its own hint, same handler.
    auto twin = [this](TCommand &command, const char *hint) {
        // The picture is copied from the menu item at this moment, so command.menu must already be
        // set and a later change of its icon does not reach the twin.
        auto *action = new QAction(command.menu->icon(), hint, this);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        // Goes through the menu action instead of calling the handler, so a tool button gets the
        // same editor check, history step and timing. The step is named after the menu caption and
        // not the hint: the button "Load from file" records "Open".
        connect(action, &QAction::triggered, command.menu, &QAction::trigger);
        // The order of the twins counts: CreateToolBars takes the first one by index, and the grid
        // popup takes the front one of matrixChart.
        command.twins.push_back(action);
        return action;
    };

    TActions &c = m_actions;
    c.newMatrix.menu = item("New matrix..", "new_matrix", [this] { m_matrix->MNewMatrixClick(); });
    twin(c.newMatrix, "New matrix..");
    c.newMatrixWithRandomInt.menu =
        item("New matrix with random data (integral)..", "new_matrix_random_int",
             [this] { m_matrix->NewMatrixWithRandom(TRandomKind::Integral); });
    c.newMatrixWithRandomReal.menu =
        item("New matrix with random data (real)..", "new_matrix_random_real",
             [this] { m_matrix->NewMatrixWithRandom(TRandomKind::Real); });
    c.newMatrixWithRandomReal01.menu =
        item("New matrix with random data (real 0-1)..", "new_matrix_random_real01",
             [this] { m_matrix->NewMatrixWithRandom(TRandomKind::Real01); });
    c.openProject.menu =
        item("Open..", "open_project", [this] { m_project->OpenProject(std::string()); });
    twin(c.openProject, "Load from file");
    c.saveProject.menu = item(
        "Save ", "save_project", [this] { m_project->MSaveProjectClick(); },
        QKeySequence("Ctrl+S"));
    twin(c.saveProject, "Save into file");
    c.saveProjectAs.menu =
        item("Save as..", "save_project_as", [this] { m_project->MSaveProjectAsClick(); });
    c.settings.menu = item("Settings..", "settings", &TFMain::MSettingsClick);
    twin(c.settings, "Program settings");
    c.printerSetup.menu =
        item("Printer setting..", "printer_setup", [this] { m_output->MPrinterSetupClick(); });
    c.printModel.menu =
        item("..model", "print_model", [this] { m_output->PopupPrintModelClick(); });
    twin(c.printModel, "Print model");
    c.printActiveMatrix.menu = item("..active matrix data", "print_matrix",
                                    [this] { m_output->MPopupPrintActiveMatrixClick(); });
    twin(c.printActiveMatrix, "Print active matrix data");
    c.exit.menu = item("Exit", "exit", &TFMain::MExitClick);
    twin(c.exit, "Exit");

    auto edit = [&](TCommand &command, const char *caption, const char *icon,
                    QKeySequence shortcut = {}) {
        // The handler keeps a reference to the command itself, not a copy. That holds because the
        // commands passed here are members of m_actions, which live as long as the window; a local
        // TCommand would leave the reference dangling. The last argument marks the command as one
        // that acts on the open editor.
        command.menu = item(
            caption, icon, [this, &command] { EditCommand(command); }, shortcut, true);
    };
    edit(c.undo, "Undo", "undo", QKeySequence("Ctrl+Z"));
    edit(c.redo, "Redo", "redo", QKeySequence("Ctrl+Shift+Z"));
    // Replaces the single shortcut set by the line before, so that one has to be listed again. The
    // first of the list is the primary one, which the menu shows.
    c.redo.menu->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    twin(c.undo, "Undo");
    twin(c.redo, "Redo");
    edit(c.cut, "Cut", "cut", QKeySequence("Ctrl+X"));
    edit(c.copy, "Copy", "copy", QKeySequence("Ctrl+C"));
    edit(c.paste, "Paste", "paste", QKeySequence("Ctrl+V"));
    edit(c.selectAll, "Select all", "select_all", QKeySequence("Ctrl+A"));
    edit(c.intoLower, "Into lower", "into_lower", QKeySequence("Ctrl+L"));
    edit(c.intoUpper, "Into upper", "into_upper", QKeySequence("Ctrl+U"));
    edit(c.firstToUpper, "First to upper", "first_to_upper");
    edit(c.saveIntoFile, "Save into file..", "save_into_file");
    edit(c.menu, "Menu", "menu", QKeySequence("F10"));

    c.matrixWizard.menu =
        item("Matrix wizard..", "matrix_wizard", [this] { m_matrix->MMatrixWizardClick(); });
    twin(c.matrixWizard, "Display \"Matrix wizard\" dialog for matrix creation/change");
    c.matrixProperties.menu = item("Matrix properties..", "matrix_properties",
                                   [this] { m_matrix->MMatrixPropertiesClick(); });
    twin(c.matrixProperties, "Matrix properties");
    c.addColumn.menu = item("Add column", "add_column", [this] { m_matrix->MAddColumnClick(); });
    twin(c.addColumn, "Add column into active matrix");
    c.addRow.menu = item("Add row", "add_row", [this] { m_matrix->MAddRowClick(); });
    twin(c.addRow, "Add row into active matrix");
    c.deleteColumn.menu =
        item("Delete column", "delete_column", [this] { m_matrix->MDeleteColumnClick(); });
    twin(c.deleteColumn, "Delete active column in matrix");
    c.deleteRow.menu = item("Delete row", "delete_row", [this] { m_matrix->MDeleteRowClick(); });
    twin(c.deleteRow, "Delete active row in matrix");
    c.fillWithRandomInt.menu = item("..random integral..", "fill_random_int", [this] {
        m_matrix->FillWithRandom(TRandomKind::Integral, false);
    });
    twin(c.fillWithRandomInt, "..random integral..");
    c.fillWithRandomReal.menu = item("..random real..", "fill_random_real", [this] {
        m_matrix->FillWithRandom(TRandomKind::Real, false);
    });
    twin(c.fillWithRandomReal, "..random real..");
    c.fillWithRandomReal01.menu = item("..random real (0-1 range)..", "fill_random_real01", [this] {
        m_matrix->FillWithRandom(TRandomKind::Real01, false);
    });
    twin(c.fillWithRandomReal01, "..random real (0-1)..");
    c.fillWithIdentity.menu = item("..identity matrix (unit)", "fill_identity",
                                   [this] { m_matrix->MMatrixFillWithIdentityClick(); });
    twin(c.fillWithIdentity, "..identity matrix (unit)");
    c.cloneMatrix.menu =
        item("Clone matrix", "clone_matrix", [this] { m_matrix->MCloneMatrixClick(); });
    twin(c.cloneMatrix, "Clone (=copy) matrix");

    // The handler and c.operations both keep the address of the row, so the table returned by
    // OperationCommands() must outlive the window and its rows must not move.
    for (const TOperationCommand &row : OperationCommands()) {
        TCommand command;
        command.menu = item(
            row.caption, row.icon, [this, &row] { m_matrix->RunOperation(row); },
            QKeySequence(QString::fromUtf8(row.shortcut)));
        // A row without a hint gets no twin, and CreateToolBars gives no button to a command
        // without twins. Leaving the hint out is thus the way to have an operation in the menus
        // alone.
        if (row.hint != nullptr)
            twin(command, row.hint);
        // Moving the command is harmless: the connections are between the QAction objects, not the
        // TCommand that points to them. As the vector may move its elements while it grows, no
        // handler may hold a reference to a command in it, which is why RunOperation is given the
        // row.
        c.operations.push_back({&row, std::move(command)});
    }
    c.matrixChart.menu =
        item("Chart of matrix..", "matrix_chart", [this] { m_output->MMatrixChartClick(); });
    twin(c.matrixChart, "Chart of matrix..");

    c.closeMatrix.menu =
        item("Close (delete) matrix", "close_matrix", [this] { m_matrix->MCloseMatrixClick(); });
    twin(c.closeMatrix, "Close current matrix");
    c.closeAllMatrices.menu = item("Close all matrices", "close_all_matrices",
                                   [this] { m_matrix->MCloseAllMatricesClick(); });
    twin(c.closeAllMatrices, "Close all matrices");
    c.saveModelAsBitmap.menu = item("Save model as bitmap..", "save_model_bitmap",
                                    [this] { m_output->MSaveModelAsBitmapClick(); });
    c.saveModelAsMetadata.menu = item("Save model as metadata..", "save_model_svg",
                                      [this] { m_output->MSaveModelAsMetadataClick(); });
    c.printAllMatrices.menu =
        item("Print all matrices", nullptr, [this] { m_output->MPrintAllMatricesClick(); });
    c.refresh.menu = item(
        "Refresh", "refresh", [this] { m_matrix->MRefreshClick(); }, QKeySequence("F5"));
    twin(c.refresh, "Desktop refreshing");

    c.userGuide.menu = item("User guide..", "user_guide", [this] { m_help->MUserGuideClick(); });
    c.email.menu = item("Send email..", "send_email", [this] { m_help->MEmailClick(); });
    c.gotoHomePage.menu =
        item("Go to home page..", "home_page", [this] { m_help->MGotoHomePageClick(); });
    c.checkNewVersion.menu =
        item("Check new version..", "check_new_version", &TFMain::Checknewversion1Click);
    c.about.menu = item("About..", "about", [this] { m_help->MAboutClick(); });

    // The items of the grid popup are made like menu items, so they too take the open editor's
    // value first and run within a history step, although they appear in no menu of the menu bar.
    c.popupTreeCopyAll.menu =
        item("Copy all", "copy_all", [this] { m_output->MPopupTree_CopyAllClick(); });
    c.computeCount.menu = item(
        "..count", nullptr, [this] { m_output->ShowColumnStatistic(TColumnStatisticKind::Count); });
    c.computeSum.menu = item("..sum", nullptr,
                             [this] { m_output->ShowColumnStatistic(TColumnStatisticKind::Sum); });
    c.computeAverage.menu = item("..average", nullptr, [this] {
        m_output->ShowColumnStatistic(TColumnStatisticKind::Average);
    });
    c.computeVariance.menu = item("..variance", nullptr, [this] {
        m_output->ShowColumnStatistic(TColumnStatisticKind::Variance);
    });
    c.computeStdDev.menu = item("..standard deviation", nullptr, [this] {
        m_output->ShowColumnStatistic(TColumnStatisticKind::StandardDeviation);
    });
    // Runs the same handler as "..active matrix data" but is a command of its own and not a twin,
    // so the two can be enabled separately.
    c.popupTreePrint.menu =
        item("Print..", "print_grid", [this] { m_output->MPopupPrintActiveMatrixClick(); });
    c.popupTreeSaveIntoAdvanced.menu = item("Advanced export..", "advanced_export", [this] {
        m_output->MPopupTree_SaveIntoAdvancedClick();
    });

    // The table itself is local, but it points to members of m_actions, and each handler copies
    // its format, so nothing refers to the table after the loop.
    const std::pair<TCommand *, TMatrixTextFormat> copyAs[] = {
        {&c.copyAsLatex, TMatrixTextFormat::Latex},
        {&c.copyAsMatlab, TMatrixTextFormat::Matlab},
        {&c.copyAsNumPy, TMatrixTextFormat::NumPy},
        {&c.copyAsCsv, TMatrixTextFormat::Csv},
        {&c.copyAsMarkdown, TMatrixTextFormat::Markdown},
        {&c.copyAsSpreadsheet, TMatrixTextFormat::Spreadsheet},
        {&c.copyAsMathematica, TMatrixTextFormat::Mathematica}};
    for (const auto &[command, format] : copyAs) {
        // The caption lives for one turn of the loop. That is enough, since the action and the
        // step name each take their own copy while item runs.
        const std::string caption = ".." + std::string(MatrixTextFormatInfo(format).caption);
        command->menu =
            item(caption.c_str(), nullptr, [this, format] { m_output->CopyMatrixAs(format); });
    }
    c.pasteSpecial.menu =
        item("Paste special..", "paste_special", [this] { m_output->MPasteSpecialClick(); });
    c.recompute.menu = item(
        "Recompute", "recompute", [this] { m_matrix->MRecomputeClick(); }, QKeySequence("F9"));
    c.keepAsData.menu = item("Keep as data", nullptr, [this] { m_matrix->MKeepAsDataClick(); });
    c.recomputeAll.menu = item(
        "Recompute all", "recompute_all", [this] { m_matrix->MRecomputeAllClick(); },
        QKeySequence("Shift+F9"));
}

// Arranges the actions of CreateActions, and also sets the pointers that exist only with the
// menus: the submenus kept in m_actions, the menu actions of copyAs and fillWith, and m_popupTree,
// which ShowGridPopup needs.
void TFMain::CreateMenus()
{
    TActions &c = m_actions;
    QMenu *program = menuBar()->addMenu("Program");
    program->addAction(c.newMatrix.menu);
    // Marks the entry as the menu's default, usually in bold. It does not trigger anything by
    // itself.
    program->setDefaultAction(c.newMatrix.menu);
    program->addSeparator();
    program->addAction(c.openProject.menu);
    // The submenu starts empty. Its pointer is kept in m_actions so that entries can be put into
    // it later.
    c.openRecent = program->addMenu(Icon("open_recent"), "Open recent");
    program->addSeparator();
    program->addAction(c.saveProject.menu);
    program->addAction(c.saveProjectAs.menu);
    program->addSeparator();
    program->addAction(c.settings.menu);
    program->addSeparator();
    program->addAction(c.printerSetup.menu);
    c.print = program->addMenu(Icon("print"), "Print..");
    c.print->addAction(c.printModel.menu);
    c.print->addSeparator();
    c.print->addAction(c.printActiveMatrix.menu);
    program->addSeparator();
    program->addAction(c.exit.menu);

    QMenu *edit = menuBar()->addMenu("Edit");
    edit->addActions({c.undo.menu, c.redo.menu});
    edit->addSeparator();
    edit->addActions({c.cut.menu, c.copy.menu, c.paste.menu});
    QMenu *copyAs = edit->addMenu(Icon("copy_as"), "Copy as");
    // The action that stands for the submenu in its parent menu. Held as the command's menu item,
    // it lets the whole submenu be enabled or disabled like any other command. It was not made by
    // item, so it has no handler and records no step.
    c.copyAs.menu = copyAs->menuAction();
    copyAs->addActions({c.copyAsLatex.menu, c.copyAsMatlab.menu, c.copyAsNumPy.menu,
                        c.copyAsCsv.menu, c.copyAsMarkdown.menu, c.copyAsSpreadsheet.menu,
                        c.copyAsMathematica.menu});
    edit->addAction(c.pasteSpecial.menu);
    edit->addSeparator();
    edit->addAction(c.selectAll.menu);
    edit->addSeparator();
    edit->addActions({c.intoLower.menu, c.intoUpper.menu, c.firstToUpper.menu});
    edit->addSeparator();
    edit->addAction(c.saveIntoFile.menu);
    edit->addSeparator();
    edit->addAction(c.menu.menu);

    QMenu *data = menuBar()->addMenu("Data-matrix");
    data->addAction(c.matrixWizard.menu);
    data->addSeparator();
    data->addAction(c.matrixProperties.menu);
    data->addSeparator();
    data->addActions({c.addColumn.menu, c.addRow.menu, c.deleteColumn.menu, c.deleteRow.menu});
    data->addSeparator();
    QMenu *fillWith = data->addMenu(Icon("fill_with"), "Fill with..");
    // As with copyAs, the submenu's own action serves as the command. Its twin, the drop-down
    // button, is added in CreateToolBars.
    c.fillWith.menu = fillWith->menuAction();
    fillWith->addActions(
        {c.fillWithRandomInt.menu, c.fillWithRandomReal.menu, c.fillWithRandomReal01.menu});
    fillWith->addSeparator();
    fillWith->addAction(c.fillWithIdentity.menu);
    data->addSeparator();
    data->addAction(c.cloneMatrix.menu);

    // The rows of a menu in the table's order, a separator between groups.
    const auto addOperations = [&c](QMenu *menu, TCommandMenu which) {
        // Empty until the first row is added, so that the menu does not begin with a separator.
        std::optional<int> group;
        for (const TActions::TOperationAction &action : c.operations) {
            // Rows of other menus are passed over before the group is looked at, so they cause no
            // separator. Rows of groups 1, 1, 2 give two items, a separator and one item; a group
            // that comes back later in the table is set off again.
            if (action.row->menu != which)
                continue;
            if (group && *group != action.row->group)
                menu->addSeparator();
            group = action.row->group;
            menu->addAction(action.command.menu);
        }
    };
    QMenu *math = menuBar()->addMenu("Math-operations");
    addOperations(math, TCommandMenu::MathOperations);
    math->addSeparator();
    math->addAction(c.matrixChart.menu);

    QMenu *analysis = menuBar()->addMenu("Analysis");
    addOperations(analysis, TCommandMenu::Analysis);

    QMenu *desktop = menuBar()->addMenu("Desktop");
    desktop->addActions({c.closeMatrix.menu, c.closeAllMatrices.menu});
    desktop->addSeparator();
    desktop->addActions({c.saveModelAsBitmap.menu, c.saveModelAsMetadata.menu});
    desktop->addAction(c.printAllMatrices.menu);
    desktop->addSeparator();
    desktop->addAction(c.refresh.menu);
    desktop->addSeparator();
    desktop->addActions({c.recompute.menu, c.recomputeAll.menu, c.keepAsData.menu});

    QMenu *help = menuBar()->addMenu("Help");
    help->addAction(c.userGuide.menu);
    help->addSeparator();
    help->addAction(c.email.menu);
    help->addSeparator();
    help->addActions({c.gotoHomePage.menu, c.checkNewVersion.menu});
    help->addSeparator();
    help->addAction(c.about.menu);

    // The grid popup, opened by the right mouse button on any frame's grid.
    m_popupTree = new QMenu(this);
    m_popupTree->addAction(c.popupTreeCopyAll.menu);
    // The same action objects as in the Edit menu, not twins, so "Copy as" opens the very same
    // submenu here and the enabled state is shared without further work.
    m_popupTree->addActions({c.copyAs.menu, c.pasteSpecial.menu});
    m_popupTree->addSeparator();
    m_popupTree->addActions({c.recompute.menu, c.keepAsData.menu});
    m_popupTree->addSeparator();
    QMenu *compute = m_popupTree->addMenu(Icon("compute"), "Compute..");
    compute->addActions({c.computeCount.menu, c.computeSum.menu, c.computeAverage.menu,
                         c.computeVariance.menu, c.computeStdDev.menu});
    m_popupTree->addSeparator();
    // The row of this name must be in the table of operation commands, and CreateActions must have
    // filled c.operations, as Operation looks the command up there.
    m_popupTree->addAction(c.Operation(RowOperationRecipe).menu);
    m_popupTree->addSeparator();
    m_popupTree->addAction(c.popupTreePrint.menu);
    m_popupTree->addSeparator();
    m_popupTree->addAction(c.popupTreeSaveIntoAdvanced.menu);
    m_popupTree->addSeparator();
    // Needs the twin made for matrixChart in CreateActions: front() on an empty list is undefined.
    m_popupTree->addAction(c.matrixChart.twins.front());
}

// Must follow CreateActions, whose twins it places on the bars. It adds twins as well, the
// drop-down buttons for print and fill, so rules that enable commands through TCommand reach those
// buttons only after this method has run.
void TFMain::CreateToolBars()
{
    TActions &c = m_actions;
    auto bar = [this](const char *name, int height) {
        QToolBar *toolBar = addToolBar(name);
        toolBar->setObjectName(name);
        toolBar->setMovable(false);
        toolBar->setIconSize(QSize(32, 32));
        toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolBar->setFixedHeight(height);
        return toolBar;
    };
    // Every tool button of a bar the same size, a button with a separate
    // menu arrow wider by the arrow, all as high as the bar holds. Set on the
    // buttons themselves: a style sheet on the bars would send each of their
    // buttons through the style sheet engine, a good part of the cost of
    // starting the program.
    auto sizeButtons = [](QToolBar *toolBar, int width) {
        constexpr int MenuArrowWidth = 13;
        // The bar's height was fixed when it was made, so it can be read before the window is
        // shown: a bar of 41 gives buttons of 33, a bar of 40 gives 32.
        const int height = toolBar->height() - 8;
        // Finds the buttons the bar made for its actions as well as those added by dropDown. Qt's
        // own extension button, which appears when a bar is too narrow, is left out and keeps its
        // size. On the second bar a plain button is 33 wide and one with a separate arrow 33 + 13
        // = 46.
        for (QToolButton *tool : toolBar->findChildren<QToolButton *>())
            if (tool->objectName() != QLatin1String("qt_toolbar_ext_button"))
                tool->setFixedSize(width + (tool->popupMode() == QToolButton::MenuButtonPopup
                                                ? MenuArrowWidth
                                                : 0),
                                   height);
    };
    // A button that opens its drop-down menu when pressed.
    auto dropDown = [this](QToolBar *toolBar, const QIcon &icon, const QString &hint, QMenu *menu) {
        auto *button = new QToolButton(toolBar);
        button->setIcon(icon);
        button->setToolTip(hint);
        button->setStatusTip(hint);
        // The button does not take ownership of the menu, which is why the menus passed in are
        // children of the window.
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setIconSize(QSize(32, 32));
        // Returns the action that stands for the button in the bar and not the button, since
        // TCommand works with actions; disabling that action disables the button.
        return toolBar->addWidget(button);
    };
    // at() throws if the command has no such twin, so a forgotten call of twin shows at start
    // instead of putting a bad pointer on a bar.
    auto twinOf = [](const TCommand &command, std::size_t i = 0) { return command.twins.at(i); };

    m_toolBar1 = bar("ToolBar1", 41);
    auto *popupNewMatrix = new QMenu(this);
    popupNewMatrix->addAction(twinOf(c.newMatrix));
    popupNewMatrix->addSeparator();
    popupNewMatrix->addActions({c.newMatrixWithRandomInt.menu, c.newMatrixWithRandomReal.menu,
                                c.newMatrixWithRandomReal01.menu});
    dropDown(m_toolBar1, Icon("new_matrix"), "New matrix..", popupNewMatrix);
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(twinOf(c.matrixWizard));
    m_toolBar1->addSeparator();
    m_toolBar1->addActions({twinOf(c.openProject), twinOf(c.saveProject)});
    m_toolBar1->addSeparator();
    m_toolBar1->addActions({twinOf(c.undo), twinOf(c.redo)});
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(twinOf(c.matrixProperties));
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(twinOf(c.refresh));
    m_toolBar1->addSeparator();
    m_toolBar1->addActions(
        {twinOf(c.addColumn), twinOf(c.addRow), twinOf(c.deleteColumn), twinOf(c.deleteRow)});
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(twinOf(c.cloneMatrix));
    m_toolBar1->addSeparator();
    m_toolBar1->addActions({twinOf(c.closeMatrix), twinOf(c.closeAllMatrices)});
    m_toolBar1->addSeparator();
    auto *popupPrint = new QMenu(this);
    popupPrint->addAction(twinOf(c.printModel));
    popupPrint->addSeparator();
    popupPrint->addAction(twinOf(c.printActiveMatrix));
    QAction *printButton = dropDown(m_toolBar1, Icon("print"), "Print..", popupPrint);
    // Appended behind the popup's item, so index 0 is still the twin that twinOf returns.
    c.printModel.twins.push_back(printButton); // enabled with the print commands
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(twinOf(c.settings));
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(twinOf(c.exit));

    // Must come before the second bar is added: the break makes the next bar start a row of its
    // own.
    addToolBarBreak();
    m_toolBar2 = bar("ToolBar2", 40);
    CCalcMode = new QComboBox(m_toolBar2);
    CCalcMode->setObjectName("CCalcMode");
    CCalcMode->setFixedWidth(126);
    QFont bold = CCalcMode->font();
    bold.setBold(true);
    bold.setPointSize(8);
    CCalcMode->setFont(bold);
    CCalcMode->setIconSize(QSize(16, 16));
    // The box is narrow: little padding, so that "Real numbers" fits whole.
    CCalcMode->setStyleSheet("QComboBox { padding-left: 2px; padding-right: 0px; }");
    // The position of an entry is the mode number, 0 for reals and 1 for fractions, and the chosen
    // index is passed on as it is. Changing the order of these entries would swap the modes.
    CCalcMode->addItem(Icon("mode_real"), "Real numbers");
    CCalcMode->addItem(Icon("mode_fraction"), "Fractions");
    CCalcMode->setToolTip("Calculation mode");
    // The activated signal comes from the user's choice and not from a change of the index by
    // code, so the mode in force can be shown in the box without running CalcModeChosen. It also
    // comes when the user picks the entry that is already shown.
    connect(CCalcMode, &QComboBox::activated, this, [this](int index) { CalcModeChosen(index); });
    m_toolBar2->addWidget(CCalcMode);
    // The math operations' buttons in their menu groups, then the fills,
    // then the analysis buttons side by side.
    std::optional<int> group;
    for (const TActions::TOperationAction &action : c.operations) {
        // Skipped rows leave the group as it was, so a group without any button adds no second
        // separator.
        if (action.row->menu != TCommandMenu::MathOperations || action.command.twins.empty())
            continue;
        // An empty optional differs from every number, so a separator also stands before the first
        // button and parts it from the mode box. The menus, built in CreateMenus, avoid such a
        // leading separator.
        if (group != action.row->group)
            m_toolBar2->addSeparator();
        group = action.row->group;
        m_toolBar2->addAction(twinOf(action.command));
    }
    m_toolBar2->addSeparator();
    auto *popupFillWith = new QMenu(this);
    popupFillWith->addActions({twinOf(c.fillWithRandomInt), twinOf(c.fillWithRandomReal),
                               twinOf(c.fillWithRandomReal01)});
    popupFillWith->addSeparator();
    popupFillWith->addAction(twinOf(c.fillWithIdentity));
    QAction *fillButton =
        dropDown(m_toolBar2, Icon("fill_with"), "Fill matrix by data", popupFillWith);
    // With the button's action as a twin of fillWith, the button is enabled and disabled together
    // with the submenu.
    c.fillWith.twins.push_back(fillButton);
    // The button's face is a twin of "..random integral..", its arrow opens
    // the other fills.
    auto *fillFace = qobject_cast<QToolButton *>(m_toolBar2->widgetForAction(fillButton));
    // Replaces the instant popup set by dropDown, under which a press anywhere on the button would
    // open the menu. It has to happen before sizeButtons, which reads the popup mode to add the
    // arrow's width.
    fillFace->setPopupMode(QToolButton::MenuButtonPopup);
    // Clicking the face triggers the menu item and so runs the full path of that command, with
    // editor check and history step. Opening the menu by the arrow does not emit clicked.
    connect(fillFace, &QToolButton::clicked, c.fillWithRandomInt.menu, &QAction::trigger);
    m_toolBar2->addSeparator();
    for (const TActions::TOperationAction &action : c.operations)
        if (action.row->menu == TCommandMenu::Analysis && !action.command.twins.empty())
            m_toolBar2->addAction(twinOf(action.command));
    // Comes last, because only buttons that already exist on the bars are given a size.
    sizeButtons(m_toolBar1, 43);
    sizeButtons(m_toolBar2, 33);
}

void TFMain::CreateStatusBar()
{
    const struct {
        int width;
        Qt::Alignment alignment;
    } panels[] = {{200, Qt::AlignCenter},
                  {50, Qt::AlignCenter},
                  {75, Qt::AlignCenter},
                  {300, Qt::AlignCenter},
                  {150, Qt::AlignLeft | Qt::AlignVCenter}};
    // The count must agree with the rows of panels and with the size of m_panels, as both are
    // indexed by i.
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setFixedWidth(panels[i].width);
        label->setAlignment(panels[i].alignment);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Widgets added this way stand from left to right, and a temporary message of the status
        // bar covers them while it is shown.
        statusBar()->addWidget(label);
        m_panels[i] = label;
    }
    // The length is passed along, so the text need not end with a null character.
    m_panels[0]->setText(QString::fromUtf8(NoticeText.data(), static_cast<int>(NoticeText.size())));
    // The panel has a fixed width and may cut the text off; the tool tip shows it whole.
    m_panels[0]->setToolTip(m_panels[0]->text());
    m_panels[1]->setText(
        "v." + QString::fromUtf8(VersionText.data(), static_cast<int>(VersionText.size())));
}

// Builds the strip and returns it for the caller to place in the window. Its height is the picture
// height of 48 plus the margins of 7 above and below, 62 in all, so these numbers change together.
QWidget *TFMain::CreateLogoStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName("LogoStrip");
    strip->setFixedHeight(62);
    strip->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(16);
    for (const char *name : {"logo_strip_1", "logo_strip_2", "logo_strip_3"}) {
        auto *logo = new QLabel(strip);
        // eventFilter knows a logo by the start of this name, "logo_strip". The strip's own name,
        // "LogoStrip", does not match it, as the comparison minds upper and lower case.
        logo->setObjectName(name);
        logo->setPixmap(StripPicture(QString(":/logos/") + name + ".svg", 48));
        logo->setToolTip("Double-click: About..");
        // The filter is set on each label, not on the strip, so a double click on the empty part
        // beside the logos does nothing.
        logo->installEventFilter(this);
        layout->addWidget(logo);
    }
    // Takes up the remaining width, which keeps the logos together at the left.
    layout->addStretch(1);
    return strip;
}

// Returning true ends the event here, before the watched object sees it; whatever is not handled
// goes on to QMainWindow.
bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    if (TakesEditShortcut(watched, event))
        return true; // not accepted: the shortcut goes to the menu item
    // F1 anywhere: the guide, at the section about the window the key was
    // pressed in (the guide's own window has nothing more to open).
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // The watched object need not be a widget. For one that isn't, a QWindow for example, the
        // cast gives null and the key press goes on unhandled.
        if (auto *widget = qobject_cast<QWidget *>(watched);
            widget != nullptr && widget->window()->objectName() != "TFHelp") {
            // The section is chosen by the title of the window, so a changed window title must be
            // matched in HelpSectionFor.
            m_help->ShowGuide(HelpSectionFor(widget->window()->windowTitle()));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        watched->objectName().startsWith("logo_strip")) {
        m_help->MAboutClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::ShowGridPopup(TFrame *frame, const QPoint &at)
{
    // Set before the menu opens. popup() returns at once, without waiting for a choice, and the
    // commands chosen later ask PopupSource() which frame they are meant for. The position is in
    // screen coordinates, as QMenu expects.
    m_popupSource = frame;
    m_popupTree->popup(at);
}
