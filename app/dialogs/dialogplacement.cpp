/*
 * Works from the screen's available area for placement, and from one walk of the focus chain for
 * tab order.
 */
#include "app/dialogs/dialogplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnScreen(QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Uses the window's current size, so it must be sized before this call.
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

void ButtonsLastInTabOrder(QWidget &dialog, std::initializer_list<QWidget *> buttons)
{
    const auto isButton = [&buttons](const QWidget *widget) {
        for (const QWidget *button : buttons)
            if (button == widget)
                return true;
        return false;
    };
    QWidget *last = nullptr;
    // The focus chain is a ring: the walk ends back at the dialog.
    for (QWidget *widget = dialog.nextInFocusChain(); widget != &dialog && widget != nullptr;
         widget = widget->nextInFocusChain())
        if (dialog.isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            !isButton(widget))
            last = widget;
    // With last field A and buttons B, C: A leads to B, then B to C.
    for (QWidget *button : buttons) {
        if (last != nullptr)
            QWidget::setTabOrder(last, button);
        last = button;
    }
}
