/*
 * Asks for a whole exponent and hands it back through Power(). The spin box itself keeps the value
 * in range, so OK refuses nothing: it stores the value and accepts.
 */
#include "app/matrixdialogs/powerdialog.h"

#include "operations/analysis.h"

#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFPower::TFPower(TMatrixDialogHost &host)
    : TMatrixDialog(host, "Power of matrix", "Specify the exponent"),
      m_powerEdit(new QSpinBox(this))
{
    m_powerEdit->setObjectName("SEPower");
    m_powerEdit->setRange(MinPower, MaxPower);
    m_powerEdit->setMinimumWidth(120);

    auto *label = new QLabel("Exponent n of A^n (-99 to 999; A^0 = I):", &TabSheet());
    label->setBuddy(m_powerEdit);
    auto *layout = new QVBoxLayout(&TabSheet());
    layout->addWidget(label);
    layout->addWidget(m_powerEdit);
    layout->addStretch();
    m_powerEdit->setFocus();
}

void TFPower::InitPower(int power)
{
    // A power beyond the range is moved to the nearest bound: 1200 becomes 999. Selecting the text
    // lets typing replace it.
    m_powerEdit->setValue(power);
    m_powerEdit->selectAll();
}

void TFPower::Button1Click()
{
    // The box keeps its value within the range whatever was typed.
    m_powerEdit->interpretText();
    m_power = m_powerEdit->value();
    accept();
}
