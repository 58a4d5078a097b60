// The value dialog: its texts, Copy, Close and Enter, and how the controls
// follow the window's edges.
#include "app/dialogs/valueshowdialog.h"
#include "dialogs_test_support.h"
#include "focuswait.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

TEST(ValueShowDialog, LooksAsDesigned)
{
    TFValueShowDialog dialog;
    dialog.SetTexts("Average", "[A]", "5.0000");
    EXPECT_EQ(dialog.windowTitle(), "Information");
    EXPECT_EQ(dialog.size(), QSize(260, 132));
    EXPECT_EQ(dialog.LMessage().text(), "Average");
    EXPECT_EQ(dialog.LMessage1().text(), "[A]");
    EXPECT_EQ(dialog.LValue().text(), "5.0000");

    // A pointSize of -1 marks a control whose font the loop leaves unchecked. Only the three
    // labels have a fixed size and weight.
    struct Control {
        QWidget *widget;
        QRect geometry;
        int pointSize;
        bool bold;
    };
    const Control controls[] = {
        {&dialog.LMessage(), QRect(8, 8, 248, 17), 8, true},
        {&dialog.LMessage1(), QRect(8, 26, 248, 17), 8, false},
        {&dialog.LValue(), QRect(8, 56, 248, 25), 12, true},
        {&dialog.BCopy(), QRect(95, 100, 75, 25), -1, false},
        {&dialog.BOK(), QRect(178, 100, 75, 25), -1, false},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        if (c.pointSize > 0) {
            EXPECT_EQ(c.widget->font().pointSize(), c.pointSize);
            EXPECT_EQ(c.widget->font().bold(), c.bold);
        }
    }
    EXPECT_EQ(dialog.BCopy().text(), "Copy");
    EXPECT_EQ(dialog.BOK().text(), "Close");
    EXPECT_TRUE(dialog.BOK().isDefault());
    EXPECT_EQ(dialog.BCopy().nextInFocusChain(), &dialog.BOK());

    dialog.show();
    QApplication::processEvents();
    Shot(dialog, "value_dialog");

    // Labels follow all four edges, buttons the right and bottom ones.
    dialog.resize(360, 182);
    // The window grew from 260 x 132 to 360 x 182, so each label gains 100 in width and 50 in
    // height: 248 + 100 = 348 and 25 + 50 = 75.
    EXPECT_EQ(dialog.LValue().geometry(), QRect(8, 56, 348, 75));
    // The buttons keep their size and move by the same amounts: 178 + 100 = 278 and 100 + 50 =
    // 150.
    EXPECT_EQ(dialog.BOK().geometry(), QRect(278, 150, 75, 25));
    EXPECT_EQ(dialog.BCopy().geometry(), QRect(195, 150, 75, 25));
}

TEST(ValueShowDialog, CopyPutsTheValueOnTheClipboardThenEnterCloses)
{
    // Other text goes on the clipboard first, so the check at the end cannot pass on a value left
    // there earlier.
    QGuiApplication::clipboard()->setText("something else");
    TFValueShowDialog dialog;
    dialog.SetTexts("Average", "[A]", "5.0000");
    bool focusedOnClose = false;
    bool openAfterCopy = false;
    // exec() returns only once the dialog has closed, so the steps run from a callback set up
    // before it. They store what they saw in flags, which are checked afterwards.
    ModalDriver driver([&](QDialog &) {
        focusedOnClose = WaitForFocusIn(dialog) == &dialog.BOK();
        QTest::mouseClick(&dialog.BCopy(), Qt::LeftButton);
        openAfterCopy = dialog.isVisible();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.seen);
    EXPECT_TRUE(focusedOnClose);
    EXPECT_TRUE(openAfterCopy);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Plain text has to be the only format on offer.
    EXPECT_EQ(data->formats(), QStringList{"text/plain"});
    EXPECT_EQ(data->text(), "5.0000");
}

} // namespace
