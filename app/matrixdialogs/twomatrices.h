#pragma once

#include "app/matrixdialogs/matrixdialog.h"
#include "operations/operations.h"

class QComboBox;
class QLabel;
class TFrameModel;

// "Two matrices operation": two matrices of the desktop and one of "Matrix
// addition", "Matrix subtraction", "Matrix multiplication" and "Solve linear
// equations". Operands that do not suit the operation are refused.
class TFTwoMatrices : public TMatrixDialog {
    Q_OBJECT
public:
    explicit TFTwoMatrices(TMatrixDialogHost &host);

    // Both lists hold every frame of the desktop; the first frame is the
    // first operand and the second frame the second. For linear equations
    // the operands are labelled as coefficients and right sides.
    void InitTwoMatrices(TTwoMatrixOperation operation);

    // Commits both grids and checks the sizes for the operation; the first
    // check that fails is shown and the control to correct gets the focus.
    void Button1Click() override;

    // Valid after the dialog was accepted.
    TFrameModel *First() const { return m_first; }
    TFrameModel *Second() const { return m_second; }
    TTwoMatrixOperation Operation() const { return m_operation; }

    QLabel &LFirst() const { return *m_firstLabel; }
    QLabel &LSecond() const { return *m_secondLabel; }
    QComboBox &CFirst() const { return *m_firstBox; }
    QComboBox &CSecond() const { return *m_secondBox; }
    QComboBox &COperation() const { return *m_operationBox; }

private:
    // Shows the message and gives the control the focus; always false.
    bool Refuse(const std::string &message, QWidget &control);
    // The size check of the operation; a refusal focuses the list of the
    // operand it concerns.
    bool SizesSuit();

    QLabel *m_firstLabel;
    QLabel *m_secondLabel;
    QComboBox *m_firstBox;
    QComboBox *m_secondBox;
    QComboBox *m_operationBox;
    TFrameModel *m_first = nullptr;
    TFrameModel *m_second = nullptr;
    TTwoMatrixOperation m_operation = TTwoMatrixOperation::Addition;
};
