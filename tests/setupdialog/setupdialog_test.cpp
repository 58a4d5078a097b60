// The settings dialog on the offscreen platform, on the live settings of a
// temporary program folder and a host whose print setup is a test's callback.
#include "app/setupdialog/setupdialog.h"
#include "app/setupdialog/setupdialoghost.h"
#include "platform/colorbox.h"
#include "platform/dialogs.h"
#include "platform/mnemonics.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Stands in for the program around the dialog. The dialog under test gets it in its constructor,
// and the fixture owns it, so it outlives each dialog a test opens.
class FakeSetupHost : public TSetupDialogHost {
public:
    QWidget *DialogParent() override { return &window; }
    void EditPrintSettings(QWidget *parent, TPrintSetting &settings) override
    {
        // Calling an empty std::function throws std::bad_function_call, so without this check a
        // test that sets no callback would fail as soon as it pressed the print button.
        if (editPrintSettings)
            editPrintSettings(parent, settings);
    }
    // A real widget, so a QApplication must exist before the fixture is constructed.
    QWidget window;
    // What the print setup "does"; empty: it is closed without a change.
    std::function<void(QWidget *parent, TPrintSetting &settings)> editPrintSettings;
};

// Swaps the global dialog service for a scripted one around each test, and holds the settings and
// host that the opened dialogs work on. Dialogs are locals of the test bodies and so are gone
// before TearDown and before these members.
class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        // The raw pointer has to be taken before the move, which leaves service empty. It lets the
        // tests queue answers and read messages while the installed service is owned elsewhere.
        dialogs = service.get();
        previous = SetDialogService(std::move(service));
        live.SetDefaults();
    }
    void TearDown() override
    {
        // Both queues are checked before the service is put back, because the call below drops
        // what it gets in return, and dialogs must not be used after it.
        EXPECT_TRUE(dialogs->replies.empty()) << "a prepared answer was not used";
        // The streamed part is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(dialogs->shown.empty()) << dialogs->shown.front();
        SetDialogService(std::move(previous));
    }
    // A dialog initialised on the live settings.
    std::unique_ptr<TFSetup> Open()
    {
        auto dialog = std::make_unique<TFSetup>(host);
        // Fills the controls from live at this moment. A test that wants other values shown must
        // change live before it calls Open, not after.
        dialog->Init(live);
        return dialog;
    }
    // Settings that differ from the defaults in every value the dialog shows.
    static void Unusual(TSetup &s)
    {
        // Some of these values are repeated as literals in the tests: 12 rows, recomputing on and
        // a font height of 9.5. The flags also fix which way the checks in the OK test are
        // negated. Change them together.
        s.SetBackupExistingSaveFile(false);
        s.SetUpdateAfterStart(true);
        s.SetInitRowsCount(12);
        s.SetInitColsCount(34);
        s.SetDeleteFrameQuestion(false);
        s.SetFractionQuestion(false);
        s.SetRecomputeAutomatically(true);
        s.SetDecimalNumberCount(7);
        s.SetFirstRowAreNames(false);
        s.SetFixLength(true);
        s.SetSeparator("|");
        s.SetDelimiter("'");
        s.SetExcelFirstRowAreNames(true);
        s.SetExcelProvider("P1");
        s.SetExcelExtended("X1");
        s.SetExcelProvider2010("P2");
        s.SetExcelExtended2010("X2");
        s.SetRewriteQuestion(false);
        s.SetGraph_ChangeSaveColor(false);
        // Must stay a colour that none of the named entries has, or the round trip with untouched
        // controls would no longer cover that case.
        s.SetGraph_SaveColor(RGBColor(1, 2, 3));
        s.PrintSetting().SetFontHeight(9.5);
    }

    FakeSetupHost host;
    TSetup live{"/program/"};
    // Not owned; valid from SetUp until TearDown restores the previous service.
    ScriptedDialogs *dialogs = nullptr;
    // Keeps the service that was installed before the test, so that one test's script cannot leak
    // into the next.
    std::unique_ptr<TDialogService> previous;
};

