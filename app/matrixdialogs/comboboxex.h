#pragma once

#include <QStringList>

class QComboBox;

// Fills a list whose items are chosen by position: one item per caption, in
// order, each carrying its position (from 0) as its data. The item at index
// is selected when it exists; otherwise nothing is selected.
void FillComboBoxEx(QComboBox &box, int index, const QStringList &captions);

// The position of the selected item of a list filled by FillComboBoxEx, or
// -1 when nothing is selected.
int SelectedComboExItem(const QComboBox &box);
