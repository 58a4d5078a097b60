// The commands of the table of operation commands, all run one way: the
// operands (the active frame, or the two the dialog chose) and the value
// their dialog asks for, the command's check, the computation on the worker,
// and the result frames linked to their operands with one step and a recipe
// each.
#include "app/matrixcommands.h"

#include "app/mainwindow.h"

#include "app/longrun.h"
#include "app/matrixdialogs/powerdialog.h"
#include "app/matrixdialogs/scalaroperation.h"
#include "app/matrixdialogs/stepsdialog.h"
#include "app/matrixdialogs/twomatrices.h"
#include "desktop/gridcommit.h"
#include "desktop/history.h"
#include "desktop/views/box.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstdint>

namespace {

// A command's result with the texts each frame's grid will show, formed on
// the worker: for a large exact result, writing the numbers out costs as
// much as computing them.
struct TShownCommandResult {
    TCommandResult result;
    std::vector<std::vector<std::string>> texts;
};

TShownCommandResult Shown(TCommandResult &&result)
{
    TShownCommandResult shown{std::move(result), {}};
    for (const TAnalysisFrame &frame : shown.result.frames)
        shown.texts.push_back(frame.result.matrix
                                  ? CellTexts(*frame.result.matrix, frame.result.terms)
                                  : std::vector<std::string>());
    return shown;
}

} // namespace

const TCommand &TActions::Operation(std::string_view name) const
{
    for (const TOperationAction &action : operations)
        if (name == action.row->name)
            return action.command;
    throw std::out_of_range("no operation command " + std::string(name));
}

void TMatrixCommands::RunOperation(const TOperationCommand &command)
{
    // The panel is this command's dialog: it stays open for a chain of steps.
    if (command.operands == TOperandKind::OneAndRowOperation) {
        ShowRowOperations();
        return;
    }
    const TCalcMode mode = m_window.IsFractionMode() ? cmFraction : cmReal;
    std::vector<TFrameModel *> operands;
    if (command.operands != TOperandKind::Two) {
        TFrameModel *source = m_window.ActiveFrame();
        if (source == nullptr || !CommitForCommand(*source))
            return;
        operands.push_back(source);
        // The grid may have changed shape since the commands were enabled.
        if (!command.windowComputesRefused) {
            const TCommandInput input{{&source->Matrix()}, 0.0, mode, false, {}};
            if (const auto refusal = CheckCommand(command, input)) {
                Dialogs().Message(refusal->text);
                m_window.UpdateTitleAndCommands();
                return;
            }
        }
    }
    if (!RoomForNewFrame(static_cast<int>(command.PartCount())))
        return;

    // The dialog of the command's kind; the scalar and two-matrices dialogs
    // let the user choose another command of their kind.
    const TOperationCommand *chosen = &command;
    double value = 0.0;
    const auto chooseFromDialog = [&chosen](int choice) {
        if (const TOperationCommand *row = FindDialogCommand(chosen->operands, choice))
            chosen = row;
    };
    switch (command.operands) {
    case TOperandKind::One:
    case TOperandKind::OneAndRowOperation:
        break;
    case TOperandKind::OneAndValue: {
        TFScalarOperation dialog(*this);
        dialog.InitScalarOperation(static_cast<TScalarOperation>(command.dialogChoice));
        if (dialog.exec() != QDialog::Accepted) {
            m_window.Box().update();
            return;
        }
        chooseFromDialog(static_cast<int>(dialog.Operation()));
        value = dialog.Value();
        break;
    }
    case TOperandKind::OneAndPower: {
        TFPower dialog(*this);
        dialog.InitPower(2);
        if (dialog.exec() != QDialog::Accepted) {
            m_window.Box().update();
            return;
        }
        value = dialog.Power();
        break;
    }
    case TOperandKind::Two: {
        // The dialog checks the pair before it closes.
        TFTwoMatrices dialog(*this);
        dialog.InitTwoMatrices(static_cast<TTwoMatrixOperation>(command.dialogChoice));
        if (dialog.exec() != QDialog::Accepted) {
            m_window.RefreshDesktop();
            return;
        }
        chooseFromDialog(static_cast<int>(dialog.Operation()));
        operands = {dialog.First(), dialog.Second()};
        break;
    }
    }

    ComputeAndPlace(*chosen, value, {}, operands);
}

