#include "operations/rowoperation.h"

#include "core/numbers.h"
#include "operations/analysis.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The text with the program's own signs in ASCII: "↔" as "<->", "·" as
// "*", "−" as "-".
std::string Plain(std::string_view text)
{
    struct TSign {
        std::string_view from;
        std::string_view to;
    };
    constexpr TSign Signs[] = {{"\u2194", "<->"}, {"\u00B7", "*"}, {"\u2212", "-"}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const TSign &sign : Signs)
            if (text.substr(i, sign.from.size()) == sign.from) {
                plain += sign.to;
                i += sign.from.size();
                replaced = true;
                break;
            }
        if (!replaced)
            plain += text[i++];
    }
    return plain;
}

// A row or column named: its letter (R or C, either case) and number.
using TLine = std::pair<char, std::string>;

// Reads an operation from the left, by hand: no regular expression runs
// over a factor, however long it is.
struct TCursor {
    std::string_view s;
    std::size_t i = 0;

    void Blanks()
    {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])) != 0)
            ++i;
    }
    bool Take(std::string_view word)
    {
        const std::size_t from = i;
        Blanks();
        if (s.substr(i, word.size()) == word) {
            i += word.size();
            return true;
        }
        i = from;
        return false;
    }
    static bool IsLetter(char c)
    {
        return std::string_view("RrCc").find(c) != std::string_view::npos;
    }
    static bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
    std::optional<TLine> Line()
    {
        const std::size_t from = i;
        Blanks();
        if (i + 1 >= s.size() || !IsLetter(s[i]) || !IsDigit(s[i + 1])) {
            i = from;
            return std::nullopt;
        }
        std::size_t end = i + 1;
        while (end < s.size() && IsDigit(s[end]))
            ++end;
        TLine line{s[i], std::string(s.substr(i + 1, end - i - 1))};
        i = end;
        return line;
    }
    bool AtEnd()
    {
        Blanks();
        return i == s.size();
    }
    // The line the text ends with, and where it begins.
    std::optional<std::pair<std::size_t, TLine>> LastLine() const
    {
        std::size_t end = s.size();
        while (end > i && std::isspace(static_cast<unsigned char>(s[end - 1])) != 0)
            --end;
        std::size_t digits = end;
        while (digits > i && IsDigit(s[digits - 1]))
            --digits;
        if (digits == end || digits == i || !IsLetter(s[digits - 1]))
            return std::nullopt;
        return std::pair{digits - 1,
                         TLine{s[digits - 1], std::string(s.substr(digits, end - digits))}};
    }
    // What stands from here to the last line: blanks and one "*" before it
    // are no part of the factor.
    std::string Factor(std::size_t lastLine) const
    {
        std::string_view factor = s.substr(i, lastLine - i);
        const auto trim = [&factor] {
            while (!factor.empty() && std::isspace(static_cast<unsigned char>(factor.front())) != 0)
                factor.remove_prefix(1);
            while (!factor.empty() && std::isspace(static_cast<unsigned char>(factor.back())) != 0)
                factor.remove_suffix(1);
        };
        trim();
        if (!factor.empty() && factor.back() == '*') {
            factor.remove_suffix(1);
            trim();
        }
        return std::string(factor);
    }
};

const std::string Usage =
    " is no row operation. Write one as \"R1 <-> R3\", \"R1 := 1/2*R1\" or \"R2 := R2 - 3*R1\" "
    "(C for columns).";

} // namespace

