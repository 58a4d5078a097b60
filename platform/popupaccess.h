#pragma once

#include <QStringList>

// To Qt's accessibility a popup menu (a grid's context menu, a button's
// menu) is a window of its own that no tree holds: a screen reader's or a
// test's walk from the application never meets it. The windows of the
// classes named here (by their class names) list the popup menus they own
// among their children while the menus are open. Call it once, before the
// windows are shown.
void ListOpenPopupMenus(const QStringList &windowClasses);
