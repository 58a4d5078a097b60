/*
 * Converts a matrix to and from the text notations of other programs. On the way out, MatrixToText
 * turns cells into reduced exact numbers or shortest real digits, a small function per notation
 * spells them, and JoinRows puts the separators between. On the way in, ReadMatrixText picks a
 * reader that only finds cells; each cell goes to one TRowCollector, which checks numbers, shape
 * and bounds and keeps the grid texts. A reader must call BeginRow, AddCell for its cells, then
 * EndRow, and the result is taken once at the end. Bad input is thrown as a TRefusal from any
 * depth and becomes a message in the result.
 */
#include "formats/matrixtext.h"

#include "core/cancel.h"
#include "core/generalhelpers.h"
#include "core/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// ---------------------------------------------------------------- writing

// One cell as the written formats need it: an exact integer or fraction
// (fraction mode), or the digits of a real.
struct TWrittenCell {
    // Decides which of the other fields count: num and den when true, real when false. WrittenCell
    // fills just the one side, so real is empty for an exact cell and must not be asked for its
    // first character.
    bool exact = false;
    BigInt num;
    BigInt den;       // > 0, 1 for an integer
    std::string real; // real mode
    bool IsFraction() const { return exact && !den.isOne(); }
    bool IsNegative() const { return exact ? num.sign() < 0 : real.front() == '-'; }
    // The absolute value's numerator and denominator.
    std::string AbsNum() const { return BigInt::abs(num).toString(); }
    std::string Plain() const
    {
        if (!exact)
            return real;
        return den.isOne() ? num.toString() : num.toString() + "/" + den.toString();
    }
};

// The shortest digits that read back as the real: plain between 1e-5 and
// 1e16, else with an exponent ("1.5e-300", "-2e20"), as other programs read
// it; never hundreds of zeros.
std::string InterchangeReal(double value)
{
    // The bounds are taken on the absolute value, so -2e20 gets an exponent as 2e20 does. Zero
    // lies below 1e-5 and is let through by its own test; infinities and NaN are left to
    // RealToFullStr as well.
    const double size = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value) || (size >= 1e-5 && size < 1e16))
        return RealToFullStr(value);
    // The shortest scientific form of a double has at most 24 characters
    // ("-1.7976931348623157e+308"), so the result code needs no check.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    // "1.5e-07" as "1.5e-7", "2e+20" as "2e20".
    const std::size_t e = text.find('e');
    // Traced for "1.5e-07": e is 3, digits starts at 4, the minus moves it to 5 and is kept in
    // exponent, the zero moves it to 6, and the parts join to "1.5e" + "-" + "7". A plus is passed
    // over without being kept.
    std::size_t digits = e + 1;
    std::string exponent;
    if (text[digits] == '-')
        exponent = "-";
    if (text[digits] == '-' || text[digits] == '+')
        ++digits;
    // Stops one short of the end, so that at least one digit of the exponent remains.
    while (digits + 1 < text.size() && text[digits] == '0')
        ++digits;
    return text.substr(0, e + 1) + exponent + text.substr(digits);
}

// Brings a cell into the form that the spelling functions rely on: in fraction mode lowest terms
// with the sign on the numerator, in real mode never an empty text. Row and column count from 1.
TWrittenCell WrittenCell(const TMatrix &matrix, int row, int col)
{
    const TRealFractionItem &item = matrix.Cell(row, col);
    TWrittenCell cell;
    if (matrix.Mode() == cmReal) {
        // An empty cell is written as zero, since the notations have no sign for a missing number.
        cell.real = item.IsNull ? std::string("0") : InterchangeReal(item.RealValue);
        return cell;
    }
    cell.exact = true;
    ItemToRational(item, cell.num, cell.den);
    const BigInt divisor = BigInt::gcd(cell.num, cell.den);
    // Divides only where it changes something, and never by zero. The divisor goes into both
    // numbers evenly, so the truncating division loses nothing.
    if (!divisor.isZero() && !divisor.isOne()) {
        cell.num = BigInt::tdiv(cell.num, divisor);
        cell.den = BigInt::tdiv(cell.den, divisor);
    }
    // 6/-4 is first reduced to 3/-2 and here becomes -3/2. IsNegative looks at the numerator alone
    // and IsFraction compares the denominator with one, so both depend on this step.
    if (cell.den.sign() < 0) {
        cell.num = -cell.num;
        cell.den = -cell.den;
    }
    return cell;
}

// Puts the sign of a fraction before the command: -3/2 becomes -\frac{3}{2}, and the real
// "1.5e-300" becomes 1.5 \times 10^{-300}. LatexNumber reads both forms back.
std::string LatexCell(const TWrittenCell &cell)
{
    // An exponent in TeX's own notation: "e" would be set as a variable.
    if (const std::size_t e = cell.real.find('e'); !cell.exact && e != std::string::npos)
        return cell.real.substr(0, e) + " \\times 10^{" + cell.real.substr(e + 1) + "}";
    if (!cell.IsFraction())
        return cell.Plain();
    return std::string(cell.IsNegative() ? "-" : "") + "\\frac{" + cell.AbsNum() + "}{" +
           cell.den.toString() + "}";
}

// Exact cells are written as Fraction even when they are whole. In Python a bare 1/2 would be
// divided into a float at once, and the exact value would be gone.
std::string NumPyCell(const TWrittenCell &cell)
{
    // A real is a float, also where it is whole: an array of "2" would be
    // one of integers, which stores 0.5 as 0.
    if (!cell.exact)
        return cell.real.find_first_of(".e") == std::string::npos ? cell.real + ".0" : cell.real;
    if (!cell.IsFraction())
        return "Fraction(" + cell.num.toString() + ")";
    return "Fraction(" + cell.num.toString() + ", " + cell.den.toString() + ")";
}

