#pragma once

#include "app/matrixdialogs/matrixdialog.h"
#include "operations/operations.h"

class QComboBox;
class TRealSpinEdit;

// "Scalar operation": a number and one of "Scalar addition", "Scalar
// subtraction" and "Scalar multiplication".
class TFScalarOperation : public TMatrixDialog {
    Q_OBJECT
public:
    explicit TFScalarOperation(TMatrixDialogHost &host);

    // The value 1 and the given operation selected.
    void InitScalarOperation(TScalarOperation operation);

    // Reads the value (1.0 when the text is no number) and the operation;
    // accepts when an operation is selected.
    void Button1Click() override;

    // Valid after the dialog was accepted.
    double Value() const { return m_value; }
    TScalarOperation Operation() const { return m_operation; }

    TRealSpinEdit &EValue() const { return *m_valueEdit; }
    QComboBox &COperation() const { return *m_operationBox; }

private:
    TRealSpinEdit *m_valueEdit;
    QComboBox *m_operationBox;
    double m_value = 1.0;
    TScalarOperation m_operation = TScalarOperation::Addition;
};
