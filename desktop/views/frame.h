#pragma once

#include <QFrame>
#include <QLabel>
#include <QPoint>

class QStackedWidget;
class TBox;
class TFrameModel;
class TGridView;

// The frame's status line: a panel with a size grip drawn in its
// bottom-right corner; white on light red once the frame is marked.
class TMyStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TMyStatusBar(QWidget *parent = nullptr);
    void SetText(const QString &text, bool marked);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_marked = false;
};

// The title bar: navy with white bold text when the frame is active,
// "Selected gray" with black text otherwise.
class TCaptionPanel : public QWidget {
    Q_OBJECT
public:
    TCaptionPanel(TFrameModel &frame, TBox &box, QWidget *parent);
    // What the bar lays out of the title: its first line, cut to what the
    // width can show (the painting elides it further to fit).
    QString ShownTitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TFrameModel &m_frame;
    TBox &m_box;
};

// The frame's message page: shows as much of the message as its size can
// hold, so a long message never costs more than a full page of text.
class TMessagePanel : public QLabel {
    Q_OBJECT
public:
    explicit TMessagePanel(QWidget *parent);
    void SetMessage(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Refresh();
    QString m_message;
};

// One matrix on the desktop: caption, tool panel, the grid (page "P1") or
// the message (page "P2"), and the status line. Dragged by its title bar,
// resized by its bottom-right corner.
class TFrame : public QFrame {
    Q_OBJECT
public:
    TFrame(TFrameModel &model, TBox &box);

    TFrameModel &Model() const { return m_model; }
    // The grid, made when first needed: when the frame first shows it, or
    // when something asks for it. A project of many frames holds the grids
    // of the frames seen, not of them all.
    TGridView &Grid();
    TGridView *GridIfMade() const { return m_grid; }
    TMyStatusBar &StatusLine() const { return *m_status; }
    TCaptionPanel &CaptionPanel() const { return *m_caption; }
    bool ShowsGrid() const;
    // Whether a point in frame coordinates lies in the resize corner.
    bool InResizeCorner(int x, int y) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Press(QMouseEvent *event, bool onCaption);
    void Move(QMouseEvent *event, bool onCaption);
    void Release();
    void SyncBounds();
    void SyncMessage();

    TFrameModel &m_model;
    TBox &m_box;
    TCaptionPanel *m_caption;
    QFrame *m_toolPanel;
    QStackedWidget *m_pages;
    TGridView *m_grid = nullptr;
    TMessagePanel *m_messagePanel = nullptr;
    TMyStatusBar *m_status;

    bool m_moving = false;
    bool m_resizing = false;
    int m_startLeft = 0;
    int m_startTop = 0;
    int m_startWidth = 0;
    int m_startHeight = 0;
    QPoint m_startMouse;
};
