/*
 * Lets the user choose how a grid is exported, then writes it as text or XML while the dialog
 * shows progress and accepts a cancel. InitForGrid has to come before an export from the dialog,
 * since it supplies the grid and fills the lists. BExportClick checks the input and picks the
 * format; both formats go through RunExport, which hands the writer a progress callback. That
 * callback processes window events, so a click on Cancel can set the flag that it then returns to
 * the writer.
 */
#include "app/exportdialog/exportadvanced.h"
#include "platform/mnemonics.h"

#include "app/dialogs/dialogplacement.h"
#include "app/exportdialog/exportgrid.h"
#include "core/helpers.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "settings/setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

namespace {

// How often a running export lets the window respond, in rows.

const char *const CancelledText = "Export cancelled; nothing was written.";

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

// The error_code overload does not throw: a path that cannot be examined counts as no file.
// FolderExists works the same way.
bool FileExists(const std::string &name)
{
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(name, error);
}

bool FolderExists(const std::string &folder)
{
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

// The callback gets an item's present tick and returns the new one, so one loop serves selecting
// all, none and the inverse.
void SetTicks(QTreeWidget &list, const std::function<bool(bool)> &ticked)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list.topLevelItem(i);
        item->setCheckState(0, ticked(item->checkState(0) == Qt::Checked) ? Qt::Checked
                                                                          : Qt::Unchecked);
    }
}

// Whether the item remembering the value is ticked; false without one.
bool IsTicked(const QTreeWidget &list, int value)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list.topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == value)
            return item->checkState(0) == Qt::Checked;
    }
    return false;
}

// The value kept under UserRole is the grid's column index or level, which need not equal the
// item's row in the list. IsTicked looks items up by it.
void AddTickedItem(QTreeWidget &list, const QString &caption, int value)
{
    auto *item = new QTreeWidgetItem(&list, QStringList{caption});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    item->setData(0, Qt::UserRole, value);
}

void SelectFirst(QTreeWidget &list)
{
    if (list.topLevelItemCount() > 0)
        list.setCurrentItem(list.topLevelItem(0));
}

// Base is the palette role that entry fields use for their background.
void SetBackground(QWidget &widget, const QColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, color);
    widget.setPalette(palette);
}

} // namespace

// The dot counts only after the last slash: "/out/data.txt" becomes "/out/data.xml", while in
// "/tmp/a.b/data" the dot at 6 lies before the slash at 8, so the extension is appended and the
// folder's name stays whole.
std::string ChangeFileExt(const std::string &fileName, const std::string &extension)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return fileName.substr(0, dot) + extension;
    return fileName + extension;
}

TFExportAdvanced::TFExportAdvanced(QWidget *parent, TSetup &settings)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_pages(new QTabWidget(this)),
      m_bCancel(new QPushButton("Cancel", this))
{
    setWindowTitle("Advanced file export");
    setModal(true);

    m_pages->setObjectName("PageControl");
    m_tabParams = BuildParams();
    // BuildList stores the new list in the member passed by reference, so m_listColumns and
    // m_listLevels are unset until these calls are done.
    m_tabColumns = BuildList(m_listColumns, "ListColumns", "Column", "BSelectAll_Columns",
                             "BDeselectAll_Columns", "BInverse_Columns");
    m_tabColumns->setObjectName("TabColumns");
    m_tabLevels = BuildList(m_listLevels, "ListLevels", "Level", "Button1", "Button2", "Button3");
    m_tabLevels->setObjectName("TabLevels");
    m_pages->addTab(m_tabParams, " Export parameters");
    m_pages->addTab(m_tabColumns, " Columns selection");
    m_pages->addTab(m_tabLevels, "Levels selection");

    m_bCancel->setObjectName("BCancel");
    m_bCancel->setMinimumWidth(75);
    connect(m_bCancel, &QPushButton::clicked, this, &TFExportAdvanced::BCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bCancel);
    auto *layout = new QVBoxLayout(this);
    // The window takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // Tab goes through the page's fields first, then to Cancel.
    ButtonsLastInTabOrder(*this, {m_bCancel});
    AssignMnemonics(*this);
}

