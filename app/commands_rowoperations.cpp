// Row operations by hand: the panel's steps as frames in a chain to the
// right of their source, the elementary matrices of a chain, and the steps
// window's reduction laid out as such a chain or measured against the
// user's own.
#include "app/matrixcommands.h"

#include "app/mainwindow.h"
#include "app/outputcommands.h"

#include "desktop/history.h"
#include "desktop/projectformat.h"
#include "desktop/rowchain.h"
#include "operations/rowoperation.h"
#include "platform/dialogs.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// At most this many steps of the program's reduction become frames: a
// chain longer than this is read better in the steps window.
constexpr std::size_t MaxStepsOnDesktop = 100;

const TOperationCommand &RowOperationCommand()
{
    return *FindOperationCommand(RowOperationRecipe);
}

std::string Steps(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " step" : " steps");
}

// The product of the elementary matrices of the chain's steps of these
// numbers, named after them in the order they multiply: "E3·E2·E1",
// "E7···E1" for rows (each step on the left), "F2·F4" for columns (on the
// right).
std::string ProductTitle(const char *letter, std::vector<int> steps, bool rightToLeft)
{
    if (rightToLeft)
        std::reverse(steps.begin(), steps.end());
    const auto one = [letter](int i) { return std::string(letter).append(std::to_string(i)); };
    if (steps.size() > 3)
        return one(steps.front()).append("···").append(one(steps.back()));
    std::string title;
    for (const int step : steps) {
        if (!title.empty())
            title.append("·");
        title.append(one(step));
    }
    return title;
}

} // namespace

TMatrixCommands::~TMatrixCommands()
{
    delete m_rowOperations.data();
}

TBoxModel &TMatrixCommands::Desktop()
{
    return m_window.Document().Box();
}

void TMatrixCommands::ShowRowOperations()
{
    if (!m_rowOperations) {
        m_rowOperations = new TFRowOperations(&m_window, *this);
        // Beside the window where the screen has room, so that the panel
        // does not cover the chain it makes; else over its lower right
        // corner.
        m_rowOperations->adjustSize();
        const QRect window = m_window.frameGeometry();
        const QSize size = m_rowOperations->frameGeometry().size();
        const QRect screen = m_window.screen()->availableGeometry();
        QPoint at(window.right() - size.width() - 16, window.bottom() - size.height() - 16);
        if (window.right() + 8 + size.width() <= screen.right())
            at = QPoint(window.right() + 8, window.top() + 80);
        else if (window.bottom() + 8 + size.height() <= screen.bottom())
            at = QPoint(window.left() + 80, window.bottom() + 8);
        m_rowOperations->move(at);
    }
    m_rowOperations->Refresh();
    m_rowOperations->show();
    m_rowOperations->raise();
    m_rowOperations->activateWindow();
}

TFrameModel *TMatrixCommands::ApplyRowOperation(TFrameModel &source, const std::string &operation)
{
    if (const std::string refusal = m_window.TakeOpenEditors(); !refusal.empty()) {
        Dialogs().Message(refusal);
        return nullptr;
    }
    if (!CommitForCommand(source) || !RoomForNewFrame())
        return nullptr;
    const TMatrix &matrix = source.Matrix();
    const auto parsed =
        ParseElementaryOperation(operation, matrix.RowCount(), matrix.ColCount(), matrix.Mode());
    if (const auto *refusal = std::get_if<std::string>(&parsed)) {
        Dialogs().Message(*refusal);
        return nullptr;
    }
    // One step of the history, named after the operation.
    const TElementaryOperation &step = std::get<TElementaryOperation>(parsed);
    const TDesktopHistory::TScope recorded =
        m_window.Document().History().Record(ElementaryOperationText(step, matrix.Mode()));
    return PlaceStep(source, step);
}

