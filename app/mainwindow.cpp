#include "app/mainwindow.h"

#include "app/helpcommands.h"
#include "app/matrixcommands.h"
#include "app/outputcommands.h"
#include "app/projectcommands.h"
#include "app/recovery.h"
#include "app/setupdialog/setupdialog.h"
#include "printing/printerservice.h"
#include "printing/views/printsetup.h"

#include "app/dialogs/gaugewindow.h"
#include "app/lazyicon.h"
#include "app/longrun.h"
#include "app/webupdate.h"
#include "core/cancel.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "desktop/gridcommit.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "settings/setup.h"
#include "storage/xmlfile.h"
#include "tools/kestrup/updatemanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The posted close request of a frame, handled from the event loop.
constexpr QEvent::Type CloseMatrixEvent = static_cast<QEvent::Type>(QEvent::User + 7);

class TCloseMatrixEvent : public QEvent {
public:
    explicit TCloseMatrixEvent(TFrameModel *frame) : QEvent(CloseMatrixEvent), frame(frame) {}
    TFrameModel *frame;
};

} // namespace

void TCommand::SetEnabled(bool enabled) const
{
    if (menu != nullptr)
        menu->setEnabled(enabled);
    for (QAction *twin : twins)
        twin->setEnabled(enabled);
}

std::vector<QAction *> TCommand::All() const
{
    std::vector<QAction *> all;
    if (menu != nullptr)
        all.push_back(menu);
    all.insert(all.end(), twins.begin(), twins.end());
    return all;
}

