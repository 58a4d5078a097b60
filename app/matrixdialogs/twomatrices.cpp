/*
 * Lets the user pick two frames and an operation on their matrices. InitTwoMatrices fills the
 * three lists before the dialog is shown. OK then checks in a fixed order: two different frames, a
 * usable grid in each, a selected operation, and sizes that suit it. The grids are committed
 * before the sizes are compared, because the comparison reads the matrices. Problems with an
 * operand go through Refuse, which shows the message and moves the focus to the list to correct.
 */
#include "app/matrixdialogs/twomatrices.h"

#include "app/matrixdialogs/comboboxex.h"
#include "desktop/framemodel.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TFrameModel *SelectedFrame(const QComboBox &box)
{
    if (box.currentIndex() < 0)
        return nullptr;
    // Must be read as void*, the type FillOperandCombo stored; asking the QVariant for another
    // pointer type would give null.
    return static_cast<TFrameModel *>(box.currentData().value<void *>());
}

QComboBox *NewList(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(240);
    return box;
}

} // namespace

TFTwoMatrices::TFTwoMatrices(TMatrixDialogHost &host)
    : TMatrixDialog(host, "Two matrices operation", "Specify matrices and operation"),
      m_firstLabel(new QLabel("First matrix:", this)),
      m_secondLabel(new QLabel("Second matrix:", this)), m_firstBox(NewList(this, "CFirst")),
      m_secondBox(NewList(this, "CSecond")), m_operationBox(NewList(this, "COperation"))
{
    m_firstLabel->setObjectName("LFirst");
    m_firstLabel->setBuddy(m_firstBox);
    m_secondLabel->setObjectName("LSecond");
    m_secondLabel->setBuddy(m_secondBox);
    auto *operationLabel = new QLabel("Operation:", &TabSheet());
    operationLabel->setBuddy(m_operationBox);

    auto *layout = new QVBoxLayout(&TabSheet());
    layout->addWidget(m_firstLabel);
    layout->addWidget(m_firstBox);
    layout->addSpacing(6);
    layout->addWidget(m_secondLabel);
    layout->addWidget(m_secondBox);
    layout->addSpacing(6);
    layout->addWidget(operationLabel);
    layout->addWidget(m_operationBox);
    layout->addStretch();

    setTabOrder(m_firstBox, m_secondBox);
    setTabOrder(m_secondBox, m_operationBox);
    m_firstBox->setFocus();
}

void TFTwoMatrices::InitTwoMatrices(TTwoMatrixOperation operation)
{
    FillOperandCombo(*m_firstBox);
    FillOperandCombo(*m_secondBox);
    // Both lists start at their first frame, so the second moves on by one to propose a different
    // pair. With a single frame both show it, and OK refuses them as equal.
    if (m_secondBox->count() > 1)
        m_secondBox->setCurrentIndex(1);
    // Captions in the order of TTwoMatrixOperation: the enum's value selects the line here, and
    // Button1Click casts the position back.
    FillComboBoxEx(*m_operationBox, static_cast<int>(operation),
                   {"Matrix addition", "Matrix subtraction", "Matrix multiplication",
                    "Solve linear equations"});
    if (operation == TTwoMatrixOperation::LinearEquations) {
        m_firstLabel->setText("Matrix with coefficients");
        m_secondLabel->setText("Right sides (column vector)");
    }
}

// The result is false in each case, so that a check can report and fail in one return statement.
bool TFTwoMatrices::Refuse(const std::string &message, QWidget &control)
{
    Dialogs().Message(message);
    control.setFocus();
    return false;
}

void TFTwoMatrices::Button1Click()
{
    m_first = SelectedFrame(*m_firstBox);
    m_second = SelectedFrame(*m_secondBox);
    // Two empty lists give two null pointers, which are equal too; testing m_first sends that case
    // on to the check for missing data.
    if (m_first && m_first == m_second) {
        Refuse("First and second matrix are equal.", *m_secondBox);
        return;
    }
    // A frame that shows a message in place of its grid ("No unique
    // solution for equations.") holds no matrix to compute with; nor does a
    // list without a frame.
    if (!m_first || m_first->HasMessage() || !m_first->CommitGrid()) {
        Refuse(OperandDataProblem(TOperand::First), *m_firstBox);
        return;
    }
    // The order of the tests matters: CommitGrid runs only on a frame that exists and shows no
    // message. The first grid is already committed here, and stays so if the second is refused.
    if (!m_second || m_second->HasMessage() || !m_second->CommitGrid()) {
        Refuse(OperandDataProblem(TOperand::Second), *m_secondBox);
        return;
    }
    const int operation = SelectedComboExItem(*m_operationBox);
    if (operation < 0)
        return;
    m_operation = static_cast<TTwoMatrixOperation>(operation);
    // On a misfit SizesSuit has already told the user, so the dialog just stays open.
    if (SizesSuit())
        accept();
}

bool TFTwoMatrices::SizesSuit()
{
    // The matrices were just committed: their sizes are the grids' sizes.
    const auto refusal = CheckOperands(m_operation, m_first->Matrix(), m_second->Matrix());
    if (!refusal)
        return true;
    // The focus goes to the list of the operand that CheckOperands blames.
    return Refuse(refusal->text, refusal->operand == TOperand::First ? *m_firstBox : *m_secondBox);
}
