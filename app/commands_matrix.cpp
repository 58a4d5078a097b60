// Matrix and desktop commands: new matrices, fills, rows and columns,
// cloning, closing and refreshing.
#include "app/matrixcommands.h"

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

TMatrixCommands::TMatrixCommands(TFMain &window) : m_window(window)
{}

// The matrix dialogs below are constructed with this object, not with the window, and this gives
// them a parent widget.
QWidget *TMatrixCommands::DialogParent()
{
    return &m_window;
}

int TMatrixCommands::InitRowsCount() const
{
    return m_window.InitRowsCount();
}

int TMatrixCommands::InitColsCount() const
{
    return m_window.InitColsCount();
}

// The box keeps ownership; the pointers hold only as long as the frames stay on the desktop.
std::vector<TFrameModel *> TMatrixCommands::OperandFrames() const
{
    std::vector<TFrameModel *> frames;
    for (const auto &frame : m_window.Document().Box().Frames())
        frames.push_back(frame.get());
    return frames;
}

bool TMatrixCommands::TitleExists(const std::string &title) const
{
    return m_window.Document().Box().TitleExists(title);
}

void TMatrixCommands::SetInitSize(int rows, int cols)
{
    m_window.Setup().SetInitRowsCount(rows);
    m_window.Setup().SetInitColsCount(cols);
}

// The desktop keeps its bound on frames (which every project file keeps too):
// a command that would pass it tells the user and creates nothing.
bool TMatrixCommands::RoomForNewFrame(int frames)
{
    if (m_window.Document().Box().HasRoomForFrames(frames))
        return true;
    Dialogs().Message("The desktop holds at most " + std::to_string(TBoxModel::MaxFrames) +
                      " frames. Delete a frame before you add another.");
    return false;
}

// Returns null when the desktop is full, after the user has been told; NewMatrixWithRandom relies
// on that to skip the fill.
TFrameModel *TMatrixCommands::CreateEmptyFrame()
{
    if (!RoomForNewFrame())
        return nullptr;
    TPlaceHint hint;
    ResetPlaceHint(hint);
    const TIntPoint at = m_window.Document().Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    TFrameModel *frame = m_window.Document().Box().CreateFrame(at.x, at.y, nullptr);
    // The frame was created without a matrix to take a mode from, so it gets the one the window is
    // set to.
    frame->EditMatrix().SetMode(m_window.IsFractionMode() ? cmFraction : cmReal);
    m_window.SetModified(true);
    m_window.UpdateTitleAndCommands();
    return frame;
}

// Neither checks for room nor marks the document as modified nor refreshes the desktop: that is
// left to the caller.
TFrameModel *TMatrixCommands::PutResult(const TOperationResult &result, const TPlaceHint &hint)
{
    const TIntPoint at = m_window.Document().Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    TFrameModel *frame = m_window.Document().Box().CreateFrame(at.x, at.y, result.Matrix());
    if (result.Matrix() == nullptr)
        frame->EditMatrix().SetMode(m_window.IsFractionMode() ? cmFraction : cmReal);
    frame->SetMessage(result.message);
    return frame;
}

TFrameModel *TMatrixCommands::PutResult(TOperationResult &&result, std::vector<std::string> &&texts,
                                        const TPlaceHint &hint)
{
    // A result without a matrix, one with just a message for instance, goes to the overload above,
    // and the texts are not used.
    if (!result.matrix)
        return PutResult(result, hint);
    const TIntPoint at = m_window.Document().Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    // Matrix and texts are handed over by move. The message is a separate member, so it can still
    // be read afterwards.
    TFrameModel *frame = m_window.Document().Box().CreateFrame(
        at.x, at.y, std::move(*result.matrix), std::move(texts));
    frame->SetMessage(result.message);
    return frame;
}

void TMatrixCommands::MNewMatrixClick()
{
    CreateEmptyFrame();
}

void TMatrixCommands::NewMatrixWithRandom(TRandomKind kind)
{
    // The fill works on the window's active frame, so the new frame has to be the active one by
    // now. It holds nothing worth asking about, hence the skipped question.
    if (CreateEmptyFrame() != nullptr)
        FillWithRandom(kind, true);
}

