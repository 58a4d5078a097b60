/*
 * Asks a yes/no question in a small fixed window and reports both the answer and whether to ask
 * again. AskYesNo runs the whole course: it checks the flag, shows a TFYesNo modally, then reads
 * the check box and the answer from the closed dialog, which still exists on the stack.
 */
#include "app/dialogs/yesnodialog.h"
#include "platform/mnemonics.h"

#include "app/dialogs/dialogplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// CustomizeWindowHint with these hints leaves out the close button, so the title bar offers just
// minimize and maximize.
TFYesNo::TFYesNo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      m_picture(new QLabel(this)), m_text(new QLabel(this)),
      m_yesButton(new QPushButton("Yes", this)), m_noButton(new QPushButton("No", this)),
      m_doNotShow(new QCheckBox("Do not show it again", this))
{
    setWindowTitle("Confirmation");
    setFixedSize(263, 161);

    m_picture->setObjectName("ImageQuestion");
    m_picture->setGeometry(12, 12, 32, 32);
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    m_text->setObjectName("LText");
    m_text->setGeometry(52, 12, 201, 49);
    // Plain text keeps characters such as < in a message from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);

    m_yesButton->setObjectName("BYes");
    // The two buttons stand centred: 50 + 75 + 13 + 75 + 50 makes the width of 263.
    m_yesButton->setGeometry(50, 78, 75, 25);
    m_yesButton->setDefault(true);
    m_noButton->setObjectName("BNo");
    m_noButton->setGeometry(138, 78, 75, 25);
    m_doNotShow->setObjectName("CHDoNotShow");
    m_doNotShow->setGeometry(50, 118, 200, 21);
    m_doNotShow->setChecked(false);

    setTabOrder(m_yesButton, m_noButton);
    setTabOrder(m_noButton, m_doNotShow);
    m_yesButton->setFocus();
    AssignMnemonics(*this);

    // m_yes is set nowhere else, so each other way out leaves it false.
    connect(m_yesButton, &QPushButton::clicked, this, [this] {
        m_yes = true;
        accept();
    });
    // "No" is the cancel button: it and Escape both reject.
    connect(m_noButton, &QPushButton::clicked, this, &QDialog::reject);

    CenterOnScreen(*this);
}

void TFYesNo::SetMessage(const QString &text)
{
    m_text->setText(text);
}

bool TFYesNo::DoNotShowAgain() const
{
    return m_doNotShow->isChecked();
}

TAnswer AskYesNo(const std::string &message, bool &showFlag)
{
    if (!showFlag)
        return TAnswer::NotAsked;
    // A child of the window the user works in, so that it stays above it.
    TFYesNo dialog(QApplication::activeWindow());
    dialog.SetMessage(QString::fromStdString(message));
    dialog.exec();
    // The box counts after "No" as well: once ticked, showFlag becomes false and the next call
    // returns at the first test.
    showFlag = !dialog.DoNotShowAgain();
    return dialog.AnsweredYes() ? TAnswer::Yes : TAnswer::No;
}
