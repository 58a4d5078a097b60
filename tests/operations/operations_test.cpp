/*
 * Exercises the matrix operations from their operand checks through computation to the texts they
 * show. Operands come from Make, which parses cell texts in a chosen mode, or from Zeros where
 * little more than the shape matters. They go to CheckOperands or CheckOperand, which return an
 * optional refusal, or to Compute, whose result carries a matrix on success and a message without
 * one on failure. Results are mostly compared as exact texts, so number formatting is tested along
 * with arithmetic. Compute is also called with operands the checks would refuse, so its own
 * failure messages are covered too.
 */
#include "operations/operations.h"

#include "tests/core/core_test_support.h"
#include "tests/operations/matrixrows.h"

#include <random>
#include <string>
#include <vector>

namespace {

// An empty fixture that takes its set-up from CoreTest. GoogleTest builds a fresh object for each
// test, so the tests share no matrix or mode through it.
class Operations : public CoreTest {};

// Leaves the mode as the constructor sets it; a test that needs fractions calls SetMode on the
// returned matrix. Filling the cells gives the determinant and inversion tests defined values to
// work on.
TMatrix Zeros(int rows, int cols)
{
    TMatrix m(rows, cols);
    m.Fill(0);
    return m;
}

TEST_F(Operations, TwoMatrixChecksRefuseWithTheTextAndTheOperandToChange)
{
    using Op = TTwoMatrixOperation;
    // The expected texts are compared character for character, backticks and full stops included,
    // so a reworded message has to change here as well.
    const std::string rows = "Matrices haven`t equal rows count.";
    const std::string columns = "Matrices haven`t equal columns count.";
    const std::string product = "Condition for multiplication: first matrix columns count must "
                                "be equal to second matrix rows count.";
    const std::string equationRows = "Both matrix rows count must be equal.";
    const std::string notSquare = "Matrix with coefficients is not square matrix.";
    const std::string notColumn = "Second matrix - \"right sides\" must be one-column vector.";
    // For a case whose text is empty the loop never reads the operand, so the value given there
    // has no meaning.
    struct Case {
        Op operation;
        int firstRows, firstCols, secondRows, secondCols;
        std::string text; // empty: the operands suit
        TOperand operand;
    } cases[] = {
        {Op::Addition, 2, 3, 2, 3, "", TOperand::Second},
        {Op::Subtraction, 2, 3, 2, 3, "", TOperand::Second},
        // Rows are checked before columns.
        {Op::Addition, 2, 3, 3, 2, rows, TOperand::Second},
        {Op::Subtraction, 2, 3, 3, 3, rows, TOperand::Second},
        {Op::Subtraction, 2, 3, 2, 2, columns, TOperand::Second},
        {Op::Multiplication, 2, 3, 3, 4, "", TOperand::Second},
        {Op::Multiplication, 2, 3, 2, 3, product, TOperand::Second},
        {Op::Multiplication, 3, 2, 3, 1, product, TOperand::Second},
        {Op::LinearEquations, 3, 3, 3, 1, "", TOperand::Second},
        // Rows first, then the coefficients' shape, then the right sides'.
        {Op::LinearEquations, 2, 3, 3, 2, equationRows, TOperand::Second},
        {Op::LinearEquations, 3, 2, 3, 2, notSquare, TOperand::First},
        {Op::LinearEquations, 3, 3, 3, 2, notColumn, TOperand::Second},
    };
    // Cases that break several rules at once pin the order of the checks. Equations with 2x3 and
    // 3x2 have unequal rows, a non-square first matrix and two right-side columns, yet the rows
    // text is expected. With 3x2 and 3x2 the rows agree, so the shape of the coefficients is
    // reported, and against the first operand.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "operation " << static_cast<int>(c.operation) << ", " << c.firstRows << "x"
                     << c.firstCols << " and " << c.secondRows << "x" << c.secondCols);
        const auto refusal = CheckOperands(c.operation, Zeros(c.firstRows, c.firstCols),
                                           Zeros(c.secondRows, c.secondCols));
        if (c.text.empty()) {
            // The streamed text is evaluated only when the expectation fails, which is when a
            // refusal exists, so an empty optional is not dereferenced.
            EXPECT_FALSE(refusal.has_value()) << refusal->text;
        } else {
            // An ASSERT leaves the test at once, which keeps the next two lines from reading an
            // empty optional.
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->text, c.text);
            EXPECT_EQ(refusal->operand, c.operand);
        }
    }
    // Matrices of two modes are never combined, whatever the shapes.
    TMatrix fractions = Zeros(2, 3);
    fractions.SetMode(cmFraction);
    for (Op op : {Op::Addition, Op::Subtraction, Op::Multiplication, Op::LinearEquations}) {
        // Two 2x3 matrices suit addition and subtraction but not multiplication (3 columns against
        // 2 rows) or equations (not square). Expecting the mode text for the latter two as well
        // shows that modes are compared before shapes.
        const auto refusal = CheckOperands(op, Zeros(2, 3), fractions);
        ASSERT_TRUE(refusal.has_value()) << static_cast<int>(op);
        EXPECT_EQ(refusal->text, MixedModesRefusal);
    }
    EXPECT_EQ(OperandDataProblem(TOperand::First), "First matrix data problem.");
    EXPECT_EQ(OperandDataProblem(TOperand::Second), "Second matrix data problem.");
}