TFrameModel *TMatrixCommands::PlaceStep(TFrameModel &source, const TElementaryOperation &step)
{
    // The recipe keeps the operation as its parser reads it back.
    const std::vector<TFrameModel *> placed = ComputeAndPlace(
        RowOperationCommand(), 0.0,
        ElementaryOperationText(step, source.Matrix().Mode(), TOperationNotation::Plain),
        {&source});
    return placed.empty() ? nullptr : placed.front();
}

void TMatrixCommands::PutElementaryMatrix(TFrameModel &step, bool wholeChain)
{
    std::vector<TFrameModel *> frames;
    std::vector<TChainStep> chain;
    if (!ReadWholeChain(Desktop(), step, frames, chain))
        return;
    // The matrices to put: the step's own E, or the products of the chain's
    // row steps (E) and column steps (F) that take its start to its end.
    const TMatrix &before = chain[chain.size() - 2].matrix;
    const TCalcMode mode = before.Mode();
    std::vector<std::pair<std::string, TMatrix>> matrices;
    const int count = static_cast<int>(chain.size()) - 1;
    if (!wholeChain) {
        const TElementaryOperation &operation = *chain.back().operation;
        matrices.emplace_back(
            std::string(operation.columns ? "F" : "E").append(std::to_string(count)),
            ElementaryMatrix(operation, before.RowCount(), before.ColCount(), mode));
    } else {
        std::vector<int> rowSteps;
        std::vector<int> columnSteps;
        for (std::size_t i = 1; i < chain.size(); ++i)
            (chain[i].operation->columns ? columnSteps : rowSteps).push_back(static_cast<int>(i));
        TChainProducts products = ChainProducts(chain);
        if (!rowSteps.empty())
            matrices.emplace_back(ProductTitle("E", rowSteps, true), std::move(products.rows));
        if (!columnSteps.empty())
            matrices.emplace_back(ProductTitle("F", columnSteps, false),
                                  std::move(products.columns));
    }
    if (!RoomForNewFrame(static_cast<int>(matrices.size())))
        return;
    const TDesktopHistory::TScope recorded = m_window.Document().History().Record(
        wholeChain ? "Product of the steps" : "Elementary matrix");
    TFrameModel *above = &step;
    for (auto &[title, matrix] : matrices) {
        TPlaceHint hint;
        hint.First = above;
        hint.BelowFirst = true;
        TFrameModel *frame = PutResult(TOperationResult{std::move(matrix), {}}, hint);
        if (!Desktop().TitleExists(title) &&
            title.size() <= static_cast<std::size_t>(ProjectLimits::MaxTitleLength))
            frame->SetTitle(title);
        above = frame;
    }
    m_window.SetModified(true);
    m_window.RefreshDesktop();
}

void TMatrixCommands::PrintChain(TFrameModel &step)
{
    std::vector<TFrameModel *> chain;
    std::vector<TChainStep> steps;
    if (!ReadWholeChain(Desktop(), step, chain, steps))
        return;
    // The first matrix under its title, each step under the label of the
    // link that made it ("B: Step 1 - R2 := R2 − R1"), or the operation
    // where that link is gone.
    std::vector<const TFrameModel *> frames;
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const TRelation *made = nullptr;
        for (const auto &relation : Desktop().Relations())
            if (i > 0 && relation->Dest == chain[i] && relation->Source == chain[i - 1])
                made = relation.get();
        frames.push_back(chain[i]);
        if (i == 0)
            captions.push_back(chain[i]->Title());
        else
            captions.push_back(chain[i]->Title() + ": " +
                               (made != nullptr ? made->DisplayLabel()
                                                : ElementaryOperationText(*steps[i].operation,
                                                                          steps[i].matrix.Mode())));
    }
    m_window.OutputCommands().PrintFramePictures(frames, captions);
}

