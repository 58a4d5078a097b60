/*
 * Builds the modal settings dialog and moves values between its controls and a settings store it
 * does not own. The constructor makes the widgets once; Init must then supply the store before the
 * dialog is used, because filling, OK, Cancel and the print button go through m_live. FillControls
 * takes a snapshot of the store and loads the controls. BOKClick first checks the four number
 * fields and only then writes the controls back, while BCancelClick copies the snapshot over the
 * store. Print settings bypass the controls: the host edits them directly in the store, so only
 * the snapshot can take them back.
 */
#include "app/setupdialog/setupdialog.h"
#include "platform/mnemonics.h"

#include "app/dialogs/dialogplacement.h"
#include "app/setupdialog/setupdialoghost.h"
#include "platform/colorbox.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QValidator>

#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include <charconv>

namespace {

QLabel *Heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The box has no parent yet; the layout it is added to later hands it to its page, which then owns
// it. The pages no list item shows leave the caption empty.
QCheckBox *Check(const char *name, const QString &caption = {})
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

QLineEdit *Edit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// A spin edit that keeps what is typed: a whole number beyond its range
// stays in the field (a plain spin edit drops the keystroke, so "12"
// decimals became "1"), for OK to refuse with the range.
class TCountSpin : public QSpinBox {
public:
    // Runs on each edit of the text. With a range of 1 to 99, typing "120" is Invalid for the base
    // class but parses as an int, so it becomes Intermediate and stays in the field. Letters still
    // fail, and so does a number too large for an int, so those keystrokes are dropped.
    QValidator::State validate(QString &text, int &position) const override
    {
        const QValidator::State state = QSpinBox::validate(text, position);
        if (state != QValidator::Invalid)
            return state;
        bool number = false;
        text.trimmed().toInt(&number);
        return number ? QValidator::Intermediate : QValidator::Invalid;
    }

protected:
    // Leaving the field keeps a text beyond the range, instead of putting
    // the last value back in silence.
    void focusOutEvent(QFocusEvent *event) override
    {
        // The base handler of a spin box would interpret the text and replace one it cannot
        // accept. Calling QWidget's handler instead skips that step, so BOKClick still finds what
        // was typed and can quote it.
        if (!hasAcceptableInput()) {
            QWidget::focusOutEvent(event);
            return;
        }
        QSpinBox::focusOutEvent(event);
    }
};

// Hands out a TCountSpin as a plain QSpinBox; its validation still applies, as the overridden
// methods are virtual. Both ends of the range are allowed values. Read the result with SpinText,
// since value() may still hold the last accepted number while the field shows another.
QSpinBox *Spin(const char *name, int minimum, int maximum)
{
    auto *spin = new TCountSpin;
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    spin->setFixedWidth(70);
    return spin;
}

// A page of the notebook: its controls from the top down.
QWidget *Page(const char *name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignTop);
    return page;
}

void Add(QWidget *page, QWidget *control, int indent = 16)
{
    // The cast is unchecked: page must come from Page, which gives it a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // Headings and the controls of the unlisted pages go straight into the column. Others get a
    // row of their own, where the stretch at the end takes the spare width and keeps the control
    // at the left.
    if (indent == 0) {
        layout->addWidget(control);
        return;
    }
    auto *row = new QHBoxLayout;
    row->addSpacing(indent);
    row->addWidget(control);
    row->addStretch();
    layout->addLayout(row);
}

void AddLabelled(QWidget *page, const QString &caption, QWidget *control)
{
    auto *row = new QHBoxLayout;
    row->addSpacing(16);
    auto *label = new QLabel(caption);
    // The shared minimum width lines the fields up below each other, as long as no caption needs
    // more than 200 pixels.
    label->setMinimumWidth(200);
    // The buddy link lets the label's mnemonic move the focus to the field, which has no caption
    // of its own to carry one.
    label->setBuddy(control);
    row->addWidget(label);
    row->addWidget(control);
    row->addStretch();
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
}