TEST_F(Operations, DeterminantAndInverseRefuseAMatrixThatIsNotSquare)
{
    using Op = TUnaryOperation;
    const TMatrix wide = Zeros(2, 3);
    // An optional equals a text only when it holds a value, so this also fails if the wide matrix
    // is accepted.
    EXPECT_EQ(CheckOperand(Op::Determinant, wide), "The determinant needs a square matrix.");
    EXPECT_EQ(CheckOperand(Op::Inversion, wide), "The inverse needs a square matrix.");
    for (Op op : {Op::Transposition, Op::Opposition, Op::Rank})
        EXPECT_FALSE(CheckOperand(op, wide).has_value()) << static_cast<int>(op);
    // The 2x2 zero matrix has no inverse and still passes for Inversion: this check judges the
    // shape, while a singular matrix is reported later by Compute.
    for (Op op : {Op::Transposition, Op::Opposition, Op::Inversion, Op::Determinant, Op::Rank})
        EXPECT_FALSE(CheckOperand(op, Zeros(2, 2)).has_value()) << static_cast<int>(op);
}

TEST_F(Operations, AMatrixWithoutAnInverseGivesTheSingularMessageInBothModes)
{
    const std::string singular = "Matrix is singular - the inverse does not exist.";
    for (TCalcMode mode : {cmReal, cmFraction}) {
        SCOPED_TRACE(mode);
        // The second row is twice the first, so the determinant is 1*4 - 2*2 = 0 in both modes.
        const TOperationResult result =
            Compute(TUnaryOperation::Inversion, Make({{"1", "2"}, {"2", "4"}}, mode), mode);
        EXPECT_EQ(result.Matrix(), nullptr);
        EXPECT_EQ(result.message, singular);
    }
    // The calculator offers the inversion for any shape.
    const TOperationResult wide = Compute(TUnaryOperation::Inversion, Zeros(2, 3), cmReal);
    EXPECT_FALSE(wide.matrix.has_value());
    EXPECT_EQ(wide.message, singular);

    // The determinant is 4*6 - 7*2 = 10, so the inverse is {6, -7}, {-2, 4} divided by 10.
    const TOperationResult inverse =
        Compute(TUnaryOperation::Inversion, Make({{"4", "7"}, {"2", "6"}}), cmReal);
    ASSERT_NE(inverse.Matrix(), nullptr);
    EXPECT_EQ(inverse.message, "");
    EXPECT_EQ(Texts(*inverse.matrix), (Rows{{"0.6000", "-0.7000"}, {"-0.2000", "0.4000"}}));
}