// Mathematica writes a real's exponent as *^ ("1.5*^-300"); fractions and
// integers are its own exact numbers.
std::string MathematicaCell(const TWrittenCell &cell)
{
    if (cell.exact)
        return cell.Plain();
    if (const std::size_t e = cell.real.find('e'); e != std::string::npos)
        return cell.real.substr(0, e) + "*^" + cell.real.substr(e + 1);
    return cell.real;
}

// A number a spreadsheet reads as a number: a fraction as the decimal of
// its nearest real, unless it is beyond the range of reals.
std::string SpreadsheetCell(const TWrittenCell &cell)
{
    // Integers keep their full digits here, however long; only a true fraction is turned into a
    // decimal, 1/4 into 0.25. If the quotient is too large for a double the cell stays as "a/b".
    if (!cell.IsFraction())
        return cell.Plain();
    const double value = RationalToDouble(cell.num, cell.den);
    return std::isfinite(value) ? InterchangeReal(value) : cell.Plain();
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, and
// its quotes doubled.
std::string CsvField(const std::string &text)
{
    // Most numbers need no quotes and return here unchanged. Otherwise a"b becomes "a""b", which
    // ReadCsv turns back into a"b.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Separators go only between cells and between rows, so the text has no trailing one; rowStart and
// rowEnd surround each row. With "[", "]" and ", " two rows come out as "[1, 2], [3, 4]", and the
// caller adds the outer brackets. cellText is called with row and column from 1.
template <typename CellText>
std::string JoinRows(const TMatrix &matrix, const std::string &cellSeparator,
                     const std::string &rowStart, const std::string &rowEnd,
                     const std::string &rowSeparator, CellText cellText)
{
    std::string text;
    for (int r = 1; r <= matrix.RowCount(); ++r) {
        if (r > 1)
            text += rowSeparator;
        text += rowStart;
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            if (c > 1)
                text += cellSeparator;
            text += cellText(r, c);
        }
        text += rowEnd;
    }
    return text;
}

// ---------------------------------------------------------------- reading

struct TRefusal {
    // Thrown by the readers and the collector and caught in ReadMatrixText, where this text
    // becomes the message of the reading.
    std::string text;
    bool firstRow = false; // of a cell of the first row that is no number
};

// Quotes a piece of the input for a message. It is cut after 40 characters with "..." added,
// because a cell of malformed input can be as long as the whole text.
std::string Shown(std::string_view text)
{
    constexpr std::size_t Limit = 40;
    return "'" + std::string(text.size() > Limit ? text.substr(0, Limit) : text) +
           (text.size() > Limit ? "..." : "") + "'";
}

// Row and column count from 1, and the text is the cell as it was written, not the number text
// derived from it.
TRefusal NotANumber(int row, int col, std::string_view text)
{
    return {"Row " + std::to_string(row) + ", column " + std::to_string(col) + ": " + Shown(text) +
            " is not a number."};
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns a view into the same characters and copies nothing, so the source must outlive the
// result. Text of blanks only gives an empty view.
std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr shortens itself at the end of the text, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// "a/b" with integers on both sides (each may carry a sign); the divisor
// must not be zero.
std::optional<std::pair<BigInt, BigInt>> ReadFraction(std::string_view text)
{
    // Exactly one slash is allowed: "1/2/3" is no number.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos)
        return std::nullopt;
    std::optional<BigInt> num = BigInt::fromDecimal(TrimView(text.substr(0, slash)));
    std::optional<BigInt> den = BigInt::fromDecimal(TrimView(text.substr(slash + 1)));
    if (!num || !den || den->isZero())
        return std::nullopt;
    // Moves the sign to the numerator, so that "1/-2" becomes -1/2 and callers may count on a
    // positive divisor. The fraction is not reduced here: "2/4" stays 2/4.
    if (den->sign() < 0)
        return std::pair{-*num, -*den};
    return std::pair{std::move(*num), std::move(*den)};
}

// The grid text of one number in the mode, or nothing when it is none.
std::optional<std::string> GridText(std::string_view token, TCalcMode mode)
{
    // An empty cell is no number, so a gap in the text leads to a refusal instead of being filled
    // with zero.
    const std::string_view text = TrimView(token);
    if (text.empty())
        return std::nullopt;
    if (text.find('/') != std::string_view::npos) {
        auto fraction = ReadFraction(text);
        if (!fraction)
            return std::nullopt;
        auto &[num, den] = *fraction;
        // Fraction mode keeps both integers exactly, however long, and drops a divisor of one:
        // "4/1" is stored as "4".
        if (mode == cmFraction)
            return den.isOne() ? num.toString() : num.toString() + "/" + den.toString();
        // Real mode has to give up the fraction: "1/4" is stored as 0.25. A quotient that is not
        // finite cannot be held in a real cell and counts as no number.
        const double value = num.toDouble() / den.toDouble();
        if (!std::isfinite(value))
            return std::nullopt;
        return RealToFullStr(value);
    }
    // Another program's decimal is its exact value in fraction mode: 0.1 is
    // 1/10, not the nearby fraction a typed 0.1 becomes.
    if (BigInt num, den; mode == cmFraction && DecimalToRational(text, num, den))
        return den.isOne() ? num.toString() : num.toString() + "/" + den.toString();
    // The parsed value serves only as a test. What is returned is the trimmed text itself, so the
    // digits as written reach the grid without a round trip through a double.
    double value = 0.0;
    if (!TryStrToFloatEx(text, value) || !std::isfinite(value))
        return std::nullopt;
    return std::string(text);
}

// Collects rows of cell texts, checking numbers, shape and bounds as they
// come, so that a huge text is refused before it is all split.
class TRowCollector {
public:
    // Both bounds are inclusive: maxRows rows pass, and the next BeginRow refuses. The mode stays
    // fixed for the whole text and decides how GridText stores each number.
    TRowCollector(TCalcMode mode, int maxRows, int maxCols)
        : m_mode(mode), m_maxRows(maxRows), m_maxCols(maxCols)
    {}

    // The first row to come holds the column names.
    void ExpectHeader() { m_headerAhead = true; }
    // Lets the line-based readers limit their splitting. They ask for a little more than this, so
    // that a text that is too long still reaches the refusal in BeginRow and is not silently cut.
    std::size_t MaxRows() const { return static_cast<std::size_t>(m_maxRows); }
    // Moves the names out, so it is to be called once, after the last row has been read.
    std::vector<std::string> TakeCaptions() { return std::move(m_captions); }

    // cells hold the texts as written; number is what the cell says as a
    // number text (LaTeX and NumPy spell fractions otherwise), or nothing.
    void BeginRow()
    {
        // A large text is read off the window, and its Cancel is heard
        // once a row.
        ThrowIfCancelled();
        // The header row opens no entry in m_rows, so it counts neither against maxRows nor in the
        // row numbers of messages: the first data row is row 1.
        if (m_headerAhead) {
            m_headerAhead = false;
            m_inHeader = true;
            return;
        }
        if (static_cast<int>(m_rows.size()) >= m_maxRows)
            throw TRefusal{"The text has more than " + std::to_string(m_maxRows) + " rows."};
        m_rows.emplace_back();
    }
    void AddCell(std::string_view written, const std::optional<std::string> &number)
    {
        // Column names are kept as trimmed text without a number check, but they obey the same
        // bound on columns as the data.
        if (m_inHeader) {
            if (static_cast<int>(m_captions.size()) >= m_maxCols)
                throw TRefusal{"The text has more than " + std::to_string(m_maxCols) + " columns."};
            m_captions.emplace_back(TrimView(written));
            return;
        }
        // Works on the row opened last, so BeginRow must have come before. The new cell's column
        // is one more than the cells already there.
        std::vector<std::string> &row = m_rows.back();
        const int r = static_cast<int>(m_rows.size());
        const int c = static_cast<int>(row.size()) + 1;
        if (c > m_maxCols)
            throw TRefusal{"The text has more than " + std::to_string(m_maxCols) + " columns."};
        // An absent number means that the reader could not make sense of the notation, for
        // instance a \frac without braces. It is refused just as a text that GridText rejects.
        std::optional<std::string> text = number ? GridText(*number, m_mode) : std::nullopt;
        if (!text) {
            TRefusal refusal = NotANumber(r, c, TrimView(written));
            // Marks the refusal that column names would cause: a word such as "x" in the first
            // row, with no names taken yet. A first-row text without a letter, such as "--", is an
            // error in the data and is not marked.
            refusal.firstRow = r == 1 && m_captions.empty() && MayNameAColumn(written);
            throw refusal;
        }
        row.push_back(std::move(*text));
    }
    // For notations whose cells already are number texts: the same text is both shown and parsed.
    void AddCell(std::string_view written) { AddCell(written, std::string(written)); }
    void EndRow()
    {
        // Ends the header without the checks below; its length is compared when row 1 ends and its
        // count is known.
        if (m_inHeader) {
            m_inHeader = false;
            return;
        }
        const std::size_t count = m_rows.back().size();
        // "[,]" is punctuation, no matrix.
        if (count == 0)
            throw TRefusal{"Row " + std::to_string(m_rows.size()) + " has no cells."};
        if (m_rows.size() == 1 && !m_captions.empty() && count != m_captions.size())
            throw TRefusal{"The first row names " + std::to_string(m_captions.size()) +
                           " columns, row 1 has " + std::to_string(count) + " cells."};
        // Every later row is held against row 1, so the finished rows form a full rectangle. With
        // 3 cells in row 1, a second row of 2 is refused as soon as it ends.
        if (m_rows.size() > 1 && count != m_rows.front().size())
            throw TRefusal{"Row " + std::to_string(m_rows.size()) + " has " +
                           std::to_string(count) + " cells, row 1 has " +
                           std::to_string(m_rows.front().size()) + "."};
    }
    std::vector<std::vector<std::string>> Take()
    {
        // Text that was blank, or that held nothing but a header, ends here as a refusal. A
        // successful reading therefore has at least one row, and the rows are moved out, so this
        // too is called once.
        if (m_rows.empty())
            throw TRefusal{"The text holds no matrix."};
        return std::move(m_rows);
    }

private:
    TCalcMode m_mode;
    int m_maxRows;
    int m_maxCols;
    std::vector<std::vector<std::string>> m_rows;
    // Set by ExpectHeader and cleared by the first BeginRow, which sets m_inHeader until the
    // matching EndRow. Through this pair the readers feed a header and a data row by the same
    // calls.
    bool m_headerAhead = false;
    bool m_inHeader = false;
    std::vector<std::string> m_captions;
};

// Splits at every separator outside parentheses and quotes.
std::vector<std::string_view> SplitTopLevel(std::string_view text, char separator)
{
    // "Fraction(1, 2), 3" split at commas gives two parts, because the inner comma lies at depth
    // 1. There is at least one part, even for an empty text, so callers may take the first without
    // asking. The parts are views into the text and are not trimmed.
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == separator && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "[1 2; 3 4]", "[1,2;3,4]", rows on lines of their own, an optional
// "A = " before and ";" after.
// The lines that hold anything, at most limit of them: the rows beyond are
// refused anyway, and a text of millions of lines is never split whole.
std::vector<std::string_view> Lines(std::string_view text, std::size_t limit)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Only lines with content count toward limit. A CR LF pair ends one line at the CR and leaves
    // an empty one before the LF, which is dropped like any blank line.
    while (start < text.size() && lines.size() < limit) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!TrimView(text.substr(start, end - start)).empty())
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Octave's display of a variable: "A =", then a row per line, blanks between
// the numbers. A wide matrix shown in blocks of columns is refused.
bool ReadOctaveDisplay(std::string_view text, TRowCollector &rows)
{
    // A display is known by three signs: an equals sign in the first line, nothing after it on
    // that line, and no bracket anywhere. They are tested before the collector is touched, so
    // returning false leaves it clean for ReadMatlab to go on.
    const std::size_t equals = text.find('=');
    const std::size_t lineEnd = text.find('\n');
    if (equals == std::string_view::npos || lineEnd == std::string_view::npos || equals > lineEnd ||
        !TrimView(text.substr(equals + 1, lineEnd - equals - 1)).empty() ||
        text.find('[') != std::string_view::npos)
        return false;
    // One line more than the bound is enough to make BeginRow refuse a text that is too long.
    for (std::string_view line : Lines(text.substr(lineEnd + 1), rows.MaxRows() + 1)) {
        // Each block would otherwise be read as further rows, with the heading as a cell that is
        // no number. The message names a form that ReadMatlab can read.
        if (TrimView(line).starts_with("Column"))
            throw TRefusal{"Octave showed the matrix in blocks of columns; copy the text of "
                           "mat2str(A) instead."};
        rows.BeginRow();
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            if (i > start)
                rows.AddCell(line.substr(start, i - start));
        }
        rows.EndRow();
    }
    return true;
}

// Reads the bracketed form in three steps: cut the text down to what lies between the brackets,
// close up the blanks around slashes, then split at semicolons and line breaks into rows and at
// blanks and commas into cells.
void ReadMatlab(std::string_view text, TRowCollector &rows)
{
    text = TrimView(text);
    if (ReadOctaveDisplay(text, rows))
        return;
    // Drops whatever stands before the first bracket, such as "A = ". The display form has been
    // tried already, so a bracket is required from here on.
    if (const std::size_t open = text.find('['); open != std::string_view::npos && open > 0)
        text = text.substr(open);
    while (!text.empty() && (text.back() == ';' || IsBlank(text.back())))
        text.remove_suffix(1);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        throw TRefusal{"A MATLAB matrix is written in brackets: [1 2; 3 4]."};
    text = text.substr(1, text.size() - 2);
    // Blanks around a fraction's slash belong to the number.
    std::string body;
    // Blanks separate cells, so "1 / 2 3" would fall into four pieces. Blanks already copied
    // before the slash are removed again and those after it skipped, giving "1/2 3" with two
    // cells.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/') {
            while (!body.empty() && (body.back() == ' ' || body.back() == '\t'))
                body.pop_back();
            body += '/';
            while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t'))
                ++i;
        } else {
            body += text[i];
        }
    }
    std::size_t start = 0;
    // When no separator is left, end is the size of the body and start then passes it, which ends
    // the loop. A semicolon followed by a line break leaves an empty piece between them, which
    // opens no row.
    while (start <= body.size()) {
        std::size_t end = body.find_first_of(";\r\n", start);
        if (end == std::string::npos)
            end = body.size();
        const std::string_view line = std::string_view(body).substr(start, end - start);
        if (!TrimView(line).empty()) {
            rows.BeginRow();
            std::size_t i = 0;
            while (i < line.size()) {
                // A run of blanks and commas is one separator, so "1, 2" has two cells. A line
                // with nothing but commas adds no cell and is refused by EndRow.
                while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ','))
                    ++i;
                const std::size_t tokenStart = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',')
                    ++i;
                if (i > tokenStart)
                    rows.AddCell(line.substr(tokenStart, i - tokenStart));
            }
            rows.EndRow();
        }
        start = end + 1;
    }
}

