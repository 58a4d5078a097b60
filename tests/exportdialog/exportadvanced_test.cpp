// The advanced export dialog on the offscreen platform: files compared byte
// for byte, every refusal with its message and focus, the overwrite question,
// a cancel in the middle of a long export, and what closing stores.
#include "app/exportdialog/exportadvanced.h"
#include "app/exportdialog/exportgrid.h"
#include "platform/dialogs.h"
#include "platform/mnemonics.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A grid with hidden columns and row levels, as any tree-list grid may have.
class FakeGrid : public TExportGrid {
public:
    // Rows are counted from texts and columns from captions, and no index is checked. levels
    // therefore needs an entry for each row, and hidden and each row of texts need one for each
    // column.
    int RowCount() const override { return static_cast<int>(texts.size()); }
    int ColCount() const override { return static_cast<int>(captions.size()); }
    const std::string &Caption(int col) const override { return captions[col]; }
    bool IsColumnVisible(int col) const override { return !hidden[col]; }
    // Keeps the order of displayed and drops the hidden columns. With displayed {3, 0, 2, 1} and
    // column 2 hidden the result is {3, 0, 1}, so a test can leave a hidden column in the list.
    std::vector<int> DisplayedColumns() const override
    {
        std::vector<int> columns;
        for (int col : displayed)
            if (IsColumnVisible(col))
                columns.push_back(col);
        return columns;
    }
    int Level(int row) const override { return levels[row]; }
    const std::string &Text(int row, int col) const override { return texts[row][col]; }

    // captions, hidden and the cells of a row are indexed by the grid's own column number, not by
    // the place where a column is shown. Caption and Text return references into these vectors, so
    // they must not be changed while such a reference is in use.
    std::vector<std::string> captions;
    std::vector<bool> hidden;
    // The column numbers from left to right as shown; hidden ones may be among them.
    std::vector<int> displayed;
    std::vector<int> levels;
    std::vector<std::vector<std::string>> texts;
};

// The 2 x 2 real matrix 1.5, 2, 3, 4.25 as a frame shows it with two decimals.
TGridCells Matrix2x2()
{
    // The cells are texts already formatted with two decimals, so the expected files below repeat
    // these characters exactly.
    TGridCells cells;
    cells.SetSize(2, 2);
    cells.SetCell(0, 0, "1.50");
    cells.SetCell(0, 1, "2.00");
    cells.SetCell(1, 0, "3.00");
    cells.SetCell(1, 1, "4.25");
    return cells;
}

// Gives each test a temporary folder, settings of its own and a scripted dialog service. A test
// queues the answers it needs before the click that asks for them, then compares what the service
// recorded with what it expected.
class ExportAdvanced : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The decimal mark the dialog shows and the one it proposes depend on the default locale,
        // so it is fixed here. It belongs to the whole process, which is why TearDown sets it
        // again after a test that changed it.
        QLocale::setDefault(QLocale::c());
        auto service = std::make_unique<ScriptedDialogs>();
        // The raw pointer is taken before the move, because ownership goes to the installed
        // service while the tests still have to queue answers and read the records.
        dialogs = service.get();
        previous = SetDialogService(std::move(service));
        folder = dir.path().toStdString() + "/";
        settings.SetDefaults();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        // Must come before the service is put back: dialogs points into the service that the next
        // call replaces. A leftover answer means that a question the test counted on was never
        // asked.
        EXPECT_TRUE(dialogs->replies.empty()) << "a prepared answer was not used";
        SetDialogService(std::move(previous));
    }
    // Fills the dialog from the grid without showing it. The tests declare the grid before the
    // dialog, so the grid is destroyed after it.
    std::unique_ptr<TFExportAdvanced> Open(const TExportGrid &grid)
    {
        auto dialog = std::make_unique<TFExportAdvanced>(nullptr, settings);
        dialog->InitForGrid(grid);
        return dialog;
    }
    // Opened without text translation, so "\r\n" is compared as written. A file that cannot be
    // opened gives "<missing>", which keeps it apart from an empty file.
    std::string Read(const std::string &name) const
    {
        QFile file(QString::fromStdString(name));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }
    // Replaces whatever the file held. The ASSERT leaves only this function, not the test that
    // called it, but the test is still marked as failed.
    void Write(const std::string &name, const std::string &data) const
    {
        QFile file(QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data.data(), static_cast<qint64>(data.size()));
    }
    QStringList FilesInFolder() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    std::string folder;
    TSetup settings{"/program/"};
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TDialogService> previous;
};

