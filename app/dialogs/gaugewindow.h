#pragma once

#include <QDialog>
#include <QPointer>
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
// bar that stays hidden until a user shows it. A long run shows it modal,
// with Cancel offered, while its work goes on on the worker thread: the
// window stays responsive and the rest of the program out of reach until
// the work ends or the user cancels it. Owned by a TProgress for as long
// as it is shown.
class TFGauge : public QDialog {
    Q_OBJECT
public:
    explicit TFGauge(QWidget *parent = nullptr);

    QLabel &LCaption() const { return *m_caption; }
    QProgressBar &ProgressBar() const { return *m_progressBar; }
    TBusyAnimation &Animation() const { return *m_animation; }
    QPushButton &BCancel() const { return *m_cancelButton; }

    // Offers the Cancel button (the window grows to hold it) or takes it away.
    // Offering it clears an earlier request. A run that offers it listens to
    // cancelRequested() or asks CancelRequested().
    void SetCancelVisible(bool visible);
    // True once the user pressed Cancel (or Escape, or closed the window)
    // while the button was offered.
    bool CancelRequested() const { return m_cancelRequested; }

signals:
    void cancelRequested();

public slots:
    // Escape: a cancel request when Cancel is offered, otherwise nothing; the
    // window closes only through its TProgress.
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

// A progress display that its user owns: the busy cursor and one progress
// window while shown. Showing it again reuses the window (and keeps a caption
// its user set); hiding it, or its end, takes both away.
class TProgress {
public:
    TProgress() = default;
    ~TProgress();
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

    // Shows the busy cursor and the window with the text, creating the window
    // when none is shown and reusing it otherwise.
    void Show(const std::string &text);
    // Puts the text into the shown window and repaints it at once.
    void SetText(const std::string &text);
    // Restores the cursor and closes the window when one is shown. Safe from
    // a handler of the window's own Cancel button: the window goes later.
    void Hide();
    // The shown window, or nullptr.
    TFGauge *Window() const { return m_gauge; }

private:
    // Cleared by Hide (a QPointer as well, so that nothing dangles should the
    // window be destroyed some other way).
    QPointer<TFGauge> m_gauge;
    // Whether the busy cursor is ours: the override cursors of Qt stack, and
    // Hide must take off only what Show put on, once, however often Show was
    // called.
    bool m_busyCursorShown = false;
};
