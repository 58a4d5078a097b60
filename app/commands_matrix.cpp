// Matrix and desktop commands.
#include "app/mainwindow.h"

#include "desktop/views/box.h"
#include "platform/dialogs.h"

TFrameModel *TFMain::CreateEmptyFrame()
{
    TPlaceHint hint;
    ResetPlaceHint(hint);
    const TIntPoint at = m_boxModel.FindFreePlace(TBoxModel::FrameWidth, TBoxModel::FrameHeight,
                                                  TBoxModel::FrameGap, hint);
    TFrameModel *frame = m_boxModel.CreateFrame(at.x, at.y, nullptr);
    frame->Matrix().SetMode(IsFractionMode() ? cmFraction : cmReal);
    SetModified(true);
    UpdateTitleAndCommands();
    return frame;
}

void TFMain::MNewMatrixClick()
{
    CreateEmptyFrame();
}

void TFMain::MCloseMatrixClick()
{
    RequestCloseMatrix(ActiveFrame());
}

void TFMain::MCloseAllMatricesClick()
{
    if (Dialogs().Ask("Already delete all objects ?") == TAnswer::No)
        return;
    m_boxModel.Clear();
    RefreshDesktop();
    SetModified(false);
}

void TFMain::MRefreshClick()
{
    RefreshDesktop();
}
