/*
 * Runs a modeless panel that composes one elementary row or column operation on the desktop's
 * active frame and hands it as text to the host, which makes the result. Signals of the desktop
 * only note the frame and queue a refresh; Refresh() then rebuilds the panel's own copy of the
 * matrix, the scale for the pivot search and the state of the controls. The preview, the operation
 * and the hint are worked out on that copy, so Apply() and ShowHint() refresh before they use it.
 * The functions ahead of the class read linked frames back into matrices and parsed operations,
 * and their answers decide which chain buttons are enabled.
 */
#include "app/matrixdialogs/rowoperations.h"
#include "app/matrixdialogs/stepsdialog.h"

#include "core/analysis.h"

#include "desktop/boxmodel.h"
#include "desktop/rowchain.h"
#include "operations/rowoperation.h"
#include "platform/dialogs.h"
#include "platform/mnemonics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Work of a moment: the grid of a frame this large is read as the matrix it
// last committed, not committed anew on every change.
constexpr long long CommittedCopyCells = 20000;

QString Shown(const std::string &text)
{
    return QString::fromStdString(text);
}

// How many frames of the chain, from its first, can be read as matrices
// and their steps; each one's step into steps when given.
std::size_t ReadChain(const std::vector<TFrameModel *> &chain, std::vector<TChainStep> *steps)
{
    // Points at the matrix inside the frame just read, not at a copy, so the chain must stay
    // unchanged while it is read.
    const TMatrix *before = nullptr;
    std::size_t read = 0;
    for (const TFrameModel *frame : chain) {
        if (frame->HasMessage())
            break; // a step that became a message ends what can be shown
        const TMatrix &matrix = frame->Matrix();
        std::optional<TElementaryOperation> operation;
        // The first frame is where the chain starts: it was made by no step of the chain, so its
        // operation stays empty and its recipe is not looked at.
        if (before != nullptr) {
            // A step keeps the shape and mode of the matrix it was made
            // from; one that does not (not recomputed since the first
            // changed, or read so from a file) ends what can be read.
            if (matrix.RowCount() != before->RowCount() ||
                matrix.ColCount() != before->ColCount() || matrix.Mode() != before->Mode())
                break;
            // A frame after the first must carry a recipe, as it is used here without a test. The
            // text is parsed against the shape and mode of the matrix before, since that is what
            // the operation was applied to.
            auto parsed = ParseElementaryOperation(frame->Recipe()->Text, before->RowCount(),
                                                   before->ColCount(), before->Mode());
            if (!std::holds_alternative<TElementaryOperation>(parsed))
                break;
            operation = std::get<TElementaryOperation>(std::move(parsed));
        }
        // The matrix is copied only when the caller wants the steps; IsChainWhole() passes null
        // and pays for the parsing alone.
        if (steps != nullptr)
            steps->push_back({frame->Title(), matrix, std::move(operation)});
        before = &matrix;
        ++read;
    }
    // Equals the length of the chain only when nothing broke off the reading. Of four frames whose
    // third holds a message, 2 is returned and steps has gained two entries.
    return read;
}

} // namespace

// The result may be shorter than the chain, without any sign of it; a caller that needs the whole
// chain uses ReadWholeChain().
std::vector<TChainStep> ChainSteps(const std::vector<TFrameModel *> &chain)
{
    std::vector<TChainStep> steps;
    ReadChain(chain, &steps);
    return steps;
}

// A lone frame reads well but has no step, so the answer for it is false, as it is for an empty
// chain.
bool IsChainWhole(const std::vector<TFrameModel *> &chain)
{
    return chain.size() > 1 && ReadChain(chain, nullptr) == chain.size();
}

// The outputs are written even when the answer is false: frames then holds the chain as found and
// steps only its readable beginning, or nothing for a lone frame. Test the result before using
// them.
bool ReadWholeChain(const TBoxModel &box, TFrameModel &end, std::vector<TFrameModel *> &frames,
                    std::vector<TChainStep> &steps)
{
    frames = RowOperationChain(box, end);
    steps.clear();
    if (frames.size() < 2) {
        Dialogs().Message(end.Title() + " is no step of a chain of row operations.");
        return false;
    }
    if (ReadChain(frames, &steps) != frames.size()) {
        Dialogs().Message("The chain to " + end.Title() +
                          " cannot be read whole: recompute it first.");
        return false;
    }
    return true;
}

