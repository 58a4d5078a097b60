// Output commands: pictures of the model and the grid popup.
#include "app/outputcommands.h"

#include "app/mainwindow.h"

#include "app/dialogs/valueshowdialog.h"

#include "core/helpers.h"
#include "desktop/gridutils.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "settings/setup.h"

// Both picture commands end here; the flag picks the dialog's title, the kind of file requested
// and the writer, so the three stay in step.
void TOutputCommands::SaveModelPicture(bool vector)
{
    const std::optional<std::string> file = Dialogs().SaveFileName(PictureSaveRequest(
        vector ? "Save model as metadata.." : "Save model as bitmap..",
        m_window.Setup().SavePathImage(), m_window.Setup().ProgramFolder(), vector));
    // No name means no file was chosen: nothing is written and the remembered folder stays.
    if (!file)
        return;
    QString reason;
    const QString name = QString::fromStdString(*file);
    const bool saved = vector ? m_window.Box().SaveAsMetafile(name, &reason)
                              : m_window.Box().SaveAsBitmap(name, &reason);
    if (!saved) {
        Dialogs().Error("The picture could not be saved to " + *file + ": " + reason.toStdString());
        return;
    }
    // Reached only after a successful save, so a failed one leaves the proposed folder alone.
    // Printing into a PDF updates the same setting.
    m_window.Setup().SetSavePathImage(FolderOf(*file));
}

void TOutputCommands::MSaveModelAsBitmapClick()
{
    SaveModelPicture(false);
}

void TOutputCommands::MSaveModelAsMetadataClick()
{
    SaveModelPicture(true);
}

void TOutputCommands::MPopupTree_CopyAllClick()
{
    // The grid the popup was opened on, also when another frame is active.
    if (m_window.PopupSource() != nullptr)
        m_window.PopupSource()->Grid().CopyAllToClipboard();
}

// The statistic covers one column, that of the current cell, over the selected rows: with the
// current cell in column 2 and rows 1 and 4 selected, it reads cells (1, 2) and (4, 2).
void TOutputCommands::ShowColumnStatistic(TColumnStatisticKind kind)
{
    TGridView *grid = m_window.ActiveGrid();
    TFrameModel *frame = m_window.ActiveFrame();
    if (grid == nullptr || frame == nullptr || !grid->currentIndex().isValid())
        return;
    // This is the logical column, which addresses the right cells even when the header shows the
    // columns in another order.
    const int column = grid->currentIndex().column();
    TColumnStatistic statistic;
    {
        // The block ends the busy cursor before a message or the value dialog opens.
        TBusyCursor busy;
        std::vector<std::string> texts;
        for (int row : grid->SelectedRows())
            texts.push_back(frame->Cells().Cell(row, column));
        statistic = ComputeColumnStatistic(texts, kind);
    }
    if (!statistic.ok) {
        Dialogs().Error("In list is not selected number value.");
        return;
    }
    TFValueShowDialog dialog(&m_window);
    dialog.SetTexts(QString::fromStdString(statistic.caption),
                    "[" + QString::fromStdString(frame->Cells().Column(column).Caption) + "]",
                    QString::fromStdString(statistic.value));
    dialog.exec();
}