QWidget *TFExportAdvanced::BuildParams()
{
    // The page and its controls start without a parent; the layouts give the controls to the page,
    // and addTab gives the page to the tab widget.
    auto *page = new QWidget;
    page->setObjectName("TabParams");

    m_lDelimiter = new QLabel("Separator:");
    m_lDelimiter->setObjectName("LDelimiter");
    m_eSeparator = new QLineEdit;
    m_eSeparator->setObjectName("ESeparator");
    m_eSeparator->setFixedWidth(60);
    m_lDelimiter->setBuddy(m_eSeparator);

    auto *label2 = new QLabel("Output file:");
    label2->setObjectName("Label2");
    m_eFileName = new QLineEdit;
    m_eFileName->setObjectName("EFileName");
    m_eFileName->setReadOnly(true);
    m_eFileName->setMinimumWidth(320);
    label2->setBuddy(m_eFileName);
    m_speedButton1 = new QToolButton;
    m_speedButton1->setObjectName("SpeedButton1");
    m_speedButton1->setText("...");
    connect(m_speedButton1, &QToolButton::clicked, this, &TFExportAdvanced::SpeedButton1Click);

    m_chAddHeader = new QCheckBox("Add column names");
    m_chAddHeader->setObjectName("CHAddHeader");
    m_chChangeDecimal = new QCheckBox("Change decimal mark");
    m_chChangeDecimal->setObjectName("CHChangeDecimal");
    // toggled also fires when code changes the box, so the dependent controls follow either way.
    connect(m_chChangeDecimal, &QCheckBox::toggled, this, &TFExportAdvanced::CHChangeDecimalClick);
    m_eDecimal = new QLineEdit;
    m_eDecimal->setObjectName("EDecimal");
    m_eDecimal->setFixedWidth(40);
    m_lDefaultDecimalSeparator = new QLabel;
    m_lDefaultDecimalSeparator->setObjectName("LDefaultDecimalSeparator");
    m_chXML = new QCheckBox("As XML");
    m_chXML->setObjectName("CHXML");
    connect(m_chXML, &QCheckBox::toggled, this, &TFExportAdvanced::CHXMLClick);

    m_bExport = new QPushButton("Export..");
    m_bExport->setObjectName("BExport");
    m_bExport->setDefault(true);
    m_bExport->setMinimumWidth(75);
    connect(m_bExport, &QPushButton::clicked, this, &TFExportAdvanced::BExportClick);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName("ProgressBar");
    m_progressBar->setTextVisible(false);
    m_lExport = new QLabel("Exporting..");
    m_lExport->setObjectName("LExport");
    m_lExport->hide();
    m_lCount = new QLabel;
    m_lCount->setObjectName("LCount");
    m_lCount->hide();

    auto *grid = new QGridLayout(page);
    grid->addWidget(m_lDelimiter, 0, 0);
    grid->addWidget(m_eSeparator, 0, 1, Qt::AlignLeft);
    grid->addWidget(label2, 1, 0);
    auto *file = new QHBoxLayout;
    file->addWidget(m_eFileName, 1);
    file->addWidget(m_speedButton1);
    grid->addLayout(file, 1, 1);
    grid->addWidget(m_chAddHeader, 2, 1);
    auto *decimal = new QHBoxLayout;
    decimal->addWidget(m_chChangeDecimal);
    decimal->addWidget(m_eDecimal);
    decimal->addWidget(m_lDefaultDecimalSeparator);
    decimal->addStretch();
    grid->addLayout(decimal, 3, 1);
    grid->addWidget(m_chXML, 4, 1);
    grid->setRowMinimumHeight(5, 12);
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_bExport);
    progress->addWidget(m_progressBar, 1);
    grid->addLayout(progress, 6, 0, 1, 2);
    auto *count = new QHBoxLayout;
    count->addWidget(m_lExport);
    count->addStretch();
    count->addWidget(m_lCount);
    grid->addLayout(count, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    return page;
}

