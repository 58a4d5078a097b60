// Recomputing results from their recipes: the active frame (with the stale
// frames it depends on first) or every stale frame, in dependency order.
#include "app/mainwindow.h"

#include "app/longrun.h"
#include "desktop/views/box.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"

#include <functional>
#include <map>
#include <variant>

namespace {

// One frame of an analysis result: the operation and which of its frames.
struct TAnalysisPart {
    TAnalysisOperation operation;
    std::size_t part = 0;
    bool operator==(const TAnalysisPart &) const = default;
};

using TRecipeOperation =
    std::variant<TUnaryOperation, TScalarOperation, TTwoMatrixOperation, TAnalysisPart>;

static_assert(RecipeMinPower == MinPower && RecipeMaxPower == MaxPower);

// The fixed list a recipe's name is looked up in; nothing else can run.
const std::map<std::string, TRecipeOperation> &RecipeOperations()
{
    static const std::map<std::string, TRecipeOperation> operations = {
        {"Transposition", TUnaryOperation::Transposition},
        {"Opposition", TUnaryOperation::Opposition},
        {"Inversion", TUnaryOperation::Inversion},
        {"Determinant", TUnaryOperation::Determinant},
        {"Rank", TUnaryOperation::Rank},
        {"ScalarAddition", TScalarOperation::Addition},
        {"ScalarSubtraction", TScalarOperation::Subtraction},
        {"ScalarMultiplication", TScalarOperation::Multiplication},
        {"Addition", TTwoMatrixOperation::Addition},
        {"Subtraction", TTwoMatrixOperation::Subtraction},
        {"Multiplication", TTwoMatrixOperation::Multiplication},
        {"LinearEquations", TTwoMatrixOperation::LinearEquations},
        {"EchelonForm", TAnalysisPart{TAnalysisOperation::EchelonForm}},
        {"Trace", TAnalysisPart{TAnalysisOperation::Trace}},
        {"Power", TAnalysisPart{TAnalysisOperation::Power}},
        {"CharacteristicPolynomial", TAnalysisPart{TAnalysisOperation::CharacteristicPolynomial}},
        {"Eigenvalues", TAnalysisPart{TAnalysisOperation::Eigenvalues}},
        {"EigenvaluesNotRational", TAnalysisPart{TAnalysisOperation::Eigenvalues, 1}},
        {"NullSpace", TAnalysisPart{TAnalysisOperation::NullSpace}},
        {"LUDecompositionP", TAnalysisPart{TAnalysisOperation::LUDecomposition, 0}},
        {"LUDecompositionL", TAnalysisPart{TAnalysisOperation::LUDecomposition, 1}},
        {"LUDecompositionU", TAnalysisPart{TAnalysisOperation::LUDecomposition, 2}},
    };
    return operations;
}

// The name the fixed list gives an operation.
std::string RecipeName(const TRecipeOperation &operation)
{
    for (const auto &[name, known] : RecipeOperations())
        if (known == operation)
            return name;
    return {};
}

// One frame to recompute, with what the worker needs: copies only.
struct TRecomputeStep {
    TRecipeOperation operation;
    double value = 0.0;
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
    // The exact eigenvalues' step also carries the frame of those that are
    // not rational, for a desktop that has none yet.
    std::optional<TAnalysisFrame> sibling;
};

// What a step gave: nothing when an operand could not be had (the frame
// stays stale), else its outcome.
using TStepResult = std::optional<TStepOutcome>;

TStepOutcome RunStep(const TRecomputeStep &step, const std::vector<const TMatrix *> &operands)
{
    if (const auto *unary = std::get_if<TUnaryOperation>(&step.operation)) {
        if (auto refusal = CheckOperand(*unary, *operands[0]))
            return {{std::nullopt, *refusal}, {}, {}};
        return {Compute(*unary, *operands[0], step.mode), {}, {}};
    }
    if (const auto *scalar = std::get_if<TScalarOperation>(&step.operation))
        return {Compute(*scalar, *operands[0], step.value), {}, {}};
    if (const auto *analysis = std::get_if<TAnalysisPart>(&step.operation)) {
        if (auto refusal = CheckOperand(analysis->operation, *operands[0]))
            return {{std::nullopt, *refusal}, {}, {}};
        TAnalysisResult result =
            Compute(analysis->operation, *operands[0], static_cast<int>(step.value));
        // The frame of eigenvalues that are not rational has nothing left
        // to show once all are in the first.
        if (analysis->part >= result.frames.size())
            return {{std::nullopt, EveryEigenvalueShownMessage}, {}, {}};
        TAnalysisFrame &frame = result.frames[analysis->part];
        TStepOutcome outcome{std::move(frame.result), std::move(frame.captions), {}};
        if (analysis->operation == TAnalysisOperation::Eigenvalues && analysis->part == 0 &&
            result.frames.size() > 1)
            outcome.sibling = std::move(result.frames[1]);
        return outcome;
    }
    const auto two = std::get<TTwoMatrixOperation>(step.operation);
    if (auto refusal = CheckOperands(two, *operands[0], *operands[1]))
        return {{std::nullopt, refusal->text}, {}, {}};
    return {Compute(two, *operands[0], *operands[1]), {}, {}};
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

void TFMain::Recompute(const std::vector<TFrameModel *> &targets)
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
            if (TFrameModel *operand = m_boxModel.FindFrameByKey(key);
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
        const auto known = RecipeOperations().find(recipe.Operation);
        if (known == RecipeOperations().end())
            continue;
        TRecomputeStep step{known->second, recipe.Value, frame->Matrix().Mode(), {}, {}};
        bool usable = true;
        for (const std::string &key : recipe.Operands) {
            TFrameModel *operand = m_boxModel.FindFrameByKey(key);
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
        if (result->sibling)
            AddMissingSibling(*frame, *result->sibling);
    }
    SetModified(true);
    RefreshDesktop();
}

void TFMain::AddMissingSibling(TFrameModel &frame, const TAnalysisFrame &sibling)
{
    // Eigenvalues that were all rational when the command ran: the frame of
    // the others is made now, as the command would have made it, unless
    // the desktop has it already.
    const TFrameModel *source = m_boxModel.FindFrameByKey(frame.Recipe()->Operands.at(0));
    if (source == nullptr)
        return;
    const TRecipe wanted = RecipeOf(TAnalysisOperation::Eigenvalues, 0, 1, *source);
    for (const auto &other : m_boxModel.Frames())
        if (other->Recipe() && other->Recipe()->Operation == wanted.Operation &&
            other->Recipe()->Operands == wanted.Operands)
            return;
    const TRelation *from = nullptr;
    for (const auto &relation : m_boxModel.Relations())
        if (relation->Dest == &frame && relation->Source == source)
            from = relation.get();
    if (from == nullptr)
        return;
    TPlaceHint hint;
    hint.First = from->Source;
    hint.Second = &frame;
    TFrameModel *added = PutResult(sibling.result, hint);
    m_boxModel.AddRelation(from->Source, added, from->Step)->Title = sibling.label;
    added->SetRecipe(wanted);
}

void TFMain::MRecomputeClick()
{
    TFrameModel *frame = ActiveFrame();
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

void TFMain::MKeepAsDataClick()
{
    if (TFrameModel *frame = ActiveFrame()) {
        frame->KeepAsData();
        SetModified(true);
        UpdateTitleAndCommands();
    }
}

void TFMain::MRecomputeAllClick()
{
    std::vector<TFrameModel *> stale;
    for (const auto &frame : m_boxModel.Frames())
        if (frame->IsMarked() && frame->Recipe())
            stale.push_back(frame.get());
    Recompute(stale);
}

TRecipe TFMain::RecipeOf(TUnaryOperation operation, const TFrameModel &source)
{
    return {RecipeName(operation), 0.0, {source.Key()}};
}

TRecipe TFMain::RecipeOf(TScalarOperation operation, double value, const TFrameModel &source)
{
    return {RecipeName(operation), value, {source.Key()}};
}

TRecipe TFMain::RecipeOf(TTwoMatrixOperation operation, const TFrameModel &first,
                         const TFrameModel &second)
{
    return {RecipeName(operation), 0.0, {first.Key(), second.Key()}};
}

TRecipe TFMain::RecipeOf(TAnalysisOperation operation, int power, std::size_t part,
                         const TFrameModel &source)
{
    return {RecipeName(TAnalysisPart{operation, part}),
            operation == TAnalysisOperation::Power ? power : 0.0,
            {source.Key()}};
}