TFMain::TFMain(std::string programFolder, QWidget *parent) : QMainWindow(parent), m_document(*this)
{
    setWindowTitle("Quorvel Calculator");
    setWindowIcon(LazyIcon(":/logos/logo_app.svg"));
    resize(805, 692);

    // 1. The focused control and the active window refresh the commands.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        UpdateTitleAndCommands();
        m_matrix->RecomputeWhenDue();
    });
    qApp->installEventFilter(this);
    // 2. and 3. The recent list exists before the settings fill it.
    FSetup = std::make_unique<TSetup>(std::move(programFolder));
    FSetup->Load(m_document.RecentProjects());
    m_recovery = std::make_unique<TRecovery>(m_document, TRecovery::DefaultFolder());
    // A copy that cannot be written is said once; the work itself is safe
    // until the program ends, and saving keeps it.
    connect(m_recovery.get(), &TRecovery::written, this, [this](bool ok, const QString &error) {
        if (ok || std::exchange(m_recoveryFailureTold, true))
            return;
        ShowHint("The recovery copy of unsaved work could not be written: " + error.toStdString());
    });
    m_matrix = std::make_unique<TMatrixCommands>(*this);
    m_output = std::make_unique<TOutputCommands>(*this);
    m_project = std::make_unique<TProjectCommands>(*this);
    m_help = std::make_unique<THelpCommands>(*this);

    CreateActions();
    CreateMenus();
    CreateToolBars();
    // Wide enough for every tool button (undo and redo came after the
    // window's classic 805 pixels), as far as the screen allows.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(std::min(std::max(width(), m_toolBar1->sizeHint().width() + 8),
                        screen->availableGeometry().width()),
               height());
    CreateStatusBar();

    // 9. The desktop, grey, between the tool bars and the logo strip.
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // It scrolls when its frames reach beyond what the window shows.
    auto *scroll = new QScrollArea(central);
    scroll->setObjectName("DesktopScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    FBox = new TBox(m_document.Box());
    scroll->setWidget(FBox);
    layout->addWidget(scroll, 1);
    layout->addWidget(CreateLogoStrip());
    setCentralWidget(central);
    connect(FBox, &TBox::gridContextMenuWanted, this,
            [this](TFrame *frame, const QPoint &at) { ShowGridPopup(frame, at); });
    connect(&m_document.Box(), &TBoxModel::activeFrameChanged, this,
            [this] { UpdateTitleAndCommands(); });
    // What the desktop tells the window: the project changed, a frame's
    // shape, message or mark changed what the commands allow, a hint, a
    // frame to close.
    connect(&m_document.Box(), &TBoxModel::frameDataChanged, this, [this] { SetModified(true); });
    connect(&m_document.Box(), &TBoxModel::frameStateChanged, this, [this] {
        if (m_document.Box().InBatch())
            return;
        UpdateTitleAndCommands();
        m_matrix->RecomputeWhenDue();
    });
    connect(&m_document.Box(), &TBoxModel::hintWanted, this,
            [this](const std::string &text) { ShowHint(text); });
    connect(&m_document.Box(), &TBoxModel::closeRequested, this,
            [this](TFrameModel *frame) { RequestCloseMatrix(frame); });

    // The window shows what the document says: its name in the title, its
    // modified flag in the status bar, its mode in the box (and the
    // settings), its recent projects in the menu.
    connect(&m_document, &TDocument::projectFileNameChanged, this,
            [this] { UpdateTitleAndCommands(); });
    connect(&m_document, &TDocument::modifiedChanged, this,
            [this](bool modified) { m_panels[2]->setText(modified ? "Modified" : ""); });
    connect(&m_document, &TDocument::modeChanged, this, [this] {
        const QSignalBlocker quiet(CCalcMode);
        CCalcMode->setCurrentIndex(ModeInForce());
        // The settings keep the mode in force, also where undo brought it back.
        if (m_document.History().Applying() && ModeInForce() >= 0)
            FSetup->SetRealFractionMode(static_cast<std::uint8_t>(ModeInForce()));
    });
    connect(&m_document, &TDocument::recentProjectsChanged, this, [this] { BuildRecentMenu(); });
    connect(&m_document.History(), &TDesktopHistory::changed, this,
            [this] { UpdateTitleAndCommands(); });
    // What undo puts back shows the columns as the settings say now.
    connect(&m_document.History(), &TDesktopHistory::applied, this, [this] {
        for (const auto &frame : m_document.Box().Frames())
            frame->SetColumnAlignment(FSetup->GetColumnAlignment());
    });

    // 4. and 5. Mode and decimals from the settings; "." is our decimal mark
    // everywhere already (number texts never use the locale).
    ApplySettings(*FSetup);
    // 6.-8.
    m_document.SetProjectFileName(std::string());
    m_document.SetModified(false);
    BuildRecentMenu();
    // What saves that were killed left beside the settings and the recent
    // projects (a large project's temporary file may be tens of megabytes)
    // goes now, not only at the next save of that file.
    XmlFile::RemoveStaleSaveFiles(FSetup->SetupFilePath());
    for (int i = 0; i < m_document.RecentProjects().Count(); ++i)
        XmlFile::RemoveStaleSaveFiles(m_document.RecentProjects().GetValue(i).text());
    // An update that was killed while it replaced the program's files is
    // undone: the previous version is whole again.
    if (std::vector<std::string> stuck; RecoverInterruptedUpdate(FSetup->ProgramFolder(), &stuck)) {
        std::string text = "An update of the program was interrupted. ";
        text += stuck.empty()
                    ? "The previous version was put back; start the program again to use it whole."
                    : NotRestoredText(stuck);
        Dialogs().Information(text);
    }
    UpdateTitleAndCommands();
    // 10. The update check at start, when the settings ask for it.
    CreateWebUpdate();
    // The work of a program that did not end normally, once the window shows.
    QMetaObject::invokeMethod(
        this, [this] { OfferRecovery(); }, Qt::QueuedConnection);
}

TFMain::~TFMain()
{
    disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    FSetup->Save(m_document.RecentProjects());
    // The desktop's windows go before the model they show.
    delete FBox;
    FBox = nullptr;
    m_document.Box().Clear();
}

bool CommitForCommand(TFrameModel &frame)
{
    const std::optional<std::string> problem = frame.CommitForCommand();
    if (problem && !problem->empty())
        Dialogs().Message(*problem);
    return !problem;
}

void TFMain::ShowModeInForce(int mode)
{
    // The document's mode in force; the box shows it when it hears of it.
    m_document.SetMode(mode == 0   ? std::optional(cmReal)
                       : mode == 1 ? std::optional(cmFraction)
                                   : std::nullopt);
}

int TFMain::ModeInForce() const
{
    const std::optional<TCalcMode> mode = m_document.Mode();
    return !mode ? -1 : *mode == cmFraction ? 1 : 0;
}