// Null tells the caller to stop: either there is no active grid or frame, or the user declined.
TGridView *TMatrixCommands::ConfirmNewData(bool skipQuestion)
{
    TGridView *grid = m_window.ActiveGrid();
    TFrameModel *frame = m_window.ActiveFrame();
    if (grid == nullptr || frame == nullptr)
        return nullptr;
    const TGridCells &cells = frame->Cells();
    // The question comes up only when there is something to lose: a grid without cells, or one
    // that holds nothing but the default value, is overwritten without asking.
    if (!skipQuestion && cells.ColCount() > 0 && cells.RowCount() > 0 &&
        !GridAllEqual(cells, DefaultCellValue()) &&
        Dialogs().Ask("Already generate new data ?") == TAnswer::No)
        return nullptr;
    return grid;
}

void TMatrixCommands::FillWithRandom(TRandomKind kind, bool skipQuestion)
{
    TGridView *grid = ConfirmNewData(skipQuestion);
    if (grid == nullptr)
        return;
    TFrameModel *frame = m_window.ActiveFrame();
    const int rows = frame->Cells().RowCount();
    const int cols = frame->Cells().ColCount();
    // The new values are read into a matrix of the grid's size as a commit
    // of typed texts would read them, off the window for a large grid.
    std::optional<std::pair<TMatrix, std::vector<std::string>>> filled;
    try {
        // The cast comes before the multiplication, so the count is worked out in 64 bits: 100000
        // rows by 100000 columns is 10000000000, too much for a 32-bit int. The lambda captures
        // plain values only and so touches neither the frame nor the grid while it runs.
        filled = RunSized(static_cast<std::int64_t>(rows) * cols, "Computing..",
                          [kind, rows, cols, mode = frame->Matrix().Mode()] {
                              TMatrix matrix;
                              matrix.SetMode(mode);
                              matrix.SetSize(rows, cols);
                              for (int r = 1; r <= rows; ++r) {
                                  // Asked once a row, so a cancel waits for at most one row of
                                  // values.
                                  ThrowIfCancelled();
                                  for (int c = 1; c <= cols; ++c)
                                      matrix.SetVariant(r, c, Variant(RandomValueText(kind)));
                              }
                              // The texts have to be made before the matrix is moved into the
                              // pair.
                              std::vector<std::string> texts = CellTexts(matrix);
                              return std::pair{std::move(matrix), std::move(texts)};
                          });
    } catch (const std::exception &error) {
        // Nothing has been handed to the frame yet, so after an error the grid still has its old
        // contents.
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
    m_window.SetModified(true);
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MMatrixFillWithIdentityClick()
{
    // The identity of the grid's size, as a commit would leave the grid.
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr)
        return;
    const TGridSize size = TrimmedSize(frame->Cells());
    // An identity needs a square: a trimmed size of 3 by 2 ends here, before the user is asked
    // about overwriting anything.
    if (size.rows == 0 || size.rows != size.cols)
        return;
    TGridView *grid = ConfirmNewData(false);
    if (grid == nullptr)
        return;
    const int n = size.rows;
    std::optional<std::pair<TMatrix, std::vector<std::string>>> identity;
    try {
        identity = RunSized(static_cast<std::int64_t>(n) * n, "Computing..",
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
    // The frame receives exactly n by n cells, so rows and columns that TrimmedSize left out of
    // the count are not part of the new matrix.
    frame->TakeMatrix(std::move(identity->first), std::move(identity->second));
    frame->ChangedByHand();
    grid->setFocus();
    m_window.SetModified(true);
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MAddColumnClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr)
        return;
    const int column = frame->AddColumn();
    // A negative index means that the grid is at its limit and no column was added, so there is
    // nothing to fill.
    if (column < 0) {
        Dialogs().Message(GridLimitMessage);
        return;
    }
    const std::string zero = DefaultCellValue();
    // Every cell of the new column gets the default value; the other columns are not touched.
    for (int r = 0; r < frame->Cells().RowCount(); ++r)
        frame->SetCellText(r, column, zero);
    m_window.SetModified(true);
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MAddRowClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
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
    // The cursor goes to the new row and stays in its column. ActiveColumn() can be negative, in
    // which case column 0 is used.
    if (TGridView *grid = m_window.ActiveGrid())
        grid->setCurrentIndex(grid->model()->index(row, std::max(frame->ActiveColumn(), 0)));
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MDeleteColumnClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr)
        return;
    // No question means that the column can go without asking; the deletion is given up only on a
    // No.
    if (const auto question = frame->DeleteColumnQuestion();
        question && Dialogs().Ask(*question) == TAnswer::No)
        return;
    frame->DeleteActiveColumn();
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MDeleteRowClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    TGridView *grid = m_window.ActiveGrid();
    if (frame == nullptr || grid == nullptr)
        return;
    // Selection and focused row are read once, before a dialog can open, so that the question and
    // the deletion speak of the same rows.
    const std::vector<int> selected = grid->SelectedRows();
    const int focused = grid->currentIndex().row();
    if (const auto question = frame->DeleteRowsQuestion(selected, focused);
        question && Dialogs().Ask(*question) == TAnswer::No)
        return;
    frame->DeleteRows(selected, focused);
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MCloneMatrixClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    // The order counts: the commit brings typed texts into the matrix before it is copied, and
    // only then is the room for another frame checked.
    if (frame == nullptr || !CommitForCommand(*frame) || !RoomForNewFrame())
        return;
    // The copy and its texts are made off the window for a large matrix.
    const TMatrix &source = frame->Matrix();
    std::optional<std::pair<TMatrix, std::vector<std::string>>> clone;
    try {
        // The work gets the source as a const reference and fills a matrix of its own, so the
        // clone shares nothing with the frame being read.
        clone = RunReading(CellCount(source), "Computing..", source, [](const TMatrix &matrix) {
            TMatrix copy;
            matrix.CopyTo(copy);
            std::vector<std::string> texts = CellTexts(copy);
            return std::pair{std::move(copy), std::move(texts)};
        });
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        return;
    }
    if (!clone)
        return; // cancelled: the desktop stays as it was
    // The hint stays at its defaults, so the clone is placed without reference to its source, and
    // no relation is added between the two.
    TPlaceHint hint;
    const TIntPoint place = m_window.Document().Box().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    m_window.Document().Box().CreateFrame(place.x, place.y, std::move(clone->first),
                                          std::move(clone->second));
    m_window.SetModified(true);
    m_window.RefreshDesktop();
}

void TMatrixCommands::MMatrixPropertiesClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr)
        return;
    TFMatrixProperties dialog(*this);
    dialog.InitProperties(frame);
    dialog.exec();
    // Runs however the dialog was closed, so the title and the commands match whatever it changed.
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MMatrixWizardClick()
{
    // A frame that shows a message has no grid to resize: the wizard makes a
    // new matrix then.
    TFrameModel *frame = m_window.ActiveFrame();
    // Null is passed on in two cases, no active frame and a frame with a message.
    if (frame != nullptr && frame->HasMessage())
        frame = nullptr;
    TFMatrixWizard dialog(*this);
    dialog.InitWizard(frame);
    dialog.exec();
    m_window.UpdateTitleAndCommands();
}

void TMatrixCommands::MCloseMatrixClick()
{
    m_window.RequestCloseMatrix(m_window.ActiveFrame());
}

void TMatrixCommands::MCloseAllMatricesClick()
{
    if (Dialogs().Ask("Already delete all objects ?") == TAnswer::No)
        return;
    m_window.Document().Box().Clear();
    m_window.RefreshDesktop();
    // Comes last, so that the document ends up unmodified whatever the two calls before did to the
    // flag.
    m_window.SetModified(false);
}

void TMatrixCommands::MRefreshClick()
{
    m_window.RefreshDesktop();
}