TFRowOperations::TFRowOperations(QWidget *parent, TRowOperationsHost &host)
    : QDialog(parent), m_host(host), m_where(new QLabel(this)), m_state(new QLabel(this)),
      m_hint(new QLabel(this)), m_lines(new QComboBox(this)), m_kinds(new QButtonGroup(this)),
      m_swap(new QRadioButton("Swap", this)), m_scale(new QRadioButton("Scale", this)),
      m_add(new QRadioButton("Add a multiple", this)), m_i(new QSpinBox(this)),
      m_j(new QSpinBox(this)), m_factor(new QLineEdit(this)), m_iLabel(new QLabel(this)),
      m_jLabel(new QLabel(this)), m_factorLabel(new QLabel("Factor c:", this)),
      m_preview(new QLabel(this)), m_apply(new QPushButton("Apply", this)),
      m_hintButton(new QPushButton("Hint", this)),
      m_copyLatex(new QPushButton("Copy steps as LaTeX", this)),
      m_elementary(new QPushButton("Elementary matrix", this)),
      m_product(new QPushButton("Product of the steps", this)),
      m_print(new QPushButton("Print steps..", this)), m_close(new QPushButton("Close", this))
{
    setWindowTitle("Row operations");
    setObjectName("FRowOperations");
    // The user goes on working on the desktop while the panel is open, so the frame can change or
    // disappear between any two clicks here.
    setModal(false);
    m_where->setObjectName("LWhere");
    m_state->setObjectName("LState");
    m_hint->setObjectName("LHint");
    m_preview->setObjectName("LPreview");
    for (QLabel *label : {m_where, m_state, m_hint, m_preview}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_lines->addItems({"Rows", "Columns"});
    m_lines->setAccessibleName("Rows or columns");
    // The button ids are the values of TKind, so that checkedId() can be cast straight back to a
    // kind.
    m_kinds->addButton(m_swap, static_cast<int>(TKind::Swap));
    m_kinds->addButton(m_scale, static_cast<int>(TKind::Scale));
    m_kinds->addButton(m_add, static_cast<int>(TKind::Add));
    // One button has to be checked from the start: with none checked the group's id is -1, which
    // is no TKind.
    m_add->setChecked(true);
    m_swap->setToolTip("Exchange two lines: Ri ↔ Rj");
    m_scale->setToolTip("Multiply a line by c ≠ 0: Ri := c·Ri");
    m_add->setToolTip("Add c times another line: Ri := Ri + c·Rj");
    // R2 := R2 + c·R1, the first step of most reductions, without telling
    // which c.
    m_i->setMinimum(1);
    m_j->setMinimum(1);
    m_i->setValue(2);
    m_j->setValue(1);
    m_iLabel->setBuddy(m_i);
    m_jLabel->setBuddy(m_j);
    m_factorLabel->setBuddy(m_factor);
    m_factor->setText("1");
    m_apply->setDefault(true);
    m_apply->setToolTip("Make the step: a new matrix to the right, linked by the operation");
    m_hintButton->setToolTip("Tell the next step of the elimination");
    m_elementary->setToolTip("Put the elementary matrix E of the step that made this matrix on "
                             "the desktop (E·A is the step)");
    m_product->setToolTip("Put the product of the elementary matrices of the whole chain on the "
                          "desktop");
    m_print->setToolTip("Print the chain: each matrix under the step that made it");

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_lines);
    kinds->addWidget(m_swap);
    kinds->addWidget(m_scale);
    kinds->addWidget(m_add);
    kinds->addStretch();
    auto *fields = new QGridLayout;
    fields->addWidget(m_iLabel, 0, 0);
    fields->addWidget(m_i, 0, 1);
    fields->addWidget(m_jLabel, 0, 2);
    fields->addWidget(m_j, 0, 3);
    fields->addWidget(m_factorLabel, 0, 4);
    fields->addWidget(m_factor, 0, 5);
    fields->setColumnStretch(5, 1);
    auto *operation = new QGroupBox("Operation", this);
    auto *operationLayout = new QVBoxLayout(operation);
    operationLayout->addLayout(kinds);
    operationLayout->addLayout(fields);
    operationLayout->addWidget(m_preview);
    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(m_state, 1);
    stateRow->addWidget(m_hintButton, 0, Qt::AlignTop);
    auto *chainButtons = new QHBoxLayout;
    chainButtons->addWidget(m_copyLatex);
    chainButtons->addWidget(m_elementary);
    chainButtons->addWidget(m_product);
    chainButtons->addWidget(m_print);
    chainButtons->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_where);
    layout->addLayout(stateRow);
    layout->addWidget(m_hint);
    layout->addWidget(operation);
    layout->addLayout(chainButtons);
    layout->addLayout(buttons);
    setTabOrder(m_lines, m_swap);

    const auto changed = [this] { UpdatePreview(); };
    // The fields are fitted before the preview is composed. On a 2 × 4 matrix, going from columns
    // with i = 4 to rows first brings i down to 2, so the preview names a row that exists.
    connect(m_lines, &QComboBox::currentIndexChanged, this, [this] {
        FitLineFields();
        UpdatePreview();
    });
    connect(m_kinds, &QButtonGroup::idClicked, this, changed);
    connect(m_i, &QSpinBox::valueChanged, this, changed);
    connect(m_j, &QSpinBox::valueChanged, this, changed);
    connect(m_factor, &QLineEdit::textChanged, this, changed);
    connect(m_apply, &QPushButton::clicked, this, &TFRowOperations::Apply);
    connect(m_hintButton, &QPushButton::clicked, this, &TFRowOperations::ShowHint);
    connect(m_copyLatex, &QPushButton::clicked, this, &TFRowOperations::CopyStepsAsLatex);
    // The frame is tested at the click, because a removed frame clears m_frame at once while the
    // button stays enabled until the queued refresh has run.
    connect(m_elementary, &QPushButton::clicked, this, [this] {
        if (m_frame != nullptr)
            m_host.PutElementaryMatrix(*m_frame, false);
    });
    connect(m_product, &QPushButton::clicked, this, [this] {
        if (m_frame != nullptr)
            m_host.PutElementaryMatrix(*m_frame, true);
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_frame != nullptr)
            m_host.PrintChain(*m_frame);
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    TBoxModel &box = m_host.Desktop();
    connect(&box, &TBoxModel::activeFrameChanged, this, &TFRowOperations::FollowActiveFrame);
    // The pointer is dropped here and not in the queued refresh, so that nothing that runs in
    // between reaches a frame that is gone.
    connect(&box, &TBoxModel::frameRemoving, this, [this](TFrameModel *frame) {
        if (frame == m_frame) {
            m_frame = nullptr;
            ScheduleRefresh();
        }
    });
    // Both signals carry the frame they are about, so one loop connects them; changes of other
    // frames are ignored.
    for (auto signal : {&TBoxModel::frameDataChanged, &TBoxModel::frameStateChanged})
        connect(&box, signal, this, [this](TFrameModel *frame) {
            if (frame == m_frame)
                ScheduleRefresh();
        });
    // Links are not filtered by frame: a link changed elsewhere may lengthen, shorten or cut the
    // chain that ends at this frame.
    connect(&box, &TBoxModel::relationsChanged, this, &TFRowOperations::ScheduleRefresh);
    AssignMnemonics(*this);
    // The panel is not visible yet, so this only notes the active frame; the labels and limits are
    // filled by the first Refresh().
    FollowActiveFrame();
}