// One LaTeX cell: a number, or \frac{a}{b} (also \dfrac, \tfrac) with a
// sign before it.
std::optional<std::string> LatexNumber(std::string_view cell)
{
    // Rewrites the cell as a number text that GridText understands and judges the notation only;
    // whether the digits form a number is left to GridText. Nothing is returned when the notation
    // itself is not understood.
    std::string_view text = TrimView(cell);
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = TrimView(text.substr(1, text.size() - 2));
    // The sign is taken off so that the commands behind it can be recognized, and each branch puts
    // it back. The last return uses text, which still has the sign.
    bool negative = false;
    std::string_view rest = text;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest = TrimView(rest.substr(1));
    }
    // "1.5 \times 10^{-300}", "2\cdot10^{5}", "10^{-3}": a real with its
    // exponent, as LaTeX writes it.
    if (const std::size_t power = rest.find("10^"); power != std::string_view::npos) {
        std::string_view mantissa = TrimView(rest.substr(0, power));
        bool times = false;
        for (std::string_view operation : {"\\times", "\\cdot"})
            if (mantissa.size() >= operation.size() &&
                mantissa.substr(mantissa.size() - operation.size()) == operation) {
                mantissa = TrimView(mantissa.substr(0, mantissa.size() - operation.size()));
                times = true;
            }
        // Mantissa and operator must come together or both be missing. "10^{-3}" has neither and
        // becomes "1e-3"; "2 10^3" lacks the operator and "\times 10^3" the mantissa, so both are
        // refused.
        if (times == mantissa.empty())
            return std::nullopt;
        std::string_view exponent = TrimView(rest.substr(power + 3));
        if (exponent.size() >= 2 && exponent.front() == '{' && exponent.back() == '}')
            exponent = TrimView(exponent.substr(1, exponent.size() - 2));
        if (exponent.empty() ||
            exponent.find_first_not_of("+-0123456789") != std::string_view::npos)
            return std::nullopt;
        return std::string(negative ? "-" : "") + (times ? std::string(mantissa) : "1") + "e" +
               std::string(exponent);
    }
    for (std::string_view command : {"\\frac", "\\dfrac", "\\tfrac"}) {
        if (!StartsWith(rest, command))
            continue;
        rest = TrimView(rest.substr(command.size()));
        std::string_view parts[2];
        // Reads numerator and denominator alike: an opening brace must come next, and the text up
        // to the closing brace is the part. rest moves on each time, so after the loop it holds
        // what follows the fraction.
        for (std::string_view &part : parts) {
            const std::size_t close = rest.find('}');
            if (rest.empty() || rest.front() != '{' || close == std::string_view::npos)
                return std::nullopt;
            part = TrimView(rest.substr(1, close - 1));
            rest = TrimView(rest.substr(close + 1));
        }
        // Anything after the second brace, as in \frac{1}{2}x, makes the cell no number.
        if (!rest.empty() || parts[0].find('/') != std::string_view::npos)
            return std::nullopt;
        // The outer sign is merged with the numerator's own: -\frac{3}{2} gives "-3/2", and
        // -\frac{-3}{2} gives "3/2", as two minus signs cancel.
        std::string numerator(parts[0]);
        if (negative)
            numerator = numerator.front() == '-' ? numerator.substr(1) : "-" + numerator;
        return numerator + "/" + std::string(parts[1]);
    }
    return std::string(text);
}

