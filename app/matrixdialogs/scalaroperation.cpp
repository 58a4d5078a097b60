/*
 * Asks for a number and an operation to apply with it. InitScalarOperation must run before the
 * dialog is shown, since it fills the operation list; OK copies both choices into members, which
 * the caller reads after acceptance.
 */
#include "app/matrixdialogs/scalaroperation.h"

#include "app/matrixdialogs/comboboxex.h"
#include "app/matrixdialogs/realspinedit.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

TFScalarOperation::TFScalarOperation(TMatrixDialogHost &host)
    : TMatrixDialog(host, "Scalar operation", "Specify scalar value and operation"),
      m_valueEdit(new TRealSpinEdit(this)), m_operationBox(new QComboBox(this))
{
    m_valueEdit->setObjectName("EValue");
    m_operationBox->setObjectName("COperation");
    m_operationBox->setMinimumWidth(220);

    auto *valueLabel = new QLabel("Scalar value (constant):", &TabSheet());
    valueLabel->setBuddy(m_valueEdit);
    auto *operationLabel = new QLabel("Operation:", &TabSheet());
    operationLabel->setBuddy(m_operationBox);

    auto *layout = new QVBoxLayout(&TabSheet());
    layout->addWidget(valueLabel);
    layout->addWidget(m_valueEdit);
    layout->addSpacing(6);
    layout->addWidget(operationLabel);
    layout->addWidget(m_operationBox);
    layout->addStretch();

    setTabOrder(m_valueEdit, m_operationBox);
    m_valueEdit->setFocus();
}

void TFScalarOperation::InitScalarOperation(TScalarOperation operation)
{
    m_valueEdit->SetValue(1.0);
    // The position in the list stands for the enum's value, and Button1Click casts it back. The
    // captions must therefore keep the order of TScalarOperation.
    FillComboBoxEx(*m_operationBox, static_cast<int>(operation),
                   {"Scalar addition", "Scalar subtraction", "Scalar multiplication"});
}

void TFScalarOperation::Button1Click()
{
    // Stored before the operation is checked, so it may change even when the dialog stays open.
    m_value = m_valueEdit->Value().value_or(1.0);
    const int operation = SelectedComboExItem(*m_operationBox);
    // With nothing selected there is no value to cast, and the dialog stays open.
    if (operation < 0)
        return;
    m_operation = static_cast<TScalarOperation>(operation);
    accept();
}
