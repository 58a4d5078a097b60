// Recomputing results from their recipes: the active frame (with the stale
// frames it depends on first) or every stale frame, in dependency order.
#include "app/matrixcommands.h"

#include "app/mainwindow.h"

#include "app/longrun.h"
#include "desktop/views/box.h"
#include "desktop/views/gridview.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "settings/setup.h"

#include <functional>
#include <map>

namespace {

// One frame to recompute, with what the worker needs: copies only.
struct TRecomputeStep {
    TRecipePart operation;
    double value = 0.0;
    std::string text;
    TCalcMode mode = cmReal;
    // Per operand: the index of an earlier step whose result it takes, or -1
    // and the operand's matrix as it is now.
    std::vector<int> fromStep;
    std::vector<TMatrix> matrices;
};

// The result or the message frame's text, and the captions of the result's
// columns (none: they stay as they are).
struct TStepOutcome {
    TOperationResult result;
    std::vector<std::string> captions;
    // The first frame's step also carries the later frames a result may
    // lack (eigenvalues that are not rational), for a desktop that has none
    // yet.
    std::vector<std::pair<std::size_t, TAnalysisFrame>> missing;
};

// What a step gave: nothing when an operand could not be had (the frame
// stays stale), else its outcome.
using TStepResult = std::optional<TStepOutcome>;

TStepOutcome RunStep(const TRecomputeStep &step, const std::vector<const TMatrix *> &operands)
{
    const TOperationCommand &command = *step.operation.command;
    const TCommandInput input{operands, step.value, step.mode, false, step.text};
    if (const auto refusal = CheckCommand(command, input))
        return {{std::nullopt, refusal->text}, {}, {}};
    TCommandResult result = command.compute(input);
    // A frame the result no longer has says why.
    if (step.operation.part >= result.frames.size())
        return {{std::nullopt, command.missingPart != nullptr ? command.missingPart : ""}, {}, {}};
    TAnalysisFrame &frame = result.frames[step.operation.part];
    TStepOutcome outcome{std::move(frame.result), std::move(frame.captions), {}};
    if (command.missingPart != nullptr && step.operation.part == 0)
        for (std::size_t i = 1; i < result.frames.size(); ++i)
            outcome.missing.emplace_back(i, std::move(result.frames[i]));
    return outcome;
}

std::vector<TStepResult> RunSteps(const std::vector<TRecomputeStep> &steps)
{
    std::vector<TStepResult> results;
    for (const TRecomputeStep &step : steps) {
        std::vector<const TMatrix *> operands;
        for (std::size_t i = 0; i < step.fromStep.size(); ++i) {
            const int from = step.fromStep[i];
            if (from < 0)
                operands.push_back(&step.matrices[i]);
            else if (const TStepResult &earlier = results[static_cast<std::size_t>(from)];
                     earlier && earlier->result.matrix)
                operands.push_back(&*earlier->result.matrix);
            else
                break; // an operand that became a message, or stayed stale
        }
        if (operands.size() != step.fromStep.size())
            results.emplace_back(std::nullopt);
        else
            results.emplace_back(RunStep(step, operands));
    }
    return results;
}

} // namespace

void TMatrixCommands::Recompute(const std::vector<TFrameModel *> &targets)
{
    // Dependency order: a frame after the stale frames its recipe reads. A
    // cycle (only a damaged desktop could hold one) is not followed twice.
    std::vector<TFrameModel *> order;
    std::map<const TFrameModel *, int> state; // 1 visiting, 2 placed
    const std::function<void(TFrameModel *, bool)> visit = [&](TFrameModel *frame, bool target) {
        if (state[frame] != 0 || !frame->Recipe())
            return;
        state[frame] = 1;
        for (const std::string &key : frame->Recipe()->Operands)
            if (TFrameModel *operand = m_window.Document().Box().FindFrameByKey(key);
                operand != nullptr && operand->IsMarked())
                visit(operand, false);
        state[frame] = 2;
        if (target || frame->IsMarked())
            order.push_back(frame);
    };
    for (TFrameModel *frame : targets)
        visit(frame, true);
    if (order.empty())
        return;

    std::map<TFrameModel *, int> stepOf;
    std::vector<TRecomputeStep> steps;
    for (TFrameModel *frame : order) {
        const TRecipe &recipe = *frame->Recipe();
        const std::optional<TRecipePart> known = FindRecipePart(recipe.Operation);
        if (!known)
            continue;
        TRecomputeStep step{*known, recipe.Value, recipe.Text, frame->Matrix().Mode(), {}, {}};
        bool usable = true;
        for (const std::string &key : recipe.Operands) {
            TFrameModel *operand = m_window.Document().Box().FindFrameByKey(key);
            if (operand == nullptr) {
                usable = false;
                break;
            }
            const auto from = stepOf.find(operand);
            if (from != stepOf.end()) {
                step.fromStep.push_back(from->second);
                step.matrices.emplace_back();
            } else if (!operand->HasMessage() && operand->CommitGrid()) {
                step.fromStep.push_back(-1);
                step.matrices.push_back(operand->Matrix());
            } else {
                usable = false; // no matrix to read: the frame stays stale
                break;
            }
        }
        if (!usable)
            continue;
        stepOf[frame] = static_cast<int>(steps.size());
        steps.push_back(std::move(step));
    }
    if (steps.empty())
        return;

    std::optional<std::vector<TStepResult>> results;
    try {
        TBusyCursor busy;
        results = RunLong("Computing..", [steps] { return RunSteps(steps); });
    } catch (const std::exception &error) {
        Dialogs().Error(error.what());
        return;
    }
    if (!results)
        return; // cancelled: everything stays as it was
    for (const auto &[frame, index] : stepOf) {
        const TStepResult &result = (*results)[static_cast<std::size_t>(index)];
        if (!result)
            continue;
        frame->TakeRecomputed(result->result.Matrix(), result->result.message);
        if (!result->captions.empty() && result->result.matrix)
            frame->SetColumnCaptions(result->captions);
        for (const auto &[part, made] : result->missing)
            AddMissingPart(*frame, *steps[static_cast<std::size_t>(index)].operation.command, part,
                           made);
    }
    m_window.SetModified(true);
    m_window.RefreshDesktop();
}

