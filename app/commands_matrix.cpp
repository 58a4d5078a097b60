// Matrix and desktop commands: new matrices, fills, rows and columns,
// cloning, closing and refreshing.
#include "app/mainwindow.h"

#include "app/longrun.h"
#include "app/matrixdialogs/matrixproperties.h"
#include "app/matrixdialogs/matrixwizard.h"
#include "core/cancel.h"
#include "core/helpers.h"
#include "desktop/gridcommit.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "platform/dialogs.h"
#include "settings/setup.h"

std::vector<TFrameModel *> TFMain::OperandFrames() const
{
    std::vector<TFrameModel *> frames;
    for (const auto &frame : m_document.Box().Frames())
        frames.push_back(frame.get());
    return frames;
}

bool TFMain::TitleExists(const std::string &title) const
{
    return m_document.Box().TitleExists(title);
}

void TFMain::SetInitSize(int rows, int cols)
{
    FSetup->SetInitRowsCount(rows);
    FSetup->SetInitColsCount(cols);
}

// The desktop keeps its bound on frames (which every project file keeps too):
// a command that would pass it tells the user and creates nothing.
bool TFMain::RoomForNewFrame(int frames)
{
    if (m_document.Box().HasRoomForFrames(frames))
        return true;
    Dialogs().Message("The desktop holds at most " + std::to_string(TBoxModel::MaxFrames) +
                      " frames. Delete a frame before you add another.");
    return false;
}

TFrameModel *TFMain::CreateEmptyFrame()
{
    if (!RoomForNewFrame())
        return nullptr;
    TPlaceHint hint;
    ResetPlaceHint(hint);
    const TIntPoint at = m_document.Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    TFrameModel *frame = m_document.Box().CreateFrame(at.x, at.y, nullptr);
    frame->Matrix().SetMode(IsFractionMode() ? cmFraction : cmReal);
    SetModified(true);
    UpdateTitleAndCommands();
    return frame;
}

TFrameModel *TFMain::PutResult(const TOperationResult &result, const TPlaceHint &hint)
{
    const TIntPoint at = m_document.Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    TFrameModel *frame = m_document.Box().CreateFrame(at.x, at.y, result.Matrix());
    if (result.Matrix() == nullptr)
        frame->Matrix().SetMode(IsFractionMode() ? cmFraction : cmReal);
    frame->SetMessage(result.message);
    return frame;
}

TFrameModel *TFMain::PutResult(TOperationResult &&result, std::vector<std::string> &&texts,
                               const TPlaceHint &hint)
{
    if (!result.matrix)
        return PutResult(result, hint);
    const TIntPoint at = m_document.Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    TFrameModel *frame =
        m_document.Box().CreateFrame(at.x, at.y, std::move(*result.matrix), std::move(texts));
    frame->SetMessage(result.message);
    return frame;
}

void TFMain::MNewMatrixClick()
{
    CreateEmptyFrame();
}

void TFMain::NewMatrixWithRandom(TRandomKind kind)
{
    if (CreateEmptyFrame() != nullptr)
        FillWithRandom(kind, true);
}

TGridView *TFMain::ConfirmNewData(bool skipQuestion)
{
    TGridView *grid = ActiveGrid();
    TFrameModel *frame = ActiveFrame();
    if (grid == nullptr || frame == nullptr)
        return nullptr;
    const TGridCells &cells = frame->Cells();
    if (!skipQuestion && cells.ColCount() > 0 && cells.RowCount() > 0 &&
        !GridAllEqual(cells, DefaultCellValue()) &&
        Dialogs().Ask("Already generate new data ?") == TAnswer::No)
        return nullptr;
    return grid;
}

void TFMain::FillWithRandom(TRandomKind kind, bool skipQuestion)
{
    TGridView *grid = ConfirmNewData(skipQuestion);
    if (grid == nullptr)
        return;
    TFrameModel *frame = ActiveFrame();
    const int rows = frame->Cells().RowCount();
    const int cols = frame->Cells().ColCount();
    // The new values are read into a matrix of the grid's size as a commit
    // of typed texts would read them, off the window for a large grid.
    std::optional<std::pair<TMatrix, std::vector<std::string>>> filled;
    try {
        filled = RunOnDesktop(static_cast<std::int64_t>(rows) * cols, "Computing..",
                              [kind, rows, cols, mode = frame->Matrix().Mode()] {
                                  TMatrix matrix;
                                  matrix.SetMode(mode);
                                  matrix.SetSize(rows, cols);
                                  for (int r = 1; r <= rows; ++r) {
                                      ThrowIfCancelled();
                                      for (int c = 1; c <= cols; ++c)
                                          matrix.SetVariant(r, c, Variant(RandomValueText(kind)));
                                  }
                                  std::vector<std::string> texts = CellTexts(matrix);
                                  return std::pair{std::move(matrix), std::move(texts)};
                              });
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        return;
    }
    if (!filled)
        return; // cancelled: the grid stays as it was
    if (rows > 0 && cols > 0) {
        frame->TakeMatrix(std::move(filled->first), std::move(filled->second));
        frame->ChangedByHand();
    }
    grid->setFocus();
    SetModified(true);
    UpdateTitleAndCommands();
}