QWidget *TFExportAdvanced::BuildList(QTreeWidget *&list, const char *name, const QString &header,
                                     const char *selectAll, const char *deselectAll,
                                     const char *inverse)
{
    auto *page = new QWidget;
    list = new QTreeWidget;
    list->setObjectName(name);
    list->setHeaderLabels({header});
    list->setRootIsDecorated(false);
    QTreeWidget *target = list;
    auto *buttons = new QVBoxLayout;
    // Each row pairs a button's object name and caption with the member function it runs.
    const struct {
        const char *name;
        const char *caption;
        void (TFExportAdvanced::*handler)(QTreeWidget &);
    } actions[] = {{selectAll, "Select all", &TFExportAdvanced::SelectAll},
                   {deselectAll, "Deselect all", &TFExportAdvanced::DeselectAll},
                   {inverse, "Inversion", &TFExportAdvanced::Inverse}};
    for (const auto &action : actions) {
        auto *button = new QPushButton(action.caption);
        button->setObjectName(action.name);
        button->setMinimumWidth(90);
        // The handler and the list pointer are captured by value, because the array and the loop
        // variable are gone by the time the button is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, target, handler = action.handler] { (this->*handler)(*target); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return page;
}

void TFExportAdvanced::showEvent(QShowEvent *event)
{
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}

// The field shows the name in lower case, but m_fileName keeps its spelling, and that is the name
// checked and written. Change the name through this method so that the two stay together.
void TFExportAdvanced::SetFileName(std::string name)
{
    m_fileName = std::move(name);
    m_eFileName->setText(Q(LowerCase(m_fileName)));
}

void TFExportAdvanced::InitForGrid(const TExportGrid &grid)
{
    // Just the address is kept, so the grid must outlive its use by this dialog.
    m_grid = &grid;
    m_eSeparator->setText(";");

    // The last export file is proposed when its folder still exists.
    const std::string &last = m_settings.FileName();
    // If the folder is gone the name starts empty, and an export is refused until the user chooses
    // a file.
    SetFileName(FolderExists(FolderOf(last)) ? last : std::string());

    m_systemDecimalSeparator = QString(QLocale().decimalPoint()).trimmed();
    if (m_systemDecimalSeparator.isEmpty())
        m_systemDecimalSeparator = ".";
    m_lDefaultDecimalSeparator->setText("(" + m_systemDecimalSeparator + ")");
    // The proposed mark is the other common one: "," when the system uses ".", and "." when it
    // uses ",".
    m_eDecimal->setText(m_systemDecimalSeparator != "," ? "," : ".");

    m_listColumns->clear();
    // The position numbers columns as displayed and serves just for captions: an untitled column
    // shown third reads "Column nr. 3", whatever its index col, which is what the item remembers.
    int position = 0;
    for (int col : grid.DisplayedColumns()) {
        ++position;
        const std::string &caption = grid.Caption(col);
        AddTickedItem(*m_listColumns,
                      caption.empty() ? "Column nr. " + QString::number(position) : Q(caption),
                      col);
    }
    SelectFirst(*m_listColumns);

    // Levels count from 0 but are captioned from 1: with a deepest level of 2 the list holds
    // "Level nr. 1" to "Level nr. 3" for the values 0 to 2. A grid without rows still gets one
    // item.
    int deepest = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        deepest = std::max(deepest, grid.Level(row));
    m_listLevels->clear();
    for (int level = 0; level <= deepest; ++level)
        AddTickedItem(*m_listLevels, "Level nr. " + QString::number(level + 1), level);
    SelectFirst(*m_listLevels);

    SetBackground(*m_eFileName, QColor(230, 230, 230));
    // toggled fires on changes alone, so the field's state and colour are set here by hand for the
    // box as it stands.
    CHChangeDecimalClick();
    m_pages->setCurrentIndex(0);
}

bool TFExportAdvanced::IsColumnTicked(int column) const
{
    return IsTicked(*m_listColumns, column);
}

bool TFExportAdvanced::IsLevelTicked(int level) const
{
    return IsTicked(*m_listLevels, level);
}

void TFExportAdvanced::CHChangeDecimalClick()
{
    const bool enabled = m_chChangeDecimal->isChecked();
    m_eDecimal->setEnabled(enabled);
    SetBackground(*m_eDecimal, enabled ? palette().color(QPalette::Base) : QColor(192, 192, 192));
}

void TFExportAdvanced::CHXMLClick()
{
    const bool xml = m_chXML->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{m_lDelimiter, m_eSeparator,
                                                             m_chAddHeader, m_chChangeDecimal})
        control->setEnabled(!xml);
    // The decimal mark's field goes with its tick box: off for XML, else as
    // the box says.
    m_eDecimal->setEnabled(!xml && m_chChangeDecimal->isChecked());
    // Column and level choices are read by the text export alone, so their pages are hidden for
    // XML.
    m_pages->setTabVisible(m_pages->indexOf(m_tabColumns), !xml);
    m_pages->setTabVisible(m_pages->indexOf(m_tabLevels), !xml);
    // An empty name is left empty; otherwise it would turn into a bare ".xml" and no longer count
    // as blank.
    if (!m_fileName.empty())
        SetFileName(ChangeFileExt(m_fileName, xml ? ".xml" : ".txt"));
}