TFRowOperations::~TFRowOperations() = default;

void TFRowOperations::FollowActiveFrame()
{
    // May be null when no frame is active; Refresh() then shows that and disables the controls.
    m_frame = m_host.Desktop().ActiveFrame();
    ScheduleRefresh();
}

void TFRowOperations::ScheduleRefresh()
{
    // Many changes of one command come as one reading; a closed panel reads
    // the frame when it is shown again.
    if (m_refreshDue || !isVisible())
        return;
    m_refreshDue = true;
    // The timer fires once control is back in the event loop. If Refresh() was called directly in
    // the meantime, it has cleared the flag and the queued call does nothing. With the panel as
    // context object, the call is dropped when the panel is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (m_refreshDue)
            Refresh();
    });
}

// Null stands for nothing to work on: no frame, a message in place of a matrix, a grid that cannot
// be committed, or a matrix without rows or columns. Callers test only for null.
std::unique_ptr<TMatrix> TFRowOperations::CurrentMatrix() const
{
    if (m_frame == nullptr || m_frame->HasMessage())
        return nullptr;
    const TGridCells &cells = m_frame->Cells();
    // The count is formed as long long so that two large int sizes cannot overflow. A grid of 200
    // × 100 is exactly at the limit and still committed below; one of 201 × 100 is read from the
    // frame's matrix, so edits not yet committed there are not seen.
    if (static_cast<long long>(cells.RowCount()) * cells.ColCount() > CommittedCopyCells)
        return m_frame->Matrix().RowCount() > 0 ? std::make_unique<TMatrix>(m_frame->Matrix())
                                                : nullptr;
    // The grid as the next command would commit it, on copies.
    TGridCells grid = cells;
    // CommitGrid() is given a copy of the grid and of the matrix, because looking at a frame must
    // not change it.
    auto matrix = std::make_unique<TMatrix>(m_frame->Matrix());
    if (!CommitGrid(grid, *matrix, m_frame->IsFractionMode()) || matrix->RowCount() == 0 ||
        matrix->ColCount() == 0)
        return nullptr;
    return matrix;
}