// The matrix environments of amsmath; SymPy's latex() writes "matrix"
// inside \left[ ... \right].
constexpr std::string_view LatexMatrixEnvironments[] = {
    "bmatrix", "pmatrix", "Bmatrix", "vmatrix", "Vmatrix", "smallmatrix", "matrix"};

void ReadLatex(std::string_view text, TRowCollector &rows)
{
    // npos is the largest position, so the first environment found replaces it and one that is not
    // found never does. Of several matrices in the text the earliest is read.
    std::size_t begin = std::string_view::npos;
    std::string_view environment;
    for (std::string_view name : LatexMatrixEnvironments) {
        const std::size_t at = text.find("\\begin{" + std::string(name) + "}");
        if (at < begin) {
            begin = at;
            environment = name;
        }
    }
    if (begin == std::string_view::npos)
        throw TRefusal{"The text holds no \\begin{bmatrix} or \\begin{pmatrix}."};
    const std::string opening = "\\begin{" + std::string(environment) + "}";
    const std::string closing = "\\end{" + std::string(environment) + "}";
    const std::size_t bodyStart = begin + opening.size();
    // The end must carry the same name as the beginning, so the closing of another environment
    // does not cut the matrix short.
    const std::size_t end = text.find(closing, bodyStart);
    if (end == std::string_view::npos)
        throw TRefusal{"The matrix has no " + closing + "."};
    const std::string_view body = text.substr(bodyStart, end - bodyStart);
    std::size_t start = 0;
    // Rows are split at the double backslash. One after the last row leaves only blanks behind it,
    // and these open no row.
    while (start <= body.size()) {
        std::size_t stop = body.find("\\\\", start);
        if (stop == std::string_view::npos)
            stop = body.size();
        const std::string_view line = body.substr(start, stop - start);
        if (!TrimView(line).empty()) {
            rows.BeginRow();
            std::size_t cellStart = 0;
            for (;;) {
                // Without a further ampersand amp is npos, and the length handed to substr then
                // reaches to the end of the line: the last cell needs no case of its own.
                const std::size_t amp = line.find('&', cellStart);
                const std::string_view cell = line.substr(cellStart, amp - cellStart);
                // Passes the cell in both forms, so that a refusal quotes the LaTeX the user sees
                // and not the rewritten number.
                rows.AddCell(cell, LatexNumber(cell));
                if (amp == std::string_view::npos)
                    break;
                cellStart = amp + 1;
            }
            rows.EndRow();
        }
        start = stop + 2;
    }
}

