#pragma once

#include "app/matrixdialogs/matrixdialog.h"

class QSpinBox;

// "Power of matrix": the exponent n of A^n, a whole number from -99 to 999.
class TFPower : public TMatrixDialog {
    Q_OBJECT
public:
    explicit TFPower(TMatrixDialogHost &host);

    void InitPower(int power);
    // Takes the exponent and accepts.
    void Button1Click() override;

    // Valid after the dialog was accepted.
    int Power() const { return m_power; }

    QSpinBox &SEPower() const { return *m_powerEdit; }

private:
    QSpinBox *m_powerEdit;
    int m_power = 2;
};
