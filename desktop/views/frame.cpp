#include "desktop/views/frame.h"

#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"
#include "desktop/framemodel.h"
#include "desktop/history.h"
#include "desktop/views/box.h"
#include "desktop/views/gridview.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor SelectedGray(230, 230, 230);
const QColor Navy(0, 0, 128);
const QColor LightRed(245, 71, 106);
const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);

// Also the margin the layout leaves free on all sides, where the frame itself, not a child, lies
// under the mouse.
constexpr int BorderWidth = 3;
constexpr int ResizeCorner = 15;
constexpr int MinimumSize = 50;

QFont CaptionFont(bool bold)
{
    QFont font("Tahoma");
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// The part of text that width pixels and lines lines can show: no glyph is
// narrower than a pixel, so a line never holds more characters than pixels.
// A cut text ends in an ellipsis.
QString ShownPart(const QString &text, int width, int lines)
{
    // With zero lines the limit would be zero and the break count below could never match, so one
    // line is the least.
    lines = std::max(lines, 1);
    // Cast before multiplying, so that the product is not computed in int. For width 100 and 2
    // lines the limit is 202 characters.
    const qsizetype limit = static_cast<qsizetype>(std::max(width, 1) + 1) * lines;
    qsizetype end = std::min(text.size(), limit);
    int breaks = 0;
    // The scan ends at the limit, however long the text is. For 2 lines, three one-letter lines
    // stop at the second break, index 3, which leaves the first two lines and the ellipsis.
    for (qsizetype i = 0; i < end; ++i)
        if (text[i] == QLatin1Char('\n') && ++breaks == lines) {
            end = i;
            break;
        }
    return end < text.size() ? text.left(end) + QChar(0x2026) : text;
}

} // namespace

TMessagePanel::TMessagePanel(QWidget *parent) : QLabel(parent)
{
    // A message is plain text, whatever it starts with.
    setTextFormat(Qt::PlainText);
}

void TMessagePanel::SetMessage(const QString &message)
{
    // The full message is kept because text() holds only the cut part, and a larger panel needs
    // more of it.
    m_message = message;
    Refresh();
}

void TMessagePanel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    Refresh();
}

void TMessagePanel::Refresh()
{
    // Lay out no more than fits: a long message would otherwise be wrapped
    // whole, which takes seconds for a few megabytes.
    const QRect area = contentsRect();
    const int lineHeight = std::max(fontMetrics().lineSpacing(), 1);
    // The extra line stands for one partly visible at the bottom: a height of 100 with lines of 16
    // gives 6 + 1 = 7.
    const QString shown = ShownPart(m_message, area.width(), area.height() / lineHeight + 1);
    // A resize that leaves the same part visible does not set the text again.
    if (shown != text())
        setText(shown);
}

TMyStatusBar::TMyStatusBar(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(20);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TMyStatusBar::SetText(const QString &text, bool marked)
{
    m_text = text;
    m_marked = marked;
    // The line is as narrow as the frame: the whole text on hovering, and
    // for a screen reader.
    setToolTip(text.trimmed());
    setAccessibleName(text.trimmed().isEmpty() ? QString("Status") : text.trimmed());
    update();
}

void TMyStatusBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_marked)
        painter.fillRect(rect(), LightRed);
    // Two painters cannot be active on one widget, so this one ends before the base class paints.
    // The base class comes after the fill, so that the frame lines lie on top of it.
    painter.end();
    QFrame::paintEvent(event);

    painter.begin(this);
    painter.setPen(m_marked ? Qt::white : palette().color(QPalette::WindowText));
    // The right 18 pixels stay free for the size grip; with the left 4 they make the 22 taken off
    // the elided width.
    painter.drawText(rect().adjusted(4, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 22));

    // The size grip: three groups of a white, a grey (2 pixels) and a silver line.
    const int w = width();
    const int h = height();
    const int groups[3][3] = {{14, 12, 11}, {10, 8, 7}, {6, 4, 3}};
    const QPen pens[3] = {QPen(Qt::white, 1), QPen(Grey, 2), QPen(Silver, 1)};
    for (const auto &group : groups)
        for (int i = 0; i < 3; ++i) {
            painter.setPen(pens[i]);
            // Each offset gives a diagonal across the bottom-right corner: 14 runs from 14 pixels
            // left of it to 14 pixels above it.
            painter.drawLine(w - group[i], h, w, h - group[i]);
        }
}