void TFMain::MMatrixFillWithIdentityClick()
{
    // The identity of the grid's size, as a commit would leave the grid.
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr)
        return;
    const TGridSize size = TrimmedSize(frame->Cells());
    if (size.rows == 0 || size.rows != size.cols)
        return;
    TGridView *grid = ConfirmNewData(false);
    if (grid == nullptr)
        return;
    const int n = size.rows;
    std::optional<std::pair<TMatrix, std::vector<std::string>>> identity;
    try {
        identity = RunOnDesktop(static_cast<std::int64_t>(n) * n, "Computing..",
                                [n, mode = frame->Matrix().Mode()] {
                                    TMatrix matrix;
                                    matrix.SetMode(mode);
                                    matrix.SetSize(n, n);
                                    matrix.FillIdentity();
                                    std::vector<std::string> texts = CellTexts(matrix);
                                    return std::pair{std::move(matrix), std::move(texts)};
                                });
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        return;
    }
    if (!identity)
        return; // cancelled: the grid stays as it was
    frame->TakeMatrix(std::move(identity->first), std::move(identity->second));
    frame->ChangedByHand();
    grid->setFocus();
    SetModified(true);
    UpdateTitleAndCommands();
}

void TFMain::MAddColumnClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr)
        return;
    const int column = frame->AddColumn();
    if (column < 0) {
        Dialogs().Message(GridLimitMessage);
        return;
    }
    const std::string zero = DefaultCellValue();
    for (int r = 0; r < frame->Cells().RowCount(); ++r)
        frame->SetCellText(r, column, zero);
    SetModified(true);
    UpdateTitleAndCommands();
}

void TFMain::MAddRowClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr)
        return;
    const int row = frame->AddRow();
    if (row < 0) {
        Dialogs().Message(GridLimitMessage);
        return;
    }
    const std::string zero = DefaultCellValue();
    for (int c = 0; c < frame->Cells().ColCount(); ++c)
        frame->SetCellText(row, c, zero);
    if (TGridView *grid = ActiveGrid())
        grid->setCurrentIndex(grid->model()->index(row, std::max(frame->ActiveColumn(), 0)));
    UpdateTitleAndCommands();
}

void TFMain::MDeleteColumnClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr)
        return;
    if (const auto question = frame->DeleteColumnQuestion();
        question && Dialogs().Ask(*question) == TAnswer::No)
        return;
    frame->DeleteActiveColumn();
    UpdateTitleAndCommands();
}

void TFMain::MDeleteRowClick()
{
    TFrameModel *frame = ActiveFrame();
    TGridView *grid = ActiveGrid();
    if (frame == nullptr || grid == nullptr)
        return;
    const std::vector<int> selected = grid->SelectedRows();
    const int focused = grid->currentIndex().row();
    if (const auto question = frame->DeleteRowsQuestion(selected, focused);
        question && Dialogs().Ask(*question) == TAnswer::No)
        return;
    frame->DeleteRows(selected, focused);
    UpdateTitleAndCommands();
}

void TFMain::MCloneMatrixClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr || !CommitForCommand(*frame) || !RoomForNewFrame())
        return;
    // The copy and its texts are made off the window for a large matrix.
    const TMatrix &source = frame->Matrix();
    std::optional<std::pair<TMatrix, std::vector<std::string>>> clone;
    try {
        clone = RunOnDesktop(CellCount(source), "Computing..", [&source] {
            TMatrix copy;
            source.CopyTo(copy);
            std::vector<std::string> texts = CellTexts(copy);
            return std::pair{std::move(copy), std::move(texts)};
        });
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        return;
    }
    if (!clone)
        return; // cancelled: the desktop stays as it was
    TPlaceHint hint;
    const TIntPoint place = m_document.Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    m_document.Box().CreateFrame(place.x, place.y, std::move(clone->first),
                                 std::move(clone->second));
    SetModified(true);
    RefreshDesktop();
}

void TFMain::MMatrixPropertiesClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr)
        return;
    TFMatrixProperties dialog(*this);
    dialog.InitProperties(frame);
    dialog.exec();
    UpdateTitleAndCommands();
}

void TFMain::MMatrixWizardClick()
{
    // A frame that shows a message has no grid to resize: the wizard makes a
    // new matrix then.
    TFrameModel *frame = ActiveFrame();
    if (frame != nullptr && frame->HasMessage())
        frame = nullptr;
    TFMatrixWizard dialog(*this);
    dialog.InitWizard(frame);
    dialog.exec();
    UpdateTitleAndCommands();
}

void TFMain::MCloseMatrixClick()
{
    RequestCloseMatrix(ActiveFrame());
}

void TFMain::MCloseAllMatricesClick()
{
    if (Dialogs().Ask("Already delete all objects ?") == TAnswer::No)
        return;
    m_document.Box().Clear();
    RefreshDesktop();
    SetModified(false);
}

void TFMain::MRefreshClick()
{
    RefreshDesktop();
}
