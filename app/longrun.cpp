#include "app/longrun.h"

#include <QApplication>
#include <QWidget>

std::atomic<int> &BackgroundWork()
{
    static std::atomic<int> running{0};
    return running;
}

TInputBlocker::TInputBlocker()
{
    qApp->installEventFilter(this);
}

TInputBlocker::~TInputBlocker()
{
    qApp->removeEventFilter(this);
}

bool TInputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
        // The progress window and its Cancel button stay usable.
        QWidget *gauge = CurrentProgress();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (gauge != nullptr && widget != nullptr &&
            (widget == gauge || gauge->isAncestorOf(widget)))
            return false;
        return true;
    }
    default:
        return false;
    }
}