void TFExportAdvanced::SpeedButton1Click()
{
    TFileDialogRequest request;
    request.caption = "Export filename";
    request.fileName = m_fileName;
    request.folder = FolderOf(m_fileName);
    request.filter = "Text files (*.txt);;Xml files (*.xml);;All files (*)";
    request.defaultSuffix = "txt";
    // Without a chosen name the present one stays.
    if (const std::optional<std::string> chosen = Dialogs().SaveFileName(request))
        SetFileName(*chosen);
}

void TFExportAdvanced::SelectAll(QTreeWidget &list)
{
    SetTicks(list, [](bool) { return true; });
}

void TFExportAdvanced::DeselectAll(QTreeWidget &list)
{
    SetTicks(list, [](bool) { return false; });
}

void TFExportAdvanced::Inverse(QTreeWidget &list)
{
    SetTicks(list, [](bool ticked) { return !ticked; });
}

// Cancel has two meanings: during an export it just leaves a request, which KeepResponsive passes
// to the writer; otherwise it closes the dialog.
void TFExportAdvanced::BCancelClick()
{
    if (m_exporting) {
        // The running export notices it within its next block of rows.
        m_cancelRequested = true;
        return;
    }
    // The base class is called directly, because this class's own reject() leads back here and
    // would never end.
    QDialog::reject();
}

// Escape and the title bar's close button arrive here, so they too cancel a running export instead
// of closing the window under it.
void TFExportAdvanced::reject()
{
    BCancelClick();
}

// Accepting and rejecting both pass through here, so the file name is remembered however the
// dialog ends. A name with no file behind it is not stored.
void TFExportAdvanced::done(int result)
{
    if (FileExists(m_fileName))
        m_settings.SetFileName(m_fileName);
    QDialog::done(result);
}

void TFExportAdvanced::BExportClick()
{
    // KeepResponsive processes events during an export, so m_exporting also keeps a second export
    // from starting inside the first.
    if (m_grid == nullptr || m_exporting)
        return;
    if (!m_chXML->isChecked()) {
        ExportText();
        return;
    }
    // An empty name is refused as for text, and an existing file is
    // overwritten only when the user agrees.
    if (IsBlank(m_fileName)) {
        Dialogs().Message("Empty output file.");
        m_eFileName->setFocus();
        return;
    }
    // The extension is settled before the test for an existing file, so that the question concerns
    // the very file that will be written.
    SetFileName(ChangeFileExt(m_fileName, ".xml"));
    // Nothing but an explicit No stops the export; TAnswer::NotAsked lets it go on.
    if (m_settings.RewriteQuestion() && FileExists(m_fileName) &&
        Dialogs().Ask("Output file already exist. Override it ?") == TAnswer::No)
        return;
    if (ExportGridAsXml(*m_grid, m_fileName))
        Dialogs().Message("Xml export is successfully done.");
}

void TFExportAdvanced::BeginExport(int rowCount)
{
    m_exporting = true;
    // A request left from an earlier run would otherwise stop this one at its first progress
    // report.
    m_cancelRequested = false;
    // With no rows the range is 1 to 1, so the maximum never falls below the minimum.
    m_progressBar->setRange(1, std::max(1, rowCount));
    m_progressBar->setValue(1);
    m_lCount->clear();
    m_lExport->show();
    m_lCount->show();
    // Nothing but Cancel may change the export while it runs.
    m_pages->setEnabled(false);
}

void TFExportAdvanced::EndExport()
{
    m_exporting = false;
    m_progressBar->setValue(m_progressBar->minimum());
    m_lExport->hide();
    m_lCount->hide();
    m_pages->setEnabled(true);
}

// The writer calls this through its progress callback; true tells it to stop. At row 200 of 1000
// the label reads "200/1000".
bool TFExportAdvanced::KeepResponsive(int position, int rowCount)
{
    m_progressBar->setValue(std::min(position, m_progressBar->maximum()));
    m_lCount->setText(QString::number(position) + "/" + QString::number(rowCount));
    // A waiting click on Cancel is handled inside this call, so the flag has to be read after it,
    // not before.
    QApplication::processEvents();
    return m_cancelRequested;
}

void TFExportAdvanced::ReportCancelled()
{
    Dialogs().Message(CancelledText);
    // A cancelled export closes the dialog as well. EndExport has already run by now, so the
    // dialog no longer counts as exporting.
    QDialog::reject();
}

