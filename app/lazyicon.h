#pragma once

#include <QIcon>
#include <QString>

// A picture of the program's own, read from its SVG file only when it is
// first drawn: most of the window's pictures sit in menus that are closed at
// start, and reading them all would be most of the cost of starting.
QIcon LazyIcon(const QString &file);