TEST_F(Operations, DeterminantAndRankAreOneCellMatricesInTheGivenMode)
{
    using Op = TUnaryOperation;
    // Worked values: 1*4 - 2*3 = -2, and 1/2*1/5 - 1/3*1/4 = 1/10 - 1/12 = 1/60. The rank is 1
    // where the second row doubles the first, 2 for independent rows and 0 for a zero matrix. In
    // fraction mode a whole determinant is expected with its denominator, "-2/1", but a rank as
    // plain "2".
    struct Case {
        Op operation;
        Rows source;
        TCalcMode mode;
        std::string text;
    } cases[] = {
        {Op::Determinant, {{"1", "2"}, {"3", "4"}}, cmReal, "-2.0000"},
        {Op::Determinant, {{"1", "2"}, {"3", "4"}}, cmFraction, "-2/1"},
        {Op::Determinant, {{"1/2", "1/3"}, {"1/4", "1/5"}}, cmFraction, "1/60"},
        {Op::Rank, {{"1", "2", "3"}, {"2", "4", "6"}}, cmReal, "1.0000"},
        {Op::Rank, {{"1", "2", "3"}, {"4", "5", "6"}}, cmFraction, "2"},
        {Op::Rank, {{"0", "0"}, {"0", "0"}}, cmReal, "0.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TOperationResult result = Compute(c.operation, Make(c.source, c.mode), c.mode);
        ASSERT_TRUE(result.matrix.has_value());
        EXPECT_EQ(result.message, "");
        EXPECT_EQ(result.matrix->Mode(), c.mode);
        // Comparing the whole nested list proves the 1x1 shape along with the text.
        EXPECT_EQ(Texts(*result.matrix), Rows{{c.text}});
    }
}

TEST_F(Operations, ARealDeterminantKeepsTheValueItShowsRounded)
{
    // 0.00001234 shows as "0.0000" but is not zero: later operations on the
    // frame use the full value.
    const TOperationResult result =
        Compute(TUnaryOperation::Determinant, Make({{"0.0001234", "0"}, {"0", "0.1"}}), cmReal);
    ASSERT_TRUE(result.matrix.has_value());
    EXPECT_EQ(Texts(*result.matrix), Rows{{"0.0000"}});
    // Reads the stored number instead of its text. A result rebuilt from "0.0000" would pass the
    // line above and fail here.
    EXPECT_DOUBLE_EQ(result.matrix->Cell(1, 1).RealValue, 0.0001234 * 0.1);
}

TEST_F(Operations, AnExactDeterminantLongerThanATypedNumberKeepsEveryDigit)
{
    // diag(10^5999, 10^5999): a determinant of 11,999 digits, longer than a
    // cell may be typed.
    const std::string big = "1" + std::string(5999, '0');
    TMatrix m(2, 2);
    // Set before the cells, because a real number cannot hold 10^5999.
    m.SetMode(cmFraction);
    {
        // This object is never used by name; it matters by its lifetime. The braces end it after
        // the two long cells, so the zeros are stored and the determinant computed without it.
        TWrittenNumberTexts longTexts;
        m.SetVariant(1, 1, Variant(big));
        m.SetVariant(2, 2, Variant(big));
    }
    m.SetVariant(1, 2, Variant("0"));
    m.SetVariant(2, 1, Variant("0"));
    const TOperationResult result = Compute(TUnaryOperation::Determinant, m, cmFraction);
    ASSERT_TRUE(result.matrix.has_value());
    // 10^5999 squared is 10^11998, a 1 followed by 11,998 zeros.
    EXPECT_EQ(result.matrix->GetText(1, 1), "1" + std::string(11998, '0'));
}

TEST_F(Operations, ADeterminantOfAnyLengthKeepsItsValue)
{
    // diag(10^600000, 10^600000): a determinant of 1,200,001 digits, beyond
    // the longest text the program reads back.
    const std::string big = "1" + std::string(600000, '0');
    // The off-diagonal zeros are filled before the mode changes, so the expected product relies on
    // SetMode keeping them zero.
    TMatrix m = Zeros(2, 2);
    m.SetMode(cmFraction);
    {
        TWrittenNumberTexts longTexts;
        m.SetVariant(1, 1, Variant(big));
        m.SetVariant(2, 2, Variant(big));
    }
    const TOperationResult result = Compute(TUnaryOperation::Determinant, m, cmFraction);
    ASSERT_TRUE(result.matrix.has_value());
    EXPECT_EQ(result.matrix->GetText(1, 1), "1" + std::string(1200000, '0'));
}

TEST_F(Operations, AResultBeyondTheRealRangeIsAMessageFrame)
{
    const std::string beyond = "The result is beyond the range of real numbers (about ±1.8E308). "
                               "Fraction mode computes it exactly.";
    // 99 x 99 integers up to 1000: the determinant overflows a real.
    std::mt19937 gen(99);
    // The seed is fixed, but how the distribution maps engine output to integers is left to the
    // standard library. The checks below therefore rest on the size of the determinant, not on its
    // digits.
    std::uniform_int_distribution<int> integer(1, 1000);
    TMatrix large(99, 99);
    for (int r = 1; r <= 99; ++r)
        for (int c = 1; c <= 99; ++c)
            large.SetReal(r, c, integer(gen));
    using Two = TTwoMatrixOperation;
    const TMatrix huge = Make({{"1e200"}});
    // Each exact result exceeds about 1.8E308 in size: 1e200 * 1e200 = 1e400, 1.7e308 doubled is
    // 3.4e308 with either sign, 1e200 / 1e-300 = 1e500, and 1 / 1e-320 = 1e320. The operands
    // themselves still fit a real.
    const TOperationResult results[] = {
        Compute(TScalarOperation::Multiplication, huge, 1e200),
        Compute(TScalarOperation::Addition, Make({{"1.7e308"}}), 1.7e308),
        Compute(Two::Multiplication, huge, huge),
        Compute(Two::Addition, Make({{"-1.7e308"}}), Make({{"-1.7e308"}})),
        Compute(Two::LinearEquations, Make({{"1e-300"}}), huge),
        Compute(TUnaryOperation::Inversion, Make({{"1e-320"}}), cmReal),
        Compute(TUnaryOperation::Determinant, Make({{"1e200", "1"}, {"-1", "1e200"}}), cmReal),
        Compute(TUnaryOperation::Determinant, large, cmReal),
    };
    for (const TOperationResult &result : results) {
        EXPECT_FALSE(result.matrix.has_value());
        EXPECT_EQ(result.message, beyond);
    }
    // A regular matrix's determinant closer to 0 than any real is no 0.
    const TOperationResult tiny =
        Compute(TUnaryOperation::Determinant, Make({{"1e-200", "0"}, {"0", "1e-200"}}), cmReal);
    // The exact value is 1e-400, which a real would round to 0 and so make a regular matrix look
    // singular. Hence a message of its own, separate from the one for overflow.
    EXPECT_FALSE(tiny.matrix.has_value());
    EXPECT_EQ(tiny.message, "The result is not 0, but closer to 0 than real numbers reach (about "
                            "±4.9E-324). Fraction mode computes it exactly.");
    // Fraction mode computes the same determinant exactly.
    large.SetMode(cmFraction);
    const TOperationResult exact = Compute(TUnaryOperation::Determinant, large, cmFraction);
    ASSERT_TRUE(exact.matrix.has_value());
    // A whole number beyond 1.8E308 has at least 309 digits, so a longer text confirms that the
    // value really lies outside the real range.
    EXPECT_GT(exact.matrix->GetText(1, 1).size(), 308u);
}

TEST_F(Operations, LinearEquations)
{
    // This overload takes no mode; the result follows its operands. From 2x + y = 5 and x + 3y =
    // 11/2 come x = 19/10 and y = 6/5, shown as mixed numbers.
    const TOperationResult solved =
        Compute(TTwoMatrixOperation::LinearEquations, Make({{"2", "1"}, {"1", "3"}}, cmFraction),
                Make({{"5"}, {"11/2"}}, cmFraction));
    ASSERT_TRUE(solved.matrix.has_value());
    EXPECT_EQ(solved.matrix->Mode(), cmFraction);
    EXPECT_EQ(Texts(*solved.matrix), (Rows{{"1 9/10"}, {"1 1/5"}}));

    for (TCalcMode mode : {cmReal, cmFraction}) {
        SCOPED_TRACE(mode);
        // The second equation is twice the first, so the system has endlessly many solutions, and
        // the message speaks of no unique one.
        const TOperationResult none =
            Compute(TTwoMatrixOperation::LinearEquations, Make({{"1", "2"}, {"2", "4"}}, mode),
                    Make({{"1"}, {"2"}}, mode));
        EXPECT_FALSE(none.matrix.has_value());
        EXPECT_EQ(none.message, "No unique solution for equations.");
    }
}

// A result marked as computed in lowest terms is shown without reducing
// again; typed operands in other terms ("2/4", "6/4") must not leak through.
TEST_F(Operations, ResultsInLowestTermsShowAsReducedTexts)
{
    const TMatrix a = Make({{"2/4", "6/4"}, {"-3 2/6", "10/4"}}, cmFraction);
    const TMatrix b = Make({{"4/6", "1"}, {"0", "-2/8"}}, cmFraction);
    struct Case {
        const char *what;
        TOperationResult result;
        TFractionTerms terms;
    } cases[] = {
        {"inverse", Compute(TUnaryOperation::Inversion, a, cmFraction), TFractionTerms::Lowest},
        {"opposite", Compute(TUnaryOperation::Opposition, a, cmFraction), TFractionTerms::Lowest},
        {"times 2", Compute(TScalarOperation::Multiplication, a, 2.0), TFractionTerms::Lowest},
        {"plus 1", Compute(TScalarOperation::Addition, a, 1.0), TFractionTerms::Lowest},
        {"minus 1", Compute(TScalarOperation::Subtraction, a, 1.0), TFractionTerms::Lowest},
        {"sum", Compute(TTwoMatrixOperation::Addition, a, b), TFractionTerms::Lowest},
        {"difference", Compute(TTwoMatrixOperation::Subtraction, a, b), TFractionTerms::Lowest},
        {"product", Compute(TTwoMatrixOperation::Multiplication, a, b), TFractionTerms::Lowest},
        // A transposition copies its operand's cells as they were typed.
        {"transposition", Compute(TUnaryOperation::Transposition, a, cmFraction),
         TFractionTerms::Any},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.result.matrix.has_value());
        EXPECT_EQ(c.result.terms, c.terms);
        const TMatrix &m = *c.result.matrix;
        // Builds the texts with the terms the result claims, while Texts asks the matrix without
        // that hint. A result marked Lowest that still held 2/4 would make the two differ.
        Rows shown(static_cast<std::size_t>(m.RowCount()));
        for (int r = 1; r <= m.RowCount(); ++r)
            for (int col = 1; col <= m.ColCount(); ++col)
                shown[static_cast<std::size_t>(r - 1)].push_back(
                    ItemToStr(m.Cell(r, col), m.Items(), c.result.terms));
        EXPECT_EQ(shown, Texts(m));
    }
    // Index 0 relies on the inverse staying first in the table. The determinant of a is 1/2*5/2 +
    // 3/2*10/3 = 25/4, so the first cell is 5/2 * 4/25 = 2/5.
    EXPECT_EQ(Texts(*cases[0].result.matrix), (Rows{{"2/5", "-6/25"}, {"8/15", "2/25"}}));
}