bool TMatrixCommands::PutStepsOnDesktop(const std::string &sourceKey, const TMatrix &start,
                                        const std::vector<TRowOperation> &steps)
{
    if (const std::string refusal = m_window.TakeOpenEditors(); !refusal.empty()) {
        Dialogs().Message(refusal);
        return false;
    }
    TFrameModel *source = Desktop().FindFrameByKey(sourceKey);
    if (source == nullptr) {
        Dialogs().Message("The matrix these steps start from is no longer on the desktop.");
        return false;
    }
    if (!CommitForCommand(*source))
        return false;
    // Steps of another matrix would not reduce this one.
    if (!SameMatrix(source->Matrix(), start)) {
        Dialogs().Message(source->Title() +
                          " has changed since these steps were computed: compute its reduced "
                          "row echelon form again.");
        return false;
    }
    if (steps.empty()) {
        Dialogs().Message(source->Title() +
                          " is in reduced row echelon form already: there are no steps to put "
                          "on the desktop.");
        return false;
    }
    if (steps.size() > MaxStepsOnDesktop) {
        Dialogs().Message("The reduction has " + std::to_string(steps.size()) + " steps; at most " +
                          std::to_string(MaxStepsOnDesktop) +
                          " are laid out on the desktop. The steps window shows them all.");
        return false;
    }
    if (!RoomForNewFrame(static_cast<int>(steps.size())))
        return false;
    // Each step as the panel makes it, so that its recipe recomputes it;
    // they fit, being the steps of this very matrix.
    TFrameModel *current = source;
    for (const TRowOperation &step : steps) {
        current = PlaceStep(*current, TElementaryOperation{false, step});
        if (current == nullptr)
            return false;
    }
    return true;
}

std::string TMatrixCommands::CompareWithChains(const std::string &sourceKey,
                                               const TMatrix &form) const
{
    const TBoxModel &box = m_window.Document().Box();
    const TFrameModel *source = box.FindFrameByKey(sourceKey);
    if (source == nullptr)
        return "The matrix these steps start from is no longer on the desktop.";
    const std::vector<TFrameModel *> ends = RowOperationChainEnds(box, *source);
    if (ends.empty())
        return "No row operations were made by hand from " + source->Title() +
               " yet. Choose Analysis > Row operations.. on it to make them.";
    const bool exact = form.Mode() == cmFraction;
    std::string text;
    for (TFrameModel *end : ends) {
        const std::vector<TFrameModel *> chain = RowOperationChain(box, *end);
        const auto from = std::find(chain.begin(), chain.end(), source);
        const std::size_t steps = static_cast<std::size_t>(chain.end() - from) - 1;
        std::string line = "Your chain of " + Steps(steps) + " from " + source->Title() +
                           " ends at " + end->Title();
        // Measured as the panel measures it: against the size of the
        // matrix the chain started from; column steps made from the source.
        const double scale = LargestMagnitude(chain.front()->Matrix());
        const bool columnSteps = std::any_of(from + 1, chain.end(), [](const TFrameModel *f) {
            return f->Recipe() && f->Recipe()->Operation == RowOperationRecipe &&
                   f->Recipe()->Text.find_first_of("Cc") != std::string::npos;
        });
        if (end->HasMessage()) {
            line += ", which holds no matrix.";
        } else if (const TEchelonPosition position = EchelonPosition(end->Matrix(), scale);
                   !position.reduced) {
            line += ", which is not yet in reduced row echelon form" +
                    std::string(position.rowEchelon ? " (it is in row echelon form)" : "") +
                    ". The next pivot is in row " + std::to_string(position.pivotRow) +
                    ", column " + std::to_string(position.pivotColumn) + ".";
        } else if (SameMatrix(end->Matrix(), form, scale)) {
            line += ": the reduced row echelon form of " + source->Title() +
                    (exact ? ", exactly." : ", to within rounding.");
        } else if (columnSteps) {
            line += ", which is in reduced row echelon form, but another one than that of " +
                    source->Title() + ": column operations change the form.";
        } else {
            line += ", which is in reduced row echelon form, but not the one of " +
                    source->Title() + " shown here: a step was changed, or " + source->Title() +
                    " changed since its steps were computed.";
        }
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}
