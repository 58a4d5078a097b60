/*
 * Checks one matrix for an analysis operation, runs it, and packs the outcome into labelled frames
 * or writes it as text and LaTeX. CheckOperand comes first and gives a refusal text, or nothing
 * when the matrix fits; Compute relies on that check and does not repeat it. Compute passes
 * matrices through MatrixResult, which may turn one into a message, and wraps them with Frame. The
 * row operations it returns for an echelon form can then go to the step writers, which replay them
 * on the start matrix rather than storing the matrices in between.
 */
#include "operations/analysis.h"

#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>

namespace {

// Real-mode results are scanned for infinities and NaNs, and a single one replaces the whole
// matrix with a message. Null cells are skipped, as they hold no value to test. Fraction-mode
// matrices pass unscanned.
TOperationResult MatrixResult(TMatrix matrix)
{
    TOperationResult result;
    const TRealFraction &items = matrix.Items();
    if (items.Mode() == cmReal)
        for (int i = 0; i < items.Count(); ++i)
            if (!items.At(i).IsNull && !std::isfinite(items.At(i).RealValue)) {
                result.message = BeyondRealRangeMessage;
                return result;
            }
    result.matrix = std::move(matrix);
    return result;
}

TOperationResult MessageResult(std::string text)
{
    TOperationResult result;
    result.message = std::move(text);
    return result;
}

// The initializer follows the member order of TAnalysisFrame, captions before label, unlike the
// parameters here. answer keeps its default of false, so a message counts as a refusal until the
// caller sets the flag.
TAnalysisFrame Frame(TOperationResult result, std::string label,
                     std::vector<std::string> captions = {})
{
    return {std::move(result), std::move(captions), std::move(label)};
}

// "λ^3", "λ^2", "λ^1", "λ^0".
std::vector<std::string> PowerCaptions(int degree)
{
    std::vector<std::string> captions;
    for (int k = degree; k >= 0; --k)
        captions.push_back("λ^" + std::to_string(k));
    return captions;
}

// The shortest text that reads back as the same double.
std::string FullReal(double value)
{
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminating zero, hence the string is built from the end pointer.
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    return std::string(text, end);
}

std::string IrrationalEigenvaluesText(const std::vector<std::complex<double>> &values)
{
    std::string text = IrrationalEigenvaluesTitle;
    for (const std::complex<double> &value : values) {
        text += '\n' + FullReal(value.real());
        // The sign is written apart from the magnitude, so 0.5 with an imaginary part of -2 reads
        // "0.5 - 2i". A zero imaginary part, negative zero included, leaves just the real number
        // on the line.
        if (value.imag() != 0.0)
            text += (std::signbit(value.imag()) ? " - " : " + ") +
                    FullReal(std::abs(value.imag())) + "i";
    }
    return text;
}

// Real cells use their displayed text. Fractions are reduced and get their sign in front: 6/-4
// with a divisor of 2 becomes 3/-2, then -3/2, and is written as -\frac{3}{2}.
std::string LatexCell(const TMatrix &matrix, int row, int col)
{
    const TRealFractionItem &item = matrix.Cell(row, col);
    if (matrix.Mode() == cmReal)
        return matrix.GetText(row, col);
    BigInt num, den;
    ItemToRational(item, num, den);
    const BigInt divisor = BigInt::gcd(num, den);
    // The divisor is zero only when both parts are, and dividing by it must be avoided. Otherwise
    // it divides both exactly, so truncation loses nothing.
    if (!divisor.isZero()) {
        num = BigInt::tdiv(num, divisor);
        den = BigInt::tdiv(den, divisor);
    }
    // This has to come before the test for one: 4/-2 reduces to 2/-1 and is recognized as the
    // integer -2 only once the denominator is positive.
    if (den.sign() < 0) {
        num = -num;
        den = -den;
    }
    if (den.isOne())
        return num.toString();
    return std::string(num.sign() < 0 ? "-" : "") + "\\frac{" + BigInt::abs(num).toString() + "}{" +
           den.toString() + "}";
}

} // namespace

std::string MatrixLatex(const TMatrix &matrix)
{
    std::string text = "\\begin{pmatrix}";
    for (int r = 1; r <= matrix.RowCount(); ++r) {
        text += r > 1 ? " \\\\ " : " ";
        for (int c = 1; c <= matrix.ColCount(); ++c)
            text += (c > 1 ? " & " : "") + LatexCell(matrix, r, c);
    }
    return text + " \\end{pmatrix}";
}

// Shape is tested before content, so a matrix that is both non-square and partly empty gets the
// message about its shape.
std::optional<std::string> CheckOperand(TAnalysisOperation operation, const TMatrix &matrix)
{
    if (!matrix.IsSquare()) {
        switch (operation) {
        case TAnalysisOperation::Trace:
            return "The trace needs a square matrix.";
        case TAnalysisOperation::Power:
            return "The power needs a square matrix.";
        case TAnalysisOperation::CharacteristicPolynomial:
            return "The characteristic polynomial needs a square matrix.";
        case TAnalysisOperation::Eigenvalues:
            return "The eigenvalues need a square matrix.";
        case TAnalysisOperation::LUDecomposition:
            return "The LU decomposition needs a square matrix.";
        // These two take any shape and go on to the check for empty cells.
        case TAnalysisOperation::EchelonForm:
        case TAnalysisOperation::NullSpace:
            break;
        }
    }
    for (int i = 0; i < matrix.Items().Count(); ++i)
        if (matrix.Items().At(i).IsNull)
            return EmptyCellsRefusal;
    // A matrix without cells passes the loop above, and 0 by 0 even counts as square, so it is
    // refused here.
    if (matrix.RowCount() == 0 || matrix.ColCount() == 0)
        return EmptyCellsRefusal;
    return std::nullopt;
}