void TFMain::ApplySettings(const TSetup &setup)
{
    if (&setup != FSetup.get())
        setup.CopyTo(*FSetup);
    const int setting = FSetup->RealFractionMode();
    const int mode = setting == 0 ? 0 : setting == 1 ? 1 : -1;
    // At start the setting sets the mode. Later the settings' mode differs
    // from the one in force only where the user changed it there (restoring
    // the defaults): the frames then follow exactly as the mode box makes
    // them, with its question, conversion and refusal, and the setting
    // keeps the mode that is in force afterwards. Showing the setting alone
    // would leave the frames in the other mode.
    const bool switchFrames = ModeInForce() >= 0 && mode >= 0 && mode != ModeInForce();
    if (switchFrames)
        FSetup->SetRealFractionMode(static_cast<std::uint8_t>(ModeInForce()));
    else
        ShowModeInForce(mode);
    m_recovery->SetEnabled(FSetup->RecoveryCopies());
    const int interval = FSetup->RecoveryInterval();
    m_recovery->SetInterval(std::chrono::seconds(interval >= TSetup::MinRecoveryInterval &&
                                                         interval <= TSetup::MaxRecoveryInterval
                                                     ? interval
                                                     : TSetup::DefaultRecoveryInterval));
    // A hand-edited file may hold anything: the shown decimals stay 1 to 9.
    const int decimals = std::clamp(FSetup->DecimalNumberCount(), 1, 9);
    const bool decimalsChanged = decimals != DecimalNumberCount;
    DecimalNumberCount = decimals;
    const TTextAlignment alignment = FSetup->GetColumnAlignment();
    // Grids shown with other decimals are the same data: the commit goes
    // with the step before it, the new texts are no step at all (a cell
    // undo puts back stands for the same item, whatever its decimals).
    const TDesktopHistory::TScope display = m_document.History().Record("Settings", true);
    for (const auto &frame : m_document.Box().Frames()) {
        // A grid that does not commit keeps what the user typed.
        if (decimalsChanged && !frame->IsFractionMode() && !frame->HasMessage() &&
            frame->CommitGrid()) {
            const TDesktopHistory::TPause shownOnly = m_document.History().Pause();
            frame->FillGrid();
        }
        frame->SetColumnAlignment(alignment);
    }
    RefreshDesktop();
    if (switchFrames) {
        const QSignalBlocker quiet(CCalcMode);
        CCalcMode->setCurrentIndex(mode);
        CalcModeChosen(mode);
    }
}

void TFMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The desktop takes the focus when the window is first shown, not each
    // time it comes back from being minimised.
    if (!m_shown) {
        m_shown = true;
        FBox->setFocus();
    }
}

TFrameModel *TFMain::ActiveFrame() const
{
    return m_document.Box().ActiveFrame();
}

TGridView *TFMain::ActiveGrid() const
{
    TFrame *frame = FBox != nullptr ? FBox->FrameOf(ActiveFrame()) : nullptr;
    return frame != nullptr ? &frame->Grid() : nullptr;
}

bool TFMain::IsFractionMode() const
{
    return m_document.IsFractionMode();
}

void TFMain::SetModified(bool modified)
{
    m_document.SetModified(modified);
}

void TFMain::ShowStateText(const QString &text)
{
    m_panels[2]->setText(text);
}

void TFMain::ShowHintText(const QString &hint)
{
    m_panels[3]->setText(" " + hint);
}

void TFMain::ShowHint(const std::string &text)
{
    ShowHintText(QString::fromStdString(text));
}

// The stored sizes as a new frame uses them: within the grid's bounds, whatever
// a hand-edited settings file holds.
int TFMain::InitRowsCount() const
{
    return std::clamp(FSetup->InitRowsCount(), 1, MaxGridRows);
}

int TFMain::InitColsCount() const
{
    return std::clamp(FSetup->InitColsCount(), 1, MaxGridColumns);
}

TTextAlignment TFMain::ColumnAlignment() const
{
    return FSetup->GetColumnAlignment();
}

bool TFMain::ClearDeleteQuestion() const
{
    return FSetup->ClearDeleteQuestion();
}