TCaptionPanel::TCaptionPanel(TFrameModel &frame, TBox &box, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_box(box)
{
    setFixedHeight(17);
    setCursor(Qt::PointingHandCursor);
    setFont(CaptionFont(true));
}

void TCaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Read at each paint and not stored, so a change of the active frame shows here only once the
    // caption is repainted.
    const bool active = m_box.Model().ActiveFrame() == &m_frame;
    painter.fillRect(rect(), active ? Navy : SelectedGray);
    painter.setFont(CaptionFont(active));
    painter.setPen(active ? Qt::white : Qt::black);
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(ShownTitle(), Qt::ElideRight, width() - 4));
}

QString TCaptionPanel::ShownTitle() const
{
    // Eliding measures the whole text: never hand it more than one line can show.
    const std::string &title = m_frame.Title();
    // A UTF-8 character takes at most 4 bytes, so this many bytes always fill the line. At width
    // 200 the limit is 808 bytes, at least 201 whole characters; one split at the end lies beyond
    // the 201 that ShownPart keeps.
    const std::size_t limit = static_cast<std::size_t>(std::max(width(), 1)) * 4 + 8;
    const QString text =
        " " +
        QString::fromUtf8(title.data(), static_cast<qsizetype>(std::min(title.size(), limit)));
    return ShownPart(title.size() > limit ? text + QChar(0x2026) : text, width(), 1);
}

TFrame::TFrame(TFrameModel &model, TBox &box) : QFrame(&box), m_model(model), m_box(box)
{
    setObjectName(QString::fromStdString(model.Key()));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setMouseTracking(true);

    m_caption = new TCaptionPanel(model, box, this);
    m_caption->setMouseTracking(true);
    m_caption->installEventFilter(this);

    m_toolPanel = new QFrame(this);
    m_toolPanel->setFixedHeight(23);
    m_toolPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    m_pages = new QStackedWidget(this);
    // The grid is made when its page first paints: a frame hidden under
    // others or scrolled away holds no grid until it shows.
    m_pages->installEventFilter(this);

    m_status = new TMyStatusBar(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_toolPanel);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_status);

    connect(&model, &TFrameModel::titleChanged, m_caption, qOverload<>(&QWidget::update));
    // A screen reader tells the frames apart by their titles and hears the
    // status line, both painted by hand.
    const auto name = [this] {
        setAccessibleName("Matrix " + QString::fromStdString(m_model.Title()));
    };
    name();
    connect(&model, &TFrameModel::titleChanged, this, name);
    connect(&model, &TFrameModel::messageChanged, this, [this] { SyncMessage(); });
    connect(&model, &TFrameModel::statusChanged, this, [this] {
        m_status->SetText(QString::fromStdString(m_model.StatusText()), m_model.IsMarked());
    });
    connect(&model, &TFrameModel::boundsChanged, this, [this] { SyncBounds(); });

    SyncBounds();
    SyncMessage();
}

TGridView &TFrame::Grid()
{
    if (m_grid != nullptr)
        return *m_grid;
    m_grid = new TGridView(m_model, m_pages);
    m_grid->setObjectName("P1");
    m_pages->addWidget(m_grid);
    m_grid->setGeometry(m_pages->contentsRect());
    connect(m_grid, &TGridView::contextMenuWanted, this,
            [this](const QPoint &at) { emit m_box.gridContextMenuWanted(this, at); });
    // A press anywhere in the grid, cells or headers, activates the frame as
    // a press on the frame does: commands then work on the grid clicked.
    m_grid->viewport()->installEventFilter(this);
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    m_grid->verticalHeader()->viewport()->installEventFilter(this);
    if (!m_model.HasMessage())
        m_pages->setCurrentWidget(m_grid);
    return *m_grid;
}

bool TFrame::ShowsGrid() const
{
    return !m_model.HasMessage();
}

void TFrame::SyncBounds()
{
    setGeometry(m_model.Left(), m_model.Top(), m_model.Width(), m_model.Height());
}

