/*
 * Edits a real number as plain text: the text is the only state, and Value() parses it afresh at
 * each call. Stepping reads the number, adds the steps and writes it back through SetValue, while
 * validate filters what may be typed.
 */
#include "app/matrixdialogs/realspinedit.h"

#include "core/numbers.h"

#include <QLineEdit>

#include <charconv>
#include <cmath>

namespace {

QString ShortestText(double value)
{
    // The longest shortest form of a double, such as -1.7976931348623157e+308, takes 24
    // characters, so 32 are enough.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

bool IsNumberCharacter(QChar c)
{
    // The exponent and "+" must pass, since ShortestText itself writes 1e+22 for large values.
    return c.isDigit() || c == '.' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E' ||
           c == ' ';
}

} // namespace

TRealSpinEdit::TRealSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setAccelerated(true);
    SetValue(0.0);
}

std::optional<double> TRealSpinEdit::Value() const
{
    double value = 0.0;
    if (!TryStrToFloatEx(text().toStdString(), value))
        return std::nullopt;
    return value;
}

void TRealSpinEdit::SetValue(double value)
{
    lineEdit()->setText(ShortestText(value));
}

void TRealSpinEdit::stepBy(int steps)
{
    // A text that is no number steps from 0: a lone "-" stepped up gives 1.
    const double next = Value().value_or(0.0) + steps;
    if (!std::isfinite(next))
        return;
    SetValue(next);
    selectAll();
}

QValidator::State TRealSpinEdit::validate(QString &input, int &) const
{
    for (QChar c : input)
        if (!IsNumberCharacter(c))
            return QValidator::Invalid;
    double value = 0.0;
    // Intermediate lets an unfinished text stand; were "-" Invalid, "-5" could not be typed.
    return TryStrToFloatEx(input.toStdString(), value) ? QValidator::Acceptable
                                                       : QValidator::Intermediate;
}

QSize TRealSpinEdit::sizeHint() const
{
    // Room for a dozen digits; the base class knows no range to measure.
    QSize size = QAbstractSpinBox::sizeHint();
    size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(QString(12, '0')) + 40));
    return size;
}

QAbstractSpinBox::StepEnabled TRealSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}
