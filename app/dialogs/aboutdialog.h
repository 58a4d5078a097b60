#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QTabWidget;

// "Total physical memory:" as the about box shows it: kilobytes (bytes / 1024)
// with the thousands grouped by ",", then " KB", e.g. "2,097,152 KB".
QString FormatPhysicalMemory(std::uint64_t bytes);
// "Used memory:", the memory load in percent, e.g. "45 %".
QString FormatMemoryLoad(int percent);

// The "Send email.." command: a new mail to the support address with the
// subject "Quorvel Calculator: Application message: ". False when the
// desktop could not start one.
bool SendSupportEmail();

// The about box: the memory figures, the version, the rights notice and the
// support address, which starts a mail when clicked. Shown modally by the
// About command and freed afterwards.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget *owner = nullptr);

    QTabWidget &PageControl() const { return *m_pages; }
    QLabel &LPhysMem() const { return *m_physMem; }
    QLabel &LFreeRes() const { return *m_freeRes; }
    QLabel &LVersion() const { return *m_version; }
    QLabel &LNotice() const { return *m_notice; }
    QLabel &LEmail() const { return *m_email; }
    QPushButton &BOK() const { return *m_ok; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget *m_pages;
    QLabel *m_physMem;
    QLabel *m_freeRes;
    QLabel *m_version;
    QLabel *m_notice;
    QLabel *m_email;
    QPushButton *m_ok;
};
