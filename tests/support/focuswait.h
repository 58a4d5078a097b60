#pragma once

// The keyboard focus reaches a window that was just shown only when the
// window system activates it, which on a busy machine may come well after
// the show. A test that sends keys where the keyboard would send them waits
// for that event, with a bound generous enough for any load, never for a
// fixed time.

#include <QApplication>
#include <QTest>
#include <QWidget>

// The focused widget inside root (root itself included) once it has the
// focus, or nullptr when it never came.
inline QWidget *WaitForFocusIn(const QWidget &root)
{
    const auto inside = [&root] {
        QWidget *focus = QApplication::focusWidget();
        return focus != nullptr && (focus == &root || root.isAncestorOf(focus)) ? focus : nullptr;
    };
    if (!QTest::qWaitFor([&] { return inside() != nullptr; }, 30000))
        return nullptr;
    return inside();
}
