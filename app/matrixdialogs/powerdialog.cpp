#include "app/matrixdialogs/powerdialog.h"

#include "operations/analysis.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A spin box that keeps what was typed, whatever it is, so that OK can say
// what is wrong with it: the plain box drops a typed "." (2.5 became 25) and
// every digit beyond the range (1000 became 100) without a word.
class TPowerSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    QString Text() const { return lineEdit()->text(); }

protected:
    QValidator::State validate(QString &text, int &position) const override
    {
        return QSpinBox::validate(text, position) == QValidator::Acceptable
                   ? QValidator::Acceptable
                   : QValidator::Intermediate;
    }
    void fixup(QString &) const override {} // the text stays as typed
};

} // namespace

TFPower::TFPower(TMatrixDialogHost &host)
    : TMatrixDialog(host, "Power of matrix", "Specify the exponent"),
      m_powerEdit(new TPowerSpinBox(this))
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
    // A text that is no whole number of the range is named, and the dialog
    // stays for the user to correct it.
    const QString typed = static_cast<TPowerSpinBox *>(m_powerEdit)->Text().trimmed();
    bool whole = false;
    const int value = typed.toInt(&whole);
    if (!whole || value < MinPower || value > MaxPower) {
        Dialogs().Message("The exponent is a whole number from " + std::to_string(MinPower) +
                          " to " + std::to_string(MaxPower) + "; \"" + typed.toStdString() +
                          "\" is not.");
        m_powerEdit->setFocus();
        return;
    }
    m_powerEdit->setValue(value);
    m_power = value;
    accept();
}