TEST_F(Operations, RelationLabelsAreTheTextsProjectFilesHold)
{
    using Unary = TUnaryOperation;
    using Two = TTwoMatrixOperation;
    const std::pair<Unary, const char *> unary[] = {
        {Unary::Transposition, "Transposion"},
        {Unary::Opposition, "Opposition"},
        {Unary::Inversion, "Inversion"},
        {Unary::Determinant, "Determinant"},
        {Unary::Rank, "Rank"},
    };
    for (const auto &[operation, label] : unary)
        EXPECT_EQ(RelationLabel(operation), label);

    const std::pair<Two, const char *> two[] = {
        {Two::Addition, "Addition"},
        {Two::Subtraction, "Subtration"},
        {Two::Multiplication, "Multiplication"},
        {Two::LinearEquations, "Equations"},
    };
    for (const auto &[operation, name] : two) {
        // The operand's place becomes a suffix, so the two matrices of one operation get different
        // labels.
        EXPECT_EQ(RelationLabel(operation, TOperand::First), std::string(name) + "(left)");
        EXPECT_EQ(RelationLabel(operation, TOperand::Second), std::string(name) + "(right)");
    }

    // The scalar comes before the sign with four decimals, even when whole, and the trailing space
    // belongs to the label.
    EXPECT_EQ(RelationLabel(TScalarOperation::Addition, 2.5), "2.5000 + ");
    EXPECT_EQ(RelationLabel(TScalarOperation::Subtraction, -1), "-1.0000 - ");
    EXPECT_EQ(RelationLabel(TScalarOperation::Multiplication, 0.125), "0.1250 x ");
}

} // namespace