std::vector<TFrameModel *>
TMatrixCommands::ComputeAndPlace(const TOperationCommand &command, double value,
                                 const std::string &text,
                                 const std::vector<TFrameModel *> &operands)
{
    const TOperationCommand *chosen = &command;
    const TCalcMode mode = m_window.IsFractionMode() ? cmFraction : cmReal;
    std::optional<TShownCommandResult> result;
    try {
        TBusyCursor busy;
        std::vector<TMatrix> copies;
        std::int64_t cells = 0;
        for (const TFrameModel *operand : operands) {
            copies.push_back(operand->Matrix());
            cells = std::max(cells, CellCount(operand->Matrix()));
        }
        auto work = [chosen, value, mode, text, copies = std::move(copies)] {
            TCommandInput input{{}, value, mode, chosen->showsSteps, text};
            for (const TMatrix &matrix : copies)
                input.operands.push_back(&matrix);
            return Shown(chosen->compute(input));
        };
        // Work that takes a moment per cell runs at once on a small matrix.
        if (chosen->linearWork && cells < LongWorkCells)
            result = work();
        else
            result = RunLong("Computing..", std::move(work));
    } catch (const std::exception &error) {
        // No memory for the result, say: the error's own text, the desktop
        // as it was.
        Dialogs().Error(error.what());
    }
    if (!result) {
        m_window.Box().update();
        return {}; // cancelled or failed
    }

    // The frames of one result share one step. The first goes where a
    // result goes (a two-matrix result aligned with its operands); the next
    // ones around the source, so that no relation crosses another result:
    // the second under the source, the third under the first.
    const int step = m_window.Document().Box().NextStep();
    std::vector<TFrameModel *> placed;
    std::vector<TAnalysisFrame> &frames = result->result.frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        TPlaceHint hint;
        if (chosen->operands == TOperandKind::OneAndRowOperation) {
            // The next step of a chain, its label readable between the two.
            hint.First = operands[0];
            hint.RightOfFirst = true;
            hint.Gap = TBox::RelationLabelWidth(TRelation::DisplayLabel(step, frames[i].label)) +
                       2 * TBoxModel::FrameGap / 5;
        } else if (placed.empty() && operands.size() == 2) {
            hint.First = operands[0];
            hint.Second = operands[1];
            hint.Align = true;
        } else if (placed.size() == 1) {
            hint.First = operands[0];
            hint.Second = placed[0];
        } else if (placed.size() >= 2) {
            hint.First = placed[placed.size() - 2];
            hint.Second = placed.back();
        }
        TAnalysisFrame &part = frames[i];
        const bool captioned = !part.captions.empty() && part.result.matrix;
        TFrameModel *frame = PutResult(std::move(part.result), std::move(result->texts[i]), hint);
        if (captioned)
            frame->SetColumnCaptions(part.captions);
        m_window.Document().Box().AddRelation(operands[0], frame, step)->Title = part.label;
        if (operands.size() == 2)
            m_window.Document().Box().AddRelation(operands[1], frame, step)->Title =
                result->result.secondLabel;
        frame->SetRecipe(RecipeOf(*chosen, i, value, operands, text));
        placed.push_back(frame);
    }
    m_window.SetModified(true);
    m_window.RefreshDesktop();
    if (chosen->showsSteps && !placed.empty()) {
        const TFrameModel *form = placed.front();
        auto *steps = new TFSteps(&m_window, operands[0]->Matrix(),
                                  form->HasMessage() ? TMatrix() : form->Matrix(),
                                  std::move(result->result.steps));
        // From the window to the desktop and back: the steps as a chain of
        // frames from the source, and the user's own chains from it
        // measured against the form.
        const std::string source = operands[0]->Key();
        steps->OfferDesktop(
            [this, source](const TMatrix &start, const std::vector<TRowOperation> &operations) {
                const TDesktopHistory::TScope recorded =
                    m_window.Document().History().Record("Put the steps on the desktop");
                PutStepsOnDesktop(source, start, operations);
            },
            [this, source](const TMatrix &reduced) { return CompareWithChains(source, reduced); });
        steps->show();
    }
    return placed;
}

TRecipe TMatrixCommands::RecipeOf(const TOperationCommand &command, std::size_t part, double value,
                                  const std::vector<TFrameModel *> &operands,
                                  const std::string &text)
{
    TRecipe recipe;
    recipe.Text = text;
    recipe.Operation = command.parts.at(part) != nullptr ? command.parts[part] : command.name;
    recipe.Value = command.operands == TOperandKind::OneAndValue ||
                           command.operands == TOperandKind::OneAndPower
                       ? value
                       : 0.0;
    for (const TFrameModel *operand : operands)
        recipe.Operands.push_back(operand->Key());
    return recipe;
}
