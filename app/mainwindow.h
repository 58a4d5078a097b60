#pragma once

#include "app/setupdialog/setupdialoghost.h"
#include "core/helpers.h"
#include "core/values.h"
#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"
#include "desktop/document.h"
#include "desktop/gridutils.h"
#include "formats/matrixtext.h"
#include "operations/analysis.h"
#include "operations/commandtable.h"
#include "operations/operations.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class TBox;
class TFrame;
class TGridView;
class TPrintManager;
class TPrinterService;
class TProgress;
class TRecovery;
class TSetup;
class TWebUpdate;
class TWebUpdateHost;
class TMatrixCommands;
class TOutputCommands;
class TProjectCommands;
class THelpCommands;

// What every command runs on a frame before it uses the frame's matrix
// (TFrameModel::CommitForCommand): false, after the user was told which cell
// is no number, when the matrix is not usable.
bool CommitForCommand(TFrameModel &frame);

// One command of the main window: its menu item and its twins (tool
// buttons and popup items), which always share the menu item's state.
struct TCommand {
    QAction *menu = nullptr;
    std::vector<QAction *> twins;
    void SetEnabled(bool enabled) const;
    std::vector<QAction *> All() const;
};

// Every command of the main window, by name, so that the enabling rules
// read as a table.
struct TActions {
    // Program
    TCommand newMatrix, newMatrixWithRandomInt, newMatrixWithRandomReal, newMatrixWithRandomReal01;
    TCommand openProject, saveProject, saveProjectAs, settings, printerSetup;
    TCommand printModel, printActiveMatrix, exit;
    QMenu *openRecent = nullptr;
    QMenu *print = nullptr;
    // Edit
    TCommand undo, redo, cut, copy, paste, selectAll, intoLower, intoUpper, firstToUpper,
        saveIntoFile, menu;
    // Data-matrix
    TCommand matrixWizard, matrixProperties, addColumn, addRow, deleteColumn, deleteRow;
    TCommand fillWithRandomInt, fillWithRandomReal, fillWithRandomReal01, fillWithIdentity;
    TCommand fillWith; // the submenu and its drop-down button
    TCommand cloneMatrix;
    // Math-operations and Analysis: a command per row of the table of
    // operation commands, in its order.
    struct TOperationAction {
        const TOperationCommand *row;
        TCommand command;
    };
    std::vector<TOperationAction> operations;
    // The command of the row of that name (a row the window was built with).
    const TCommand &Operation(std::string_view name) const;
    TCommand matrixChart; // also in the grid popup
    // Desktop
    TCommand closeMatrix, closeAllMatrices, saveModelAsBitmap, saveModelAsMetadata, refresh;
    TCommand printAllMatrices;
    // Help
    TCommand userGuide, email, gotoHomePage, checkNewVersion, about;
    // Grid popup
    TCommand popupTreeCopyAll, popupTreePrint, popupTreeSaveIntoAdvanced;
    TCommand computeCount, computeSum, computeAverage, computeVariance, computeStdDev;
    // Edit menu and grid popup: the active matrix as another program's text
    TCommand copyAs; // the submenu
    TCommand copyAsLatex, copyAsMatlab, copyAsNumPy, copyAsCsv, copyAsMarkdown, copyAsSpreadsheet,
        copyAsMathematica, pasteSpecial;
    // Desktop: results computed again from their recipes
    TCommand recompute, recomputeAll, keepAsData;
};

// The calculator's one window: menus, tool bars with the calculation-mode
// box, the desktop, the logo strip and the status bar. It shows the
// document (the project: desktop, name, modified flag, mode, recent list)
// and reacts to its signals; its commands live in command objects by theme
// (TMatrixCommands, TOutputCommands, TProjectCommands, THelpCommands), which
// work on the document and the services below. It owns the settings and
// serves the desktop and the settings dialog as their host.
class TFMain : public QMainWindow, public TDesktopHost, public TSetupDialogHost {
    Q_OBJECT
public:
    explicit TFMain(std::string programFolder, QWidget *parent = nullptr);
    ~TFMain() override;

