/*
 * Checks the conversion between a matrix and the text notations of other programs, in both
 * directions. Typed cells become a TMatrix through Committed, MatrixToText writes it,
 * RecognizeMatrixText names the notation of a text, and ReadMatrixText gives back rows of cell
 * texts or a refusal. Where a round trip is tested, those rows are committed again, so that
 * matrices are compared and not spellings. Most tests are tables of cases run by one loop, and a
 * new notation or spelling is usually covered by adding a row.
 */
#include "formats/matrixtext.h"

#include "committed.h"
#include "core/cancel.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Equal to the last bit in real mode, the same rational in fraction mode.
void ExpectSameMatrix(const TMatrix &expected, const TMatrix &actual)
{
    // A size mismatch returns from this helper before the loops could ask for a cell that the
    // other matrix lacks. It ends the helper only; the calling test goes on.
    ASSERT_EQ(expected.RowCount(), actual.RowCount());
    ASSERT_EQ(expected.ColCount(), actual.ColCount());
    // Matrix cells are counted from 1, unlike the grid cells they are committed from.
    for (int r = 1; r <= expected.RowCount(); ++r) {
        for (int c = 1; c <= expected.ColCount(); ++c) {
            if (expected.Mode() == cmReal) {
                EXPECT_EQ(expected.Cell(r, c).RealValue, actual.Cell(r, c).RealValue)
                    << r << "," << c;
                continue;
            }
            BigInt n1, d1, n2, d2;
            ItemToRational(expected.Cell(r, c), n1, d1);
            ItemToRational(actual.Cell(r, c), n2, d2);
            // Cross-multiplying compares the values without reducing either fraction: 2/4 and 1/2
            // give 2 * 2 = 1 * 4.
            EXPECT_EQ(n1 * d2, n2 * d1) << r << "," << c;
        }
    }
}

// Holds a mixed number, negatives, a zero, a whole number and a numerator too large for 64 bits,
// so a detour through machine integers or doubles would show up as a changed value.
const Rows FractionSample = {{"1/2", "-1 1/2", "7"}, {"-2/3", "0", "123456789012345678901/7"}};
// 0.1 and 1e-7 have no exact binary form, so they come back to the same bits only if enough digits
// are written.
const Rows RealSample = {{"0.1", "-2.5", "3"}, {"1e-7", "0", "123456.789"}};

TEST(MatrixText, EveryFormatReadsBackTheSameExactMatrix)
{
    // The list comes from the library itself, so a format added there is tested here without a
    // change, unless it needs an exception like the ones below.
    for (const TMatrixTextFormatInfo &info : MatrixTextFormats()) {
        for (TCalcMode mode : {cmFraction, cmReal}) {
            SCOPED_TRACE(std::string(info.word) + (mode == cmFraction ? " fraction" : " real"));
            if (info.format == TMatrixTextFormat::Tsv)
                continue; // the grid's own clipboard shows rounded reals
            if (info.format == TMatrixTextFormat::Spreadsheet && mode == cmFraction)
                continue; // a spreadsheet holds reals
            const TMatrix matrix =
                Committed(mode == cmFraction ? FractionSample : RealSample, mode);
            const std::string text = MatrixToText(matrix, info.format);
            // CSV and a spreadsheet's text do not say what they are.
            if (info.format != TMatrixTextFormat::Csv &&
                info.format != TMatrixTextFormat::Spreadsheet) {
                EXPECT_EQ(info.format, RecognizeMatrixText(text)) << text;
            }
            // The bounds of 1000 rows and columns are far above the samples, so a refusal here is
            // about the notation and not the size.
            const TMatrixTextReading reading = ReadMatrixText(text, info.format, mode, 1000, 1000);
            ASSERT_TRUE(reading.Ok()) << reading.refusal << "\n" << text;
            // The rows read may be spelled differently from the sample, such as "-3/2" for "-1
            // 1/2". Committing them the way typed cells are committed leaves just the values to
            // compare.
            ExpectSameMatrix(matrix, Committed(reading.rows, mode));
        }
    }
}

