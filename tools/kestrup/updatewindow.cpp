/*
 * Shows an update's progress in a small fixed-size window and carries out what the update work
 * asks through TUpdateManagerUi. A timer lets the window appear first and then calls HandOver on
 * the window's own thread; finished() follows when that call returns. As the work runs inside the
 * timer's slot, the window repaints only while FileCopied, Pause or a message box lets events run.
 */
#include "tools/kestrup/updatewindow.h"

#include "platform/windowsearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

constexpr const char *NoticeText = "\u00A9 2026 Quorvel Software, update manager 1.0.1";

} // namespace

TFUpdateManager::TFUpdateManager(TUpdateManager *manager, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      m_manager(manager), m_progressBar(new QProgressBar(this)), m_progress(new QLabel(this)),
      m_notice(new QLabel(this)), m_timer(new QTimer(this))
{
    setWindowTitle("Update manager");
    setWindowIcon(QIcon(":/logos/logo_app.svg"));
    setFixedSize(370, 81);

    m_progressBar->setObjectName("ProgressBar1");
    m_progressBar->setGeometry(8, 8, 353, 17);
    m_progressBar->setTextVisible(false);
    // A range of 0 to 0 would turn the bar into a busy animation, so the idle bar gets 0 to 1.
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
    m_progress->setObjectName("LProgress");
    m_progress->setGeometry(8, 30, 353, 17);
    m_progress->setText("Preparing..");
    // 1. The rights notice at the bottom left.
    m_notice->setObjectName("LNotice");
    m_notice->setGeometry(8, 60, 353, 15);
    QFont small = m_notice->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_notice->setFont(small);
    m_notice->setText(NoticeText);

    // On an available area of 1920 x 1040 at the origin the centres are (959, 519) and (184, 40),
    // so the window goes to (775, 479).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer->setObjectName("TimerFirst");
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, &TFUpdateManager::TimerFirstTimer);
    m_timer->start();
}

// The timer repeats and HandOver can let events run, so it is stopped first; otherwise a second
// hand-over could start inside the first. HandOver's result is dropped: finished() says that the
// work ended, not that it succeeded.
void TFUpdateManager::TimerFirstTimer()
{
    // The hand-over runs once.
    m_timer->stop();
    if (m_manager != nullptr)
        m_manager->HandOver();
    emit finished();
}

bool TFUpdateManager::WindowOpen(const std::string &title)
{
    return TopLevelWindowExists(title);
}

bool TFUpdateManager::ProgramRunning(const std::string &programFile)
{
    return ProgramFileRunning(programFile);
}

// File names in these texts come from the update: shown as text, never
// as markup.
bool TFUpdateManager::AskRetry(const std::string &text)
{
    QMessageBox box(QMessageBox::Information, "Information", QString::fromStdString(text),
                    QMessageBox::Retry | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

void TFUpdateManager::ShowError(const std::string &text)
{
    QMessageBox box(QMessageBox::Critical, "Error", QString::fromStdString(text), QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TFUpdateManager::StartProgress(int count)
{
    // Twelve files give 1 to 12; a count of 0 gives 1 to 1, so the maximum never falls below the
    // minimum.
    m_progressBar->setRange(1, std::max(count, 1));
    m_progressBar->setValue(1);
}

void TFUpdateManager::FileCopied(int position, const std::string &name)
{
    m_progressBar->setValue(position);
    m_progress->setText(QString::fromStdString(name));
    QCoreApplication::processEvents();
}

bool TFUpdateManager::StartProgram(const std::string &programFile)
{
    return QProcess::startDetached(QString::fromStdString(programFile), {});
}

void TFUpdateManager::Pause(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents returns early when nothing is waiting, so the short sleep keeps the loop from
    // using a whole processor core. The wait may overshoot a little.
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}