// Fraction(a, b), Fraction(a), Fraction('a/b') or a plain number.
std::optional<std::string> NumPyNumber(std::string_view cell)
{
    std::string_view text = TrimView(cell);
    for (std::string_view call : {"fractions.Fraction(", "Fraction("}) {
        if (!StartsWith(text, call))
            continue;
        // Also makes the length below valid: the call's name ends in an opening parenthesis, so a
        // text that ends in a closing one is at least one character longer.
        if (text.back() != ')')
            return std::nullopt;
        const std::vector<std::string_view> arguments =
            SplitTopLevel(text.substr(call.size(), text.size() - call.size() - 1), ',');
        // Fraction(1, 2) becomes "1/2". A wrong part, such as a zero divisor, is found later in
        // GridText.
        if (arguments.size() == 2)
            return std::string(TrimView(arguments[0])) + "/" + std::string(TrimView(arguments[1]));
        std::string_view only = TrimView(arguments[0]);
        if (arguments.size() != 1 || only.empty())
            return std::nullopt;
        // Fraction('1/2') carries its number as a Python string; the quotes go and "1/2" remains.
        if (only.size() >= 2 && (only.front() == '\'' || only.front() == '"') &&
            only.back() == only.front())
            only = TrimView(only.substr(1, only.size() - 2));
        return std::string(only);
    }
    return std::string(text);
}

void ReadNumPy(std::string_view text, TRowCollector &rows)
{
    // Everything before the call is passed over: an import line, a variable's name, the "np."
    // prefix. The 6 added below is the length of "array(".
    const std::size_t call = text.find("array(");
    if (call == std::string_view::npos)
        throw TRefusal{"The text holds no array(...)."};
    std::size_t i = call + 6;
    // i is the one reading position, shared by this lambda, readRow and the code between them;
    // each leaves it just past what it has used.
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
    };
    const auto malformed = TRefusal{"A NumPy array is written as np.array([[1, 2], [3, 4]])."};
    skipBlanks();
    if (i >= text.size() || text[i] != '[')
        throw malformed;
    ++i;
    skipBlanks();
    // The cells of one bracket, up to its closing bracket.
    auto readRow = [&] {
        // Called with i just past an opening bracket. Parentheses are counted to find the row's
        // own closing bracket, and a further opening bracket, as in an array of three dimensions,
        // is refused.
        const std::size_t start = i;
        int depth = 0;
        while (i < text.size() && (text[i] != ']' || depth > 0)) {
            if (text[i] == '[')
                throw malformed;
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
            ++i;
        }
        if (i >= text.size())
            throw malformed;
        std::vector<std::string_view> cells = SplitTopLevel(text.substr(start, i - start), ',');
        // Python allows a comma after the last item.
        if (cells.size() > 1 && TrimView(cells.back()).empty())
            cells.pop_back();
        ++i; // the closing bracket
        rows.BeginRow();
        for (std::string_view cell : cells)
            rows.AddCell(cell, NumPyNumber(cell));
        rows.EndRow();
    };
    // A number right after the first bracket means a list of one dimension, which is read as a
    // single row; i already stands where readRow expects it.
    if (i < text.size() && text[i] != '[') {
        readRow(); // one row: np.array([1, 2, 3])
        return;
    }
    while (i < text.size() && text[i] == '[') {
        ++i;
        readRow();
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    // Only the outer list has to be closed. What follows it, such as ", dtype=float)", is not
    // looked at.
    if (i >= text.size() || text[i] != ']')
        throw malformed;
}

