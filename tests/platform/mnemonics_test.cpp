// Mnemonics: each control of a dialog gets a letter of its own, first of a
// word where it can, per page of a notebook, and Alt with the letter acts
// on the control.
#include "platform/mnemonics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(Mnemonics, EachControlTakesAFreeLetterOfItsPage)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *pages = new QStackedWidget;
    auto *first = new QWidget;
    auto *form = new QFormLayout(first);
    auto *rows = new QLineEdit;
    auto *rowsAgain = new QLineEdit;
    form->addRow("Rows count:", rows);
    form->addRow("Rows again:", rowsAgain);
    auto *backup = new QCheckBox("Backup existing file");
    form->addRow(backup);
    auto *second = new QWidget;
    auto *secondLayout = new QVBoxLayout(second);
    auto *recompute = new QCheckBox("Recompute results");
    auto *kept = new QCheckBox("Save && &keep");
    secondLayout->addWidget(recompute);
    secondLayout->addWidget(kept);
    pages->addWidget(first);
    pages->addWidget(second);
    layout->addWidget(pages);
    auto *defaults = new QPushButton("Default..");
    auto *ok = new QPushButton("OK");
    auto *cancel = new QPushButton("Cancel");
    for (QPushButton *button : {defaults, ok, cancel})
        layout->addWidget(button);

    AssignMnemonics(dialog);
    const auto labelOf = [&form](QWidget *field) {
        return static_cast<QLabel *>(form->labelForField(field))->text();
    };
    EXPECT_EQ(defaults->text(), "&Default..");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(labelOf(rows), "&Rows count:");
    EXPECT_EQ(labelOf(rowsAgain), "Rows &again:") << "R is taken: the next word's first letter";
    EXPECT_EQ(backup->text(), "&Backup existing file");
    // Another page may take R again, but not the D of the buttons around it.
    EXPECT_EQ(recompute->text(), "&Recompute results");
    EXPECT_EQ(kept->text(), "Save && &keep") << "a text with a mnemonic keeps it";
    EXPECT_EQ(ShownText(kept->text()), "Save & keep");
    EXPECT_EQ(ShownText(labelOf(rowsAgain)), "Rows again:");

    // Alt and the letter act on the control of the page shown.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A button's mnemonic clicks it as the mouse would, released a moment
    // later: the test waits for the toggle.
    QSignalSpy backupToggled(backup, &QCheckBox::toggled);
    QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(backupToggled.count() > 0 || backupToggled.wait());
    EXPECT_TRUE(backup->isChecked());
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(rowsAgain->hasFocus());
    pages->setCurrentWidget(second);
    QSignalSpy recomputeToggled(recompute, &QCheckBox::toggled);
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(recomputeToggled.count() > 0 || recomputeToggled.wait());
    EXPECT_TRUE(recompute->isChecked());
    EXPECT_FALSE(rows->hasFocus()) << "the hidden page's R does nothing";
}

TEST(Mnemonics, LettersRunOutQuietly)
{
    std::set<QChar> taken;
    for (char c = 'a'; c <= 'z'; ++c)
        taken.insert(QChar(c));
    for (char c = '0'; c <= '9'; ++c)
        taken.insert(QChar(c));
    EXPECT_EQ(WithMnemonic("Any text", taken), "Any text");
    EXPECT_EQ(WithMnemonic("...", taken), "...");
    std::set<QChar> none;
    EXPECT_EQ(WithMnemonic("...", none), "...");
    // A plain "&" (written "&&") is no mnemonic.
    EXPECT_EQ(WithMnemonic("Save && close", none), "&Save && close");
}

} // namespace
