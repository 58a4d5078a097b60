#pragma once

#include "platform/dialogs.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

// The confirmation with memory: a question with "Yes", "No" and the check
// box "Do not show it again". It lives for one showing.
class TFYesNo : public QDialog {
    Q_OBJECT
public:
    explicit TFYesNo(QWidget *parent = nullptr);

    void SetMessage(const QString &text);
    // True only when the dialog ended through the Yes button; Escape, "No"
    // and any other way of closing it answer No.
    bool AnsweredYes() const { return m_yes; }
    bool DoNotShowAgain() const;

    QLabel &LText() const { return *m_text; }
    QPushButton &BYes() const { return *m_yesButton; }
    QPushButton &BNo() const { return *m_noButton; }
    QCheckBox &CHDoNotShow() const { return *m_doNotShow; }

private:
    QLabel *m_picture;
    QLabel *m_text;
    QPushButton *m_yesButton;
    QPushButton *m_noButton;
    QCheckBox *m_doNotShow;
    bool m_yes = false;
};

// Asks the question unless showFlag is false (then the answer is NotAsked and
// nothing is shown). Afterwards showFlag is the opposite of the check box:
// ticking "Do not show it again" switches the question off whatever the answer.
TAnswer AskYesNo(const std::string &message, bool &showFlag);