// item is the position in the list, not the grid's column number: with columns shown as 3, 0, 1,
// item 0 is column 3.
void Untick(QTreeWidget &list, int item)
{
    list.topLevelItem(item)->setCheckState(0, Qt::Unchecked);
}

TEST_F(ExportAdvanced, ShowsEveryCaptionWordForWord)
{
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    const auto dialog = Open(grid);
    EXPECT_EQ(dialog->windowTitle(), "Advanced file export");
    // The leading blanks of the first two captions are part of the expected text.
    const char *tabs[] = {" Export parameters", " Columns selection", "Levels selection"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog->Pages().tabText(i), tabs[i]);
    const struct {
        const char *control;
        const char *caption;
    } captions[] = {
        {"LDelimiter", "Separator:"},
        {"Label2", "Output file:"},
        {"LExport", "Exporting.."},
        {"LDefaultDecimalSeparator", "(.)"},
        {"SpeedButton1", "..."},
        {"CHAddHeader", "Add column names"},
        {"CHChangeDecimal", "Change decimal mark"},
        {"CHXML", "As XML"},
        {"BExport", "Export.."},
        {"BSelectAll_Columns", "Select all"},
        {"BDeselectAll_Columns", "Deselect all"},
        {"BInverse_Columns", "Inversion"},
        {"Button1", "Select all"},
        {"Button2", "Deselect all"},
        {"Button3", "Inversion"},
        {"BCancel", "Cancel"},
    };
    for (const auto &c : captions) {
        // Labels, buttons and check boxes have no common text() method, so the caption is read
        // through the "text" property they share.
        const QObject *control = dialog->findChild<QObject *>(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(ShownText(control->property("text").toString()), c.caption) << c.control;
    }
    EXPECT_EQ(dialog->ListColumns().headerItem()->text(0), "Column");
    EXPECT_EQ(dialog->ListLevels().headerItem()->text(0), "Level");

    // Queued before the click, because the click makes the file request at once. The entry holds
    // no file name; what matters here is the caption and filter that the request recorded.
    dialogs->files.push_back(std::nullopt);
    dialog->SpeedButton1().click();
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].caption, "Export filename");
    EXPECT_EQ(dialogs->requests[0].filter, "Text files (*.txt);;Xml files (*.xml);;All files (*)");
}

