#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The busy animation of the progress window: a 3 x 3 matrix whose cells
// light up in a wave from the top-left corner, looping while it is shown.
class TBusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TBusyAnimation(QWidget *parent = nullptr);

    static constexpr int FrameCount = 12;
    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_frame = 0;
};

// The progress window for long runs: the animation, a text and a progress
// bar that stays hidden until a user shows it. Not modal: the long run keeps
// processing events between its steps, and the rest of the program stays
// usable. Use it through ShowProgress, SetProgressText, HideProgress and
// CurrentProgress; at most one exists at a time.
class TFGauge : public QDialog {
    Q_OBJECT
public:
    explicit TFGauge(QWidget *parent = nullptr);

    QLabel &LCaption() const { return *m_caption; }
    QProgressBar &ProgressBar() const { return *m_progressBar; }
    TBusyAnimation &Animation() const { return *m_animation; }
    QPushButton &BCancel() const { return *m_cancelButton; }

    // Offers the Cancel button (the window grows to hold it) or takes it away.
    // Offering it clears an earlier request. A long run that offers it
    // processes events between its steps and asks CancelRequested().
    void SetCancelVisible(bool visible);
    // True once the user pressed Cancel (or Escape, or closed the window)
    // while the button was offered.
    bool CancelRequested() const { return m_cancelRequested; }

signals:
    void cancelRequested();

public slots:
    // Escape: a cancel request when Cancel is offered, otherwise nothing; the
    // window closes only through HideProgress.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void RequestCancel();

    TBusyAnimation *m_animation;
    QProgressBar *m_progressBar;
    QLabel *m_caption;
    QPushButton *m_cancelButton;
    bool m_cancelRequested = false;
};

// Shows the busy cursor and the progress window with the text, creating the
// window when none is open and reusing it otherwise; it is drawn at once.
void ShowProgress(const std::string &text);
// Puts the text into the open progress window and repaints it at once.
void SetProgressText(const std::string &text);
// Restores the cursor and closes the progress window when one is open.
void HideProgress();
// The open progress window, or nullptr.
TFGauge *CurrentProgress();
