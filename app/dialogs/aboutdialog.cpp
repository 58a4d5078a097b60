/*
 * Builds the About box, a fixed-size tool window with one page of logos, version, memory figures,
 * a notice and a clickable support address. The constructor lays everything out by hand through
 * two small label helpers and fills the memory labels once, so the figures do not change while the
 * box is open. The address is a plain label: the dialog filters its events to turn a click into a
 * mail request, and filters the page's events to keep the label centred. The formatting and mail
 * functions use no dialog state and can be called on their own.
 */
#include "app/dialogs/aboutdialog.h"

#include "app/dialogs/dialogplacement.h"
#include "core/constants.h"
#include "platform/memory.h"
#include "platform/shell.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QUrl>

namespace {

QString Q(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QLabel *NewLabel(QWidget *parent, const QString &text, QRect geometry,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from reading markup into a text that happens to contain tags.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

// One of the program's logos, fitted into its box with its proportions kept;
// an empty picture when the program was built without it.
QLabel *NewPicture(QWidget *parent, const QString &resource, QRect geometry)
{
    // The label is returned on every path, with or without a picture, so callers can name it
    // without a null check.
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    if (!QFile::exists(resource))
        return label;
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return label;
    // Scaled to the largest size that fits the box: a 200 by 100 logo in a 64 by 64 box becomes 64
    // by 32.
    const QSize size = renderer.defaultSize().scaled(geometry.size(), Qt::KeepAspectRatio);
    if (size.isEmpty())
        return label;
    const qreal ratio = parent->devicePixelRatioF();
    // The pixmap is made in device pixels to stay sharp on scaled screens. At a ratio of 2, a 64
    // by 32 logo is drawn at 128 by 64, and the ratio set on the pixmap below brings it back to 64
    // by 32 on the page.
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting has to end before the pixmap is changed and handed to the label.
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
    return label;
}

} // namespace

QString FormatPhysicalMemory(std::uint64_t bytes)
{
    // Whole kilobytes of 1024 bytes; a remainder is dropped.
    const QString digits = QString::number(bytes / 1024);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the count of digits left, itself included, is a
        // multiple of three; the test on i prevents a leading comma. 17179869184 bytes give
        // 16777216, with commas at i = 2 and i = 5: "16,777,216 KB".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + " KB";
}

QString FormatMemoryLoad(int percent)
{
    return QString::number(percent) + " %";
}

bool SendSupportEmail()
{
    // The subject is encoded here: the shell would trim its trailing blank.
    const QByteArray subject = QUrl::toPercentEncoding("Quorvel Calculator: Application message: ");
    // The encoded subject ends in %20 instead of a blank. The result is whatever ShellOpen
    // reports.
    return ShellOpen("mailto:" + std::string(SupportEmailAddress) +
                     "?subject=" + subject.toStdString());
}

TFAbout::TFAbout(QWidget *owner)
    : QDialog(owner, Qt::Tool), m_pages(new QTabWidget(this)), m_ok(new QPushButton("OK", this))
{
    setWindowTitle("About program");
    setFixedSize(425, 255);

    m_pages->setObjectName("PageControl");
    m_pages->setGeometry(8, 8, 409, 206);
    auto *page = new QWidget;
    page->setObjectName("TabInformation");
    // The page is created without a parent; adding it here hands it to the tab widget, which then
    // deletes it.
    m_pages->addTab(page, "Information");

    NewPicture(page, ":/logos/logo_app.svg", QRect(12, 10, 64, 64))->setObjectName("ImageApp");
    NewPicture(page, ":/logos/logo_strip_2.svg", QRect(92, 10, 145, 44))
        ->setObjectName("ImageStrip2");
    NewPicture(page, ":/logos/logo_strip_3.svg", QRect(245, 10, 145, 44))
        ->setObjectName("ImageStrip3");

    m_version =
        NewLabel(page, Q(VersionText), QRect(92, 56, 298, 18), Qt::AlignRight | Qt::AlignVCenter);
    m_version->setObjectName("LVersion");

    NewLabel(page, "Total physical memory:", QRect(12, 84, 160, 18));
    m_physMem = NewLabel(page, QString(), QRect(176, 84, 200, 18));
    m_physMem->setObjectName("LPhysMem");
    NewLabel(page, "Used memory:", QRect(12, 102, 160, 18));
    m_freeRes = NewLabel(page, QString(), QRect(176, 102, 200, 18));
    m_freeRes->setObjectName("LFreeRes");
    // Both stay empty on a system that does not tell its memory figures.
    if (const auto memory = QueryMemoryStatus()) {
        m_physMem->setText(FormatPhysicalMemory(memory->totalPhysical));
        // Despite the member's name, this is the share of memory in use, not what is free.
        m_freeRes->setText(FormatMemoryLoad(memory->MemoryLoad()));
    }

    m_notice = NewLabel(page, Q(NoticeText), QRect(4, 128, 397, 18), Qt::AlignCenter);
    m_notice->setObjectName("LNotice");

    // The address is as wide as its text, so that only the address itself
    // takes the click; it is centred whenever the page gets its size.
    m_email = NewLabel(page, Q(SupportEmailAddress), QRect(4, 148, 397, 18), Qt::AlignCenter);
    m_email->setObjectName("LEmail");
    QPalette palette = m_email->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_email->setPalette(palette);
    QFont font = m_email->font();
    font.setUnderline(true);
    m_email->setFont(font);
    m_email->resize(m_email->sizeHint().width(), 18);
    m_email->setCursor(Qt::PointingHandCursor);
    // Both filters lead to eventFilter, which reads m_email, so they are installed once the label
    // exists. The label's filter catches the click, the page's catches the resize.
    m_email->installEventFilter(this);
    page->installEventFilter(this);

    // "OK" is both the default and the cancel button: Enter and Escape close the box.
    m_ok->setObjectName("BOK");
    m_ok->setGeometry(175, 222, 75, 25);
    m_ok->setDefault(true);
    m_ok->setFocus();
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    CenterOnScreen(*this);
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only x is recomputed: on a page 401 wide, an address 121 wide moves to 140. There is no
    // return here, so the page still handles its own resize.
    if (watched == m_email->parent() && event->type() == QEvent::Resize)
        m_email->move((m_email->parentWidget()->width() - m_email->width()) / 2, m_email->y());
    if (watched == m_email && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Qt sends the release to the label that was pressed even if the pointer has left it, so
        // the position is checked: dragging off the address before letting go sends nothing.
        if (mouse->button() == Qt::LeftButton &&
            m_email->rect().contains(mouse->position().toPoint())) {
            SendSupportEmail();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
