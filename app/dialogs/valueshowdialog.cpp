#include "app/dialogs/valueshowdialog.h"

#include "app/dialogs/dialogplacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr QSize DesignSize(260, 132);
// Where the controls stand at the design size. The labels keep their
// distance to all four edges (they grow with the window), the buttons to
// the right and bottom edges (they move with it).
constexpr QRect MessageRect(8, 8, 248, 17);
constexpr QRect Message1Rect(8, 26, 248, 17);
constexpr QRect ValueRect(8, 56, 248, 25);
constexpr QRect CopyRect(95, 100, 75, 25);
constexpr QRect OKRect(178, 100, 75, 25);

QLabel *NewLabel(QWidget *parent, const char *name, int pointSize, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

TFValueShowDialog::TFValueShowDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool), m_message(NewLabel(this, "LMessage", 8, true)),
      m_message1(NewLabel(this, "LMessage1", 8, false)),
      m_value(NewLabel(this, "LValue", 12, true)), m_copy(new QPushButton("Copy", this)),
      m_ok(new QPushButton("Close", this))
{
    setWindowTitle("Information");
    setMinimumSize(DesignSize);
    resize(DesignSize);
    PlaceControls();

    m_copy->setObjectName("BCopy");
    m_ok->setObjectName("BOK");
    m_ok->setDefault(true);
    // "Copy" comes first in the tab order, but "Close" has the focus when the
    // window opens, so that Enter closes it. A click on "Copy" leaves the
    // focus where it is: copy, then Enter, still closes.
    setTabOrder(m_copy, m_ok);
    m_copy->setFocusPolicy(Qt::TabFocus);
    m_ok->setFocus();
    connect(m_copy, &QPushButton::clicked, this, &TFValueShowDialog::BCopyClick);
    connect(m_ok, &QPushButton::clicked, this, &TFValueShowDialog::BOKClick);

    CenterOnScreen(*this);
}

void TFValueShowDialog::SetTexts(const QString &message, const QString &message1,
                                 const QString &value)
{
    m_message->setText(message);
    m_message1->setText(message1);
    m_value->setText(value);
}

void TFValueShowDialog::BCopyClick()
{
    QGuiApplication::clipboard()->setText(m_value->text());
}

void TFValueShowDialog::BOKClick()
{
    accept();
}

void TFValueShowDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceControls();
}

void TFValueShowDialog::PlaceControls()
{
    const int dx = width() - DesignSize.width();
    const int dy = height() - DesignSize.height();
    m_message->setGeometry(MessageRect.adjusted(0, 0, dx, dy));
    m_message1->setGeometry(Message1Rect.adjusted(0, 0, dx, dy));
    m_value->setGeometry(ValueRect.adjusted(0, 0, dx, dy));
    m_copy->setGeometry(CopyRect.translated(dx, dy));
    m_ok->setGeometry(OKRect.translated(dx, dy));
}