TEST_F(ExportAdvanced, InitForGridFillsTheListsAndProposesTheLastFile)
{
    // Four columns, of which column 2 is hidden and columns 1 and 3 have no caption. The shown
    // order 3, 0, 1 differs from the grid's order, so mixing up list positions and column numbers
    // shows in the checks below.
    FakeGrid grid;
    grid.captions = {"A", "", "hidden", ""};
    grid.hidden = {false, false, true, false};
    grid.displayed = {3, 0, 2, 1};
    grid.levels = {0, 2, 1};
    grid.texts = {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}};

    // The file itself does not exist, only its folder, and that is enough for the name to be
    // proposed.
    settings.SetFileName(folder + "Last.TXT");
    const auto dialog = Open(grid);
    EXPECT_EQ(dialog->ESeparator().text(), ";");
    EXPECT_EQ(dialog->FileName(), folder + "Last.TXT");
    // The edit field shows the path in lower case, while FileName() keeps the case it was given.
    // The whole path is lowered, as the temporary folder's name may hold capitals too.
    EXPECT_EQ(dialog->EFileName().text().toStdString(),
              QString::fromStdString(folder + "last.txt").toLower().toStdString());
    EXPECT_EQ(dialog->EDecimal().text(), ",");
    EXPECT_FALSE(dialog->EDecimal().isEnabled());
    EXPECT_EQ(dialog->Pages().currentIndex(), 0);

    // Visible columns in the order shown; an empty caption by position.
    const QStringList columns = {"Column nr. 1", "A", "Column nr. 3"};
    // ASSERT rather than EXPECT, because topLevelItem gives null past the end and the loop would
    // dereference it.
    ASSERT_EQ(dialog->ListColumns().topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog->ListColumns().topLevelItem(i)->text(0), columns[i]);
        EXPECT_EQ(dialog->ListColumns().topLevelItem(i)->checkState(0), Qt::Checked);
    }
    EXPECT_EQ(dialog->ListColumns().currentItem(), dialog->ListColumns().topLevelItem(0));
    // IsColumnTicked takes the grid's column number: column 3 is the first item of the list.
    EXPECT_TRUE(dialog->IsColumnTicked(3));
    EXPECT_FALSE(dialog->IsColumnTicked(2)) << "a hidden column has no item";
    // Levels 0, 2 and 1 give three items. Captions count from one, so level 2 is "Level nr. 3";
    // level 3 has no item and reads as not ticked.
    ASSERT_EQ(dialog->ListLevels().topLevelItemCount(), 3);
    EXPECT_EQ(dialog->ListLevels().topLevelItem(2)->text(0), "Level nr. 3");
    EXPECT_TRUE(dialog->IsLevelTicked(2));
    EXPECT_FALSE(dialog->IsLevelTicked(3));

    // The three buttons of each page work on their own list.
    dialog->findChild<QPushButton *>("Button2")->click();
    EXPECT_FALSE(dialog->IsLevelTicked(0));
    EXPECT_TRUE(dialog->IsColumnTicked(0));
    // Item 0 is column 3, so after this columns 0 and 1 are ticked and 3 is not. The inversion
    // then leaves column 3 alone ticked.
    Untick(dialog->ListColumns(), 0);
    dialog->findChild<QPushButton *>("BInverse_Columns")->click();
    EXPECT_TRUE(dialog->IsColumnTicked(3));
    EXPECT_FALSE(dialog->IsColumnTicked(0));
    dialog->findChild<QPushButton *>("BDeselectAll_Columns")->click();
    EXPECT_FALSE(dialog->IsColumnTicked(3));
    dialog->findChild<QPushButton *>("BSelectAll_Columns")->click();
    EXPECT_TRUE(dialog->IsColumnTicked(0) && dialog->IsColumnTicked(1) &&
                dialog->IsColumnTicked(3));
    // The levels have all been unticked since Button2 was clicked above, so the inversion ticks
    // them again.
    dialog->findChild<QPushButton *>("Button3")->click();
    EXPECT_TRUE(dialog->IsLevelTicked(1));

    // A last file whose folder is gone is not proposed.
    settings.SetFileName(folder + "gone/last.txt");
    EXPECT_EQ(Open(grid)->FileName(), "");
}

