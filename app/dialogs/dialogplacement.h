#pragma once

#include <initializer_list>

class QWidget;

// Places a window that is about to be shown in the middle of the screen it
// will appear on (the primary screen when it has none yet).
void CenterOnScreen(QWidget &window);

// The dialog's buttons come last in its tab order, in the order given,
// after every field of its pages, however early they were made.
void ButtonsLastInTabOrder(QWidget &dialog, std::initializer_list<QWidget *> buttons);