void TFrame::SyncMessage()
{
    if (m_model.HasMessage()) {
        // Made when the frame first shows a message: most frames never do,
        // and a project of hundreds of frames opens faster without them.
        if (!m_messagePanel) {
            m_messagePanel = new TMessagePanel(m_pages);
            m_messagePanel->setObjectName("P2");
            m_messagePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            m_messagePanel->setAlignment(Qt::AlignCenter);
            m_messagePanel->setWordWrap(true);
            m_pages->addWidget(m_messagePanel);
        }
        m_messagePanel->SetMessage(QString::fromStdString(m_model.Message()));
        m_pages->setCurrentWidget(m_messagePanel);
    } else if (m_messagePanel != nullptr) {
        m_pages->setCurrentWidget(&Grid());
    }
}

bool TFrame::InResizeCorner(int x, int y) const
{
    // Both edges count: in a frame of 300 by 200 the corner covers x from 285 to 300 and y from
    // 185 to 200.
    return width() - ResizeCorner <= x && x <= width() && height() - ResizeCorner <= y &&
           y <= height();
}

void TFrame::Press(QMouseEvent *event, bool onCaption)
{
    raise();
    m_box.KeepRelationsOnTop();
    m_box.Model().SetActiveFrame(&m_model);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint mouse = m_box.mapFromGlobal(event->globalPosition().toPoint());
    if (onCaption) {
        m_startLeft = m_model.Left();
        m_startTop = m_model.Top();
        m_startMouse = mouse;
        m_moving = true;
    } else if (InResizeCorner(event->position().toPoint().x(), event->position().toPoint().y())) {
        m_startWidth = m_model.Width();
        m_startHeight = m_model.Height();
        m_startMouse = mouse;
        m_resizing = true;
    }
}

void TFrame::Move(QMouseEvent *event, bool onCaption)
{
    const QPoint local = onCaption ? m_caption->mapTo(this, event->position().toPoint())
                                   : event->position().toPoint();
    setCursor(!onCaption && InResizeCorner(local.x(), local.y()) ? Qt::SizeFDiagCursor
                                                                 : Qt::ArrowCursor);
    if (!m_moving && !m_resizing)
        return;
    const QPoint delta = m_box.mapFromGlobal(event->globalPosition().toPoint()) - m_startMouse;
    m_model.ChangedByUser();
    TBoxModel &desktop = m_box.Model();
    // A drag is one step, whatever number of moves it takes.
    std::optional<TDesktopHistory::TScope> step;
    if (TDesktopHistory *history = desktop.History()) {
        step.emplace(
            history->Record((m_moving ? "Move matrix " : "Resize matrix ") + m_model.Title()));
        history->MergeAs("drag " + m_model.Key());
    }
    if (m_moving) {
        const int left = m_startLeft + delta.x();
        const int top = m_startTop + delta.y();
        if (left >= 1 && top >= 1 && left + m_model.Width() <= desktop.ExtentWidth() &&
            top + m_model.Height() <= desktop.ExtentHeight())
            m_model.SetBounds(left, top, m_model.Width(), m_model.Height());
    } else {
        const int width = m_startWidth + delta.x();
        const int height = m_startHeight + delta.y();
        if (width >= MinimumSize && height >= MinimumSize)
            m_model.SetBounds(m_model.Left(), m_model.Top(), width, height);
    }
    m_box.update();
}

void TFrame::Release()
{
    if (m_moving || m_resizing) {
        m_box.update();
        if (TDesktopHistory *history = m_box.Model().History())
            history->EndMerge();
    }
    m_moving = false;
    m_resizing = false;
    if (ShowsGrid())
        Grid().setFocus();
}

void TFrame::mousePressEvent(QMouseEvent *event)
{
    Press(event, false);
}

void TFrame::mouseMoveEvent(QMouseEvent *event)
{
    Move(event, false);
}

void TFrame::mouseReleaseEvent(QMouseEvent *)
{
    Release();
}

bool TFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pages) {
        if (event->type() == QEvent::Paint && m_grid == nullptr && ShowsGrid())
            Grid();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched != m_caption) {
        raise();
        m_box.KeepRelationsOnTop();
        // A press in the active frame's grid changes nothing to refresh: the
        // grid takes the focus by the press itself.
        if (m_box.Model().ActiveFrame() != &m_model)
            m_box.Model().SetActiveFrame(&m_model);
        return false; // the grid goes on with the press
    }
    if (watched == m_caption) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Press(static_cast<QMouseEvent *>(event), true);
            return true;
        case QEvent::MouseMove:
            Move(static_cast<QMouseEvent *>(event), true);
            return true;
        case QEvent::MouseButtonRelease:
            Release();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