void TFMain::UpdateTitleAndCommands()
{
    if (m_updating || FBox == nullptr)
        return;
    m_updating = true;
    QWidget *focus = QApplication::focusWidget();
    const bool multiLine =
        qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus);
    const bool edit = multiLine || qobject_cast<QLineEdit *>(focus);

    // What the commands allow follows from the active grid as a commit
    // would leave it; enabling itself commits nothing.
    TFrameModel *active = ActiveFrame();
    bool message = false;
    TGridSize size;
    if (active != nullptr) {
        message = active->HasMessage();
        size = TrimmedSize(active->Cells());
    }
    const bool square = size.rows > 0 && size.rows == size.cols;
    const int n = m_document.Box().FrameCount();

    const std::string &FProjectFileName = m_document.ProjectFileName();
    setWindowTitle(FProjectFileName.empty()
                       ? QString("Quorvel Calculator")
                       : "Quorvel Calculator [" +
                             QString::fromStdString(LowerCase(FProjectFileName)) + "]");

    const bool a = active != nullptr;
    const bool operable = a && !message;
    TActions &c = m_actions;
    for (const TCommand *command : {&c.printModel, &c.printActiveMatrix})
        command->SetEnabled(n >= 1);
    c.print->setEnabled(n >= 1);
    for (const TCommand *command :
         {&c.cut, &c.copy, &c.paste, &c.selectAll, &c.intoLower, &c.intoUpper, &c.firstToUpper})
        command->SetEnabled(edit);
    // Undo and redo: of the text being edited, or of the desktop's last step.
    const TDesktopHistory &history = m_document.History();
    const auto offer = [edit](const TCommand &command, const char *verb, bool can,
                              const std::string &step) {
        command.SetEnabled(edit || can);
        const QString text =
            edit || !can ? QString(verb) : verb + (" " + QString::fromStdString(step));
        command.menu->setText(text);
        command.menu->setStatusTip(text);
        for (QAction *twin : command.twins) {
            twin->setText(text);
            twin->setToolTip(text);
            twin->setStatusTip(text);
        }
    };
    offer(c.undo, "Undo", history.CanUndo(), history.UndoCaption());
    offer(c.redo, "Redo", history.CanRedo(), history.RedoCaption());
    c.saveIntoFile.SetEnabled(multiLine);
    c.closeMatrix.SetEnabled(a);
    c.closeAllMatrices.SetEnabled(a);
    c.refresh.SetEnabled(a);
    for (const TCommand *command :
         {&c.cloneMatrix, &c.matrixProperties, &c.addColumn, &c.addRow, &c.deleteColumn,
          &c.deleteRow, &c.fillWithRandomInt, &c.fillWithRandomReal, &c.fillWithRandomReal01})
        command->SetEnabled(operable);
    c.fillWithIdentity.SetEnabled(operable && square);
    c.fillWith.SetEnabled(operable);
    const TCommandState state{operable, square, n};
    for (const TActions::TOperationAction &action : c.operations)
        action.command.SetEnabled(IsCommandEnabled(*action.row, state));
    bool anyStale = false;
    for (const auto &frame : m_document.Box().Frames())
        anyStale = anyStale || (frame->IsMarked() && frame->Recipe());
    // A hand-edited result may take its recipe back; any mark may be kept
    // as data.
    c.recompute.SetEnabled(a && (active->Recipe().has_value() ||
                                 (active->IsMarked() && active->EditedRecipe().has_value())));
    c.keepAsData.SetEnabled(a && active->IsMarked());
    c.recomputeAll.SetEnabled(anyStale);
    for (const TCommand *command :
         {&c.copyAs, &c.copyAsLatex, &c.copyAsMatlab, &c.copyAsNumPy, &c.copyAsCsv,
          &c.copyAsMarkdown, &c.copyAsSpreadsheet, &c.copyAsMathematica, &c.pasteSpecial})
        command->SetEnabled(operable);
    c.saveModelAsBitmap.SetEnabled(n >= 1);
    c.saveModelAsMetadata.SetEnabled(n >= 1);
    c.printAllMatrices.SetEnabled(n >= 1);
    c.matrixChart.SetEnabled(operable && size.rows >= 1 && size.cols >= 1);
    m_updating = false;
}

void TFMain::RefreshDesktop()
{
    UpdateTitleAndCommands();
    FBox->update();
}

void TFMain::BuildRecentMenu()
{
    QMenu *menu = m_actions.openRecent;
    menu->clear();
    if (m_document.RecentProjects().Count() == 0) {
        menu->setEnabled(false);
        return;
    }
    menu->setEnabled(true);
    const int shown = std::min(m_document.RecentProjects().Count(), 10);
    for (int i = 0; i < shown; ++i) {
        const std::string path = m_document.RecentProjects().GetValue(i).text();
        // Shown in lower case, as every path the window shows; opened as stored.
        // An "&" in the path is shown as it is, not taken for a mnemonic.
        const QString caption = QString::fromStdString(LowerCase(ShortenText(path, 30, false)));
        QAction *item = menu->addAction(LazyIcon(":/icons/recent_project.svg"),
                                        QString(caption).replace("&", "&&"));
        item->setStatusTip(QString::fromStdString(path));
        item->setToolTip(QString::fromStdString(path));
        connect(item, &QAction::triggered, this, [this, i] { m_project->OpenRecentProject(i); });
    }
    menu->addSeparator();
    connect(menu->addAction("Clear recent"), &QAction::triggered, this,
            [this] { m_project->ClearRecent(); });
}