void TFRowOperations::Refresh()
{
    // Cleared first, so that a refresh already queued does nothing and a change from here on can
    // queue a new one.
    m_refreshDue = false;
    m_matrix = CurrentMatrix();
    // A hint belongs to the matrix it was worked out for, so it goes with the old copy; ShowHint()
    // writes its text only after its own refresh.
    m_hint->clear();
    // The chain the frame ends, the size its rounding is measured against,
    // and whether each of its steps can be read.
    const std::vector<TFrameModel *> chain = m_frame != nullptr
                                                 ? RowOperationChain(m_host.Desktop(), *m_frame)
                                                 : std::vector<TFrameModel *>();
    // (A frame of no chain is measured by its grid as it stands.)
    m_chainScale = chain.size() > 1      ? LargestMagnitude(chain.front()->Matrix())
                   : m_matrix != nullptr ? LargestMagnitude(*m_matrix)
                                         : 0.0;
    // False for a lone frame as well, which is why the reason given further down also looks at the
    // length of the chain.
    const bool readable = IsChainWhole(chain);
    const bool usable = m_matrix != nullptr;
    for (QWidget *control : std::initializer_list<QWidget *>{m_lines, m_swap, m_scale, m_add, m_i,
                                                             m_j, m_factor, m_apply, m_hintButton})
        control->setEnabled(usable);
    // This case has to come first: without a frame the matrix is null too, and the next branch
    // would ask a missing frame for its title.
    if (m_frame == nullptr) {
        m_where->setText("No matrix is active: click the matrix to work on.");
        m_state->clear();
    } else if (!usable) {
        m_where->setText(Shown(m_frame->Title()));
        m_state->setText("This frame holds no matrix to work on: fill every cell with a "
                         "number first.");
    } else {
        // The label shows this as rich text, so the title is escaped; a title such as A<B would
        // otherwise be read as markup.
        QString where = QString("<b>%1</b>, %2 × %3")
                            .arg(Shown(m_frame->Title()).toHtmlEscaped())
                            .arg(m_matrix->RowCount())
                            .arg(m_matrix->ColCount());
        // The first frame is no step, so the number is one less than the length: the last of four
        // frames is step 3.
        if (chain.size() > 1)
            where += QString(": step %1 of the chain from %2")
                         .arg(chain.size() - 1)
                         .arg(Shown(chain.front()->Title()).toHtmlEscaped());
        m_where->setText(where);
        // The scale comes from the chain's first matrix, not from this one. Rounding left over
        // from its large entries can so be recognised even when the entries that remain here are
        // small.
        const TEchelonPosition position = EchelonPosition(*m_matrix, m_chainScale);
        QString state;
        if (position.reduced)
            state = "It is in reduced row echelon form.";
        else if (position.rowEchelon)
            state = QString("It is in row echelon form, not yet reduced. Next pivot: row %1, "
                            "column %2.")
                        .arg(position.pivotRow)
                        .arg(position.pivotColumn);
        else
            state = QString("It is not in row echelon form. Next pivot: row %1, column %2.")
                        .arg(position.pivotRow)
                        .arg(position.pivotColumn);
        m_state->setText(state);
        // Takes back what the loop above allowed: a matrix with no next step has nothing to hint
        // at, though operations can still be applied to it.
        m_hintButton->setEnabled(position.next.has_value());
        FitLineFields();
    }
    // What the chain buttons read must be there whole: every step a matrix
    // its recipe still makes.
    for (QPushButton *button : {m_elementary, m_product, m_copyLatex, m_print})
        button->setEnabled(readable);
    // A lone frame gets disabled buttons but no reason, as nothing went wrong with it. The reason
    // is kept for a chain that has steps and no longer reads to its end.
    const QString unreadable =
        chain.size() > 1 && !readable
            ? "The chain to this frame cannot be read whole: recompute it first."
            : QString();
    for (QPushButton *button : {m_elementary, m_product, m_copyLatex, m_print})
        button->setStatusTip(unreadable);
    if (!unreadable.isEmpty())
        m_hint->setText(unreadable);
    // Needed even though changed fields update the preview by their signals: when the limits leave
    // i and j as they were, no signal comes, yet the matrix or its mode may be new.
    UpdatePreview();
}

