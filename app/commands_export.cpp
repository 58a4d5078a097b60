// The advanced export of the active grid.
#include "app/outputcommands.h"

#include "app/mainwindow.h"

#include "app/exportdialog/exportadvanced.h"
#include "app/exportdialog/exportgrid.h"
#include "desktop/framemodel.h"
#include "desktop/views/gridview.h"
#include "settings/setup.h"

void TOutputCommands::MPopupTree_SaveIntoAdvancedClick()
{
    TGridView *grid = m_window.ActiveGrid();
    TFrameModel *frame = m_window.ActiveFrame();
    if (grid == nullptr || frame == nullptr)
        return;
    // One flag for each column of the frame's cells, read from the grid before the dialog opens.
    std::vector<bool> hidden(static_cast<std::size_t>(frame->Cells().ColCount()));
    for (int col = 0; col < frame->Cells().ColCount(); ++col)
        hidden[static_cast<std::size_t>(col)] = grid->isColumnHidden(col);
    // Declared before the dialog that is set up with it, so that it is destroyed after the dialog.
    const TGridCellsExport source(frame->Cells(), std::move(hidden));
    TFExportAdvanced dialog(&m_window, m_window.Setup());
    dialog.InitForGrid(source);
    dialog.exec();
}