std::variant<TElementaryOperation, std::string>
ParseElementaryOperation(std::string_view text, int rows, int columns, TCalcMode mode)
{
    // The text as the user sees it again in a refusal: a long one cut at
    // the start of a character (not inside "−" or "·").
    std::string quoted = "\"";
    if (text.size() <= 60) {
        quoted.append(text);
    } else {
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        quoted.append(text.substr(0, cut)).append("...");
    }
    quoted += '"';
    if (text.size() > MaxOperationTextLength)
        return quoted.append(": an operation this long (")
            .append(std::to_string(text.size()))
            .append(" characters) is none the program reads.");
    const std::string plain = Plain(text);
    TElementaryOperation op;
    std::vector<TLine> lines; // each row or column named, in order
    std::string factorText;
    bool adds = false;
    TCursor at{plain};
    // "swap" and blanks before an exchange only.
    bool swapWord = false;
    if (at.Take("swap") && at.i < plain.size() &&
        std::isspace(static_cast<unsigned char>(plain[at.i])) != 0)
        swapWord = true;
    else
        at.i = 0;
    const std::optional<TLine> first = at.Line();
    if (!first)
        return quoted + Usage;
    lines.push_back(*first);
    if (at.Take("<->") || at.Take(",")) {
        const std::optional<TLine> second = at.Line();
        if (!second || !at.AtEnd())
            return quoted + Usage;
        op.operation.kind = TRowOperation::Swap;
        lines.push_back(*second);
    } else if (!swapWord && at.Take(":=")) {
        // An addition names the line again and a sign follows; else the
        // rest scales. The factor runs from there to the last line.
        const std::size_t rest = at.i;
        std::optional<TLine> again = at.Line();
        if (again && (at.Take("+") || at.Take("-"))) {
            op.operation.kind = TRowOperation::Subtract;
            adds = plain[at.i - 1] == '+';
            lines.push_back(*again);
        } else {
            op.operation.kind = TRowOperation::Scale;
            at.i = rest;
        }
        const std::optional<std::pair<std::size_t, TLine>> last = at.LastLine();
        if (!last)
            return quoted + Usage;
        factorText = at.Factor(last->first);
        if (factorText.find_first_of("RrCc") != std::string::npos)
            return quoted + Usage;
        lines.push_back(last->second);
    } else {
        return quoted + Usage;
    }
    // One kind of line, and the target written where the form repeats it.
    op.columns = std::toupper(static_cast<unsigned char>(lines[0].first)) == 'C';
    for (const auto &[letter, number] : lines)
        if ((std::toupper(static_cast<unsigned char>(letter)) == 'C') != op.columns)
            return quoted + ": an operation works on rows or on columns, not on both.";
    const char *const kind = op.columns ? "column" : "row";
    const int count = op.columns ? columns : rows;
    std::vector<int> numbers;
    for (const auto &[letter, number] : lines) {
        const int n = number.size() > 6 ? 0 : std::stoi(number);
        if (n < 1 || n > count)
            return quoted + ": the matrix has no " + kind + " " + number + " (it has " +
                   std::to_string(count) + " " + kind + (count == 1 ? "" : "s") + ").";
        numbers.push_back(n);
    }
    op.operation.target = numbers[0];
    const char letter = op.columns ? 'C' : 'R';
    const std::string target = letter + std::to_string(numbers[0]);
    switch (op.operation.kind) {
    case TRowOperation::Swap:
        op.operation.source = numbers[1];
        if (numbers[0] == numbers[1])
            return quoted + ": exchanging " + target + " with itself does nothing.";
        return op;
    case TRowOperation::Scale:
        if (numbers[1] != numbers[0])
            return quoted + ": a " + kind + " is scaled as " + target + " := c*" + target + ".";
        break;
    case TRowOperation::Subtract:
        if (numbers[1] != numbers[0])
            return quoted + ": the " + kind + " changed comes first on the right too, as " +
                   target + " := " + target + " + c*" + letter + "j.";
        op.operation.source = numbers[2];
        if (numbers[2] == numbers[0])
            return quoted + ": adding a multiple of " + target +
                   " to itself cannot be undone; add a multiple of another " + kind + ".";
        break;
    }
    // The factor, in the mode: none is one; Subtract keeps the negated
    // factor of an addition.
    std::string factor = factorText.empty() ? "1" : factorText;
    if (factor == "-")
        factor = "-1";
    if (op.operation.kind == TRowOperation::Subtract && adds)
        factor = NegatedFactorText(factor);
    // A fraction is read exactly, also as a real factor ("1/3" in real mode
    // is the double nearest to a third).
    double real = 0.0;
    const bool decimal = TryStrToFloatEx(factor, real);
    TRealFraction list;
    list.SetMode(mode == cmReal && !decimal ? cmFraction : mode);
    const TRealFractionItem &item = op.operation.factor;
    if (!list.VariantToItem(Variant(factor), op.operation.factor) || item.IsNull ||
        (list.Mode() == cmFraction && !item.Numerator.isZero() && item.Denominator.isZero()) ||
        (mode == cmReal && !std::isfinite(decimal ? real : ItemToReal(item, list))))
        return quoted + ": \"" + factorText + "\" is no number" +
               (mode == cmFraction ? " (a fraction such as -3/2 or 1 1/3)." : ".");
    if (mode == cmReal && !decimal) {
        const double value = ItemToReal(item, list);
        op.operation.factor = TRealFractionItem();
        op.operation.factor.IsNull = false;
        op.operation.factor.RealValue = value;
    }
    // 0 and 1 exactly in fraction mode (a factor of 1 + 10^-20 is no 1).
    bool zero = false;
    bool one = false;
    if (mode == cmFraction) {
        TRealFractionItem proper = item;
        list.ToProper(proper);
        list.Reduce(proper);
        zero = proper.Whole.isZero() && proper.Numerator.isZero();
        one = proper.Whole.isOne() && proper.Numerator.isZero();
    } else {
        zero = item.RealValue == 0.0;
        one = item.RealValue == 1.0;
    }
    if (zero)
        return quoted + (op.operation.kind == TRowOperation::Scale
                             ? ": scaling by 0 cannot be undone."
                             : ": adding 0 times a " + std::string(kind) + " does nothing.");
    if (op.operation.kind == TRowOperation::Scale && one)
        return quoted + ": scaling by 1 does nothing.";
    return op;
}