// A large paste is read off the window, behind a progress window whose
// Cancel must be heard while the text is read.
TEST(MatrixText, ReadingStopsWhenCancelled)
{
    const TMatrix matrix = Committed(FractionSample, cmFraction);
    TCancelToken token;
    // The scope puts the token in force for the calls that follow. The matrix is committed before
    // that, so its making cannot be cut short.
    TCancelScope scope(token);
    // Cancelled before any reading begins, so the test depends on no timing.
    token.Cancel();
    for (const TMatrixTextFormatInfo &info : MatrixTextFormats()) {
        if (info.format == TMatrixTextFormat::Tsv)
            continue; // the grid's own text is pasted as it is
        EXPECT_THROW(
            ReadMatrixText(MatrixToText(matrix, info.format), info.format, cmFraction, 1000, 1000),
            TCancelled)
            << info.word;
    }
}

TEST(MatrixText, WrittenTextsAreWhatOtherToolsRead)
{
    // The mixed number -1 1/2 has to come out as the improper -3/2, since a space between whole
    // part and fraction would separate cells in MATLAB. LaTeX gets the minus in front of the
    // \frac, not inside it.
    const TMatrix fractions = Committed({{"1/2", "-1 1/2"}, {"3", "-4"}}, cmFraction);
    // The whole reals 1 and -3 show a difference between notations: NumPy needs "1.0" to make an
    // array of floats, while MATLAB and LaTeX get a plain "1".
    const TMatrix reals = Committed({{"1", "2.5"}, {"-3", "0.1"}}, cmReal);
    const struct {
        // A reference to one of the two matrices above, which therefore have to outlive the table.
        const TMatrix &matrix;
        TMatrixTextFormat format;
        std::string expected;
    } cases[] = {
        {fractions, TMatrixTextFormat::Latex,
         "\\begin{bmatrix}\n\\frac{1}{2} & -\\frac{3}{2} \\\\\n3 & -4\n\\end{bmatrix}"},
        {fractions, TMatrixTextFormat::Matlab, "[1/2 -3/2; 3 -4]"},
        {fractions, TMatrixTextFormat::NumPy,
         "from fractions import Fraction\n"
         "np.array([[Fraction(1, 2), Fraction(-3, 2)], [Fraction(3), Fraction(-4)]])"},
        {fractions, TMatrixTextFormat::Csv, "1/2,-3/2\r\n3,-4"},
        {fractions, TMatrixTextFormat::Markdown,
         "| Column_1 | Column_2 |\n| --- | --- |\n| 1/2 | -3/2 |\n| 3 | -4 |"},
        {reals, TMatrixTextFormat::Latex,
         "\\begin{bmatrix}\n1 & 2.5 \\\\\n-3 & 0.1\n\\end{bmatrix}"},
        {reals, TMatrixTextFormat::Matlab, "[1 2.5; -3 0.1]"},
        {reals, TMatrixTextFormat::NumPy, "np.array([[1.0, 2.5], [-3.0, 0.1]])"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, MatrixToText(c.matrix, c.format));
    // A table's header holds the columns' captions, a bar in one escaped.
    EXPECT_EQ(MatrixToText(fractions, TMatrixTextFormat::Markdown, {"Re", "a|b"}),
              "| Re | a\\|b |\n| --- | --- |\n| 1/2 | -3/2 |\n| 3 | -4 |");
}

// Very small and large reals with an exponent, in each notation's own
// spelling, and read back; wide LaTeX that amsmath sets; fractions a
// spreadsheet reads as numbers.
TEST(MatrixText, NumbersOfAnySizeAndShapeAsOtherProgramsWriteThem)
{
    // One row with both extremes and two ordinary numbers. 0.00001 has to stay a plain decimal,
    // while 1.5e-300 and -2e20 take an exponent, which LaTeX spells as a power of ten.
    const TMatrix tiny = Committed({{"1.5e-300", "-2e20", "0.00001", "123"}}, cmReal);
    const struct {
        TMatrixTextFormat format;
        std::string expected;
    } cases[] = {
        {TMatrixTextFormat::Latex,
         "\\begin{bmatrix}\n1.5 \\times 10^{-300} & -2 \\times 10^{20} & 0.00001 & "
         "123\n\\end{bmatrix}"},
        {TMatrixTextFormat::Matlab, "[1.5e-300 -2e20 0.00001 123]"},
        {TMatrixTextFormat::NumPy, "np.array([[1.5e-300, -2e20, 0.00001, 123.0]])"},
        {TMatrixTextFormat::Csv, "1.5e-300,-2e20,0.00001,123"},
        {TMatrixTextFormat::Spreadsheet, "1.5e-300\t-2e20\t0.00001\t123"},
    };
    for (const auto &c : cases) {
        const std::string text = MatrixToText(tiny, c.format);
        EXPECT_EQ(c.expected, text);
        // Each spelling is also read back in its own format, so the writer cannot move to a form
        // that the reader does not know.
        const TMatrixTextReading reading = ReadMatrixText(text, c.format, cmReal, 10, 10);
        ASSERT_TRUE(reading.Ok()) << reading.refusal;
        ExpectSameMatrix(tiny, Committed(reading.rows, cmReal));
    }
    // LaTeX written by hand may use \cdot or a bare power. 2\cdot10^{3} is 2 * 1000 = 2000, and
    // -10^{-2} has no factor before the ten and gives -1/100.
    EXPECT_EQ(ReadMatrixText("\\begin{pmatrix} 2\\cdot10^{3} & -10^{-2} \\end{pmatrix}",
                             TMatrixTextFormat::Latex, cmFraction, 10, 10)
                  .rows,
              (Rows{{"2000", "-1/100"}}));

    std::vector<std::string> wideRow;
    // Twelve columns go past the ten that amsmath allows in a matrix by default.
    for (int c = 1; c <= 12; ++c)
        wideRow.push_back(std::to_string(c));
    const std::string wide =
        MatrixToText(Committed({wideRow}, cmFraction), TMatrixTextFormat::Latex);
    // The counter has to be raised on a line of its own before the matrix. The text then no longer
    // starts with \begin, and still has to be recognised and read as LaTeX.
    EXPECT_EQ(wide.substr(0, wide.find('\n')), "\\setcounter{MaxMatrixCols}{12}");
    EXPECT_EQ(RecognizeMatrixText(wide), TMatrixTextFormat::Latex);
    EXPECT_EQ(ReadMatrixText(wide, TMatrixTextFormat::Latex, cmFraction, 20, 20).rows,
              (Rows{wideRow}));
    // A narrow matrix must not carry the setting, which would be clutter in the user's document.
    EXPECT_EQ(MatrixToText(Committed({{"1", "2"}}, cmFraction), TMatrixTextFormat::Latex)
                  .find("MaxMatrixCols"),
              std::string::npos);

    // A spreadsheet would not take "1/3" as a number, so fractions are written as decimals: 1/3
    // with sixteen digits, -2 1/2 as -2.5 and 1/1000000 as 1e-6. The whole number of 21 digits is
    // written out in full, not rounded to a double.
    const TMatrix thirds = Committed(
        {{"1/3", "-2 1/2", "7"}, {"123456789012345678901", "0", "1/1000000"}}, cmFraction);
    EXPECT_EQ(MatrixToText(thirds, TMatrixTextFormat::Spreadsheet),
              "0.3333333333333333\t-2.5\t7\n123456789012345678901\t0\t1e-6");
}

// What other programs write around a matrix: a byte-order mark, pandas'
// index column, a first row of column names.
TEST(MatrixText, ReadsWhatOtherProgramsWriteAroundTheMatrix)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The mark comes before the bracket or bar that a notation is recognised by, so both
    // recognising and reading have to step over it.
    EXPECT_EQ(RecognizeMatrixText(bom + "[1 2]"), TMatrixTextFormat::Matlab);
    EXPECT_EQ(RecognizeMatrixText(bom + "| a |\n|---|\n| 1 |"), TMatrixTextFormat::Markdown);
    EXPECT_EQ(ReadMatrixText(bom + "[1 2]", TMatrixTextFormat::Matlab, cmReal, 9, 9).rows,
              (Rows{{"1", "2"}}));

    // The index column has an empty heading and holds the row numbers 0 and 1. It must not become
    // a matrix column, so two columns remain of the three in the text.
    const std::string pandas = "|    |   a |   b |\n|---:|----:|----:|\n|  0 |   1 | 2.5 |\n"
                               "|  1 |   3 |   4 |";
    EXPECT_EQ(ReadMatrixText(pandas, TMatrixTextFormat::Markdown, cmFraction, 9, 9).rows,
              (Rows{{"1", "5/2"}, {"3", "4"}}));

    // The second name holds a comma inside quotes. Splitting at each comma would find three names
    // over two columns.
    const std::string named = "x,\"y, in m\"\r\n1,2\r\n3,4\r\n";
    const TMatrixTextReading refused = ReadMatrixText(named, TMatrixTextFormat::Csv, cmReal, 9, 9);
    EXPECT_EQ(refused.refusal, "Row 1, column 1: 'x' is not a number.");
    // The flag is set when it was the first row that could not be read, which is the case where
    // taking that row as names may help. A bad cell in row 2, as in the next check, must leave it
    // unset.
    EXPECT_TRUE(refused.firstRowRefused);
    EXPECT_FALSE(ReadMatrixText("1,2\nx,3", TMatrixTextFormat::Csv, cmReal, 9, 9).firstRowRefused);
    // The last argument takes the first row as captions. They are kept apart from the cells, so
    // rows starts with the first line of numbers.
    const TMatrixTextReading read =
        ReadMatrixText(named, TMatrixTextFormat::Csv, cmReal, 9, 9, true);
    ASSERT_TRUE(read.Ok()) << read.refusal;
    EXPECT_EQ(read.captions, (std::vector<std::string>{"x", "y, in m"}));
    EXPECT_EQ(read.rows, (Rows{{"1", "2"}, {"3", "4"}}));
    EXPECT_EQ(
        ReadMatrixText("a\tb\n1\t2", TMatrixTextFormat::Spreadsheet, cmReal, 9, 9, true).captions,
        (std::vector<std::string>{"a", "b"}));
    // Row numbers in a refusal count from the first row after the names, so "1,2" is row 1 here
    // although it is the second line.
    EXPECT_EQ(ReadMatrixText("a,b,c\n1,2", TMatrixTextFormat::Csv, cmReal, 9, 9, true).refusal,
              "The first row names 3 columns, row 1 has 2 cells.");
}

