// Analysis commands: reduced row echelon form with its steps, trace, power,
// characteristic polynomial, eigenvalues, null space and LU decomposition of
// the active matrix, each result a new frame linked to it.
#include "app/mainwindow.h"

#include "app/longrun.h"
#include "app/matrixdialogs/powerdialog.h"
#include "app/matrixdialogs/stepsdialog.h"
#include "desktop/views/box.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"

void TFMain::RunAnalysis(TAnalysisOperation operation)
{
    TFrameModel *source = ActiveFrame();
    if (source == nullptr || !source->CommitForCommand())
        return;
    if (const auto refusal = CheckOperand(operation, source->Matrix())) {
        Dialogs().Message(*refusal);
        UpdateTitleAndCommands();
        return;
    }
    const int frameCount = operation == TAnalysisOperation::LUDecomposition ? 3 : 1;
    if (!m_boxModel.HasRoomForFrames(frameCount)) {
        Dialogs().Message("The desktop holds at most " + std::to_string(TBoxModel::MaxFrames) +
                          " frames. Delete a frame before you add another.");
        return;
    }
    int power = 0;
    if (operation == TAnalysisOperation::Power) {
        TFPower dialog(*this);
        dialog.InitPower(2);
        if (dialog.exec() != QDialog::Accepted) {
            FBox->update();
            return;
        }
        power = dialog.Power();
    }
    const bool withSteps = operation == TAnalysisOperation::EchelonForm;
    std::optional<TAnalysisResult> result;
    try {
        TBusyCursor busy;
        result = RunLong("Computing..",
                         [operation, power, withSteps, matrix = TMatrix(source->Matrix())] {
                             return Compute(operation, matrix, power, withSteps);
                         });
    } catch (const std::exception &error) {
        // No memory for the result, say: the error's own text, the desktop
        // as it was.
        Dialogs().Error(error.what());
    }
    if (!result) {
        FBox->update();
        return; // cancelled or failed
    }
    // The frames of one result share one step.
    // The first frame goes where a result goes; the next ones around the
    // source, so that no relation crosses another result: the second under
    // the source, the third under the first.
    const int step = m_boxModel.NextStep();
    std::vector<TFrameModel *> placed;
    for (const TAnalysisFrame &part : result->frames) {
        TPlaceHint hint;
        if (placed.size() == 1) {
            hint.First = source;
            hint.Second = placed[0];
        } else if (placed.size() >= 2) {
            hint.First = placed[placed.size() - 2];
            hint.Second = placed.back();
        }
        TFrameModel *frame = PutResult(part.result, hint);
        if (!part.captions.empty() && part.result.matrix)
            frame->SetColumnCaptions(part.captions);
        m_boxModel.AddRelation(source, frame, step)->Title = part.label;
        frame->SetRecipe(RecipeOf(operation, power, placed.size(), *source));
        placed.push_back(frame);
    }
    SetModified(true);
    RefreshDesktop();
    if (withSteps) {
        const TOperationResult &form = result->frames.front().result;
        auto *steps = new TFSteps(this, source->Matrix(), form.matrix ? *form.matrix : TMatrix(),
                                  std::move(result->steps));
        steps->show();
    }
}