// {{1, 2}, {3, 4}} or {1, 2, 3}: Mathematica's lists, numbers as it writes
// them (1/2, -3, 2.5, 1.5*^-300).
void ReadMathematica(std::string_view text, TRowCollector &rows)
{
    text = TrimView(text);
    const TRefusal malformed{"A Mathematica matrix is written in braces: {{1, 2}, {3, 4}}."};
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        throw malformed;
    // Rewrites the exponent: "1.5*^-300" becomes "1.5e-300". The cell as written still goes to the
    // collector for its message.
    const auto number = [](std::string_view cell) {
        const std::string_view value = TrimView(cell);
        const std::size_t power = value.find("*^");
        if (power == std::string_view::npos)
            return std::string(value);
        std::string written(value.substr(0, power));
        written += 'e';
        written.append(value.substr(power + 2));
        return written;
    };
    const auto readRow = [&](std::string_view inner) {
        rows.BeginRow();
        for (std::string_view cell : SplitTopLevel(inner, ','))
            rows.AddCell(cell, number(cell));
        rows.EndRow();
    };
    std::string_view body = TrimView(text.substr(1, text.size() - 2));
    // Without an inner brace at the start the list is one row. An empty list comes this way too
    // and is refused, since its one empty cell is no number.
    if (body.empty() || body.front() != '{') {
        if (body.find_first_of("{}") != std::string_view::npos)
            throw malformed;
        readRow(body); // one row
        return;
    }
    std::size_t i = 0;
    while (i < body.size()) {
        if (body[i] != '{')
            throw malformed;
        // The first closing brace ends the row. If another opening brace lies before it, the list
        // is nested deeper than a matrix.
        const std::size_t close = body.find('}', i);
        if (close == std::string_view::npos)
            throw malformed;
        const std::string_view inner = body.substr(i + 1, close - i - 1);
        if (inner.find('{') != std::string_view::npos)
            throw malformed;
        readRow(inner);
        i = close + 1;
        while (i < body.size() && IsBlank(body[i]))
            ++i;
        // After a row either the body ends or a comma must follow: "{1, 2} {3, 4}" is refused.
        if (i < body.size()) {
            if (body[i] != ',')
                throw malformed;
            ++i;
            while (i < body.size() && IsBlank(body[i]))
                ++i;
        }
    }
}

// Hands the cells of a Markdown table's row ("| 1 | 2 |") to visit, one by
// one, until visit says to stop: a row of a million bars is never split
// whole.
template <typename Visit> void ForEachMarkdownCell(std::string_view line, Visit visit)
{
    // The outer bars are optional, and at most one is removed on each side. Without this "| 1 | 2
    // |" would have an empty cell at both ends. visit gets trimmed cells and is called at least
    // once, even for an empty line.
    line = TrimView(line);
    if (!line.empty() && line.front() == '|')
        line.remove_prefix(1);
    if (!line.empty() && line.back() == '|')
        line.remove_suffix(1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = line.find('|', start);
        if (!visit(TrimView(line.substr(start, bar - start))) || bar == std::string_view::npos)
            return;
        start = bar + 1;
    }
}

bool IsMarkdownRule(std::string_view line)
{
    // A rule consists of dashes and colons with at least one dash, as in "| --- | :---: |". The
    // dash is required because a row of empty cells has no wrong character either. The assignment
    // in the return both records the failure and stops the walk.
    bool dash = false;
    bool rule = true;
    ForEachMarkdownCell(line, [&](std::string_view cell) {
        for (char c : cell) {
            if (c != '-' && c != ':')
                return rule = false;
            dash = dash || c == '-';
        }
        return true;
    });
    return rule && dash;
}

// A table with a header row and its rule, or rows only; the header is no
// part of the matrix.
void ReadMarkdown(std::string_view text, TRowCollector &rows)
{
    // The header, its rule, and one row more than the collector takes.
    std::vector<std::string_view> lines = Lines(text, rows.MaxRows() + 3);
    std::size_t first = 0;
    // A header whose first cell is empty stands over an index column (pandas'
    // to_markdown writes one): its numbers count the rows, they are no data.
    bool index = false;
    // The second line decides: only when it is a rule is the first one a header. Otherwise both
    // are data, and no column is taken for an index.
    if (lines.size() >= 2 && IsMarkdownRule(lines[1])) {
        first = 2;
        int seen = 0;
        // Looks at no more than two cells. For "| | a |" the first is empty and sets index, and
        // the second proves that there is a column beside it; a header with a single empty cell is
        // no index.
        ForEachMarkdownCell(lines[0], [&](std::string_view cell) {
            index = seen == 0 ? cell.empty() : index;
            return ++seen < 2;
        });
        index = index && seen > 1;
    }
    for (std::size_t l = first; l < lines.size(); ++l) {
        rows.BeginRow();
        // Set anew for each row, so that just its first cell is left out.
        bool skip = index;
        // The collector refuses the column past its bound, which ends the
        // walk through the row.
        ForEachMarkdownCell(lines[l], [&](std::string_view cell) {
            if (!skip)
                rows.AddCell(cell);
            skip = false;
            return true;
        });
        rows.EndRow();
    }
}

