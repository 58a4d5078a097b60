#pragma once

#include "core/helpers.h"

class QComboBox;

// Appends the program's named colours to a colour drop-down, in their order,
// each item showing a swatch and its name and carrying its colour value.
void FillColorNames(QComboBox &box);
// Selects the item of the colour; a colour that no item carries gets an item
// of its own first, so that it is kept as it was.
void SelectColor(QComboBox &box, TColor color);
// The colour of the selected item; fallback when none is selected.
TColor SelectedColor(const QComboBox &box, TColor fallback);