TEST_F(ExportAdvanced, TextFilesHoldTheLinesAsChosen)
{
    using Setup = std::function<void(TFExportAdvanced &)>;
    const struct {
        const char *name;
        Setup setup;
        // The exact bytes expected in the file, with "\r\n" after each line, the last one
        // included.
        const char *file;
    } cases[] = {
        {"header", [](TFExportAdvanced &d) { d.CHAddHeader().setChecked(true); },
         "Column_1;Column_2\r\n1.50;2.00\r\n3.00;4.25\r\n"},
        {"no header", [](TFExportAdvanced &) {}, "1.50;2.00\r\n3.00;4.25\r\n"},
        {"decimal comma",
         [](TFExportAdvanced &d) {
             d.CHAddHeader().setChecked(true);
             // The mark put in place of the point is the proposed one, a comma under the C locale:
             // "1.50" becomes "1,50".
             d.CHChangeDecimal().setChecked(true);
         },
         "Column_1;Column_2\r\n1,50;2,00\r\n3,00;4,25\r\n"},
        {"second column only",
         [](TFExportAdvanced &d) {
             d.CHAddHeader().setChecked(true);
             Untick(d.ListColumns(), 0);
         },
         "Column_2\r\n2.00\r\n4.25\r\n"},
        {"no level",
         [](TFExportAdvanced &d) {
             d.CHAddHeader().setChecked(true);
             // Both rows of the matrix are at level 0, so unticking that one level leaves out
             // every row and the file holds just the header.
             Untick(d.ListLevels(), 0);
         },
         "Column_1;Column_2\r\n"},
        {"longer separator", [](TFExportAdvanced &d) { d.ESeparator().setText(" | "); },
         "1.50 | 2.00\r\n3.00 | 4.25\r\n"},
        // TAB, the spreadsheets' separator: written as \t, or a TAB itself.
        {"TAB written as \\t", [](TFExportAdvanced &d) { d.ESeparator().setText("\\t"); },
         "1.50\t2.00\r\n3.00\t4.25\r\n"},
        {"a TAB", [](TFExportAdvanced &d) { d.ESeparator().setText("\t"); },
         "1.50\t2.00\r\n3.00\t4.25\r\n"},
    };
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    for (const auto &c : cases) {
        // A new dialog for each case, so no choice carries over: "no header" comes right after
        // "header" and relies on the box being unticked again.
        const auto dialog = Open(grid);
        // The name has no extension on purpose: the export adds ".txt", which the checks of the
        // file and of FileName() below rely on.
        dialog->SetFileName(folder + "out");
        c.setup(*dialog);
        dialog->BExport().click();
        EXPECT_EQ(Read(folder + "out.txt"), c.file) << c.name;
        EXPECT_EQ(dialogs->messages, std::vector<std::string>{"Text export is successfully done."})
            << c.name;
        EXPECT_EQ(dialog->FileName(), folder + "out.txt");
        // isVisibleTo asks whether the label would show if the dialog did. The dialog is never
        // shown here, so isVisible() would be false whatever the export left behind.
        EXPECT_FALSE(dialog->LExport().isVisibleTo(dialog.get()));
        EXPECT_FALSE(dialog->LCount().isVisibleTo(dialog.get()));
        EXPECT_EQ(dialog->ProgressBar().value(), dialog->ProgressBar().minimum());
        // The service outlives the loop's dialogs and the checks compare whole lists, so the
        // records are emptied for the next case.
        dialogs->messages.clear();
        dialogs->shown.clear();
        // Removed so that a case which writes nothing cannot pass on the file of the case before.
        QFile::remove(QString::fromStdString(folder + "out.txt"));
    }
}

TEST_F(ExportAdvanced, OnlyTheSystemsDecimalMarkIsChanged)
{
    // A grid's texts use a point whatever the locale; only the locale's mark
    // is replaced, so under a comma locale the numbers stay as they are.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    const auto dialog = Open(grid);
    // The proposal is the opposite of the locale's mark: a point is offered for a comma here, and
    // a comma for a point under the C locale.
    EXPECT_EQ(dialog->LDefaultDecimalSeparator().text(), "(,)");
    EXPECT_EQ(dialog->EDecimal().text(), ".");
    dialog->CHChangeDecimal().setChecked(true);
    EXPECT_TRUE(dialog->EDecimal().isEnabled());
    dialog->SetFileName(folder + "comma.txt");
    dialog->BExport().click();
    EXPECT_EQ(Read(folder + "comma.txt"), "1.50;2.00\r\n3.00;4.25\r\n");
}

TEST_F(ExportAdvanced, TextKeepsHiddenColumnsLevelsAndTrailingEmptyCellsOut)
{
    FakeGrid grid;
    grid.captions = {"x", "hidden", "ü"};
    grid.hidden = {false, true, false};
    grid.displayed = {0, 1, 2};
    grid.levels = {0, 1, 0};
    grid.texts = {{"1.5", "no", "a"}, {"2.5", "no", "b"}, {"3.5", "no", ""}};
    const auto dialog = Open(grid);
    dialog->SetFileName(folder + "levels.txt");
    dialog->CHAddHeader().setChecked(true);
    // Item 1 is level 1, which leaves out the middle row, "2.5" and "b".
    Untick(dialog->ListLevels(), 1);
    dialog->BExport().click();
    // An empty last cell still has its separator in front of it, so the third row ends as "3.5;".
    // The header also checks that "ü" is written with the same bytes as in this source.
    EXPECT_EQ(Read(folder + "levels.txt"), "x;ü\r\n1.5;a\r\n3.5;\r\n");
}