// What NumPy itself prints of an array is read as the array, with the
// spacing and line breaks of its repr.
TEST(MatrixText, ReadsNumPysOwnRepr)
{
    // NumPy pads its columns with blanks and ends whole floats with a bare point, so "1. " has to
    // be read as 1 and the line break inside the brackets as mere spacing.
    const std::string repr = "array([[ 1. ,  2.5],\n       [-3. ,  4. ]])";
    EXPECT_EQ(RecognizeMatrixText(repr), TMatrixTextFormat::NumPy);
    const TMatrixTextReading read =
        ReadMatrixText(repr, TMatrixTextFormat::NumPy, cmFraction, 9, 9);
    ASSERT_TRUE(read.Ok()) << read.refusal;
    EXPECT_EQ(read.rows, (Rows{{"1", "5/2"}, {"-3", "4"}}));
}

// Typed fractions keep their terms in the grid ("2/4"); every other
// program gets them in lowest terms.
TEST(MatrixText, FractionsAreWrittenInLowestTerms)
{
    // 2/4 becomes 1/2, -6/3 becomes -2 and -10/15 becomes -2/3. A denominator of 1 is dropped in
    // each notation, also in NumPy's Fraction(-2).
    const TMatrix typed = Committed({{"2/4", "-6/3", "-10/15"}}, cmFraction);
    const struct {
        TMatrixTextFormat format;
        std::string expected;
    } cases[] = {
        {TMatrixTextFormat::Matlab, "[1/2 -2 -2/3]"},
        {TMatrixTextFormat::Latex,
         "\\begin{bmatrix}\n\\frac{1}{2} & -2 & -\\frac{2}{3}\n\\end{bmatrix}"},
        {TMatrixTextFormat::NumPy, "from fractions import Fraction\n"
                                   "np.array([[Fraction(1, 2), Fraction(-2), Fraction(-2, 3)]])"},
        {TMatrixTextFormat::Csv, "1/2,-2,-2/3"},
        {TMatrixTextFormat::Mathematica, "{{1/2, -2, -2/3}}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatrixToText(typed, c.format), c.expected) << MatrixTextFormatInfo(c.format).word;
}

TEST(MatrixText, ReadsTheWaysPeopleWriteThem)
{
    // Some cases turn on spacing: "1 -2" in brackets is two cells and not a subtraction, a line
    // break ends a row as a semicolon does, and "1 / 2" with blanks around the slash is one cell.
    const struct {
        std::string text;
        TMatrixTextFormat format;
        TCalcMode mode;
        // Expected cell texts, compared as strings and not as values. A real keeps its spelling,
        // such as "1.5000" or "1,5", but a fraction read in real mode becomes a decimal, 1/4
        // giving "0.25". In fraction mode a decimal becomes a fraction in lowest terms: 3.5 gives
        // "7/2" and 2.5*^-3 gives "1/400".
        Rows expected;
    } cases[] = {
        {"[1,2;3,4]", TMatrixTextFormat::Matlab, cmReal, {{"1", "2"}, {"3", "4"}}},
        {"A = [1 -2\n  3 4];", TMatrixTextFormat::Matlab, cmReal, {{"1", "-2"}, {"3", "4"}}},
        {"[1 / 2, 3]", TMatrixTextFormat::Matlab, cmFraction, {{"1/2", "3"}}},
        {"[1/4 2]", TMatrixTextFormat::Matlab, cmReal, {{"0.25", "2"}}},
        {"$\\begin{pmatrix} -\\frac{1}{2} & \\dfrac{3}{-4} \\\\ 5 & 6 \\\\ \\end{pmatrix}$",
         TMatrixTextFormat::Latex,
         cmFraction,
         {{"-1/2", "-3/4"}, {"5", "6"}}},
        {"np.array([[Fraction('1/3'), 2,], [3.5, Fraction(4, 1)]], dtype=object)",
         TMatrixTextFormat::NumPy,
         cmFraction,
         {{"1/3", "2"}, {"7/2", "4"}}},
        // In fraction mode another program's decimal is its exact value,
        // also beyond the range of reals.
        {"0.1,\"-0,125\",2.50,1e-3,1E400\r\n",
         TMatrixTextFormat::Csv,
         cmFraction,
         {{"1/10", "-1/8", "5/2", "1/1000", "1" + std::string(400, '0')}}},
        {"[0.1 2.5]", TMatrixTextFormat::Matlab, cmReal, {{"0.1", "2.5"}}},
        {"numpy.array([1, 2, 3])", TMatrixTextFormat::NumPy, cmReal, {{"1", "2", "3"}}},
        {"np.array([[1.e-05, 0.5]])", TMatrixTextFormat::NumPy, cmFraction, {{"1/100000", "1/2"}}},
        // SymPy's latex(Matrix(...)), Mathematica's lists, Octave's display.
        {"\\left[\\begin{matrix}1 & \\frac{1}{2}\\\\3 & 4\\end{matrix}\\right]",
         TMatrixTextFormat::Latex,
         cmFraction,
         {{"1", "1/2"}, {"3", "4"}}},
        {"{{1, 2/3}, {-4, 2.5*^-3}}",
         TMatrixTextFormat::Mathematica,
         cmFraction,
         {{"1", "2/3"}, {"-4", "1/400"}}},
        {"{7, 8}", TMatrixTextFormat::Mathematica, cmReal, {{"7", "8"}}},
        {"A =\n\n   1.5000   2.0000\n  -3.0000   4.0000\n\n",
         TMatrixTextFormat::Matlab,
         cmReal,
         {{"1.5000", "2.0000"}, {"-3.0000", "4.0000"}}},
        // Quoting per RFC 4180: a decimal comma inside quotes, a last line end.
        {"\"1,5\",2\r\n3,\"4\"\r\n", TMatrixTextFormat::Csv, cmReal, {{"1,5", "2"}, {"3", "4"}}},
        {"|a|b|\n|:-|-:|\n|1|2|\n", TMatrixTextFormat::Markdown, cmReal, {{"1", "2"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const TMatrixTextReading reading = ReadMatrixText(c.text, c.format, c.mode, 1000, 1000);
        EXPECT_EQ("", reading.refusal);
        EXPECT_EQ(c.expected, reading.rows);
    }
}

TEST(MatrixText, RefusesWhatItCannotReadAndSaysWhere)
{
    // The wording is compared in full, since it is how the user learns where to look. Rows and
    // columns count from 1, and the cell is quoted as it stands in the text, with its LaTeX or its
    // quotes. A zero denominator is refused like a word that is no number.
    const struct {
        std::string text;
        TMatrixTextFormat format;
        std::string refusal;
    } cases[] = {
        {"[1 2; 3 x]", TMatrixTextFormat::Matlab, "Row 2, column 2: 'x' is not a number."},
        {"[1 2; 3]", TMatrixTextFormat::Matlab, "Row 2 has 1 cells, row 1 has 2."},
        {"[,]", TMatrixTextFormat::Matlab, "Row 1 has no cells."},
        {"{{1, 2}, 3}", TMatrixTextFormat::Mathematica,
         "A Mathematica matrix is written in braces: {{1, 2}, {3, 4}}."},
        {"{{1, x}}", TMatrixTextFormat::Mathematica, "Row 1, column 2: 'x' is not a number."},
        {"A =\n\n Columns 1 through 8:\n 1 2\n", TMatrixTextFormat::Matlab,
         "Octave showed the matrix in blocks of columns; copy the text of mat2str(A) instead."},
        {"[1 2", TMatrixTextFormat::Matlab, "A MATLAB matrix is written in brackets: [1 2; 3 4]."},
        {"[1/0]", TMatrixTextFormat::Matlab, "Row 1, column 1: '1/0' is not a number."},
        {"\\begin{bmatrix} 1 & \\frac{1}{x} \\end{bmatrix}", TMatrixTextFormat::Latex,
         "Row 1, column 2: '\\frac{1}{x}' is not a number."},
        {"\\begin{bmatrix} 1 & 2", TMatrixTextFormat::Latex, "The matrix has no \\end{bmatrix}."},
        {"1,2\n3,\"4", TMatrixTextFormat::Csv, "A quoted cell is not closed."},
        {"1,2\n3,\"4\"x", TMatrixTextFormat::Csv, "Row 2, column 2: '\"4\"x' is not a number."},
        {"np.array([[1, 2], [3, nan]])", TMatrixTextFormat::NumPy,
         "Row 2, column 2: 'nan' is not a number."},
        {"1,2,3,4", TMatrixTextFormat::Csv, "The text has more than 3 columns."},
        {"| 1 | 2 | 3 | 4 | 5 |", TMatrixTextFormat::Markdown, "The text has more than 3 columns."},
        {"|1|\n|2|\n|3|\n|4|\n|5|", TMatrixTextFormat::Markdown, "The text has more than 3 rows."},
        {"1\n2\n3\n4\n5", TMatrixTextFormat::Spreadsheet, "The text has more than 3 rows."},
        {"\n\n", TMatrixTextFormat::Csv, "The text holds no matrix."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The bounds are three rows and three columns, so the cases with four or five of either go
        // over them while the others fail for their own reason.
        const TMatrixTextReading reading = ReadMatrixText(c.text, c.format, cmFraction, 3, 3);
        EXPECT_EQ(c.refusal, reading.refusal);
        // A refusal comes with no rows at all, so a caller cannot take the part before the fault
        // for the whole matrix.
        EXPECT_TRUE(reading.rows.empty());
    }
    // A header line is no row of the bound.
    EXPECT_EQ(ReadMatrixText("a\n1\n2\n3", TMatrixTextFormat::Spreadsheet, cmReal, 3, 3, true)
                  .rows.size(),
              3u);
    // Five lines with the first as names leave four rows, one over the bound. The four lines of
    // the check before leave three, which just fit.
    EXPECT_EQ(
        ReadMatrixText("a\n1\n2\n3\n4", TMatrixTextFormat::Spreadsheet, cmReal, 3, 3, true).refusal,
        "The text has more than 3 rows.");
}

TEST(MatrixText, RecognisesOnlyWhatSaysWhatItIs)
{
    // Tsv is the answer when no other notation is certain, so it stands for plain cells as well as
    // for text that is no matrix. A single name before the bracket, as in "B=[1]", is still
    // MATLAB, but "a = b [1]" is not.
    const struct {
        std::string text;
        TMatrixTextFormat format;
    } cases[] = {
        {"  [1 2; 3 4]\n", TMatrixTextFormat::Matlab},
        {"B=[1]", TMatrixTextFormat::Matlab},
        {"x \\begin{bmatrix}1\\end{bmatrix}", TMatrixTextFormat::Latex},
        {"np.array([[1]])", TMatrixTextFormat::NumPy},
        {"| 1 |", TMatrixTextFormat::Markdown},
        {"{{1, 2}, {3, 4}}", TMatrixTextFormat::Mathematica},
        {"\\left[\\begin{matrix}1\\end{matrix}\\right]", TMatrixTextFormat::Latex},
        {"ans =\n\n   1   2\n", TMatrixTextFormat::Matlab},
        // The grid's own clipboard, one number, and CSV, which looks like
        // numbers with a decimal comma.
        {"1\t2\r3\t4", TMatrixTextFormat::Tsv},
        {"7", TMatrixTextFormat::Tsv},
        {"1,5", TMatrixTextFormat::Tsv},
        {"a = b [1]", TMatrixTextFormat::Tsv},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.format, RecognizeMatrixText(c.text)) << c.text;
}

} // namespace