TAnalysisResult Compute(TAnalysisOperation operation, const TMatrix &matrix, int power,
                        bool withSteps)
{
    TAnalysisResult result;
    const std::string label = RelationLabel(operation, power);
    switch (operation) {
    case TAnalysisOperation::EchelonForm: {
        TEchelonForm form = ReducedEchelonForm(matrix, withSteps);
        result.steps = std::move(form.steps);
        result.frames.push_back(Frame(MatrixResult(std::move(form.form)), label));
        break;
    }
    case TAnalysisOperation::Trace:
        result.frames.push_back(Frame(MatrixResult(MatrixTrace(matrix)), label));
        break;
    case TAnalysisOperation::Power: {
        // A null pointer means the power does not exist because the matrix has no inverse. That
        // message stays a refusal.
        std::unique_ptr<TMatrix> value = MatrixPower(matrix, power);
        result.frames.push_back(
            Frame(value ? MatrixResult(std::move(*value))
                        : MessageResult("Matrix is singular - the inverse does not exist."),
                  label));
        break;
    }
    case TAnalysisOperation::CharacteristicPolynomial:
        // An n by n matrix gets n + 1 captions, from λ^n down to λ^0.
        result.frames.push_back(Frame(MatrixResult(CharacteristicPolynomial(matrix)), label,
                                      PowerCaptions(matrix.RowCount())));
        break;
    case TAnalysisOperation::Eigenvalues: {
        TEigenvalues values = Eigenvalues(matrix);
        if (values.values.RowCount() > 0) {
            result.frames.push_back(
                Frame(MatrixResult(std::move(values.values)), label, {"Re", "Im"}));
        } else {
            // Finding no rational eigenvalue is a valid outcome, so the message is marked as an
            // answer. The frame is added even then, which keeps the irrational values in the
            // second one.
            result.frames.push_back(Frame(MessageResult(NoRationalEigenvalueMessage), label));
            result.frames.back().answer = true;
        }
        if (!values.others.empty()) {
            result.frames.push_back(Frame(MessageResult(IrrationalEigenvaluesText(values.others)),
                                          "Eigenvalues: not rational"));
            result.frames.back().answer = true;
        }
        break;
    }
    case TAnalysisOperation::NullSpace: {
        TMatrix basis = NullSpaceBasis(matrix);
        // Read before basis is moved from, since the flag is needed again afterwards. A basis with
        // non-finite reals also ends as a message, but with answer false, and so remains a
        // refusal.
        const bool trivial = basis.ColCount() == 0;
        result.frames.push_back(
            Frame(trivial ? MessageResult(TrivialNullSpaceMessage) : MatrixResult(std::move(basis)),
                  label));
        result.frames.back().answer = trivial;
        break;
    }
    case TAnalysisOperation::LUDecomposition: {
        TLUDecomposition lu = LUDecomposition(matrix);
        // The factors are checked separately, so one frame may hold a message while the others
        // hold matrices.
        result.frames.push_back(Frame(MatrixResult(std::move(lu.p)), "LU: P"));
        result.frames.push_back(Frame(MatrixResult(std::move(lu.l)), "LU: L"));
        result.frames.push_back(Frame(MatrixResult(std::move(lu.u)), "LU: U"));
        break;
    }
    }
    return result;
}

std::string RelationLabel(TAnalysisOperation operation, int power)
{
    switch (operation) {
    case TAnalysisOperation::EchelonForm:
        return "Echelon form";
    case TAnalysisOperation::Trace:
        return "Trace";
    case TAnalysisOperation::Power:
        return "Power(" + std::to_string(power) + ")";
    case TAnalysisOperation::CharacteristicPolynomial:
        return "Characteristic polynomial";
    case TAnalysisOperation::Eigenvalues:
        return "Eigenvalues";
    case TAnalysisOperation::NullSpace:
        return "Null space";
    case TAnalysisOperation::LUDecomposition:
        return "LU";
    }
    // Reached only by a value outside the enumerators.
    return std::string();
}

// The last row ends with a newline too; WriteStepsText needs it, as its own newline then makes the
// empty line between blocks.
std::string MatrixText(const TMatrix &matrix)
{
    std::string text;
    for (int r = 1; r <= matrix.RowCount(); ++r) {
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            if (c > 1)
                text += '\t';
            text += matrix.GetText(r, c);
        }
        text += '\n';
    }
    return text;
}

void WriteStepsText(std::ostream &out, const TMatrix &start,
                    const std::vector<TRowOperation> &steps)
{
    // The start, then each operation with the matrix after it: the last is
    // the reduced form, written once.
    out << MatrixText(start);
    TRowReplay replay(start);
    for (const TRowOperation &step : steps) {
        // Apply changes the replay's current matrix, so it must run before the output and in list
        // order.
        replay.Apply(step);
        out << '\n' << RowOperationText(step, start.Mode()) << '\n' << MatrixText(replay.Current());
    }
}

std::string StepsText(const TMatrix &start, const std::vector<TRowOperation> &steps)
{
    std::ostringstream text;
    WriteStepsText(text, start, steps);
    return text.str();
}

// With no steps the result is just the displayed line for A.
std::string StepsLatex(const TMatrix &start, const std::vector<TRowOperation> &steps)
{
    std::string text = "\\[ A = " + MatrixLatex(start) + " \\]\n";
    TRowReplay replay(start);
    for (const TRowOperation &step : steps) {
        replay.Apply(step);
        text += "\\[ " + RowOperationLatex(step, start.Mode()) + " \\quad " +
                MatrixLatex(replay.Current()) + " \\]\n";
    }
    return text;
}