// RFC 4180: fields separated by commas, records by line breaks (CR LF, LF or
// CR); a quoted field may hold commas, line breaks and doubled quotes.
void ReadCsv(std::string_view text, TRowCollector &rows)
{
    // The single reading position. The text is walked once, character by character, because a line
    // break inside quotes belongs to the cell and the text cannot be split into lines beforehand.
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // A line break at the very end, or blank lines, end no record.
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        rows.BeginRow();
        for (;;) {
            std::string field;
            // A quote opens a quoted cell only as its first character; further on it is an
            // ordinary character of an unquoted cell.
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n)
                        throw TRefusal{"A quoted cell is not closed."};
                    if (text[i] == '"') {
                        // Two quotes stand for one and the cell goes on; a single quote ends it.
                        // This is the reverse of CsvField.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
                // Blanks after the closing quote are forgiven; anything else
                // makes the cell unreadable.
                const std::size_t after = i;
                while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                    ++i;
                // For "1" x the quotes are put back around the 1 and the rest is added, so the
                // cell cannot pass as the number 1 and the message shows it as written.
                if (!TrimView(text.substr(after, i - after)).empty())
                    field = "\"" + field + "\"" + std::string(text.substr(after, i - after));
            } else {
                const std::size_t start = i;
                while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                    ++i;
                field = std::string(text.substr(start, i - start));
            }
            rows.AddCell(field);
            // A comma promises another cell, even at the very end of the text: "1,2," has a third,
            // empty cell, which is refused as no number.
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        rows.EndRow();
        // Takes CR, LF or the pair as one break. Further breaks are skipped at the top of the
        // loop.
        if (i < n && text[i] == '\r')
            ++i;
        if (i < n && text[i] == '\n')
            ++i;
    }
}

} // namespace

// The one table behind the lookups by format and by word. It is built on first use and lives to
// the end of the program, so references into it stay valid.
const std::vector<TMatrixTextFormatInfo> &MatrixTextFormats()
{
    static const std::vector<TMatrixTextFormatInfo> formats = {
        {TMatrixTextFormat::Tsv, "Tab-separated", "tsv"},
        {TMatrixTextFormat::Latex, "LaTeX", "latex"},
        {TMatrixTextFormat::Matlab, "MATLAB/Octave", "matlab"},
        {TMatrixTextFormat::NumPy, "NumPy", "numpy"},
        {TMatrixTextFormat::Csv, "CSV", "csv"},
        {TMatrixTextFormat::Markdown, "Markdown table", "markdown"},
        {TMatrixTextFormat::Spreadsheet, "Spreadsheet", "spreadsheet"},
        {TMatrixTextFormat::Mathematica, "Mathematica", "mathematica"},
    };
    return formats;
}

const TMatrixTextFormatInfo &MatrixTextFormatInfo(TMatrixTextFormat format)
{
    const std::vector<TMatrixTextFormatInfo> &formats = MatrixTextFormats();
    // Relies on the table having an entry for each format, as the result is used without a test
    // for the end; a new format needs its row in MatrixTextFormats.
    return *std::find_if(
        formats.begin(), formats.end(),
        [format](const TMatrixTextFormatInfo &info) { return info.format == format; });
}

std::optional<TMatrixTextFormat> MatrixTextFormatFromWord(std::string_view word)
{
    // The word must match exactly, with case: "csv" is found, "CSV" is not.
    for (const TMatrixTextFormatInfo &info : MatrixTextFormats())
        if (word == info.word)
            return info.format;
    return std::nullopt;
}

std::string MatrixToText(const TMatrix &matrix, TMatrixTextFormat format,
                         const std::vector<std::string> &captions)
{
    // Computed per cell and on demand; Tsv does not use it, as it writes the grid's own texts.
    auto cell = [&matrix](int r, int c) { return WrittenCell(matrix, r, c); };
    switch (format) {
    case TMatrixTextFormat::Tsv:
        return JoinRows(matrix, "\t", "", "", "\n",
                        [&](int r, int c) { return matrix.GetText(r, c); });
    case TMatrixTextFormat::Latex:
        // amsmath sets matrices of at most MaxMatrixCols (10) columns.
        return (matrix.ColCount() > 10
                    ? "\\setcounter{MaxMatrixCols}{" + std::to_string(matrix.ColCount()) + "}\n"
                    : std::string()) +
               "\\begin{bmatrix}\n" +
               JoinRows(matrix, " & ", "", "", " \\\\\n",
                        [&](int r, int c) { return LatexCell(cell(r, c)); }) +
               "\n\\end{bmatrix}";
    case TMatrixTextFormat::Matlab:
        // Fractions are written without blanks, "[1/2 3]", because a blank would separate cells.
        return "[" +
               JoinRows(matrix, " ", "", "", "; ",
                        [&](int r, int c) { return cell(r, c).Plain(); }) +
               "]";
    case TMatrixTextFormat::NumPy: {
        const std::string array = "np.array([" +
                                  JoinRows(matrix, ", ", "[", "]", ", ",
                                           [&](int r, int c) { return NumPyCell(cell(r, c)); }) +
                                  "])";
        // Exact cells are written as Fraction calls, so the text needs the import to run in
        // Python. ReadNumPy passes over this line when the text comes back.
        return matrix.Mode() == cmFraction ? "from fractions import Fraction\n" + array : array;
    }
    case TMatrixTextFormat::Csv:
        // Records are separated by CR LF, as RFC 4180 has it, and none follows the last.
        return JoinRows(matrix, ",", "", "", "\r\n",
                        [&](int r, int c) { return CsvField(cell(r, c).Plain()); });
    case TMatrixTextFormat::Spreadsheet:
        return JoinRows(matrix, "\t", "", "", "\n",
                        [&](int r, int c) { return SpreadsheetCell(cell(r, c)); });
    case TMatrixTextFormat::Mathematica:
        return "{" +
               JoinRows(matrix, ", ", "{", "}", ", ",
                        [&](int r, int c) { return MathematicaCell(cell(r, c)); }) +
               "}";
    case TMatrixTextFormat::Markdown: {
        std::string header = "|";
        std::string rule = "|";
        // Names are used only when there is one for each column. Otherwise the header says
        // Column_1, Column_2 and so on, since a Markdown table needs a header.
        const bool named = static_cast<int>(captions.size()) == matrix.ColCount();
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            // A bar would end the cell early.
            std::string caption =
                named ? captions[static_cast<std::size_t>(c - 1)] : "Column_" + std::to_string(c);
            // "a|b" becomes "a\|b". The insertion moves the bar to at + 1, so the search goes on
            // at at + 2; from at + 1 it would find the same bar again and never end.
            for (std::size_t at = caption.find('|'); at != std::string::npos;
                 at = caption.find('|', at + 2))
                caption.insert(at, "\\");
            header += " " + caption + " |";
            rule += " --- |";
        }
        return header + "\n" + rule + "\n" +
               JoinRows(matrix, " | ", "| ", " |", "\n",
                        [&](int r, int c) { return cell(r, c).Plain(); });
    }
    }
    return {};
}

