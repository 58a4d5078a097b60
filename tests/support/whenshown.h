#pragma once

// A modal dialog that a command opens runs its own event loop: a test
// answers it from that loop. The answer waits for the dialog itself (shown
// and the active modal window), pass after pass of the loop, never for a
// fixed time; a dialog that never comes fails the test, after a bound
// generous enough for any load.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

template <typename Dialog, typename Answer>
void WhenShown(Answer answer, QDeadlineTimer deadline = QDeadlineTimer(30000))
{
    QTimer::singleShot(0, [answer, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (dialog != nullptr && dialog->isVisible()) {
            answer(*dialog);
        } else if (deadline.hasExpired()) {
            ADD_FAILURE() << "the expected dialog did not open";
            if (modal != nullptr)
                modal->close();
        } else {
            WhenShown<Dialog>(answer, deadline);
        }
    });
}