// Without a matrix the old limits stay.
void TFRowOperations::FitLineFields()
{
    if (!m_matrix)
        return;
    const int count = m_lines->currentIndex() == 1 ? m_matrix->ColCount() : m_matrix->RowCount();
    // Lowering the maximum also lowers a value above it: on a matrix of one row the initial i = 2
    // becomes 1. Raising it again does not bring the old value back.
    m_i->setMaximum(count);
    m_j->setMaximum(count);
}

// Rows with i = 2, j = 1 and c = 1 give "R2 := R2 + 1*R1" for an addition and "R2 <-> R1" for a
// swap; columns with i = 3 and c = -3/2 give "C3 := -3/2*C3" for a scaling. The factor goes in as
// typed, and judging it is left to the parser.
std::string TFRowOperations::OperationText() const
{
    const std::string line = m_lines->currentIndex() == 1 ? "C" : "R";
    const std::string i = line + std::to_string(m_i->value());
    const std::string j = line + std::to_string(m_j->value());
    const std::string c = m_factor->text().trimmed().toStdString();
    switch (static_cast<TKind>(m_kinds->checkedId())) {
    case TKind::Swap:
        return i + " <-> " + j;
    case TKind::Scale:
        return i + " := " + c + "*" + i;
    case TKind::Add:
        return i + " := " + i + " + " + c + "*" + j;
    }
    // Reached only when the checked id is none of the kinds.
    return {};
}

// A QString in the result always means that there is no operation, with an empty one for a missing
// matrix, so callers need to ask only which of the two types it holds.
std::variant<TElementaryOperation, QString> TFRowOperations::Composed() const
{
    if (!m_matrix)
        return QString();
    const auto kind = static_cast<TKind>(m_kinds->checkedId());
    // An empty factor would leave a text such as "R2 := R2 + *R1" for the parser, so it is caught
    // here with a plainer answer. A swap does not use the factor, and its hidden field may be
    // empty.
    if (kind != TKind::Swap && m_factor->text().trimmed().isEmpty())
        return QString("Type the factor c.");
    // The controls are turned into text and parsed just as ReadChain() parses a recipe, so both
    // keep to one set of rules. A string in the result is the parser's refusal.
    auto parsed = ParseElementaryOperation(OperationText(), m_matrix->RowCount(),
                                           m_matrix->ColCount(), m_matrix->Mode());
    if (const auto *refusal = std::get_if<std::string>(&parsed))
        return Shown(*refusal);
    return std::get<TElementaryOperation>(std::move(parsed));
}

// With no matrix the refusal is empty, and so is the preview.
QString TFRowOperations::PreviewText() const
{
    const auto composed = Composed();
    if (const auto *refusal = std::get_if<QString>(&composed))
        return *refusal;
    return Shown(
        ElementaryOperationText(std::get<TElementaryOperation>(composed), m_matrix->Mode()));
}

// A swap shows i and j, a scaling i and c, an addition all three. Hidden fields keep their values
// for when the kind changes back, and OperationText() leaves them out meanwhile.
void TFRowOperations::UpdatePreview()
{
    const auto kind = static_cast<TKind>(m_kinds->checkedId());
    const bool columns = m_lines->currentIndex() == 1;
    const QString line = columns ? "column" : "row";
    m_iLabel->setText(kind == TKind::Swap ? "Exchange " + line + " i:" : "Change " + line + " i:");
    m_jLabel->setText(kind == TKind::Swap ? "with " + line + " j:" : "by " + line + " j:");
    m_jLabel->setVisible(kind != TKind::Scale);
    m_j->setVisible(kind != TKind::Scale);
    m_factorLabel->setVisible(kind != TKind::Swap);
    m_factor->setVisible(kind != TKind::Swap);
    m_factor->setPlaceholderText(m_matrix && m_matrix->Mode() == cmFraction ? "-3/2 or 1 1/3"
                                                                            : "1.5");
    // The operation as the link will be labelled, or its refusal in red.
    const bool refused = std::holds_alternative<QString>(Composed());
    m_preview->setStyleSheet(refused ? "color: #a00000;" : "font-weight: bold;");
    m_preview->setText(PreviewText());
}