// A value the spin edit offers, else the fallback.
int SpinValue(int value, const QSpinBox &spin, int fallback)
{
    // A value outside the range is replaced, not moved to the nearest end: with 1 to 99 and a
    // fallback of 3, both 0 and 120 give 3, while 99 stays 99.
    return value >= spin.minimum() && value <= spin.maximum() ? value : fallback;
}

// The number the spin edit's text shows, else the fallback: a text half typed
// when OK is pressed is no number.
int SpinText(const QSpinBox &spin, int fallback)
{
    const std::string text = spin.cleanText().trimmed().toStdString();
    int value = 0;
    // from_chars skips no blanks, hence the trimming above, and accepts no leading plus sign. It
    // stops at the first character that is not part of the number, so success alone does not mean
    // that the whole text was read.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses an empty text, a number that overflows int, and trailing characters: "12x" parses as
    // 12 but leaves end before the x.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return fallback;
    return SpinValue(value, spin, fallback);
}

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// The notebook gets no parent here because adding it as a tab below gives it one. The window flags
// ask for a title bar without a close button.
TFSetup::TFSetup(TSetupDialogHost &host)
    : QDialog(host.DialogParent(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_host(host), m_undoCopy(std::string()), m_list(new QListWidget(this)),
      m_pageControl(new QTabWidget(this)), m_notebook(new QStackedWidget),
      m_bDefault(new QPushButton("Default..", this)), m_popupDefault(new QMenu(this)),
      m_bOK(new QPushButton("OK", this)), m_bCancel(new QPushButton("Cancel", this))
{
    setWindowTitle("Settings");
    setModal(true);
    setFixedSize(643, 557);

    m_list->setObjectName("List");
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setMovement(QListView::Static);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setGridSize(QSize(96, 64));
    m_list->setFixedHeight(76);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row number is used directly as the page number. A list without a current row reports -1,
    // which has no page.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowPage(row);
    });

    m_notebook->setObjectName("Notebook");
    m_pageControl->setObjectName("PageControl");
    m_pageControl->addTab(m_notebook, "Settings");
    // The public control pointers have no value until this call assigns them, so nothing before it
    // may touch them. It also needs m_notebook, which receives the pages.
    BuildPages();

    m_bDefault->setObjectName("BDefault");
    m_popupDefault->setObjectName("PopupDefault");
    QAction *restore = m_popupDefault->addAction("Restore default settings..");
    restore->setObjectName("PopupDefault_Restore");
    connect(restore, &QAction::triggered, this, &TFSetup::PopupDefault_RestoreClick);
    // The menu opens with its corner at the button's lower left. popup returns at once, and the
    // choice arrives later through the action's triggered signal.
    connect(m_bDefault, &QPushButton::clicked, this, [this] {
        m_popupDefault->popup(m_bDefault->mapToGlobal(QPoint(0, m_bDefault->height())));
    });
    m_bOK->setObjectName("BOK");
    // Enter presses OK, so it also goes through the checks in BOKClick.
    m_bOK->setDefault(true);
    m_bCancel->setObjectName("BCancel");
    for (QPushButton *button : {m_bDefault, m_bOK, m_bCancel})
        button->setMinimumWidth(75);
    connect(m_bOK, &QPushButton::clicked, this, &TFSetup::BOKClick);
    connect(m_bCancel, &QPushButton::clicked, this, &TFSetup::BCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_bDefault);
    buttons->addStretch();
    buttons->addWidget(m_bOK);
    buttons->addWidget(m_bCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_pageControl, 1);
    layout->addLayout(buttons);
    // Tab goes through the page's fields first, then to the buttons.
    ButtonsLastInTabOrder(*this, {m_bDefault, m_bOK, m_bCancel});
    AssignMnemonics(*this);
}