void TMatrixCommands::AddMissingPart(TFrameModel &frame, const TOperationCommand &command,
                                     std::size_t part, const TAnalysisFrame &made)
{
    // A part the result lacked when the command ran (eigenvalues that were
    // all rational) is made now, as the command would have made it, unless
    // the desktop has it already.
    std::vector<TFrameModel *> operands;
    for (const std::string &key : frame.Recipe()->Operands)
        if (TFrameModel *operand = m_window.Document().Box().FindFrameByKey(key))
            operands.push_back(operand);
    if (operands.size() != frame.Recipe()->Operands.size())
        return;
    const TRecipe wanted =
        RecipeOf(command, part, frame.Recipe()->Value, operands, frame.Recipe()->Text);
    for (const auto &other : m_window.Document().Box().Frames())
        if (other->Recipe() && other->Recipe()->Operation == wanted.Operation &&
            other->Recipe()->Operands == wanted.Operands)
            return;
    const TRelation *from = nullptr;
    for (const auto &relation : m_window.Document().Box().Relations())
        if (relation->Dest == &frame && relation->Source == operands[0])
            from = relation.get();
    if (from == nullptr)
        return;
    TPlaceHint hint;
    hint.First = from->Source;
    hint.Second = &frame;
    TFrameModel *added = PutResult(made.result, hint);
    if (!made.captions.empty() && made.result.matrix)
        added->SetColumnCaptions(made.captions);
    m_window.Document().Box().AddRelation(from->Source, added, from->Step)->Title = made.label;
    added->SetRecipe(wanted);
}

void TMatrixCommands::MRecomputeClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr)
        return;
    if (!frame->Recipe() && frame->EditedRecipe()) {
        // The values typed into a result give way only when the user says so.
        if (Dialogs().Ask("The values typed into " + frame->Title() +
                              " give way to what it is computed from. Recompute it ?",
                          false) != TAnswer::Yes)
            return;
        frame->RestoreEditedRecipe();
    }
    Recompute({frame});
}

void TMatrixCommands::MKeepAsDataClick()
{
    if (TFrameModel *frame = m_window.ActiveFrame()) {
        frame->KeepAsData();
        m_window.SetModified(true);
        m_window.UpdateTitleAndCommands();
    }
}

void TMatrixCommands::MRecomputeAllClick()
{
    // One step also when automatic recomputation starts it.
    const TDesktopHistory::TScope recorded = m_window.Document().History().Record("Recompute all");
    std::vector<TFrameModel *> stale;
    for (const auto &frame : m_window.Document().Box().Frames())
        if (frame->IsMarked() && frame->Recipe())
            stale.push_back(frame.get());
    Recompute(stale);
}

void TMatrixCommands::RecomputeWhenDue()
{
    // With automatic recomputation, what a change made stale is computed
    // again once its grid was committed; once per change, so that a result
    // that cannot be recomputed does not start it over and over.
    // Undo and redo put the desktop back as it was, stale results included.
    if (!m_window.Setup().RecomputeAutomatically() || m_window.Document().History().Applying() ||
        m_recomputedGeneration == m_window.Document().Box().MarkGeneration())
        return;
    if (m_window.ActiveFrame() != nullptr && m_window.ActiveGrid() != nullptr &&
        m_window.ActiveGrid()->IsEditing())
        return;
    bool anyStale = false;
    for (const auto &frame : m_window.Document().Box().Frames())
        anyStale = anyStale || (frame->IsMarked() && frame->Recipe());
    if (!anyStale)
        return;
    m_recomputedGeneration = m_window.Document().Box().MarkGeneration();
    QMetaObject::invokeMethod(
        &m_window,
        [this] {
            if (m_window.Setup().RecomputeAutomatically())
                MRecomputeAllClick();
        },
        Qt::QueuedConnection);
}
