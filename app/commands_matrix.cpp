// Matrix and desktop commands: new matrices, fills, rows and columns, the
// one-matrix operations, closing and refreshing.
#include "app/mainwindow.h"

#include "app/longrun.h"
#include "app/matrixdialogs/matrixproperties.h"
#include "app/matrixdialogs/matrixwizard.h"
#include "app/matrixdialogs/scalaroperation.h"
#include "app/matrixdialogs/twomatrices.h"
#include "core/cramer.h"

#include "core/elimination.h"
#include "core/helpers.h"
#include "desktop/gridcommit.h"
#include "desktop/views/box.h"
#include "desktop/views/frame.h"
#include "desktop/views/gridview.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "settings/setup.h"

std::vector<TFrameModel *> TFMain::OperandFrames() const
{
    std::vector<TFrameModel *> frames;
    for (const auto &frame : m_boxModel.Frames())
        frames.push_back(frame.get());
    return frames;
}

bool TFMain::TitleExists(const std::string &title) const
{
    return m_boxModel.TitleExists(title);
}

void TFMain::SetInitSize(int rows, int cols)
{
    FSetup->SetInitRowsCount(rows);
    FSetup->SetInitColsCount(cols);
}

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

TFrameModel *TFMain::PutResult(const TMatrix *result, const TPlaceHint &hint)
{
    const TIntPoint at = m_boxModel.FindFreePlace(TBoxModel::FrameWidth, TBoxModel::FrameHeight,
                                                  TBoxModel::FrameGap, hint);
    TFrameModel *frame = m_boxModel.CreateFrame(at.x, at.y, result);
    if (result == nullptr)
        frame->Matrix().SetMode(IsFractionMode() ? cmFraction : cmReal);
    return frame;
}

void TFMain::LinkResult(TFrameModel *source, TFrameModel *result, const std::string &label)
{
    m_boxModel.AddRelation(source, result)->Title = label;
    RefreshDesktop();
}

void TFMain::MNewMatrixClick()
{
    CreateEmptyFrame();
}

void TFMain::NewMatrixWithRandom(TRandomKind kind)
{
    CreateEmptyFrame();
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
    const TGridCells &cells = frame->Cells();
    for (int r = 0; r < cells.RowCount(); ++r)
        for (int c = 0; c < cells.ColCount(); ++c)
            frame->SetCellText(r, c, RandomValueText(kind));
    if (frame->GridToMatrix())
        frame->FillGrid();
    grid->setFocus();
    SetModified(true);
    UpdateTitleAndCommands();
}

void TFMain::MMatrixFillWithIdentityClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr || !frame->Matrix().IsSquare())
        return;
    TGridView *grid = ConfirmNewData(false);
    if (grid == nullptr)
        return;
    frame->Matrix().FillIdentity();
    frame->FillGrid();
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
    if (column < 0)
        return;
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
    if (row < 0)
        return;
    const std::string zero = DefaultCellValue();
    for (int c = 0; c < frame->Cells().ColCount(); ++c)
        frame->SetCellText(row, c, zero);
    if (TGridView *grid = ActiveGrid())
        grid->setCurrentIndex(grid->model()->index(row, std::max(frame->ActiveColumn(), 0)));
    UpdateTitleAndCommands();
}

void TFMain::MDeleteColumnClick()
{
    if (TFrameModel *frame = ActiveFrame())
        frame->DeleteActiveColumn();
    UpdateTitleAndCommands();
}

void TFMain::MDeleteRowClick()
{
    TFrameModel *frame = ActiveFrame();
    TGridView *grid = ActiveGrid();
    if (frame == nullptr || grid == nullptr)
        return;
    frame->DeleteRows(grid->SelectedRows(), grid->currentIndex().row());
    UpdateTitleAndCommands();
}

void TFMain::MCloneMatrixClick()
{
    TFrameModel *frame = ActiveFrame();
    if (frame == nullptr || !frame->CommitGrid())
        return;
    m_boxModel.CloneFrame(frame);
    SetModified(true);
    RefreshDesktop();
}

void TFMain::RunOneMatrixOperation(const std::string &label,
                                   std::unique_ptr<TMatrix> (*operation)(const TMatrix &))
{
    TFrameModel *source = ActiveFrame();
    if (source == nullptr || !source->CommitGrid())
        return;
    std::shared_ptr<TMatrix> result;
    {
        TBusyCursor busy;
        auto outcome = RunLong("Computing..", [operation, matrix = TMatrix(source->Matrix())] {
            return std::shared_ptr<TMatrix>(operation(matrix));
        });
        if (!outcome)
            return; // cancelled: the desktop stays as it was
        result = *outcome;
    }
    TFrameModel *frame = PutResult(result.get(), TPlaceHint{});
    if (!result && label == "Inversion")
        // A singular matrix has no inverse: say so instead of showing a
        // frame of zeros that looks like an answer.
        frame->SetMessage("Matrix is singular - the inverse does not exist.");
    LinkResult(source, frame, label);
    SetModified(true);
}

void TFMain::MMatrixTranspositionClick()
{
    RunOneMatrixOperation("Transposion", [](const TMatrix &m) { return m.Transpose(); });
}

