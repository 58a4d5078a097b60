#include "app/matrixdialogs/comboboxex.h"

#include <QComboBox>

void FillComboBoxEx(QComboBox &box, int index, const QStringList &captions)
{
    box.clear();
    for (int i = 0; i < captions.size(); ++i)
        box.addItem(captions[i], i);
    // Qt selects the first item of a list that was empty; a position out of
    // range means no selection at all.
    box.setCurrentIndex(index >= 0 && index < box.count() ? index : -1);
}

int SelectedComboExItem(const QComboBox &box)
{
    if (box.currentIndex() < 0)
        return -1;
    bool ok = false;
    const int position = box.currentData().toInt(&ok);
    return ok ? position : box.currentIndex();
}