void TFRowOperations::SetOperation(TKind kind, int i, int j, const QString &factor, bool columns)
{
    // Has to precede the line numbers, because a change here refits their limits. On a 2 × 5
    // matrix, setting column 4 while the limit is still that of the rows would end as 2.
    m_lines->setCurrentIndex(columns ? 1 : 0);
    m_kinds->button(static_cast<int>(kind))->setChecked(true);
    m_i->setValue(i);
    m_j->setValue(j);
    m_factor->setText(factor);
    // Checking a button from code sends no idClicked, and fields set to the value they already had
    // send nothing either, so the preview is brought up to date explicitly.
    UpdatePreview();
}

void TFRowOperations::Apply()
{
    // A queued refresh may not have run yet. Reading now makes sure that the step is checked
    // against the grid as it stands and that the line numbers fit it.
    Refresh();
    if (m_frame == nullptr || !m_matrix) {
        Dialogs().Message(m_frame == nullptr ? "No matrix is active: click the matrix to work on."
                                             : m_state->text().toStdString());
        return;
    }
    const auto composed = Composed();
    if (const auto *refusal = std::get_if<QString>(&composed)) {
        Dialogs().Message(refusal->toStdString());
        return;
    }
    // The host reads the operation with its parser, hence the plain notation; the preview leaves
    // the notation at its default.
    const std::string plain = ElementaryOperationText(std::get<TElementaryOperation>(composed),
                                                      m_matrix->Mode(), TOperationNotation::Plain);
    // The new frame becomes active, and the panel moves on to it.
    m_host.ApplyRowOperation(*m_frame, plain);
    // When the active frame changes, its signal has already moved m_frame on, but the reading is
    // only queued; this makes the panel current on return. When no step was made, the host has
    // told the user and the same frame is read again.
    Refresh();
}

void TFRowOperations::ShowHint()
{
    // Also removes the previous hint, so that no old text is left if there is no matrix.
    Refresh();
    if (!m_matrix)
        return;
    const TEchelonPosition position = EchelonPosition(*m_matrix, m_chainScale);
    if (!position.next) {
        m_hint->setText("Nothing is left to do: the matrix is in reduced row echelon form.");
        return;
    }
    // Refers into position, which therefore has to live to the end of the method.
    const TRowOperation &next = *position.next;
    const QString hint = "Next step: " + Shown(RowOperationText(next, m_matrix->Mode()));
    // The controls take the step, c as the parser reads it: the panel adds
    // c times a row where the elimination subtracts its factor.
    QString factor;
    // A swap has no factor: the text stays empty, which clears the field, and Composed() does not
    // ask for one.
    if (next.kind != TRowOperation::Swap) {
        // If the elimination takes 3 times row 1 from row 2, its factor 3 becomes -3 here, and the
        // controls compose "R2 := R2 + -3*R1".
        std::string c = RowFactorText(next.factor, m_matrix->Mode());
        if (next.kind == TRowOperation::Subtract)
            c = NegatedFactorText(c);
        factor = Shown(c);
    }
    const TKind kind = next.kind == TRowOperation::Swap    ? TKind::Swap
                       : next.kind == TRowOperation::Scale ? TKind::Scale
                                                           : TKind::Add;
    // A source of 0 means that the step has no second line, but the field for j starts at 1, so it
    // gets the target instead; a scaling hides and ignores it. The hint is about rows, so the
    // default argument switches the panel from columns to rows.
    SetOperation(kind, next.target, next.source == 0 ? next.target : next.source, factor);
    m_hint->setText(hint);
}

// Reads the chain anew from the frames' own matrices and does not use m_matrix, so it needs no
// refresh.
void TFRowOperations::CopyStepsAsLatex()
{
    std::vector<TFrameModel *> chain;
    std::vector<TChainStep> steps;
    if (m_frame == nullptr || !ReadWholeChain(m_host.Desktop(), *m_frame, chain, steps))
        return;
    // After a successful reading there are at least two entries, so front() exists, and they share
    // one shape, so one product counts the cells: five matrices of 3 × 4 make 60.
    if (TFSteps::FitsClipboard(static_cast<long long>(steps.size()) *
                               steps.front().matrix.RowCount() * steps.front().matrix.ColCount()))
        QApplication::clipboard()->setText(Shown(ChainLatex(steps)));
}