std::string TFMain::TakeOpenEditors()
{
    std::string refusal;
    for (const auto &frame : m_document.Box().Frames()) {
        const TFrame *view = FBox != nullptr ? FBox->FrameOf(frame.get()) : nullptr;
        TGridView *grid = view != nullptr ? view->GridIfMade() : nullptr;
        if (grid == nullptr || grid->CellEditor() == nullptr)
            continue;
        if (const auto *edit = qobject_cast<QLineEdit *>(grid->CellEditor())) {
            const std::string text = edit->text().toStdString();
            if (!text.empty() && !frame->AcceptsEditText(text))
                refusal = frame->EditRefusal(text);
        }
        grid->FinishEditing();
    }
    return refusal;
}

void TFMain::CalcModeChosen(int index)
{
    // Picking the mode in force changes nothing: no conversion, no notices,
    // nothing modified.
    if (index < 0 || index == ModeInForce()) {
        FBox->setFocus();
        return;
    }
    if (index == 0) {
        ApplyCalcMode(0);
    } else if (m_document.Box().FrameCount() == 0) {
        ApplyCalcMode(1);
    } else {
        bool show = FSetup->FractionQuestion();
        const TAnswer answer =
            Dialogs().AskYesNo("Already set mode to FRACTION numbers ? Continue ?", show);
        FSetup->SetFractionQuestion(show);
        if (answer == TAnswer::No) {
            // The box shows the mode in force again.
            ShowModeInForce(ModeInForce());
        } else {
            ApplyCalcMode(1);
        }
    }
    FBox->setFocus();
}

void TFMain::ApplyCalcMode(int mode)
{
    const TCalcMode calcMode = mode == 1 ? cmFraction : cmReal;
    const bool notice = !m_document.Box().Relations().empty();
    const TDesktopHistory::TScope recorded =
        m_document.History().Record(mode == 1 ? "Switch to fractions" : "Switch to real numbers");
    // What was typed into a frame's grid goes into its matrix first, read in
    // the mode the frame is still in, so that the switch converts it instead
    // of dropping it.
    for (const auto &frame : m_document.Box().Frames())
        frame->CommitGrid();
    // A fraction beyond the range of reals has no real to become: the switch
    // converts every frame or none, and names the cells that stop it (it used
    // to leave them infinite, a cell no later command could read). Checking
    // and converting large frames runs off the window; the frames change
    // only once every one was converted.
    struct TConverted {
        std::vector<std::string> beyond;
        std::vector<std::pair<TMatrix, std::vector<std::string>>> frames;
    };
    // What the work reads of the frames: their titles and matrices.
    using TFrameMatrices = std::vector<std::pair<std::string, const TMatrix *>>;
    TFrameMatrices frames;
    std::int64_t cells = 0;
    for (const auto &frame : m_document.Box().Frames()) {
        frames.emplace_back(frame->Title(), &frame->Matrix());
        cells += CellCount(frame->Matrix());
    }
    std::optional<TConverted> converted;
    try {
        converted = RunReading(
            cells, "Computing..", frames,
            [](const TFrameMatrices &frames, TCalcMode calcMode) {
                TConverted result;
                for (const auto &[title, matrix] : frames)
                    for (const TCellPosition &cell : matrix->CellsBeyondMode(calcMode))
                        result.beyond.push_back(title + ": row " + std::to_string(cell.row) +
                                                ", column " + std::to_string(cell.col));
                if (!result.beyond.empty())
                    return result;
                for (const auto &[title, source] : frames) {
                    ThrowIfCancelled();
                    TMatrix matrix;
                    source->CopyTo(matrix);
                    matrix.SetMode(calcMode);
                    std::vector<std::string> texts = CellTexts(matrix);
                    result.frames.emplace_back(std::move(matrix), std::move(texts));
                }
                return result;
            },
            calcMode);
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        converted.reset();
    }
    if (!converted || !converted->beyond.empty()) {
        if (converted)
            Dialogs().Message(ModeSwitchRefusal(converted->beyond));
        ShowModeInForce(ModeInForce());
        RefreshDesktop();
        return;
    }
    std::size_t i = 0;
    for (const auto &frame : m_document.Box().Frames()) {
        auto &[matrix, texts] = converted->frames[i++];
        frame->TakeMatrix(std::move(matrix), std::move(texts));
        if (notice)
            frame->MarkInconsistent(TFrameModel::ModeChangeNotice(mode == 0 ? cmReal : cmFraction));
    }
    ShowModeInForce(mode);
    FSetup->SetRealFractionMode(static_cast<std::uint8_t>(mode));
    SetModified(true);
    RefreshDesktop();
}