std::string NegatedFactorText(const std::string &factor)
{
    return !factor.empty() && factor.front() == '-' ? factor.substr(1) : "-" + factor;
}

std::string ElementaryOperationText(const TElementaryOperation &operation, TCalcMode mode,
                                    TOperationNotation notation)
{
    return RowOperationText(operation.operation, mode, notation, operation.columns ? 'C' : 'R');
}

TMatrix ApplyElementaryOperation(const TMatrix &matrix, const TElementaryOperation &operation)
{
    if (!operation.columns) {
        TRowReplay replay(matrix);
        replay.Apply(operation.operation);
        return replay.Current();
    }
    // On columns: the same operation on the rows of the transpose.
    const std::unique_ptr<TMatrix> turned = matrix.Transpose();
    TRowReplay replay(*turned);
    replay.Apply(operation.operation);
    return *replay.Current().Transpose();
}

TMatrix ElementaryMatrix(const TElementaryOperation &operation, int rows, int columns,
                         TCalcMode mode)
{
    // The operation done on the identity of its side.
    const int n = operation.columns ? columns : rows;
    TMatrix identity(n, n);
    identity.SetMode(mode);
    identity.FillIdentity();
    return ApplyElementaryOperation(identity, operation);
}

double LargestMagnitude(const TMatrix &matrix)
{
    double largest = 0.0;
    if (matrix.Mode() == cmReal)
        for (int r = 1; r <= matrix.RowCount(); ++r)
            for (int c = 1; c <= matrix.ColCount(); ++c)
                largest = std::max(largest, std::abs(matrix.Cell(r, c).RealValue));
    return largest;
}

bool SameMatrix(const TMatrix &a, const TMatrix &b, double scale)
{
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount() || a.Mode() != b.Mode())
        return false;
    const std::unique_ptr<TMatrix> difference = a.Subtract(&b);
    if (!difference)
        return false;
    // A value carries more rounding than a zero does: sixteen times the
    // rounding of a zero.
    const double rounding = 16 * static_cast<double>(std::max(a.RowCount(), a.ColCount())) *
                            std::numeric_limits<double>::epsilon() *
                            std::max({scale, LargestMagnitude(a), LargestMagnitude(b)});
    for (int r = 1; r <= a.RowCount(); ++r)
        for (int c = 1; c <= a.ColCount(); ++c) {
            const TRealFractionItem &cell = difference->Cell(r, c);
            const bool zero = a.Mode() == cmFraction
                                  ? cell.Whole.isZero() && cell.Numerator.isZero()
                                  : std::abs(cell.RealValue) <= rounding;
            if (!zero)
                return false;
        }
    return true;
}

namespace {

// A title in a formula: a plain name as it stands (italic), anything else
// as text with LaTeX's special characters escaped.
std::string LatexTitle(const std::string &title)
{
    const bool plain = !title.empty() && std::all_of(title.begin(), title.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
    if (plain)
        return title;
    std::string text = "\\text{";
    for (const char c : title) {
        if (c == '\\')
            text += "\\textbackslash{}";
        else if (c == '~')
            text += "\\textasciitilde{}";
        else if (c == '^')
            text += "\\textasciicircum{}";
        else if (std::string_view("{}_#$%&").find(c) != std::string_view::npos)
            text += std::string("\\") + c;
        else
            text += c;
    }
    return text + "}";
}

} // namespace

std::string ChainLatex(const std::vector<TChainStep> &chain)
{
    if (chain.empty())
        return {};
    // The first step on the first line, each further one on its own line,
    // the arrows one under the other.
    std::string text = "\\begin{align*}\n" + LatexTitle(chain.front().title) + " = " +
                       MatrixLatex(chain.front().matrix);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const TChainStep &step = chain[i];
        const std::string label = step.operation
                                      ? ElementaryOperationText(*step.operation, step.matrix.Mode(),
                                                                TOperationNotation::Arrow)
                                      : std::string();
        text.append(i > 1 ? " \\\\\n  " : " ")
            .append("&\\xrightarrow{")
            .append(label)
            .append("} ")
            .append(MatrixLatex(step.matrix));
    }
    return text + "\n\\end{align*}\n";
}

TChainProducts ChainProducts(const std::vector<TChainStep> &chain)
{
    const TMatrix &first = chain.front().matrix;
    const TCalcMode mode = first.Mode();
    TChainProducts products{TMatrix(first.RowCount(), first.RowCount()),
                            TMatrix(first.ColCount(), first.ColCount())};
    for (TMatrix *product : {&products.rows, &products.columns}) {
        product->SetMode(mode);
        product->FillIdentity();
    }
    // A row step acts on the rows of the product so far (E·P), a column step
    // on its columns (Q·F): the products are the steps done on identities.
    for (const TChainStep &step : chain)
        if (step.operation) {
            TMatrix &product = step.operation->columns ? products.columns : products.rows;
            product = ApplyElementaryOperation(product, *step.operation);
        }
    return products;
}
