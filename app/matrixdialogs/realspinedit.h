#pragma once

#include <QAbstractSpinBox>

#include <optional>

// A spin edit for any real number. "." and "," are both taken as the
// decimal mark whatever the user's locale, and the value is shown with ".".
// Only the characters a number is written with can be typed; a text that is
// still no number (a lone sign, two marks) is kept as it stands, and Value()
// tells the caller so. The arrows step by 1.
class TRealSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TRealSpinEdit(QWidget *parent = nullptr);

    // The number the text holds, or nothing when it holds none.
    std::optional<double> Value() const;
    // Shown in its shortest decimal form.
    void SetValue(double value);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QSize sizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
};
