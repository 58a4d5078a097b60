// The confirmation with memory: its answers, the show-flag, and the window
// the question appears in.
#include "app/dialogs/programdialogs.h"
#include "app/dialogs/yesnodialog.h"
#include "dialogs_test_support.h"
#include "focuswait.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the yes/no question through AskYesNo and lets a ModalDriver answer it from inside the
// modal event loop. The driver has to exist before the call, because AskYesNo blocks while the
// window is open. The table test carries out each Act through Perform and compares both results:
// the returned answer and the show flag, which the call changes through its argument. The other
// tests cover a flag that is already off, the look of the window, and the same question asked
// through the dialog service.
enum class Act { ClickYes, ClickNo, Escape, Enter, Close };

struct AnswerCase {
    const char *name;
    Act act;
    bool tickDoNotShow;
    TAnswer answer;
    // In every case the opposite of tickDoNotShow, whatever the answer was: ticking the box counts
    // even with No or a plain close.
    bool showFlagAfter;
};

// The buttons are found by object name, so the names in the dialog must stay as they are. A failed
// ASSERT leaves only this function; the driver then finds the dialog still open, reports it and
// closes it.
void Perform(QDialog &dialog, Act act)
{
    switch (act) {
    case Act::ClickYes:
        dialog.findChild<QPushButton *>("BYes")->click();
        break;
    case Act::ClickNo:
        dialog.findChild<QPushButton *>("BNo")->click();
        break;
    case Act::Escape:
    case Act::Enter: {
        // The key goes where the keyboard would send it: to the focused control.
        QWidget *focus = WaitForFocusIn(dialog);
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, act == Act::Enter ? Qt::Key_Return : Qt::Key_Escape);
        break;
    }
    case Act::Close:
        dialog.close();
        break;
    }
}

TEST(Confirmation, AnswersAndShowFlag)
{
    const AnswerCase cases[] = {
        {"Yes", Act::ClickYes, false, TAnswer::Yes, true},
        {"Yes with the box ticked", Act::ClickYes, true, TAnswer::Yes, false},
        {"No", Act::ClickNo, false, TAnswer::No, true},
        {"No with the box ticked", Act::ClickNo, true, TAnswer::No, false},
        {"Escape", Act::Escape, false, TAnswer::No, true},
        {"Enter presses Yes", Act::Enter, false, TAnswer::Yes, true},
        {"closed otherwise, box ticked", Act::Close, true, TAnswer::No, false},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver([&](QDialog &dialog) {
            ASSERT_NE(qobject_cast<TFYesNo *>(&dialog), nullptr);
            auto *box = dialog.findChild<QCheckBox *>("CHDoNotShow");
            EXPECT_FALSE(box->isChecked());
            // Ticked before the act, because the act closes the dialog.
            box->setChecked(c.tickDoNotShow);
            Perform(dialog, c.act);
        });
        // Starts as true in each case, since a flag switched off by the case before would suppress
        // the question.
        bool showFlag = true;
        EXPECT_EQ(AskYesNo("Already delete matrix ?", showFlag), c.answer);
        EXPECT_TRUE(driver.seen);
        EXPECT_EQ(showFlag, c.showFlagAfter);
    }
}

TEST(Confirmation, SwitchedOffQuestionShowsNothing)
{
    // If the question did appear, AskYesNo would block until this guard rejected it, and seen
    // would turn true.
    ModalDriver guard([](QDialog &dialog) { dialog.reject(); });
    bool showFlag = false;
    // NotAsked is distinct from No, so a caller can tell a suppressed question from a refused one.
    EXPECT_EQ(AskYesNo("Already delete matrix ?", showFlag), TAnswer::NotAsked);
    QApplication::processEvents();
    EXPECT_FALSE(guard.seen);
    EXPECT_FALSE(showFlag);
}

TEST(Confirmation, WindowAsItOpens)
{
    const std::string question = "Already set mode to FRACTION numbers ? Continue ?";
    ModalDriver driver([&](QDialog &dialog) {
        auto &yesNo = static_cast<TFYesNo &>(dialog);
        EXPECT_EQ(yesNo.windowTitle(), "Confirmation");
        EXPECT_EQ(yesNo.size(), QSize(263, 161));
        EXPECT_FALSE(yesNo.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(yesNo.LText().text().toStdString(), question);
        EXPECT_EQ(yesNo.LText().size(), QSize(201, 49));
        EXPECT_EQ(yesNo.BYes().text(), "&Yes");
        EXPECT_TRUE(yesNo.BYes().isDefault());
        EXPECT_EQ(yesNo.BNo().text(), "&No");
        EXPECT_EQ(yesNo.CHDoNotShow().text(), "&Do not show it again");
        // The question picture is there.
        const auto *picture = yesNo.findChild<QLabel *>("ImageQuestion");
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull());
        Shot(yesNo, "confirmation");
        // The action has to close the window itself, or the driver counts it as a failure.
        yesNo.BNo().click();
    });
    bool showFlag = true;
    AskYesNo(question, showFlag);
    EXPECT_TRUE(driver.seen);
}

// The program's dialog service asks through the same window.
TEST(Confirmation, ProgramDialogServiceUsesTheWindow)
{
    SetDialogService(std::make_unique<TProgramDialogService>());
    ModalDriver driver([](QDialog &dialog) {
        ASSERT_NE(qobject_cast<TFYesNo *>(&dialog), nullptr);
        dialog.findChild<QCheckBox *>("CHDoNotShow")->setChecked(true);
        dialog.findChild<QPushButton *>("BYes")->click();
    });
    bool showFlag = true;
    EXPECT_EQ(Dialogs().AskYesNo("Already delete matrix ?", showFlag), TAnswer::Yes);
    EXPECT_TRUE(driver.seen);
    EXPECT_FALSE(showFlag);
    // The tick in the first question has switched the flag off, so this second call returns
    // without a window. The driver acts only once and is already spent.
    EXPECT_EQ(Dialogs().AskYesNo("Already delete matrix ?", showFlag), TAnswer::NotAsked);
    // The service is shared by the whole program, so it is taken out again before other tests run.
    SetDialogService(nullptr);
}

} // namespace