// Creates the controls without values; FillControls loads them. The order in which the pages enter
// the notebook matters, because the first three must match the list's rows.
void TFSetup::BuildPages()
{
    // 0: common settings.
    QWidget *common = Page("P100N");
    Add(common, Heading("Common - application settings"), 0);
    CHApp_BackupExistingSaveFile =
        Check("CHApp_BackupExistingSaveFile", "Backup existing file before saving");
    Add(common, CHApp_BackupExistingSaveFile);
    Add(common, Heading("Common - web updates"), 0);
    CHApp_UpdateAfterStart =
        Check("CHApp_UpdateAfterStart", "Check web updates after start application");
    Add(common, CHApp_UpdateAfterStart);
    Add(common, Heading("Common - recovery"), 0);
    CHApp_RecoveryCopies = Check("CHApp_RecoveryCopies", "Keep a recovery copy of unsaved work");
    Add(common, CHApp_RecoveryCopies);
    EApp_RecoveryInterval =
        Spin("EApp_RecoveryInterval", TSetup::MinRecoveryInterval, TSetup::MaxRecoveryInterval);
    AddLabelled(common, "Recovery copy at most every (seconds):", EApp_RecoveryInterval);
    // Follows the user's clicks only when the state really changes, which is why FillControls also
    // sets the enabled state itself.
    connect(CHApp_RecoveryCopies, &QCheckBox::toggled, EApp_RecoveryInterval, &QWidget::setEnabled);

    // 1: matrices.
    QWidget *matrix = Page("P105N");
    Add(matrix, Heading("Matrix - initial settings"), 0);
    EMatrix_InitRowsCount = Spin("EMatrix_InitRowsCount", MinMatrixSize, MaxMatrixSize);
    AddLabelled(matrix, "Rows count:", EMatrix_InitRowsCount);
    EMatrix_InitColsCount = Spin("EMatrix_InitColsCount", MinMatrixSize, MaxMatrixSize);
    AddLabelled(matrix, "Cols count:", EMatrix_InitColsCount);
    Add(matrix, Heading("Matrix - questions"), 0);
    CHMatrix_DeleteFrameQuestion =
        Check("CHMatrix_DeleteFrameQuestion", "Question before deleting matrix");
    Add(matrix, CHMatrix_DeleteFrameQuestion);
    CHMatrix_FractionQuestion =
        Check("CHMatrix_FractionQuestion", "Question before switch into \"Fraction\" mode");
    Add(matrix, CHMatrix_FractionQuestion);
    Add(matrix, Heading("Matrix - others"), 0);
    EMatrix_DecimalNumberCount = Spin("EMatrix_DecimalNumberCount", MinDecimals, MaxDecimals);
    AddLabelled(matrix, "Decimal number count (in text):", EMatrix_DecimalNumberCount);
    CHMatrix_RecomputeAutomatically =
        Check("CHMatrix_RecomputeAutomatically", "Recompute results when a matrix changes");
    Add(matrix, CHMatrix_RecomputeAutomatically);

    // 2: printing.
    QWidget *printing = Page("P110N");
    m_bPrintSetting = new QPushButton("Printing setting");
    m_bPrintSetting->setObjectName("BPrintSetting");
    m_bPrintSetting->setMinimumWidth(150);
    Add(printing, m_bPrintSetting);
    connect(m_bPrintSetting, &QPushButton::clicked, this, &TFSetup::BPrintSettingClick);

    // 3 to 7: pages no list item shows. Their controls carry the settings of
    // the other sections through OK unchanged.
    QWidget *p999 = Page("P999");
    QWidget *textImport = Page("P30");
    CHTextImport_FirstRowAreNames = Check("CHTextImport_FirstRowAreNames");
    CHTextImport_FixLength = Check("CHTextImport_FixLength");
    ETextImport_Separator = Edit("ETextImport_Separator");
    ETextImport_Delimiter = Edit("ETextImport_Delimiter");
    for (QWidget *control :
         std::initializer_list<QWidget *>{CHTextImport_FirstRowAreNames, CHTextImport_FixLength,
                                          ETextImport_Separator, ETextImport_Delimiter})
        Add(textImport, control, 0);
    QWidget *exportPage = Page("P40");
    CHExport_RewriteQuestion = Check("CHExport_RewriteQuestion");
    CHExport_Graph_ChangeSaveColor = Check("CHExport_Graph_ChangeSaveColor");
    CExport_Graph_SaveColor = new QComboBox;
    CExport_Graph_SaveColor->setObjectName("CExport_Graph_SaveColor");
    // The names must be in the box before FillControls selects the stored color.
    FillColorNames(*CExport_Graph_SaveColor);
    for (QWidget *control : std::initializer_list<QWidget *>{
             CHExport_RewriteQuestion, CHExport_Graph_ChangeSaveColor, CExport_Graph_SaveColor})
        Add(exportPage, control, 0);
    QWidget *excel = Page("P80");
    CHExcelImport_FirstRowAreNames = Check("CHExcelImport_FirstRowAreNames");
    Add(excel, CHExcelImport_FirstRowAreNames, 0);
    m_pgExcel = new QTabWidget;
    m_pgExcel->setObjectName("PGExcel");
    EExcelProvider = Edit("EExcelProvider");
    EExcelExtended = Edit("EExcelExtended");
    EExcelProvider2010 = Edit("EExcelProvider2010");
    EExcelExtended2010 = Edit("EExcelExtended2010");
    // Puts one pair of edits on a tab; the layout makes the tab their parent, and addTab passes
    // the tab on to m_pgExcel.
    auto excelTab = [](QLineEdit *provider, QLineEdit *extended) {
        auto *tab = new QWidget;
        auto *layout = new QVBoxLayout(tab);
        layout->addWidget(provider);
        layout->addWidget(extended);
        return tab;
    };
    m_pgExcel->addTab(excelTab(EExcelProvider, EExcelExtended), ".xls file");
    m_pgExcel->addTab(excelTab(EExcelProvider2010, EExcelExtended2010), ".xlsx file");
    Add(excel, m_pgExcel, 0);
    QWidget *p100 = Page("P100");

    // This order gives the page numbers: common is 0, matrix 1, printing 2, and the unlisted pages
    // 3 to 7. A new listed page has to go in before p999, at the same position as its item in
    // FillControls.
    for (QWidget *page : {common, matrix, printing, p999, textImport, exportPage, excel, p100})
        m_notebook->addWidget(page);
}

