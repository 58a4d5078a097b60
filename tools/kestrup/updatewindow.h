#pragma once

#include "tools/kestrup/updatemanager.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The update manager's one window: a small tool window on top of the others
// with the progress bar, the file being copied and the rights notice. Its
// timer starts the hand-over once, three seconds after the start.
class TFUpdateManager : public QWidget, public TUpdateManagerUi {
    Q_OBJECT
public:
    explicit TFUpdateManager(TUpdateManager *manager = nullptr, QWidget *parent = nullptr);

    QProgressBar &ProgressBar1() const { return *m_progressBar; }
    QLabel &LProgress() const { return *m_progress; }
    QLabel &LNotice() const { return *m_notice; }
    QTimer &TimerFirst() const { return *m_timer; }
    void SetManager(TUpdateManager *manager) { m_manager = manager; }

    bool WindowOpen(const std::string &title) override;
    bool ProgramRunning(const std::string &programFile) override;
    bool AskRetry(const std::string &text) override;
    void ShowError(const std::string &text) override;
    void StartProgress(int count) override;
    void FileCopied(int position, const std::string &name) override;
    bool StartProgram(const std::string &programFile) override;
    void Pause(int milliseconds) override;

signals:
    void finished();

private:
    void TimerFirstTimer();

    TUpdateManager *m_manager;
    QProgressBar *m_progressBar;
    QLabel *m_progress;
    QLabel *m_notice;
    QTimer *m_timer;
};