TExportOutcome
TFExportAdvanced::RunExport(int rowCount,
                            const std::function<TExportOutcome(const TExportProgress &)> &write)
{
    BeginExport(rowCount);
    TExportOutcome outcome;
    {
        // The inner block ends the busy cursor's life before the controls are restored and a
        // message appears.
        TBusyCursor busy;
        outcome = write([this](int done, int count) { return KeepResponsive(done, count); });
    }
    // This comes before any message, so that the pages are enabled again and m_exporting is false
    // while the user reads it.
    EndExport();
    if (outcome.end == TExportEnd::Cancelled)
        ReportCancelled();
    return outcome;
}

// Each check leaves before anything is written, and where a field is at fault the focus goes to
// it. The order is columns, separator, file name, decimal mark, and last the question about
// overwriting.
void TFExportAdvanced::ExportText()
{
    const TExportGrid &grid = *m_grid;
    // Columns are gathered by rising grid index, and one must be both visible in the grid and
    // ticked in the list.
    std::vector<int> columns;
    for (int col = 0; col < grid.ColCount(); ++col)
        if (grid.IsColumnVisible(col) && IsColumnTicked(col))
            columns.push_back(col);
    if (columns.empty()) {
        Dialogs().Message("No selected column.");
        return;
    }
    // TAB, the spreadsheets' separator, may be written as \t; only spaces
    // and nothing are no separator.
    const std::string separator = ReplaceAll(m_eSeparator->text().toStdString(), "\\t", "\t");
    // The search finds nothing in an empty text and in one made of spaces alike, so one test
    // covers both; a tab or ";" passes.
    if (separator.find_first_not_of(' ') == std::string::npos) {
        Dialogs().Message("Empty Delimiter.");
        m_eSeparator->setFocus();
        return;
    }
    if (IsBlank(m_fileName)) {
        Dialogs().Message("Empty output file.");
        m_eFileName->setFocus();
        return;
    }
    const bool changeDecimal = m_chChangeDecimal->isChecked();
    const std::string decimal = m_eDecimal->text().toStdString();
    // A blank mark matters just when the box is ticked; otherwise the field's content is ignored.
    if (changeDecimal && IsBlank(decimal)) {
        m_eDecimal->setFocus();
        return;
    }
    SetFileName(ChangeFileExt(m_fileName, ".txt"));
    if (m_settings.RewriteQuestion() && FileExists(m_fileName) &&
        Dialogs().Ask("Output file already exist. Override it ?") == TAnswer::No)
        return;

    TTextExport options;
    options.columns = std::move(columns);
    options.separator = separator;
    options.header = m_chAddHeader->isChecked();
    options.systemMark = m_systemDecimalSeparator.toStdString();
    options.fileMark = decimal;
    // If the typed mark equals the system's, as with "," for both, there is nothing to replace.
    options.replaceMark = changeDecimal && options.systemMark != decimal;
    // Ticks are read while the export runs; BeginExport has disabled the pages, so the user cannot
    // alter them halfway.
    options.levelTicked = [this](int level) { return IsLevelTicked(level); };
    // Capturing by reference works because RunExport calls the writer directly and returns after
    // it, while these locals still exist.
    const TExportOutcome outcome = RunExport(grid.RowCount(), [&](const TExportProgress &progress) {
        return WriteTextExport(grid, m_fileName, options, progress);
    });
    // RunExport has already told the user and closed the dialog, so no second message follows.
    if (outcome.end == TExportEnd::Cancelled)
        return;
    if (outcome.end == TExportEnd::Failed) {
        Dialogs().Error("Export error: \n\n" + outcome.error);
        return;
    }
    Dialogs().Message("Text export is successfully done.");
}

// The grid and name come from the caller, so this does not depend on m_grid. Setting the extension
// again leaves a name that already ends in ".xml" as it is.
bool TFExportAdvanced::ExportGridAsXml(const TExportGrid &grid, std::string fileName)
{
    fileName = ChangeFileExt(fileName, ".xml");
    const TExportOutcome outcome = RunExport(grid.RowCount(), [&](const TExportProgress &progress) {
        return WriteXmlExport(grid, fileName, progress);
    });
    if (outcome.end == TExportEnd::Failed)
        Dialogs().Error("Xml export error: \n\n" + outcome.error);
    // False covers both failure, reported just above, and cancelling, reported by RunExport; the
    // caller needs a message for success alone.
    return outcome.end == TExportEnd::Written;
}