// Keeps a pointer, so liveSettings must outlive the use of the dialog. Calling it again starts
// over with a fresh snapshot and the first page.
void TFSetup::Init(TSetup &liveSettings)
{
    m_live = &liveSettings;
    m_pgExcel->setCurrentIndex(0);
    FillControls();
    ShowPage(0);
}

void TFSetup::FillControls()
{
    // Comes before anything can change the store, so the snapshot holds the values the controls
    // are about to show.
    m_live->CopyTo(m_undoCopy);

    {
        // Clearing and refilling the list changes its current row; with its signals blocked, that
        // does not call ShowPage halfway through.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        // Row numbers are page numbers, so these items must keep the order of the first three
        // pages in BuildPages.
        const struct {
            const char *caption;
            const char *icon;
        } items[] = {
            {"Common", "settings"}, {"Matrix", "matrix_properties"}, {"Printing", "print"}};
        for (const auto &item : items) {
            // The program carries its pictures; a test of the dialog alone does not.
            const QString icon = QString(":/icons/%1.svg").arg(item.icon);
            m_list->addItem(
                new QListWidgetItem(QFile::exists(icon) ? QIcon(icon) : QIcon(), item.caption));
        }
        m_list->setCurrentRow(0);
    }

    const TSetup &s = *m_live;
    CHApp_BackupExistingSaveFile->setChecked(s.BackupExistingSaveFile());
    CHApp_UpdateAfterStart->setChecked(s.UpdateAfterStart());
    CHApp_RecoveryCopies->setChecked(s.RecoveryCopies());
    // setChecked emits toggled only on a change. A new box is unchecked, so a stored "off" would
    // emit nothing and leave the interval field enabled without this line.
    EApp_RecoveryInterval->setEnabled(s.RecoveryCopies());
    EApp_RecoveryInterval->setValue(
        SpinValue(s.RecoveryInterval(), *EApp_RecoveryInterval, TSetup::DefaultRecoveryInterval));
    CHMatrix_DeleteFrameQuestion->setChecked(s.DeleteFrameQuestion());
    CHMatrix_FractionQuestion->setChecked(s.FractionQuestion());
    CHMatrix_RecomputeAutomatically->setChecked(s.RecomputeAutomatically());
    CHTextImport_FirstRowAreNames->setChecked(s.FirstRowAreNames());
    CHTextImport_FixLength->setChecked(s.FixLength());
    CHExcelImport_FirstRowAreNames->setChecked(s.ExcelFirstRowAreNames());
    CHExport_RewriteQuestion->setChecked(s.RewriteQuestion());
    CHExport_Graph_ChangeSaveColor->setChecked(s.Graph_ChangeSaveColor());

    // The range is tested before setValue, which would otherwise clamp: a stored 120 rows shows as
    // 3, not as 99.
    EMatrix_InitRowsCount->setValue(
        SpinValue(s.InitRowsCount(), *EMatrix_InitRowsCount, FallbackRowsCount));
    EMatrix_InitColsCount->setValue(
        SpinValue(s.InitColsCount(), *EMatrix_InitColsCount, FallbackColsCount));
    EMatrix_DecimalNumberCount->setValue(
        SpinValue(s.DecimalNumberCount(), *EMatrix_DecimalNumberCount, FallbackDecimals));

    ETextImport_Separator->setText(Q(s.Separator()));
    ETextImport_Delimiter->setText(Q(s.Delimiter()));
    EExcelProvider->setText(Q(s.ExcelProvider()));
    EExcelExtended->setText(Q(s.ExcelExtended()));
    EExcelProvider2010->setText(Q(s.ExcelProvider2010()));
    EExcelExtended2010->setText(Q(s.ExcelExtended2010()));
    SelectColor(*CExport_Graph_SaveColor, s.Graph_SaveColor());
}