TEST_F(ExportAdvanced, XmlHoldsEveryRowAndVisibleColumn)
{
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    const auto dialog = Open(grid);
    dialog->SetFileName(folder + "Out.txt");
    dialog->CHXML().setChecked(true);
    // Ticking the box already changes the extension, before any export, and keeps the rest of the
    // name as it was.
    EXPECT_EQ(dialog->FileName(), folder + "Out.xml");
    // Column and level choices do not count for XML.
    Untick(dialog->ListColumns(), 0);
    dialog->BExport().click();
    EXPECT_EQ(dialogs->messages, std::vector<std::string>{"Xml export is successfully done."});
    // Rows are numbered from 1 and columns from 0. Column 0 is present although its item was
    // unticked.
    EXPECT_EQ(Read(folder + "Out.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><data>"
              "<row row=\"1\" level=\"0\"><col col=\"0\"><value>1.50</value></col>"
              "<col col=\"1\"><value>2.00</value></col></row>"
              "<row row=\"2\" level=\"0\"><col col=\"0\"><value>3.00</value></col>"
              "<col col=\"1\"><value>4.25</value></col></row></data>\n");

    // Column 1 is hidden, so the columns go from 0 to 2: the number written is the grid's own, not
    // a running count. The other cells check that markup characters are escaped and that an empty
    // cell still gives a value element.
    FakeGrid levels;
    levels.captions = {"a", "b", "c"};
    levels.hidden = {false, true, false};
    levels.displayed = {0, 1, 2};
    levels.levels = {0, 1};
    levels.texts = {{"1", "x", "<&>"}, {"", "y", "2"}};
    // Called directly with another grid than the one the dialog was opened for, and with a name
    // that has no extension; ".xml" is added.
    EXPECT_TRUE(dialog->ExportGridAsXml(levels, folder + "levels"));
    EXPECT_EQ(Read(folder + "levels.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><data>"
              "<row row=\"1\" level=\"0\"><col col=\"0\"><value>1</value></col>"
              "<col col=\"2\"><value>&lt;&amp;&gt;</value></col></row>"
              "<row row=\"2\" level=\"1\"><col col=\"0\"><value></value></col>"
              "<col col=\"2\"><value>2</value></col></row></data>\n");
}

TEST_F(ExportAdvanced, XmlSwitchDisablesTheTextOptionsAndChangesTheExtension)
{
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    const auto dialog = Open(grid);
    dialogs->files.push_back(folder + "Chosen.TXT");
    dialog->SpeedButton1().click();
    EXPECT_EQ(dialog->FileName(), folder + "Chosen.TXT");
    EXPECT_EQ(dialog->EFileName().text(), QString::fromStdString(folder + "Chosen.TXT").toLower());

    // Ticked first so that EDecimal is enabled. It starts disabled, and without this step the
    // check below would not show that the XML switch disables it.
    dialog->CHChangeDecimal().setChecked(true);
    EXPECT_TRUE(dialog->EDecimal().isEnabled());
    dialog->CHXML().setChecked(true);
    EXPECT_EQ(dialog->FileName(), folder + "Chosen.xml");
    for (QWidget *control : std::initializer_list<QWidget *>{
             &dialog->LDelimiter(), &dialog->ESeparator(), &dialog->CHAddHeader(),
             &dialog->CHChangeDecimal(), &dialog->EDecimal()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(dialog->Pages().isTabVisible(1));
    EXPECT_FALSE(dialog->Pages().isTabVisible(2));

    dialog->CHXML().setChecked(false);
    // The extension is replaced, not restored: "Chosen.TXT" went to "Chosen.xml" and comes back
    // with a lower-case ".txt".
    EXPECT_EQ(dialog->FileName(), folder + "Chosen.txt");
    EXPECT_TRUE(dialog->ESeparator().isEnabled());
    EXPECT_TRUE(dialog->Pages().isTabVisible(1));

    // Without a file name nothing gets an extension.
    dialog->SetFileName("");
    // ChangeFileExt turns an empty name into the bare extension, so the dialog has to leave an
    // empty name alone instead of passing it on.
    dialog->CHXML().setChecked(true);
    EXPECT_EQ(dialog->FileName(), "");
}

TEST_F(ExportAdvanced, RefusesWhatCannotBeExportedAndSaysWhy)
{
    using Setup = std::function<void(TFExportAdvanced &)>;
    const struct {
        const char *name;
        Setup setup;
        const char *message; // nullptr: none
        // The object name of the control that must have the focus after the refusal; nullptr
        // leaves the focus unchecked.
        const char *focus;
    } cases[] = {
        {"no column",
         [](TFExportAdvanced &d) { d.findChild<QPushButton *>("BDeselectAll_Columns")->click(); },
         "No selected column.", nullptr},
        {"blank separator", [](TFExportAdvanced &d) { d.ESeparator().setText(" "); },
         "Empty Delimiter.", "ESeparator"},
        {"no file", [](TFExportAdvanced &d) { d.SetFileName(""); }, "Empty output file.",
         "EFileName"},
        {"blank decimal mark",
         [](TFExportAdvanced &d) {
             // The mark counts only when it is to be changed, hence the tick. This refusal shows
             // no message and just moves the focus to the field.
             d.CHChangeDecimal().setChecked(true);
             d.EDecimal().setText(" ");
         },
         nullptr, "EDecimal"},
        {"no XML file",
         [](TFExportAdvanced &d) {
             d.SetFileName("");
             d.CHXML().setChecked(true);
         },
         "Empty output file.", "EFileName"},
    };
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    for (const auto &c : cases) {
        const auto dialog = Open(grid);
        // A valid name is set before the case's own setup, so each case spoils one thing and no
        // other check can refuse first.
        dialog->SetFileName(folder + "refused.txt");
        c.setup(*dialog);
        dialog->BExport().click();
        EXPECT_EQ(dialogs->shown,
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name;
        if (c.focus) {
            // The dialog is not shown and so cannot have the real keyboard focus; focusWidget()
            // still names the child that setFocus was last called on.
            EXPECT_EQ(dialog->focusWidget()->objectName(), c.focus) << c.name;
        }
        EXPECT_TRUE(FilesInFolder().isEmpty()) << c.name;
        dialogs->shown.clear();
        dialogs->messages.clear();
    }
}

TEST_F(ExportAdvanced, AsksBeforeOverwritingWhenTheSettingSaysSo)
{
    const std::string question = "Output file already exist. Override it ?";
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    const struct {
        bool xml;
        bool rewriteQuestion;
        // No value means that no question may be asked. Nothing is queued then, since an unused
        // answer would fail the test in TearDown.
        std::optional<TAnswer> answer;
        bool overwritten;
    } cases[] = {
        {false, true, TAnswer::No, false},  {false, true, TAnswer::Yes, true},
        {false, false, std::nullopt, true}, {true, true, TAnswer::No, false},
        {true, true, TAnswer::Yes, true},   {true, false, std::nullopt, true},
    };
    for (const auto &c : cases) {
        const std::string name = folder + (c.xml ? "old.xml" : "old.txt");
        // Written anew for each case, because an earlier one may have overwritten it. Anything
        // other than "old" afterwards counts as overwritten.
        Write(name, "old");
        settings.SetRewriteQuestion(c.rewriteQuestion);
        if (c.answer)
            dialogs->replies.push_back(*c.answer);
        const auto dialog = Open(grid);
        dialog->SetFileName(name);
        dialog->CHXML().setChecked(c.xml);
        dialog->BExport().click();
        EXPECT_EQ(dialogs->asked,
                  c.answer ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(Read(name) != "old", c.overwritten) << c.xml << c.rewriteQuestion;
        EXPECT_EQ(dialogs->messages.size(), c.overwritten ? 1u : 0u);
        dialogs->asked.clear();
        dialogs->messages.clear();
        dialogs->shown.clear();
    }
}

TEST_F(ExportAdvanced, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    for (bool xml : {false, true}) {
        const auto dialog = Open(grid);
        // The folder "missing" does not exist. SetFileName takes the name all the same, so the
        // failure comes during the export.
        dialog->SetFileName(folder + "missing/out.txt");
        dialog->CHXML().setChecked(xml);
        dialog->BExport().click();
        ASSERT_EQ(dialogs->errors.size(), 1u);
        // rfind with position 0 tests for a prefix. The text after the blank line gives the cause
        // and is not compared.
        EXPECT_EQ(
            dialogs->errors[0].rfind(xml ? "Xml export error: \n\n" : "Export error: \n\n", 0), 0u)
            << dialogs->errors[0];
        EXPECT_TRUE(dialogs->messages.empty());
        EXPECT_FALSE(dialog->IsExporting());
        // The failed export must leave the dialog usable: no longer exporting, and with its pages
        // enabled.
        EXPECT_TRUE(dialog->Pages().isEnabled());
        dialogs->errors.clear();
        dialogs->shown.clear();
    }
    // Folders are listed too, so this also shows that "missing" was not created by the attempt.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ExportAdvanced, CancelStopsALongExportAndKeepsTheOldFile)
{
    TGridCells cells;
    // Large enough for the export to let events through well before it is done; the first time is
    // expected after 100 of the 1000 rows.
    cells.SetSize(1000, 20);
    for (int row = 0; row < 1000; ++row)
        for (int col = 0; col < 20; ++col)
            cells.SetCell(row, col, std::to_string(row * col) + ".25");
    const TGridCellsExport grid(cells);
    // The old file exists and no answer is queued, so the overwrite question is switched off.
    settings.SetRewriteQuestion(false);
    for (bool xml : {false, true}) {
        const std::string name = folder + (xml ? "big.xml" : "big.txt");
        Write(name, "old");
        const auto dialog = Open(grid);
        dialog->SetFileName(name);
        dialog->CHXML().setChecked(xml);
        // Shown so that the isVisible() check at the end proves the cancel closed it. The timer is
        // set before the click on BExport, because that click does not return until the export has
        // ended.
        dialog->show();
        bool sawProgress = false;
        // Pressed while the export runs: the first time it lets events through.
        QTimer::singleShot(0, dialog.get(), [&] {
            // Checked inside the callback, as these values hold only while the export runs. If the
            // callback never ran during the export, sawProgress would stay false and the test
            // fail.
            sawProgress = dialog->IsExporting() && dialog->LCount().text() == "100/1000" &&
                          dialog->ProgressBar().value() == 100;
            dialog->BCancel().click();
        });
        dialog->BExport().click();
        EXPECT_TRUE(sawProgress) << xml;
        EXPECT_EQ(Read(name), "old") << xml;
        // The old file is the only one in the folder, so a cancelled export leaves no partial or
        // temporary file beside it.
        EXPECT_EQ(FilesInFolder(), QStringList{QString::fromStdString(name).section('/', -1)});
        EXPECT_EQ(dialogs->shown,
                  std::vector<std::string>{"Export cancelled; nothing was written."});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        dialogs->shown.clear();
        dialogs->messages.clear();
        QFile::remove(QString::fromStdString(name));
    }
}

TEST_F(ExportAdvanced, ClosingStoresTheFileNameOnlyWhenTheFileExists)
{
    const TGridCells cells = Matrix2x2();
    const TGridCellsExport grid(cells);
    // A known value to start from: the first close must leave it as it is, because None.txt was
    // never written.
    settings.SetFileName("export.txt");
    auto dialog = Open(grid);
    dialog->SetFileName(folder + "None.txt");
    dialog->BCancel().click();
    EXPECT_EQ(settings.FileName(), "export.txt");

    Write(folder + "There.txt", "x");
    dialog = Open(grid);
    dialog->SetFileName(folder + "There.txt");
    // Closes without the button, to show that the name is stored on this path as well and not just
    // by a click on BCancel.
    dialog->reject();
    EXPECT_EQ(settings.FileName(), folder + "There.txt");
}

TEST(ChangeFileExt, ReplacesOrAppendsTheExtension)
{
    // Only the part after the last dot of the file name is replaced, so "b.tar.gz" gives
    // "b.tar.txt". The dot in the folder "/a.d" does not count, and a name without an extension
    // gets one appended.
    const struct {
        const char *name, *extension, *result;
    } cases[] = {
        {"/a/b.txt", ".xml", "/a/b.xml"},
        {"/a/b", ".txt", "/a/b.txt"},
        {"/a.d/b", ".txt", "/a.d/b.txt"},
        {"b.tar.gz", ".txt", "b.tar.txt"},
        {"", ".xml", ".xml"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangeFileExt(c.name, c.extension), c.result) << c.name;
}

} // namespace
