#pragma once

#include "app/matrixdialogs/matrixdialoghost.h"
#include "app/projectfile.h"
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
class TSetup;
class TWebUpdate;
class TWebUpdateHost;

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
    TCommand undo, cut, copy, paste, selectAll, intoLower, intoUpper, firstToUpper, saveIntoFile,
        menu;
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
// box, the desktop, the logo strip and the status bar. It owns the desktop,
// the settings and the recent-projects list, and serves the desktop as its
// host and the matrix dialogs as theirs. Its command handlers live in files
// by theme (commands_*.cpp).
class TFMain : public QMainWindow,
               public TDesktopHost,
               public TProjectHost,
               public TMatrixDialogHost,
               public TSetupDialogHost {
    Q_OBJECT
public:
    explicit TFMain(std::string programFolder, QWidget *parent = nullptr);
    ~TFMain() override;

    // Services of the window.
    TFrameModel *ActiveFrame() const;
    TGridView *ActiveGrid() const;
    // The mode box: the mode new frames and results take. Each frame commits
    // in its own mode.
    bool IsFractionMode() const;
    void SetModified(bool modified) override;
    void ShowStateText(const QString &text);
    // Title and what every command allows, from the state as it is; it
    // changes nothing.
    void UpdateTitleAndCommands() override;
    // Starts the automatic recomputation (when the settings ask for it)
    // once a change made results stale and no cell is being edited.
    void RecomputeWhenDue();
    void RefreshDesktop();
    void BuildRecentMenu();
    // True when the user cancelled, or asked for a save that did not happen,
    // or a value typed into an open cell editor was refused.
    bool QuerySaveProject() override;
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

    // The desktop's host.
    int InitRowsCount() const override;
    int InitColsCount() const override;
    TTextAlignment ColumnAlignment() const override;
    bool ClearDeleteQuestion() const override;
    void ShowHint(const std::string &text);
    // Closes the frame later, from the event loop, after a confirmation.
    void RequestCloseMatrix(TFrameModel *frame);
    bool RunFrameWork(std::int64_t cells, const std::function<void()> &work) override;

    // The matrix dialogs' host (commands_matrix.cpp); SetModified,
    // UpdateTitleAndCommands and the size of new frames above serve them too.
    QWidget *DialogParent() override { return this; }
    void EditPrintSettings(QWidget *parent, TPrintSetting &settings) override;
    std::vector<TFrameModel *> OperandFrames() const override;
    bool TitleExists(const std::string &title) const override;
    TFrameModel *CreateEmptyFrame() override;
    void SetInitSize(int rows, int cols) override;

    // The project the window shows.
    TDocument &Document() { return m_document; }
    TBoxModel &BoxModel() { return m_document.Box(); }
    TBox &Box() const { return *FBox; }
    TSetup &Setup() const { return *FSetup; }
    TVariable &RecentProjects() { return m_document.RecentProjects(); }
    const std::string &ProjectFileName() const { return m_document.ProjectFileName(); }
    // The project file's host.
    std::string ProgramFolder() const override;
    std::string OpenPath() const override;
    void SetOpenPath(std::string folder) override;
    std::string SavePath() const override;
    void SetSavePath(std::string folder) override;
    bool BackupExistingSaveFile() const override;
    bool RunProjectWork(const std::string &text, const std::function<void()> &work) override;
    void BetweenSlices(const std::string &text, bool finished) override;
    bool Modified() const { return m_document.Modified(); }
    const TActions &Actions() const { return m_actions; }
    // The printer of the print commands: the system's, made when first asked
    // for, unless one was given (tests give a PDF printer).
    TPrinterService &PrinterService();
    void SetPrinterService(std::shared_ptr<TPrinterService> printer);
    // The web update (commands_update.cpp).
    TWebUpdate &WebUpdate() const { return *m_webUpdate; }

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

    // Program commands (commands_project.cpp).
    // Opens the file (asking for one when path is empty).
    void OpenProject(const std::string &path);
    void AfterSave();
    // True when the project was saved.
    bool MSaveProjectClick();
    void MSaveProjectAsClick();
    void OpenRecentProject(int position);
    void ClearRecent();
    void MExitClick();
    void MSettingsClick();
    void MPrinterSetupClick();

    // Edit commands (commands_edit.cpp).
    void EditCommand(const TCommand &command);

    // Matrix and desktop commands (commands_matrix.cpp).
    // A result on the desktop: a new frame at a free place, linked to its source.
    TFrameModel *PutResult(const TOperationResult &result, const TPlaceHint &hint);
    // The same for a result computed on the worker with the texts of its
    // grid (CellTexts), both moved into the new frame: nothing is copied or
    // written out twice on this thread.
    TFrameModel *PutResult(TOperationResult &&result, std::vector<std::string> &&texts,
                           const TPlaceHint &hint);
    bool RoomForNewFrame(int frames = 1);
    TGridView *ConfirmNewData(bool skipQuestion);
    void FillWithRandom(TRandomKind kind, bool skipQuestion);
    void NewMatrixWithRandom(TRandomKind kind);
    void MMatrixPropertiesClick();
    void MMatrixWizardClick();
    void MNewMatrixClick();
    void MMatrixFillWithIdentityClick();
    void MAddColumnClick();
    void MAddRowClick();
    void MDeleteColumnClick();
    void MDeleteRowClick();
    void MCloneMatrixClick();
    void MCloseMatrixClick();
    void MCloseAllMatricesClick();
    void MRefreshClick();

    // A row of the table of operation commands (commands_operations.cpp):
    // its operands (the active frame, or the dialog's choice) and value,
    // its result frames linked to them with their recipes, the steps window
    // of the echelon form.
    void RunOperation(const TOperationCommand &command);

    // Output commands (commands_output.cpp).
    void SaveModelPicture(bool vector);
    void MSaveModelAsBitmapClick();
    void MSaveModelAsMetadataClick();
    void MPopupTree_CopyAllClick();
    // The statistic over the selected cells of the active grid's column.
    void ShowColumnStatistic(TColumnStatisticKind kind);

    // The advanced export of the active grid (commands_export.cpp).
    void MPopupTree_SaveIntoAdvancedClick();
    // Print commands (commands_print.cpp).
    void PreparePrintJob(TPrintManager &manager);
    void RunPrintJob(TPrintManager &manager);
    void PopupPrintModelClick();
    void MPopupPrintActiveMatrixClick();
    // Every frame's picture in a grid, captioned with its title (commands_chart.cpp).
    void MPrintAllMatricesClick();
    // Chart commands (commands_chart.cpp).
    void MMatrixChartClick();
    // Matrices as other programs' text (commands_formats.cpp).
    void CopyMatrixAs(TMatrixTextFormat format);
    void MPasteSpecialClick();

    // Recomputing results from their recipes (commands_recompute.cpp).
    void Recompute(const std::vector<TFrameModel *> &targets);
    // The first frame of a command whose result may lack a later frame
    // (eigenvalues that are all rational) gets that frame now when its
    // recomputation makes one and the desktop has none.
    void AddMissingPart(TFrameModel &frame, const TOperationCommand &command, std::size_t part,
                        const TAnalysisFrame &made);
    void MRecomputeClick();
    void MKeepAsDataClick();
    void MRecomputeAllClick();
    // The recipe of a command's frame: its part's name, the value, the
    // operands' keys.
    static TRecipe RecipeOf(const TOperationCommand &command, std::size_t part, double value,
                            const std::vector<TFrameModel *> &operands);

    // Help commands (commands_help.cpp).
    void MUserGuideClick();
    void MEmailClick();
    void MGotoHomePageClick();
    void MAboutClick();

    // The progress window of long work done here in slices, while it lasts.
    std::unique_ptr<TProgress> m_sliceProgress;
    std::unique_ptr<TSetup> FSetup;
    TDocument m_document;
    TBox *FBox = nullptr;

    TActions m_actions;
    QComboBox *CCalcMode = nullptr;
    QToolBar *m_toolBar1 = nullptr;
    QToolBar *m_toolBar2 = nullptr;
    QMenu *m_popupTree = nullptr;
    TFrame *m_popupSource = nullptr;
    QLabel *m_panels[5] = {};
    bool m_updating = false;
    // The desktop's mark generation the last automatic recomputation ran for.
    int m_recomputedGeneration = 0;
    bool m_shown = false;
    std::shared_ptr<TPrinterService> m_printer;

    // Web update (commands_update.cpp).
    void CreateWebUpdate();
    void Checknewversion1Click();
    std::unique_ptr<TWebUpdateHost> m_webUpdateHost;
    std::unique_ptr<TWebUpdate> m_webUpdate;
};