// Keeps the notebook and the list in step, whichever of them the change came from. It expects 0 to
// 2, the numbers that have both a page and a row.
void TFSetup::ShowPage(int index)
{
    m_notebook->setCurrentIndex(index);
    // When the list itself made the call, its row already matches and nothing is done. Otherwise
    // the row is set with signals blocked, so the list does not call back here.
    if (m_list->currentRow() != index) {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(index);
    }
}

void TFSetup::showEvent(QShowEvent *event)
{
    CenterOnScreen(*this);
    QDialog::showEvent(event);
    // With the focus on the list, the arrow keys change the page as soon as the dialog appears.
    m_list->setFocus();
}

// All four counts are checked before the first setter runs, so a refusal leaves the store as it
// was and the dialog open.
void TFSetup::BOKClick()
{
    // A count that is no whole number of its range is refused where it was
    // typed, never replaced in silence.
    const struct {
        QSpinBox *spin;
        const char *name;
    } counts[] = {{EMatrix_InitRowsCount, "The rows count"},
                  {EMatrix_InitColsCount, "The columns count"},
                  {EMatrix_DecimalNumberCount, "The decimal number count"},
                  {EApp_RecoveryInterval, "The recovery interval"}};
    for (const auto &[spin, name] : counts) {
        // The smallest int serves as the mark for "no usable number", so no field's range may
        // include it. For "100" in the rows field, SpinText finds 100 above 99 and returns the
        // mark, and the message below quotes the text and the range.
        if (SpinText(*spin, std::numeric_limits<int>::min()) != std::numeric_limits<int>::min())
            continue;
        Dialogs().Message(std::string(name) + ": \"" + spin->cleanText().toStdString() +
                          "\" is not a whole number from " + std::to_string(spin->minimum()) +
                          " to " + std::to_string(spin->maximum()) + ".");
        // The field sits inside its page, so the page is found by ancestry and not by a fixed
        // number. These fields are on the first two pages, which both have a list row.
        for (int i = 0; i < m_notebook->count(); ++i)
            if (m_notebook->widget(i)->isAncestorOf(spin)) {
                m_notebook->setCurrentIndex(i);
                m_list->setCurrentRow(i);
            }
        // Done after the page switch, so that the field is visible when it takes the focus. With
        // its text selected, the next key typed replaces it.
        spin->setFocus();
        spin->selectAll();
        return;
    }
    // From here on the store changes. A setting added to the dialog needs a line here as well as
    // one in FillControls, or its edits are lost.
    TSetup &s = *m_live;
    s.SetBackupExistingSaveFile(CHApp_BackupExistingSaveFile->isChecked());
    s.SetUpdateAfterStart(CHApp_UpdateAfterStart->isChecked());
    s.SetRecoveryCopies(CHApp_RecoveryCopies->isChecked());
    // Reads the shown text and not value(). The loop above has already accepted it, so the
    // fallback is not used here; the same holds for the three counts below.
    s.SetRecoveryInterval(SpinText(*EApp_RecoveryInterval, TSetup::DefaultRecoveryInterval));
    s.SetDeleteFrameQuestion(CHMatrix_DeleteFrameQuestion->isChecked());
    s.SetFractionQuestion(CHMatrix_FractionQuestion->isChecked());
    s.SetRecomputeAutomatically(CHMatrix_RecomputeAutomatically->isChecked());
    s.SetFirstRowAreNames(CHTextImport_FirstRowAreNames->isChecked());
    s.SetFixLength(CHTextImport_FixLength->isChecked());
    s.SetExcelFirstRowAreNames(CHExcelImport_FirstRowAreNames->isChecked());
    s.SetRewriteQuestion(CHExport_RewriteQuestion->isChecked());
    s.SetGraph_ChangeSaveColor(CHExport_Graph_ChangeSaveColor->isChecked());

    s.SetInitRowsCount(SpinText(*EMatrix_InitRowsCount, FallbackRowsCount));
    s.SetInitColsCount(SpinText(*EMatrix_InitColsCount, FallbackColsCount));
    s.SetDecimalNumberCount(SpinText(*EMatrix_DecimalNumberCount, FallbackDecimals));

    s.SetSeparator(ETextImport_Separator->text().toStdString());
    s.SetDelimiter(ETextImport_Delimiter->text().toStdString());
    s.SetExcelProvider(EExcelProvider->text().toStdString());
    s.SetExcelExtended(EExcelExtended->text().toStdString());
    s.SetExcelProvider2010(EExcelProvider2010->text().toStdString());
    s.SetExcelExtended2010(EExcelExtended2010->text().toStdString());
    s.SetGraph_SaveColor(SelectedColor(*CExport_Graph_SaveColor, s.Graph_SaveColor()));
    // Closes without passing through reject, so the snapshot is not copied back.
    accept();
}

void TFSetup::BCancelClick()
{
    // Replaces the whole store, which also undoes print settings already changed through the host.
    m_undoCopy.CopyTo(*m_live);
    // The class name is needed: a plain reject() would call the override below, which calls this
    // method again without end.
    QDialog::reject();
}

// Qt calls this virtual method for Escape and when the window is closed, so those ways restore the
// store just as the button does.
void TFSetup::reject()
{
    BCancelClick();
}

void TFSetup::BPrintSettingClick()
{
    // The changes land in the store at once and no control mirrors them, so OK has nothing to
    // write for them.
    m_host.EditPrintSettings(this, m_live->PrintSetting());
}

void TFSetup::PopupDefault_RestoreClick()
{
    if (Dialogs().Ask("This option will restore default settings - it override your "
                      "settings.\nContinue ?") == TAnswer::No)
        return;
    // The store changes before OK is pressed. FillControls then overwrites unsaved edits in the
    // controls and takes a new snapshot, so a later Cancel returns to the defaults and not to the
    // values from before.
    m_live->SetDefaults();
    FillControls();
}
