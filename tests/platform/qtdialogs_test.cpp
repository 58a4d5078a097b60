// The message boxes of the dialog service show every text as it is: a name
// from a server or a cell's text that looks like markup is no markup.
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads the box that opens next, then closes it.
void WhenShown(QString &text, Qt::TextFormat &format)
{
    QTimer::singleShot(0, [&text, &format] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box opened";
            return;
        }
        text = box->text();
        format = box->textFormat();
        box->done(QMessageBox::No);
    });
}

TEST(QtDialogs, OutsideTextIsShownAsPlainText)
{
    const std::string markup = "<b>Update 53 installed.</b><font color=#efefef size=1>x</font>";
    TQtDialogService service;
    bool show = true;
    const std::function<void()> boxes[] = {
        [&] { service.Message(markup); },        [&] { service.Information(markup); },
        [&] { service.Error(markup); },          [&] { service.Ask(markup, true); },
        [&] { service.AskYesNo(markup, show); },
    };
    for (const auto &open : boxes) {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        WhenShown(text, format);
        open();
        EXPECT_EQ(text.toStdString(), markup);
        EXPECT_EQ(format, Qt::PlainText);
    }
}

} // namespace