    // Services of the window to its commands.
    TFrameModel *ActiveFrame() const;
    TGridView *ActiveGrid() const;
    // The frame whose grid opened the grid popup, while it exists.
    TFrame *PopupSource() const { return m_popupSource; }
    // The document's mode in force: the mode new frames and results take.
    // Each frame commits in its own mode.
    bool IsFractionMode() const;
    void SetModified(bool modified);
    void ShowStateText(const QString &text);
    // Title and what every command allows, from the state as it is; it
    // changes nothing.
    void UpdateTitleAndCommands();
    void RefreshDesktop();
    void BuildRecentMenu();
    // Takes the value of an open cell editor into its grid, as every command
    // does first (a refused text stops the command). The refusal of a text
    // that is no number, or empty.
    std::string TakeOpenEditors();
    void ApplyCalcMode(int mode);
    // Takes the settings over, from a copy that the settings dialog edited
    // or from the store itself at start, and refreshes what depends on them:
    // the mode box, the decimals shown for reals (real-mode grids that
    // commit are shown again with them) and the alignment of the grids'
    // columns. New frames read their size from the store when they are made.
    void ApplySettings(const TSetup &setup);
    void ShowHint(const std::string &text);
    // Closes the frame later, from the event loop, after a confirmation.
    void RequestCloseMatrix(TFrameModel *frame);

    // The desktop's host.
    int InitRowsCount() const override;
    int InitColsCount() const override;
    TTextAlignment ColumnAlignment() const override;
    bool ClearDeleteQuestion() const override;
    bool RunFrameWork(std::int64_t cells, const std::function<void()> &work) override;
    // The settings dialog's host.
    QWidget *DialogParent() override { return this; }
    void EditPrintSettings(QWidget *parent, TPrintSetting &settings) override;

    // The project the window shows.
    TDocument &Document() { return m_document; }
    TBoxModel &BoxModel() { return m_document.Box(); }
    TVariable &RecentProjects() { return m_document.RecentProjects(); }
    const std::string &ProjectFileName() const { return m_document.ProjectFileName(); }
    bool Modified() const { return m_document.Modified(); }
    TBox &Box() const { return *FBox; }
    TSetup &Setup() const { return *FSetup; }
    const TActions &Actions() const { return m_actions; }
    // The command objects.
    TMatrixCommands &MatrixCommands() { return *m_matrix; }
    TOutputCommands &OutputCommands() { return *m_output; }
    TProjectCommands &ProjectCommands() { return *m_project; }
    // The web update (commands_update.cpp).
    TWebUpdate &WebUpdate() const { return *m_webUpdate; }
    // Recovery copies of unsaved work.
    TRecovery &Recovery() const { return *m_recovery; }
    // At start: the work of a program that did not end normally, offered back.
    void OfferRecovery();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the window (mainwindow_ui.cpp).
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    QWidget *CreateLogoStrip();
    void ShowHintText(const QString &hint);
    void CalcModeChosen(int index);
    // The mode in force (0 reals, 1 fractions, -1 none chosen): the
    // document's, which the mode box shows without counting as the user's
    // pick.
    void ShowModeInForce(int mode);
    int ModeInForce() const;
    void CloseMatrixNow(TFrameModel *frame);
    void ShowGridPopup(TFrame *frame, const QPoint &at);
    bool TakesEditShortcut(QObject *watched, QEvent *event) const;
    void MExitClick();
    void MSettingsClick();
    // Edit commands (commands_edit.cpp): they act on the focused edit control.
    void EditCommand(const TCommand &command);
    // Web update (commands_update.cpp).
    void CreateWebUpdate();
    void Checknewversion1Click();

    std::unique_ptr<TSetup> FSetup;
    TDocument m_document;
    TBox *FBox = nullptr;
    std::unique_ptr<TMatrixCommands> m_matrix;
    std::unique_ptr<TOutputCommands> m_output;
    std::unique_ptr<TProjectCommands> m_project;
    std::unique_ptr<THelpCommands> m_help;

    TActions m_actions;
    QComboBox *CCalcMode = nullptr;
    QToolBar *m_toolBar1 = nullptr;
    QToolBar *m_toolBar2 = nullptr;
    QMenu *m_popupTree = nullptr;
    TFrame *m_popupSource = nullptr;
    QLabel *m_panels[5] = {};
    bool m_updating = false;
    bool m_shown = false;
    bool m_recoveryFailureTold = false;

    std::unique_ptr<TWebUpdateHost> m_webUpdateHost;
    std::unique_ptr<TWebUpdate> m_webUpdate;
    std::unique_ptr<TRecovery> m_recovery;
};
