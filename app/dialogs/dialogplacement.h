#pragma once

class QWidget;

// Places a window that is about to be shown in the middle of the screen it
// will appear on (the primary screen when it has none yet).
void CenterOnScreen(QWidget &window);