void TFMain::OfferRecovery()
{
    if (FSetup->RecoveryCopies() && !m_recovery->Problem().isEmpty()) {
        m_recoveryFailureTold = true;
        Dialogs().Information("Recovery copies of unsaved work cannot be kept: " +
                              m_recovery->Problem().toStdString() +
                              " Make the folder writable, or turn the copies off on the "
                              "Common page of the settings.");
    }
    const std::vector<TRecovery::TLeftCopy> copies = m_recovery->LeftCopies();
    if (copies.empty())
        return;
    // The newest is offered; the others wait, untouched, for the next start.
    const TRecovery::TLeftCopy &copy = copies.front();
    const std::string when = QLocale::c().toString(copy.time, "d MMMM yyyy, HH:mm").toStdString();
    if (Dialogs().Ask("Quorvel Calculator did not end normally. Recover the work of " + when + "?",
                      false) != TAnswer::Yes) {
        m_recovery->Decline(copy);
        return;
    }
    std::string error;
    if (!m_project->OpenRecoveryCopy(copy.file, copy.projectName, error)) {
        const std::string aside = m_recovery->PutAside(copy);
        Dialogs().Error("The recovery copy could not be read: " + error + " It is kept as " +
                        aside + ".");
        return;
    }
    m_recovery->Adopt(copy);
}

void TFMain::RequestCloseMatrix(TFrameModel *frame)
{
    if (frame != nullptr)
        QApplication::postEvent(this, new TCloseMatrixEvent(frame));
}

void TFMain::CloseMatrixNow(TFrameModel *frame)
{
    // The frame may have gone since the request was posted.
    const auto &frames = m_document.Box().Frames();
    if (std::none_of(frames.begin(), frames.end(),
                     [frame](const auto &f) { return f.get() == frame; }))
        return;
    bool show = FSetup->DeleteFrameQuestion();
    const TAnswer answer = Dialogs().AskYesNo("Already delete matrix ?", show);
    FSetup->SetDeleteFrameQuestion(show);
    if (answer == TAnswer::No) {
        if (TFrame *view = FBox->FrameOf(frame))
            view->Grid().setFocus();
        return;
    }
    const TDesktopHistory::TScope recorded =
        m_document.History().Record("Delete matrix " + frame->Title());
    m_document.History().NameStep("Delete matrix " + frame->Title());
    m_document.Box().DeleteFrame(frame);
    RefreshDesktop();
}

bool TFMain::TakesEditShortcut(QObject *watched, QEvent *event) const
{
    // On this platform an edit claims Ctrl+U (and Ctrl+L in some styles) for
    // itself and would erase its line; the Edit menu's "Into upper" and
    // "Into lower" act on the edit instead.
    if (event->type() != QEvent::ShortcutOverride || !qobject_cast<QLineEdit *>(watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->modifiers() == Qt::ControlModifier &&
           (key->key() == Qt::Key_U || key->key() == Qt::Key_L);
}

bool TFMain::event(QEvent *event)
{
    if (event->type() == CloseMatrixEvent) {
        CloseMatrixNow(static_cast<TCloseMatrixEvent *>(event)->frame);
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        ShowHintText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (m_project->QuerySaveProject())
        event->ignore();
    else
        event->accept();
}

void TFMain::MExitClick()
{
    close();
}

void TFMain::MSettingsClick()
{
    // The dialog edits the live settings; what it leaves there (OK's, or
    // the restored defaults that Cancel keeps) is shown at once.
    TFSetup dialog(*this);
    dialog.Init(*FSetup);
    dialog.exec();
    ApplySettings(*FSetup);
}

void TFMain::EditPrintSettings(QWidget *parent, TPrintSetting &settings)
{
    ::EditPrintSettings(parent, settings, m_output->PrinterService().FontNames());
}