void TFMain::MMatrixOppositionClick()
{
    RunOneMatrixOperation("Opposition", [](const TMatrix &m) { return m.Opposite(); });
}

void TFMain::MMatrixInversionClick()
{
    RunOneMatrixOperation("Inversion", [](const TMatrix &m) { return m.Inverse(); });
}

void TFMain::RunSingleValue(bool determinant)
{
    TFrameModel *source = ActiveFrame();
    if (source == nullptr || !source->CommitGrid())
        return;
    // The grid may have changed shape since the commands were enabled.
    if (determinant && !source->Matrix().IsSquare()) {
        UpdateTitleAndCommands();
        return;
    }
    TMatrix result(1, 1);
    result.SetMode(IsFractionMode() ? cmFraction : cmReal);
    {
        TBusyCursor busy;
        auto value = RunLong("Computing..", [determinant, matrix = TMatrix(source->Matrix())] {
            Variant value;
            if (determinant) {
                TRealFractionItem item;
                matrix.Determinant(item, value);
            } else {
                matrix.Rank(value);
            }
            return value;
        });
        if (!value)
            return;
        // The determinant's display text parsed again in the result's mode;
        // an exact one may be longer than a typed number may be.
        TWrittenNumberTexts longTexts;
        result.SetVariant(1, 1, *value);
    }
    TFrameModel *frame = PutResult(&result, TPlaceHint{});
    LinkResult(source, frame, determinant ? "Determinant" : "Rank");
    SetModified(true);
}

void TFMain::MMatrixDeterminantClick()
{
    RunSingleValue(true);
}

void TFMain::MMatrixRankClick()
{
    RunSingleValue(false);
}

void TFMain::RunScalarOperation(int operation)
{
    TFrameModel *source = ActiveFrame();
    if (source == nullptr || !source->CommitGrid())
        return;
    TFScalarOperation dialog(*this);
    dialog.InitScalarOperation(operation);
    if (dialog.exec() == QDialog::Accepted) {
        const double value = dialog.FValue();
        const TMatrix &matrix = source->Matrix();
        std::unique_ptr<TMatrix> result;
        const char *sign = " + ";
        switch (dialog.FOperation()) {
        case 0:
            result = matrix.AddScalar(value);
            break;
        case 1:
            result = matrix.SubtractScalar(value);
            sign = " - ";
            break;
        default:
            result = matrix.MultiplyScalar(value);
            sign = " x ";
            break;
        }
        TFrameModel *frame = PutResult(result.get(), TPlaceHint{});
        frame->SetMessage(std::string());
        LinkResult(source, frame, VariantToStr(Variant(value)) + sign);
        SetModified(true);
    }
    FBox->update();
}

void TFMain::RunTwoMatrixOperation(int operation)
{
    TFTwoMatrices dialog(*this);
    dialog.InitTwoMatrices(operation);
    if (dialog.exec() == QDialog::Accepted) {
        TFrameModel *first = dialog.FFirst();
        TFrameModel *second = dialog.FSecond();
        const int chosen = dialog.FOperation();
        static const char *const Names[] = {"Addition", "Subtration", "Multiplication",
                                            "Equations"};
        std::shared_ptr<TMatrix> result;
        std::string message;
        {
            TBusyCursor busy;
            auto outcome = RunLong("Computing..", [chosen, a = TMatrix(first->Matrix()),
                                                   b = TMatrix(second->Matrix())] {
                switch (chosen) {
                case 0:
                    return std::shared_ptr<TMatrix>(a.Add(&b));
                case 1:
                    return std::shared_ptr<TMatrix>(a.Subtract(&b));
                case 2:
                    return std::shared_ptr<TMatrix>(a.Multiply(&b));
                default: {
                    TCramersRule cramer(a.ColCount());
                    a.CopyTo(cramer.Coefficients);
                    b.CopyTo(cramer.RightSide);
                    if (!cramer.Solve())
                        return std::shared_ptr<TMatrix>();
                    auto x = std::make_shared<TMatrix>(cramer.Results.Count(), 1);
                    x->SetMode(cramer.Coefficients.Mode());
                    for (int i = 0; i < cramer.Results.Count(); ++i)
                        x->SetItem(i + 1, 1, cramer.Results.At(i));
                    return x;
                }
                }
            });
            if (!outcome) {
                FBox->update();
                return; // cancelled: the desktop stays as it was
            }
            result = *outcome;
            if (!result && chosen == 3)
                message = "No unique solution for equations.";
        }
        TPlaceHint hint;
        hint.First = first;
        hint.Second = second;
        hint.Align = true;
        TFrameModel *frame = PutResult(result.get(), hint);
        frame->SetMessage(message);
        // Both relations of one result share one step.
        const int step = m_boxModel.MaxStep() + 1;
        const std::string name = Names[std::clamp(chosen, 0, 3)];
        TRelation *left = m_boxModel.AddRelation(first, frame);
        left->Title = name + "(left)";
        left->Step = step;
        TRelation *right = m_boxModel.AddRelation(second, frame);
        right->Title = name + "(right)";
        right->Step = step;
        SetModified(true);
    }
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
    m_boxModel.Clear();
    RefreshDesktop();
    SetModified(false);
}

void TFMain::MRefreshClick()
{
    RefreshDesktop();
}
