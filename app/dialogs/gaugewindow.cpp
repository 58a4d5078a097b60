#include "app/dialogs/gaugewindow.h"

#include "app/dialogs/dialogplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr QSize GaugeSize(298, 105);
// With the Cancel button offered the window grows by one button row.
constexpr QSize GaugeSizeWithCancel(298, 138);

} // namespace

TBusyAnimation::TBusyAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(80, 50);
    // Its own timing: the animation moves whenever the program processes events.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % FrameCount;
        update();
    });
}

void TBusyAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void TBusyAnimation::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void TBusyAnimation::paintEvent(QPaintEvent *)
{
    constexpr int cell = 10;
    constexpr int gap = 4;
    constexpr int span = 3 * cell + 2 * gap;
    const int left = (width() - span) / 2;
    const int top = (height() - span) / 2;
    const QColor dark(0, 0, 128);
    const QColor pale(205, 212, 228);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The matrix brackets.
    painter.setPen(QPen(dark, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const int bracketTop = top - 4;
    const int bracketBottom = top + span + 4;
    const int leftBracket = left - 7;
    const int rightBracket = left + span + 7;
    painter.drawPolyline(
        QPolygon({QPoint(leftBracket + 4, bracketTop), QPoint(leftBracket, bracketTop),
                  QPoint(leftBracket, bracketBottom), QPoint(leftBracket + 4, bracketBottom)}));
    painter.drawPolyline(
        QPolygon({QPoint(rightBracket - 4, bracketTop), QPoint(rightBracket, bracketTop),
                  QPoint(rightBracket, bracketBottom), QPoint(rightBracket - 4, bracketBottom)}));

    // The cells: a wave runs along the diagonals, two frames per diagonal,
    // and fades over four frames.
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int phase = ((m_frame - 2 * (row + col)) % FrameCount + FrameCount) % FrameCount;
            const double light = phase < 4 ? 1.0 - phase / 4.0 : 0.0;
            const QColor color =
                QColor::fromRgbF(float(pale.redF() + (dark.redF() - pale.redF()) * light),
                                 float(pale.greenF() + (dark.greenF() - pale.greenF()) * light),
                                 float(pale.blueF() + (dark.blueF() - pale.blueF()) * light));
            painter.setBrush(color);
            painter.drawRoundedRect(
                QRectF(left + col * (cell + gap), top + row * (cell + gap), cell, cell), 2, 2);
        }
}

TFGauge::TFGauge(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_animation(new TBusyAnimation(this)), m_progressBar(new QProgressBar(this)),
      m_caption(new QLabel(this)), m_cancelButton(new QPushButton("Cancel", this))
{
    setWindowTitle("One moment, please..");
    // An open progress window never keeps the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(GaugeSize);

    m_animation->setObjectName("Animation");
    m_animation->move(8, 27);

    m_progressBar->setObjectName("ProgressBar");
    m_progressBar->setGeometry(100, 30, 187, 9);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();

    m_caption->setObjectName("LCaption");
    m_caption->setGeometry(100, 44, 185, 29);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_caption->setWordWrap(true);

    m_cancelButton->setObjectName("BCancel");
    m_cancelButton->setGeometry(212, 105, 75, 25);
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &TFGauge::RequestCancel);

    CenterOnScreen(*this);
}

void TFGauge::SetCancelVisible(bool visible)
{
    m_cancelRequested = false;
    m_cancelButton->setEnabled(true);
    m_cancelButton->setVisible(visible);
    setFixedSize(visible ? GaugeSizeWithCancel : GaugeSize);
}

void TFGauge::RequestCancel()
{
    if (m_cancelButton->isHidden() || m_cancelRequested)
        return;
    m_cancelRequested = true;
    // The run stops at its next step; the button shows that the request was taken.
    m_cancelButton->setEnabled(false);
    emit cancelRequested();
}

void TFGauge::reject()
{
    RequestCancel();
}

void TFGauge::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        // The user cannot close the window under a running operation; with
        // Cancel offered, trying to is a request to cancel it.
        event->ignore();
        RequestCancel();
        return;
    }
    event->accept();
}

TProgress::~TProgress()
{
    if (m_busyCursorShown)
        QApplication::restoreOverrideCursor();
    // Not from a handler of the window (that is what Hide is for): it goes now.
    delete m_gauge.data();
}

void TProgress::Show(const std::string &text)
{
    if (!m_busyCursorShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busyCursorShown = true;
    }
    if (!m_gauge)
        m_gauge = new TFGauge; // owned through m_gauge: freed by Hide or the destructor
    SetText(text);
    m_gauge->show();
    m_gauge->raise();
}

void TProgress::SetText(const std::string &text)
{
    if (!m_gauge)
        return;
    m_gauge->LCaption().setText(QString::fromStdString(text));
    if (m_gauge->isVisible())
        m_gauge->repaint();
}

void TProgress::Hide()
{
    if (m_busyCursorShown) {
        QApplication::restoreOverrideCursor();
        m_busyCursorShown = false;
    }
    TFGauge *gauge = m_gauge;
    if (!gauge)
        return;
    m_gauge = nullptr;
    gauge->hide();
    // Later, not now: Hide may be called from a handler of the window's own
    // Cancel button.
    gauge->deleteLater();
}