// Searches the whole widget tree by object name. W may be a base class: QAbstractButton finds
// check boxes and push buttons alike. A wrong name or type throws with the name in the text,
// instead of giving a null reference.
template <class W> W &Child(const QWidget &dialog, const char *name)
{
    W *widget = dialog.findChild<W *>(name);
    if (widget == nullptr)
        throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

// Compares the text as the user sees it, so a label holding an '&' for its mnemonic still matches
// the plain caption.
bool HasLabel(const QWidget &dialog, const QString &text)
{
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (ShownText(label->text()) == text)
            return true;
    return false;
}

TEST_F(SetupDialog, ShowsEveryCaptionWordForWord)
{
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    EXPECT_EQ(dialog->size(), QSize(643, 557));

    const struct {
        const char *control;
        const char *caption;
    } captions[] = {
        {"CHApp_BackupExistingSaveFile", "Backup existing file before saving"},
        {"CHApp_UpdateAfterStart", "Check web updates after start application"},
        {"CHMatrix_DeleteFrameQuestion", "Question before deleting matrix"},
        {"CHMatrix_FractionQuestion", "Question before switch into \"Fraction\" mode"},
        {"CHMatrix_RecomputeAutomatically", "Recompute results when a matrix changes"},
        {"BPrintSetting", "Printing setting"},
        {"BDefault", "Default.."},
        {"BOK", "OK"},
        {"BCancel", "Cancel"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(ShownText(Child<QAbstractButton>(*dialog, c.control).text()), c.caption)
            << c.control;
    for (const char *label :
         {"Common - application settings", "Common - web updates", "Matrix - initial settings",
          "Rows count:", "Cols count:", "Matrix - questions", "Matrix - others",
          "Decimal number count (in text):"})
        EXPECT_TRUE(HasLabel(*dialog, label)) << label;
    // Every button and named field has a mnemonic, but OK and Cancel.
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // The search also returns buttons that Qt builds inside its own widgets, such as the
        // scroll arrows of a tab bar. They have no text and therefore need no mnemonic.
        if (!button->text().isEmpty() && button->text() != "OK" && button->text() != "Cancel") {
            EXPECT_TRUE(button->text().contains('&')) << button->text().toStdString();
        }
    }
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        // In a QLabel an '&' works as a shortcut only when a buddy is set to take the focus, so
        // plain headings are left out.
        if (label->buddy() != nullptr) {
            EXPECT_TRUE(label->text().contains('&')) << label->text().toStdString();
        }
    }

    // Fatal on a mismatch, since item(i) below returns null for a row that does not exist.
    ASSERT_EQ(dialog->List().count(), 3);
    const char *items[] = {"Common", "Matrix", "Printing"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog->List().item(i)->text(), items[i]);
    const auto *tabs = dialog->findChild<QTabWidget *>("PageControl");
    EXPECT_EQ(tabs->tabText(0), "Settings");
    EXPECT_EQ(dialog->PGExcel().tabText(0), ".xls file");
    EXPECT_EQ(dialog->PGExcel().tabText(1), ".xlsx file");
    ASSERT_EQ(dialog->PopupDefault().actions().size(), 1);
    EXPECT_EQ(dialog->PopupDefault().actions().front()->text(), "Restore default settings..");
}

// Tab goes through the fields first, the buttons last.
TEST_F(SetupDialog, TheButtonsComeLastInTheTabOrder)
{
    const auto dialog = Open();
    std::vector<QString> order;
    // The focus chain is a ring through the widgets of the window, so the walk ends when it is
    // back at the dialog. Visibility is not asked for, which means fields on pages not currently
    // shown count too.
    for (QWidget *widget = dialog->nextInFocusChain(); widget != dialog.get();
         widget = widget->nextInFocusChain())
        if (dialog->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            order.push_back(widget->objectName());
    // Three buttons and at least one field before them; this also keeps end() - 3 inside the
    // vector.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<QString>(order.end() - 3, order.end()),
              (std::vector<QString>{"BDefault", "BOK", "BCancel"}));
}

TEST_F(SetupDialog, ListItemsChooseThePagesOfTheNotebook)
{
    const auto dialog = Open();
    const char *pages[] = {"P100N", "P105N", "P110N", "P999", "P30", "P40", "P80", "P100"};
    // The list has three rows but the notebook eight pages: row numbers are page indexes, so the
    // first three pages must stay in front and in the order of the list.
    ASSERT_EQ(dialog->Notebook().count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dialog->Notebook().widget(i)->objectName(), pages[i]);
    EXPECT_EQ(dialog->Notebook().currentIndex(), 0);
    EXPECT_EQ(dialog->PGExcel().currentIndex(), 0);
    // Starts at row 2 because page 0 is already showing. Going 2, 1, 0 makes each step a real
    // change of page, where starting with 0 would prove nothing.
    for (int row : {2, 1, 0}) {
        dialog->List().setCurrentRow(row);
        EXPECT_EQ(dialog->Notebook().currentIndex(), row);
    }
}

// Every setting the dialog shows, with the control that shows it: a change of
// the control reaches that setting, and only that one.
TEST_F(SetupDialog, OkWritesEachControlIntoItsSettingAndNothingElse)
{
    using Change = std::function<void(TFSetup &)>;
    using Check = std::function<bool(const TSetup &)>;
    // Each check must be false on the unusual settings and true after its own change. A flag
    // stored as false is toggled to true and checked as it is; one stored as true, like
    // UpdateAfterStart, is checked negated. The counts 99 and 1 are also the ends of the accepted
    // range. A new control needs a row here and an unusual value.
    const struct {
        const char *control;
        Change change;
        Check changed;
    } cases[] = {
        {"CHApp_BackupExistingSaveFile",
         [](TFSetup &d) { d.CHApp_BackupExistingSaveFile->toggle(); },
         [](const TSetup &s) { return s.BackupExistingSaveFile(); }},
        {"CHApp_UpdateAfterStart", [](TFSetup &d) { d.CHApp_UpdateAfterStart->toggle(); },
         [](const TSetup &s) { return !s.UpdateAfterStart(); }},
        {"CHMatrix_DeleteFrameQuestion",
         [](TFSetup &d) { d.CHMatrix_DeleteFrameQuestion->toggle(); },
         [](const TSetup &s) { return s.DeleteFrameQuestion(); }},
        {"CHMatrix_FractionQuestion", [](TFSetup &d) { d.CHMatrix_FractionQuestion->toggle(); },
         [](const TSetup &s) { return s.FractionQuestion(); }},
        {"CHMatrix_RecomputeAutomatically",
         [](TFSetup &d) { d.CHMatrix_RecomputeAutomatically->toggle(); },
         [](const TSetup &s) { return !s.RecomputeAutomatically(); }},
        {"CHTextImport_FirstRowAreNames",
         [](TFSetup &d) { d.CHTextImport_FirstRowAreNames->toggle(); },
         [](const TSetup &s) { return s.FirstRowAreNames(); }},
        {"CHTextImport_FixLength", [](TFSetup &d) { d.CHTextImport_FixLength->toggle(); },
         [](const TSetup &s) { return !s.FixLength(); }},
        {"CHExcelImport_FirstRowAreNames",
         [](TFSetup &d) { d.CHExcelImport_FirstRowAreNames->toggle(); },
         [](const TSetup &s) { return !s.ExcelFirstRowAreNames(); }},
        {"CHExport_RewriteQuestion", [](TFSetup &d) { d.CHExport_RewriteQuestion->toggle(); },
         [](const TSetup &s) { return s.RewriteQuestion(); }},
        {"CHExport_Graph_ChangeSaveColor",
         [](TFSetup &d) { d.CHExport_Graph_ChangeSaveColor->toggle(); },
         [](const TSetup &s) { return s.Graph_ChangeSaveColor(); }},
        {"EMatrix_InitRowsCount", [](TFSetup &d) { d.EMatrix_InitRowsCount->setValue(99); },
         [](const TSetup &s) { return s.InitRowsCount() == 99; }},
        {"EMatrix_InitColsCount", [](TFSetup &d) { d.EMatrix_InitColsCount->setValue(1); },
         [](const TSetup &s) { return s.InitColsCount() == 1; }},
        {"EMatrix_DecimalNumberCount",
         [](TFSetup &d) { d.EMatrix_DecimalNumberCount->setValue(2); },
         [](const TSetup &s) { return s.DecimalNumberCount() == 2; }},
        {"ETextImport_Separator", [](TFSetup &d) { d.ETextImport_Separator->setText(","); },
         [](const TSetup &s) { return s.Separator() == ","; }},
        {"ETextImport_Delimiter", [](TFSetup &d) { d.ETextImport_Delimiter->setText("`"); },
         [](const TSetup &s) { return s.Delimiter() == "`"; }},
        {"EExcelProvider", [](TFSetup &d) { d.EExcelProvider->setText("a"); },
         [](const TSetup &s) { return s.ExcelProvider() == "a"; }},
        {"EExcelExtended", [](TFSetup &d) { d.EExcelExtended->setText("b"); },
         [](const TSetup &s) { return s.ExcelExtended() == "b"; }},
        {"EExcelProvider2010", [](TFSetup &d) { d.EExcelProvider2010->setText("c"); },
         [](const TSetup &s) { return s.ExcelProvider2010() == "c"; }},
        {"EExcelExtended2010", [](TFSetup &d) { d.EExcelExtended2010->setText("d"); },
         [](const TSetup &s) { return s.ExcelExtended2010() == "d"; }},
        {"CExport_Graph_SaveColor",
         [](TFSetup &d) { d.CExport_Graph_SaveColor->setCurrentIndex(0); },
         [](const TSetup &s) { return s.Graph_SaveColor() == RGBColor(185, 0, 0); }},
    };
    // The unusual values are such that no case's change holds before it.
    Unusual(live);
    TSetup before("/program/");
    live.CopyTo(before);
    for (const auto &c : cases) {
        // Copies from before into live, undoing the previous case. It has to precede Open, which
        // fills the controls from live.
        before.CopyTo(live);
        const auto dialog = Open();
        c.change(*dialog);
        dialog->BOKClick();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(c.changed(live)) << c.control;
        // Cases are told apart by address, since they are elements of one array. A control wired
        // to a second setting as well, or to the wrong one, shows up here with both names.
        for (const auto &other : cases)
            if (&other != &c) {
                EXPECT_FALSE(other.changed(live)) << c.control << " changed " << other.control;
            }
        // Print settings have no control in the table, so they are compared as a whole.
        EXPECT_TRUE(live.PrintSetting() == before.PrintSetting()) << c.control;
    }

    // Untouched controls give back exactly what they were filled from,
    // a colour outside the named ones included.
    before.CopyTo(live);
    // The temporary dialog lives to the end of this statement, so it is already destroyed when the
    // settings are compared.
    Open()->BOKClick();
    EXPECT_TRUE(live == before);
}

TEST_F(SetupDialog, SpinEditsReplaceStoredValuesAndRefuseTypedOnes)
{
    // Each value lies just or far outside its range, 1 to 99 for rows and columns and 1 to 9 for
    // decimals. Such a value is replaced by the default, not moved to the nearest limit: 100 rows
    // become 3, not 99.
    const struct {
        int rows, cols, decimals;
    } stored[] = {{0, 100, 0}, {-5, 1000, 10}, {100, 0, -1}};
    for (const auto &s : stored) {
        live.SetInitRowsCount(s.rows);
        live.SetInitColsCount(s.cols);
        live.SetDecimalNumberCount(s.decimals);
        const auto dialog = Open();
        EXPECT_EQ(dialog->EMatrix_InitRowsCount->value(), 3);
        EXPECT_EQ(dialog->EMatrix_InitColsCount->value(), 3);
        EXPECT_EQ(dialog->EMatrix_DecimalNumberCount->value(), 4);
        // Pressing OK without touching anything stores the replacements shown in the controls.
        dialog->BOKClick();
        EXPECT_EQ(live.InitRowsCount(), 3);
        EXPECT_EQ(live.InitColsCount(), 3);
        EXPECT_EQ(live.DecimalNumberCount(), 4);
    }

    // A text that is no number, or one out of range, when OK is pressed: the
    // first such count is refused with its range, nothing is written and
    // the dialog stays open.
    live.SetDefaults();
    // Pointers to members let the table name a spin box before any dialog exists; each round
    // applies them to its own dialog.
    const struct {
        QSpinBox *TFSetup::*spin;
        const char *text;
        const char *message;
    } typed[] = {
        {&TFSetup::EMatrix_InitRowsCount, "",
         "The rows count: \"\" is not a whole number from 1 to 99."},
        {&TFSetup::EMatrix_InitColsCount, "abc",
         "The columns count: \"abc\" is not a whole number from 1 to 99."},
        {&TFSetup::EMatrix_DecimalNumberCount, "0",
         "The decimal number count: \"0\" is not a whole number from 1 to 9."},
        {&TFSetup::EMatrix_DecimalNumberCount, "12",
         "The decimal number count: \"12\" is not a whole number from 1 to 9."},
    };
    for (const auto &t : typed) {
        const auto dialog = Open();
        QSpinBox &spin = *((*dialog).*t.spin);
        // Gives the spin box a valid value that differs from the stored one. If OK took the last
        // good value instead of refusing the text, live would hold 99 or 9 and the checks below
        // would fail.
        spin.setValue(spin.maximum());
        // Goes through the inner line edit because setText there is not stopped by a validator, so
        // texts that could not be typed can be tried as well.
        spin.findChild<QLineEdit *>()->setText(t.text);
        dialog->BOKClick();
        EXPECT_EQ(dialogs->messages, std::vector<std::string>{t.message});
        // The service serves all rounds. Leftover messages would break the comparison in the next
        // round, and leftover shown entries would fail TearDown.
        dialogs->messages.clear();
        dialogs->shown.clear();
        // A QDialog starts with result 0, and accepting it would have set 1.
        EXPECT_EQ(dialog->result(), 0) << "the dialog stays open";
        EXPECT_EQ(live.InitRowsCount(), 3);
        EXPECT_EQ(live.InitColsCount(), 3);
        EXPECT_EQ(live.DecimalNumberCount(), 4);
    }
    // Typed as a person types: "12" stays in the field for OK to refuse.
    const auto dialog = Open();
    QSpinBox &decimals = *dialog->EMatrix_DecimalNumberCount;
    decimals.findChild<QLineEdit *>()->clear();
    // Key events do pass the validator, unlike setText. One that refused numbers above 9 would
    // swallow the "2" and leave "1" in the field. The field is cleared first so that the digits do
    // not join the stored 4.
    QTest::keyClicks(&decimals, "12");
    EXPECT_EQ(decimals.cleanText(), "12");
}

TEST_F(SetupDialog, CancelAndEscapePutEverythingBack)
{
    Unusual(live);
    TSetup before("/program/");
    live.CopyTo(before);
    int calls = 0;
    QWidget *owner = nullptr;
    // Captures locals by reference while being stored in the fixture's host, so it must not be
    // called after this test body ends. It is reset further down. The owner is filled in later,
    // because the dialog does not exist yet.
    host.editPrintSettings = [&](QWidget *parent, TPrintSetting &setting) {
        ++calls;
        // Compares addresses, not values: the print setup works directly on the live object, so
        // Cancel has to restore it and cannot merely skip writing.
        EXPECT_EQ(&setting, &live.PrintSetting()) << "not the live print settings";
        EXPECT_EQ(parent, owner);
        setting.SetFontHeight(3.0);
        setting.SetHeaderType(0);
    };
    // Runs the same steps for both ways out. QDialog turns the Escape key into a call of reject(),
    // which the second one makes directly.
    for (const std::function<void(TFSetup &)> &close :
         {std::function<void(TFSetup &)>([](TFSetup &d) { d.BCancel().click(); }),
          std::function<void(TFSetup &)>([](TFSetup &d) { d.reject(); })}) {
        calls = 0;
        const auto dialog = Open();
        owner = dialog.get();
        dialog->EMatrix_InitRowsCount->setValue(7);
        dialog->CHMatrix_RecomputeAutomatically->toggle();
        dialog->BPrintSetting().click();
        EXPECT_EQ(calls, 1);
        // Shows that live really was altered before closing; otherwise the comparison after close
        // would pass without anything having been put back.
        EXPECT_EQ(live.PrintSetting().FontHeight(), 3.0) << "print setup writes live";
        close(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(live == before);
        // Spelled out beside the full comparison, so these three do not depend on what the
        // equality operator covers: 12 and not the 7 set in the control, 9.5 and not the 3.0
        // written by the print setup.
        EXPECT_EQ(live.InitRowsCount(), 12);
        EXPECT_TRUE(live.RecomputeAutomatically());
        EXPECT_EQ(live.PrintSetting().FontHeight(), 9.5);
    }

    // OK keeps what the print setup wrote.
    const auto dialog = Open();
    owner = dialog.get();
    dialog->BPrintSetting().click();
    dialog->BOKClick();
    EXPECT_EQ(live.PrintSetting().FontHeight(), 3.0);

    // A print setup closed without a change changes nothing.
    host.editPrintSettings = nullptr;
    // A new snapshot is needed, as the OK above left a font height of 3.0 in live.
    live.CopyTo(before);
    const auto unwired = Open();
    unwired->BPrintSetting().click();
    unwired->BOKClick();
    EXPECT_TRUE(live == before);
}

TEST_F(SetupDialog, RestoringTheDefaultsAsksAndThenSurvivesCancel)
{
    const std::string question =
        "This option will restore default settings - it override your settings.\nContinue ?";
    // Built separately from live, so it serves as an independent measure of what restoring has to
    // produce.
    TSetup defaults("/program/");
    defaults.SetDefaults();
    Unusual(live);
    TSetup before("/program/");
    live.CopyTo(before);

    // No changes nothing, not even the controls.
    dialogs->replies.push_back(TAnswer::No);
    auto dialog = Open();
    // Goes through the menu entry, which proves that it is connected; the Yes case below calls the
    // handler itself.
    dialog->PopupDefault().actions().front()->trigger();
    EXPECT_EQ(dialogs->asked, std::vector<std::string>{question});
    EXPECT_TRUE(live == before);
    EXPECT_EQ(dialog->EMatrix_InitRowsCount->value(), 12);
    // After a refusal the controls must still hold the unusual values, so OK writes back the same
    // settings.
    dialog->BOKClick();
    EXPECT_TRUE(live == before);

    // Yes: defaults everywhere, print settings included, shown in the
    // controls; Cancel afterwards keeps them.
    dialogs->replies.push_back(TAnswer::Yes);
    dialog = Open();
    dialog->PopupDefault_RestoreClick();
    // Restoring writes to live at once, without waiting for OK.
    EXPECT_TRUE(live == defaults);
    EXPECT_EQ(dialog->EMatrix_InitRowsCount->value(), 3);
    EXPECT_TRUE(dialog->CHApp_BackupExistingSaveFile->isChecked());
    EXPECT_FALSE(dialog->CHMatrix_RecomputeAutomatically->isChecked());
    EXPECT_EQ(dialog->EExcelProvider->text(), "Microsoft.Jet.OLEDB.4.0");
    // Cancel normally returns to the settings from when the dialog was opened, here with 12 rows.
    // After a restore it must return to the defaults instead, so the state kept for Cancel has to
    // be replaced along with live.
    dialog->BCancelClick();
    EXPECT_TRUE(live == defaults);
    EXPECT_EQ(live.PrintSetting().FontHeight(), 3.5);
}

// Needs no settings or dialog service, hence no fixture.
TEST(ColorBox, OffersTheNamedColoursAndKeepsAnyOther)
{
    QComboBox box;
    FillColorNames(box);
    // Fatal, because the loop uses the box index to read ColorNames and relies on both having the
    // same length and order.
    ASSERT_EQ(box.count(), static_cast<int>(ColorNames.size()));
    for (int i = 0; i < box.count(); ++i) {
        EXPECT_EQ(box.itemText(i), ColorNames[i].name);
        EXPECT_EQ(box.itemData(i).value<TColor>(), ColorNames[i].color);
    }
    SelectColor(box, RGBColor(99, 167, 54));
    EXPECT_EQ(box.currentText(), "Green");
    // White is not among the named colours, so selecting it appends one entry, while selecting
    // Green before reused an existing one. The final count is therefore the named colours plus
    // one.
    SelectColor(box, RGBColor(255, 255, 255));
    EXPECT_EQ(SelectedColor(box, 0), RGBColor(255, 255, 255));
    EXPECT_EQ(box.count(), static_cast<int>(ColorNames.size()) + 1);
}

} // namespace