TMatrixTextFormat RecognizeMatrixText(std::string_view text)
{
    // A byte-order mark says nothing of the notation.
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::string_view trimmed = TrimView(text);
    // Guesses the notation from its marks, the first match winning. CSV and Spreadsheet are never
    // the answer: text without a mark counts as tab-separated, and a caller who knows better must
    // name the format.
    for (std::string_view name : LatexMatrixEnvironments)
        if (trimmed.find("\\begin{" + std::string(name) + "}") != std::string_view::npos)
            return TMatrixTextFormat::Latex;
    if (!trimmed.empty() && trimmed.front() == '{')
        return TMatrixTextFormat::Mathematica;
    if (trimmed.find("array(") != std::string_view::npos)
        return TMatrixTextFormat::NumPy;
    if (!trimmed.empty() && trimmed.front() == '|')
        return TMatrixTextFormat::Markdown;
    // "[...]", or "A = [...]" with a name before.
    std::string_view bracket = trimmed;
    // Only letters, digits and underscores count as a name before the equals sign, so "A1 = [1 2]"
    // is seen as an assignment and other text with an equals sign somewhere is not.
    if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        const std::string_view name = TrimView(trimmed.substr(0, equals));
        const bool isName = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   (c >= '0' && c <= '9');
        });
        if (isName) {
            bracket = TrimView(trimmed.substr(equals + 1));
            // Octave's display: "A =", a line break, then the rows.
            const std::string_view line =
                trimmed.substr(equals + 1, trimmed.find('\n', equals) - equals - 1);
            if (TrimView(line).empty() && !bracket.empty())
                return TMatrixTextFormat::Matlab;
        }
    }
    if (!bracket.empty() && bracket.front() == '[')
        return TMatrixTextFormat::Matlab;
    return TMatrixTextFormat::Tsv;
}

TMatrixTextReading ReadMatrixText(std::string_view text, TMatrixTextFormat format, TCalcMode mode,
                                  int maxRows, int maxCols, bool header)
{
    TMatrixTextReading reading;
    TRowCollector rows(mode, maxRows, maxCols);
    // Only these two formats take a header by request. Markdown finds its own by the rule under
    // it, and for the others the flag has no effect.
    if (header && (format == TMatrixTextFormat::Csv || format == TMatrixTextFormat::Spreadsheet))
        rows.ExpectHeader();
    // A byte-order mark is no part of the first cell.
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    try {
        switch (format) {
        case TMatrixTextFormat::Latex:
            ReadLatex(text, rows);
            break;
        case TMatrixTextFormat::Matlab:
            ReadMatlab(text, rows);
            break;
        case TMatrixTextFormat::NumPy:
            ReadNumPy(text, rows);
            break;
        case TMatrixTextFormat::Csv:
            ReadCsv(text, rows);
            break;
        case TMatrixTextFormat::Markdown:
            ReadMarkdown(text, rows);
            break;
        case TMatrixTextFormat::Mathematica:
            ReadMathematica(text, rows);
            break;
        case TMatrixTextFormat::Tsv:
        case TMatrixTextFormat::Spreadsheet:
            // A header line, and one row more than the collector takes.
            for (std::string_view line : Lines(text, rows.MaxRows() + 2)) {
                rows.BeginRow();
                std::size_t start = 0;
                for (;;) {
                    // Each tab separates two cells, so "1\t\t2" has an empty one in the middle and
                    // is refused. Blanks are no separators here.
                    const std::size_t tab = line.find('\t', start);
                    rows.AddCell(line.substr(start, tab - start));
                    if (tab == std::string_view::npos)
                        break;
                    start = tab + 1;
                }
                rows.EndRow();
            }
            break;
        }
        // The rows come first: if there are none, Take throws and the captions stay empty.
        reading.rows = rows.Take();
        reading.captions = rows.TakeCaptions();
    } catch (const TRefusal &refusal) {
        // A refused reading has no rows, only the message. Just TRefusal is caught here, so the
        // exception of a cancelled reading passes on to the caller.
        reading.rows.clear();
        reading.refusal = refusal.text;
        reading.firstRowRefused = refusal.firstRow;
    }
    return reading;
}

bool MayNameAColumn(std::string_view text)
{
    // The character is taken as unsigned because isalpha is undefined for negative values, which
    // bytes above 127 have where char is signed.
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalpha(c) != 0; });
}

// Rows are separated by a CR alone, with none after the last, and cells by tabs. The cells are
// copied as they are, so they must hold neither. Lines accepts a lone CR as a line break.
std::string CellsToTsv(const std::vector<std::vector<std::string>> &rows)
{
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += '\r';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0)
                text += '\t';
            text += rows[r][c];
        }
    }
    return text;
}
