// The analysis commands checked against independent computations: the
// results are multiplied back, replayed and evaluated with the matrix's own
// item arithmetic and determinant, on random integer and fraction matrices
// (singular and rank-deficient ones among them) and on fixed small cases.
#include "operations/analysis.h"

#include "core/cancel.h"

#include "tests/core/core_test_support.h"
#include "tests/operations/matrixrows.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

class Analysis : public CoreTest {};

// Exact values compared as fractions, whatever form the items are in.
bool SameValue(const TRealFractionItem &a, const TRealFractionItem &b)
{
    // Cross-multiplying avoids reducing the fractions: 1/2 and 2/4 are equal because 1 * 4 = 2 *
    // 2. This relies on both denominators being non-zero.
    BigInt an, ad, bn, bd;
    ItemToRational(a, an, ad);
    ItemToRational(b, bn, bd);
    return an * bd == bn * ad;
}

TRealFractionItem Integer(long value)
{
    TRealFractionItem item;
    // A default item is null, which stands for an empty cell, so the flag must be cleared for the
    // item to count as a number.
    item.IsNull = false;
    item.Whole = BigInt(value);
    if (value < 0) { // the sign on the numerator, as arithmetic leaves it
        // For -3 this leaves Whole 0 and the fraction -3/1. The whole part set above has to be
        // reset, or the value would count twice.
        item.Whole = BigInt();
        item.Numerator = BigInt(value);
        item.Denominator = BigInt(1);
    }
    return item;
}

bool IsZero(const TRealFractionItem &item)
{
    // Compares by value, so a zero counts whatever denominator it carries.
    return SameValue(item, Integer(0));
}

// Every cell equal, exactly in fraction mode, within tolerance in real mode.
::testing::AssertionResult Equal(const TMatrix &a, const TMatrix &b, double tolerance = 0)
{
    // Comes first, because the loops index both matrices by the size of a.
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int r = 1; r <= a.RowCount(); ++r)
        for (int c = 1; c <= a.ColCount(); ++c) {
            // The mode of a decides for both, so the two matrices must be in the same mode. In
            // fraction mode the tolerance is ignored, and in real mode the default of 0 demands
            // identical numbers.
            const bool same =
                a.Mode() == cmReal
                    ? std::abs(a.Cell(r, c).RealValue - b.Cell(r, c).RealValue) <= tolerance
                    : SameValue(a.Cell(r, c), b.Cell(r, c));
            if (!same)
                return ::testing::AssertionFailure()
                       << "cell " << r << "," << c << ": " << a.GetText(r, c) << " vs "
                       << b.GetText(r, c);
        }
    return ::testing::AssertionSuccess();
}

TMatrix Identity(int n, TCalcMode mode)
{
    TMatrix m(n, n);
    m.SetMode(mode);
    m.FillIdentity();
    return m;
}

TMatrix Times(const TMatrix &a, const TMatrix &b)
{
    // The result is dereferenced unchecked, so the columns of a must match the rows of b.
    return *a.Multiply(&b);
}

int RankOf(const TMatrix &m)
{
    Variant rank;
    m.Rank(rank);
    // The rank comes back in a Variant and is turned into a number by way of its text.
    return std::stoi(VariantToStr(rank));
}

// det(x I - A) by the matrix's own determinant.
TRealFractionItem CharacteristicValue(const TMatrix &a, const TRealFractionItem &x)
{
    // Works on a copy, so the matrix under test stays as it was. For rows 2 1 and 1 2 with x = 3
    // the copy becomes 1 -1 and -1 1, whose determinant is 0, so 3 is an eigenvalue. The
    // computation shares no step with the polynomial it is used to check.
    TMatrix shifted(a);
    for (int r = 1; r <= a.RowCount(); ++r)
        for (int c = 1; c <= a.ColCount(); ++c) {
            TRealFractionItem value;
            a.Items().Calculate(TRealFraction::opSubtract, r == c ? x : Integer(0), a.Cell(r, c),
                                value);
            shifted.Cell(r, c) = value;
        }
    TRealFractionItem det;
    shifted.DeterminantItem(shifted, det);
    return det;
}

// Row operations replayed with the items' own arithmetic.
TMatrix Replay(TMatrix m, const std::vector<TRowOperation> &steps)
{
    // m was passed by value, so the caller's matrix is kept and the steps change the copy that is
    // returned.
    const TRealFraction &arithmetic = m.Items();
    // Going through the columns one at a time is sound because each operation combines cells of a
    // single column. The operations themselves must run in the order given, since each one starts
    // from the rows the last one left.
    for (const TRowOperation &op : steps)
        for (int c = 1; c <= m.ColCount(); ++c) {
            TRealFractionItem &target = m.Cell(op.target, c);
            TRealFractionItem product;
            switch (op.kind) {
            case TRowOperation::Swap:
                std::swap(target, m.Cell(op.source, c));
                break;
            case TRowOperation::Scale:
                arithmetic.Calculate(TRealFraction::opMultiply, op.factor, target, product);
                target = product;
                break;
            case TRowOperation::Subtract: {
                // Target minus factor times source. A negative factor therefore adds: with -2 the
                // target gains twice the source row, which itself stays unchanged.
                arithmetic.Calculate(TRealFraction::opMultiply, op.factor, m.Cell(op.source, c),
                                     product);
                TRealFractionItem difference;
                arithmetic.Calculate(TRealFraction::opSubtract, target, product, difference);
                target = difference;
                break;
            }
            }
        }
    return m;
}

// Reduced row echelon form: each non-zero row starts with a 1 right of the
// one above, alone in its column; zero rows last. Gives the pivot count.
int CheckReduced(const TMatrix &f)
{
    // The column of the previous row's leading 1, with 0 before the first row so that a pivot in
    // column 1 passes.
    int lastPivot = 0;
    int pivots = 0;
    for (int r = 1; r <= f.RowCount(); ++r) {
        int lead = 0;
        // The condition on lead ends the search at the first non-zero cell; lead stays 0 for a row
        // of zeros.
        for (int c = 1; c <= f.ColCount() && lead == 0; ++c)
            if (!IsZero(f.Cell(r, c)))
                lead = c;
        if (lead == 0) {
            // One past the last column, so any non-zero row after a zero row fails the comparison
            // below.
            lastPivot = f.ColCount() + 1;
            continue;
        }
        EXPECT_GT(lead, lastPivot) << "row " << r;
        EXPECT_TRUE(SameValue(f.Cell(r, lead), Integer(1))) << "row " << r;
        for (int other = 1; other <= f.RowCount(); ++other)
            if (other != r) {
                EXPECT_TRUE(IsZero(f.Cell(other, lead))) << "column " << lead;
            }
        lastPivot = lead;
        ++pivots;
    }
    // In a reduced form the number of pivots is the rank, which the callers compare with the
    // matrix's own Rank.
    return pivots;
}

// Random integers from -9 to 9 or fractions with denominators up to 6; some
// matrices get a row that is a combination of two others (rank-deficient).
TMatrix RandomMatrix(std::mt19937 &random, int rows, int cols, bool fractions, bool deficient)
{
    // The generator is passed by reference and moves on with each draw, so successive calls give
    // different matrices. Denominators start at 1, so no fraction divides by zero.
    std::uniform_int_distribution<int> digit(-9, 9), denominator(1, 6);
    Rows texts(static_cast<std::size_t>(rows));
    for (auto &row : texts)
        for (int c = 0; c < cols; ++c) {
            std::string text = std::to_string(digit(random));
            // May give fractions that are not in lowest terms, such as 4/2 or 0/5, so the
            // operations meet those forms as well.
            if (fractions)
                text.append("/").append(std::to_string(denominator(random)));
            row.push_back(text);
        }
    TMatrix m = Make(texts, cmFraction);
    // With at least three rows the last one is neither of the two it is built from. It becomes
    // twice row 1 minus row 2, which limits the rank to one less than the number of rows.
    if (deficient && rows >= 3)
        for (int c = 1; c <= cols; ++c) {
            TRealFractionItem twice, sum;
            m.Items().Calculate(TRealFraction::opAdd, m.Cell(1, c), m.Cell(1, c), twice);
            m.Items().Calculate(TRealFraction::opSubtract, twice, m.Cell(2, c), sum);
            m.Cell(rows, c) = sum;
        }
    return m;
}

TEST_F(Analysis, RefusalsNameTheOperationAndTheEmptyCells)
{
    using Op = TAnalysisOperation;
    const TMatrix wide = Make({{"1", "2", "3"}, {"4", "5", "6"}}, cmFraction);
    TMatrix holed = Make({{"1", "2"}, {"3", "4"}}, cmFraction);
    // A default item is null, so this 2 x 2 matrix is square and has a single empty cell. A
    // refusal can then come from nothing but that cell.
    holed.Cell(2, 1) = TRealFractionItem{};
    const struct {
        Op operation;
        // A reference, so wide and holed have to outlive the table.
        const TMatrix &matrix;
        const char *refusal; // empty: accepted
    } cases[] = {
        {Op::Trace, wide, "The trace needs a square matrix."},
        {Op::Power, wide, "The power needs a square matrix."},
        {Op::CharacteristicPolynomial, wide,
         "The characteristic polynomial needs a square matrix."},
        {Op::Eigenvalues, wide, "The eigenvalues need a square matrix."},
        {Op::LUDecomposition, wide, "The LU decomposition needs a square matrix."},
        {Op::EchelonForm, wide, ""},
        {Op::NullSpace, wide, ""},
        {Op::EchelonForm, holed, "The matrix has empty cells; fill them first."},
        {Op::Trace, holed, "The matrix has empty cells; fill them first."},
    };
    // CheckOperand gives no value for an accepted matrix. value_or turns that into the empty text,
    // which is how the table writes acceptance.
    for (const auto &c : cases)
        EXPECT_EQ(CheckOperand(c.operation, c.matrix).value_or(""), c.refusal)
            << RelationLabel(c.operation);
}

// Checks each result by a property that defines it, not against stored numbers, over matrices of
// one to five rows and columns.
TEST_F(Analysis, ExactResultsCheckOutOnRandomMatrices)
{
    // The fixed seed draws the same matrices on every run, so a failing trial can be repeated.
    std::mt19937 random(20261216);
    for (int trial = 0; trial < 60; ++trial) {
        // Rows go from 1 to 5. Every third trial is square, and the others take their columns from
        // a slower cycle: trial 4 has 5 rows and 2 columns. Odd trials use fractions, and the last
        // two trials of every four ask for a dependent row.
        const int rows = 1 + trial % 5;
        const int cols = trial % 3 == 0 ? rows : 1 + (trial / 3) % 5;
        const TMatrix a = RandomMatrix(random, rows, cols, trial % 2 == 1, trial % 4 >= 2);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + MatrixText(a));
        // Computed by the matrix's own Rank, which makes it an outside reference for the pivots,
        // the null space and the inverse below.
        const int rank = RankOf(a);

        const TEchelonForm form = ReducedEchelonForm(a, true);
        EXPECT_EQ(form.form.Mode(), cmFraction);
        // The recorded steps, applied to the original matrix, must arrive at the very form that
        // was returned.
        EXPECT_TRUE(Equal(Replay(a, form.steps), form.form));
        EXPECT_EQ(CheckReduced(form.form), rank);
        // Recording the steps may not change the outcome.
        EXPECT_TRUE(Equal(ReducedEchelonForm(a, false).form, form.form));

        const TMatrix basis = NullSpaceBasis(a);
        // Rank and null space dimension add up to the number of columns, so a 5 x 2 matrix of rank
        // 2 has no basis vector at all.
        EXPECT_EQ(basis.ColCount(), cols - rank);
        // With full column rank the basis has no columns and there is nothing to multiply.
        if (basis.ColCount() > 0) {
            TMatrix zero(rows, basis.ColCount());
            zero.SetMode(cmFraction);
            zero.Fill(0);
            EXPECT_TRUE(Equal(Times(a, basis), zero));
        }
        // The results from here on are defined for square matrices alone.
        if (rows != cols)
            continue;

        const TLUDecomposition lu = LUDecomposition(a);
        EXPECT_TRUE(Equal(Times(lu.p, a), Times(lu.l, lu.u)));
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= rows; ++c) {
                // L must have 1 on its diagonal and 0 above it, U must have 0 below its diagonal.
                // Without this, a trivial split such as L = P A and U = identity would pass the
                // product check.
                if (c > r) {
                    EXPECT_TRUE(IsZero(lu.l.Cell(r, c)));
                } else if (c == r) {
                    EXPECT_TRUE(SameValue(lu.l.Cell(r, c), Integer(1)));
                } else {
                    EXPECT_TRUE(IsZero(lu.u.Cell(r, c)));
                }
            }
        // A permutation matrix times its transpose is the identity, which a P with a repeated or
        // missing row would not give.
        EXPECT_TRUE(Equal(Times(lu.p, *lu.p.Transpose()), Identity(rows, cmFraction)));

        // The polynomial agrees with det(x I - A) at n + 1 points.
        const TMatrix poly = CharacteristicPolynomial(a);
        ASSERT_EQ(poly.ColCount(), rows + 1);
        // Runs over the n + 1 values from -1 to n - 1. Two polynomials of degree n that agree at n
        // + 1 points are the same, so this proves every coefficient.
        for (long x = -1; x < rows; ++x) {
            TRealFractionItem value = Integer(0);
            // Horner's scheme, with the highest power first. For coefficients 1, -4, 3 at x = 3
            // the value runs 1, then 3 - 4 = -1, then -3 + 3 = 0.
            for (int k = 1; k <= rows + 1; ++k) {
                TRealFractionItem scaled;
                a.Items().Calculate(TRealFraction::opMultiply, value, Integer(x), scaled);
                a.Items().Calculate(TRealFraction::opAdd, scaled, poly.Cell(1, k), value);
            }
            EXPECT_TRUE(SameValue(value, CharacteristicValue(a, Integer(x)))) << "x = " << x;
        }

        // Exact eigenvalues are roots; the others make up the count.
        const TEigenvalues eigen = Eigenvalues(a);
        const TMatrix &values = eigen.values;
        // Repeated eigenvalues are listed as often as they occur, so both groups together give n.
        ASSERT_EQ(values.RowCount() + static_cast<int>(eigen.others.size()), rows);
        ASSERT_EQ(values.Mode(), cmFraction);
        for (int r = 1; r <= values.RowCount(); ++r) {
            // Column 2 holds the imaginary part, which is zero for a rational eigenvalue.
            EXPECT_TRUE(IsZero(values.Cell(r, 2)));
            EXPECT_TRUE(IsZero(CharacteristicValue(a, values.Cell(r, 1))));
        }

        TRealFractionItem trace = Integer(0);
        for (int i = 1; i <= rows; ++i)
            a.Items().Calculate(TRealFraction::opAdd, trace, a.Cell(i, i), trace);
        EXPECT_TRUE(SameValue(MatrixTrace(a).Cell(1, 1), trace));

        const int exponent = 1 + trial % 4;
        const auto power = MatrixPower(a, exponent);
        TMatrix product = Identity(rows, cmFraction);
        // Plain repeated multiplication from the identity, as a slow but simple reference for
        // MatrixPower.
        for (int k = 0; k < exponent; ++k)
            product = Times(product, a);
        EXPECT_TRUE(Equal(*power, product));
        EXPECT_TRUE(Equal(*MatrixPower(a, 0), Identity(rows, cmFraction)));
        const auto inverse = MatrixPower(a, -exponent);
        // A null pointer is the answer for a singular matrix, and it must come exactly when the
        // rank falls short of n.
        EXPECT_EQ(inverse == nullptr, rank < rows);
        if (inverse) {
            EXPECT_TRUE(Equal(Times(*power, *inverse), Identity(rows, cmFraction)));
        }
    }
}

// Repeats the analysis in floating point on integer matrices of size 1 to 6, with the exact
// results as reference. Every third trial asks for a dependent row, which takes effect from size
// 3.
TEST_F(Analysis, RealModeAgreesWithTheExactResults)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 1 + trial % 6;
        const TMatrix exact = RandomMatrix(random, n, n, false, trial % 3 == 2);
        TMatrix real(exact);
        // TrySetMode returns a text that is empty on success.
        ASSERT_TRUE(real.TrySetMode(cmReal).empty());
        SCOPED_TRACE(MatrixText(exact));
        // Takes its matrix by value, so the exact original keeps its mode when the copy is
        // converted.
        const auto asReal = [](TMatrix m) {
            m.TrySetMode(cmReal);
            return m;
        };
        constexpr double Tolerance = 1e-8;

        EXPECT_TRUE(Equal(ReducedEchelonForm(real, false).form,
                          asReal(ReducedEchelonForm(exact, false).form), Tolerance));
        const TEchelonForm steps = ReducedEchelonForm(real, true);
        EXPECT_TRUE(Equal(Replay(real, steps.steps), steps.form, Tolerance));

        const TLUDecomposition lu = LUDecomposition(real);
        EXPECT_TRUE(Equal(Times(lu.p, real), Times(lu.l, lu.u), Tolerance));
        // No tolerance here: both modes must choose the same pivot rows, so the permutations are
        // identical.
        EXPECT_TRUE(Equal(lu.p, asReal(LUDecomposition(exact).p)));

        const TMatrix basis = NullSpaceBasis(real);
        // The count of basis vectors depends on telling a true zero from a rounding remainder, so
        // for dependent rows this is where a poor zero test would show.
        EXPECT_EQ(basis.ColCount(), NullSpaceBasis(exact).ColCount());
        EXPECT_TRUE(
            Equal(CharacteristicPolynomial(real), asReal(CharacteristicPolynomial(exact)), 1e-6));
        EXPECT_TRUE(Equal(*MatrixPower(real, 3), asReal(*MatrixPower(exact, 3)), 1e-6));

        // Each eigenvalue is a root of the exact polynomial, found at its
        // place in the order of real parts.
        const TEigenvalues eigen = Eigenvalues(real);
        // In real mode all eigenvalues, complex ones included, are in the values matrix as real
        // and imaginary parts; the separate list is for exact mode.
        EXPECT_TRUE(eigen.others.empty());
        const TMatrix &values = eigen.values;
        const TMatrix poly = asReal(CharacteristicPolynomial(exact));
        for (int r = 1; r <= n; ++r) {
            const std::complex<double> x(values.Cell(r, 1).RealValue, values.Cell(r, 2).RealValue);
            std::complex<double> p = 0.0;
            double scale = 0.0;
            // Evaluates the polynomial at x and, beside it, the sum of the absolute terms. For 1,
            // -4, 3 at x = 3 the value is 0 and the scale runs 1, 7, 24.
            for (int k = 1; k <= n + 1; ++k) {
                p = p * x + poly.Cell(1, k).RealValue;
                scale = scale * std::abs(x) + std::abs(poly.Cell(1, k).RealValue);
            }
            // The allowed error grows with the size of the terms, since large terms that cancel
            // leave a larger rounding remainder. The added 1 keeps the limit above zero.
            EXPECT_LE(std::abs(p), 1e-6 * (scale + 1)) << "eigenvalue " << r;
            if (r > 1) {
                EXPECT_LE(values.Cell(r - 1, 1).RealValue, values.Cell(r, 1).RealValue);
            }
        }
    }
}

TEST_F(Analysis, SmallCasesGiveTheirExactFrames)
{
    using Op = TAnalysisOperation;
    // Runs an operation and turns each of its frames into texts. A frame without a matrix becomes
    // a single cell that holds its message, so both kinds compare in the same way.
    const auto frames = [](Op op, const Rows &rows, int power = 0) {
        std::vector<Rows> shown;
        for (const TAnalysisFrame &frame : Compute(op, Make(rows, cmFraction), power).frames)
            shown.push_back(frame.result.matrix ? Texts(*frame.result.matrix)
                                                : Rows{{frame.result.message}});
        return shown;
    };
    const Rows a = {{"2", "1"}, {"1", "2"}};
    // The polynomial is x^2 - 4x + 3 = (x - 1)(x - 3), so the eigenvalues are 1 and 3, in rising
    // order and with imaginary part 0.
    EXPECT_EQ(frames(Op::Eigenvalues, a), (std::vector<Rows>{{{"1", "0"}, {"3", "0"}}}));
    EXPECT_EQ(frames(Op::CharacteristicPolynomial, a), (std::vector<Rows>{{{"1", "-4/1", "3"}}}));
    // The determinant is 3, so the inverse is 1/3 times the rows 2 -1 and -1 2.
    EXPECT_EQ(frames(Op::Power, a, -1), (std::vector<Rows>{{{"2/3", "-1/3"}, {"-1/3", "2/3"}}}));
    EXPECT_EQ(frames(Op::Power, {{"1", "2"}, {"2", "4"}}, -3),
              (std::vector<Rows>{{{"Matrix is singular - the inverse does not exist."}}}));
    // With determinant 3 just the zero vector maps to zero, and the empty basis is shown as a
    // message.
    EXPECT_EQ(frames(Op::NullSpace, a), (std::vector<Rows>{{{"The null space is {0}."}}}));
    // A row of zeros sends every vector to zero, so the basis spans all three dimensions.
    EXPECT_EQ(frames(Op::NullSpace, {{"0", "0", "0"}}),
              (std::vector<Rows>{{{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}}}));
    EXPECT_EQ(frames(Op::Trace, {{"1/2"}}), (std::vector<Rows>{{{"1/2"}}}));
    EXPECT_EQ(frames(Op::Power, {{"1/2"}}, -2), (std::vector<Rows>{{{"4"}}}));
    EXPECT_EQ(frames(Op::Eigenvalues, {{"-1/2"}}), (std::vector<Rows>{{{"-1/2", "0"}}}));
    // A rational eigenvalue stays exact beside ones that are not: those
    // follow as reals at full precision, real and complex.
    const std::string others = IrrationalEigenvaluesTitle;
    // The lower 2 x 2 block gives x^2 = 2, so two roots are irrational, while 1/3 comes from the
    // first row alone.
    EXPECT_EQ(frames(Op::Eigenvalues, {{"1/3", "0", "0"}, {"0", "0", "2"}, {"0", "1", "0"}}),
              (std::vector<Rows>{{{"1/3", "0"}},
                                 {{others + "\n-1.4142135623730951\n1.4142135623730951"}}}));
    // Here the block gives x^2 = -1, hence the conjugate pair, with the negative imaginary part
    // first.
    EXPECT_EQ(frames(Op::Eigenvalues, {{"1", "0", "0"}, {"0", "0", "-1"}, {"0", "1", "0"}}),
              (std::vector<Rows>{{{"1", "0"}}, {{others + "\n0 - 1i\n0 + 1i"}}}));
    // A double root of a defective matrix, which doubles alone find to about
    // 8 digits, is as exact as the others.
    EXPECT_EQ(frames(Op::Eigenvalues, {{"0", "2", "1", "0"},
                                       {"1", "0", "0", "1"},
                                       {"0", "0", "0", "2"},
                                       {"0", "0", "1", "0"}}),
              (std::vector<Rows>{{{NoRationalEigenvalueMessage}},
                                 {{others + "\n-1.4142135623730951\n-1.4142135623730951"
                                            "\n1.4142135623730951\n1.4142135623730951"}}}));
    // The polynomial is x^2 - x - 1, which has no rational root, so the first frame is a message
    // and the second lists both roots.
    EXPECT_EQ(frames(Op::Eigenvalues, {{"0", "1"}, {"1", "1"}}),
              (std::vector<Rows>{{{NoRationalEigenvalueMessage}},
                                 {{others + "\n-0.6180339887498949\n1.618033988749895"}}}));
    const TAnalysisResult twoFrames =
        Compute(Op::Eigenvalues, Make({{"0", "1"}, {"1", "1"}}, cmFraction));
    ASSERT_EQ(twoFrames.frames.size(), 2u);
    // The message frame counts as an answer too, not just the frame with the numbers.
    EXPECT_TRUE(twoFrames.frames[0].answer && twoFrames.frames[1].answer);
    EXPECT_EQ(twoFrames.frames[1].label, "Eigenvalues: not rational");
    // A column without a pivot keeps its 0 on U's diagonal.
    EXPECT_EQ(frames(Op::LUDecomposition, {{"0", "1"}, {"0", "2"}}),
              (std::vector<Rows>{
                  {{"1", "0"}, {"0", "1"}}, {{"1", "0"}, {"0", "1"}}, {{"0", "1"}, {"0", "2"}}}));
    // 0 1 on U's second row: L's multiplier 1/2 under the pivot 2.
    EXPECT_EQ(frames(Op::LUDecomposition, {{"1", "1"}, {"2", "0"}}),
              (std::vector<Rows>{
                  {{"0", "1"}, {"1", "0"}}, {{"1", "0"}, {"1/2", "1"}}, {{"2", "0"}, {"0", "1"}}}));

    const TAnalysisResult lu = Compute(Op::LUDecomposition, Make(a, cmFraction));
    std::vector<std::string> labels;
    for (const TAnalysisFrame &frame : lu.frames)
        labels.push_back(frame.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"LU: P", "LU: L", "LU: U"}));
    // The captions follow the order of the coefficients, from the highest power down to the
    // constant.
    EXPECT_EQ(Compute(Op::CharacteristicPolynomial, Make(a, cmFraction)).frames[0].captions,
              (std::vector<std::string>{"λ^2", "λ^1", "λ^0"}));
    EXPECT_EQ(Compute(Op::Eigenvalues, Make(a, cmFraction)).frames[0].captions,
              (std::vector<std::string>{"Re", "Im"}));
    EXPECT_EQ(RelationLabel(Op::Power, -3), "Power(-3)");
}

TEST_F(Analysis, StepsReadAsRowOperationsInTextAndLatex)
{
    // The 0 in the first cell forces a row swap, and three rows of rank 2 leave a zero row at the
    // end.
    const TMatrix a = Make({{"0", "2"}, {"3", "-6"}, {"1", "1"}}, cmFraction);
    const TEchelonForm form = ReducedEchelonForm(a, true);
    std::vector<std::string> lines;
    for (const TRowOperation &step : form.steps)
        lines.push_back(RowOperationText(step, cmFraction));
    // Row 2 has a 0 under the first pivot and gets no step. A factor of 1 is left out, as in R3 −
    // R1. The fifth step subtracts -2 times R2 and is written as plus 2.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"swap R1, R2", "R1 := 1/3·R1", "R3 := R3 − R1",
                                        "R2 := 1/2·R2", "R1 := R1 + 2·R2", "R3 := R3 − 3·R2"}));
    const std::string text = StepsText(a, form.steps);
    // The start first; the reduced form once, after the last operation.
    EXPECT_TRUE(text.starts_with(
        "0\t2\n3\t-6\n1\t1\n\nswap R1, R2\n3\t-6/1\n0\t2\n1\t1\n\nR1 := 1/3·R1\n1\t-2/1\n"))
        << text;
    EXPECT_TRUE(text.ends_with("\n\nR3 := R3 − 3·R2\n1\t0\n0\t1\n0\t0\n")) << text;
    const std::string latex = StepsLatex(a, form.steps);
    EXPECT_TRUE(latex.starts_with(
        "\\[ A = \\begin{pmatrix} 0 & 2 \\\\ 3 & -6 \\\\ 1 & 1 \\end{pmatrix} \\]\n"
        "\\[ R_{1} \\leftrightarrow R_{2} \\quad \\begin{pmatrix} 3 & -6 \\\\ 0"))
        << latex;
    EXPECT_EQ(RowOperationLatex(form.steps[1], cmFraction), "R_{1} \\to \\frac{1}{3} R_{1}");
    // The text turns the sign here as well: the stored factor is negative, the formula shows an
    // addition.
    EXPECT_EQ(RowOperationLatex(form.steps[4], cmFraction), "R_{1} \\to R_{1} + 2 R_{2}");

    // A matrix already reduced needs no step: the text is the form alone.
    EXPECT_EQ(StepsText(Make({{"1", "0"}}, cmFraction), {}), "1\t0\n");
    TMatrix real = Make({{"2", "4"}}, cmReal);
    const TEchelonForm halved = ReducedEchelonForm(real, true);
    // Dividing the row by its leading 2 is the one step needed, and the next check reads steps[0],
    // so its existence must be certain.
    ASSERT_EQ(halved.steps.size(), 1U);
    EXPECT_EQ(RowOperationText(halved.steps[0], cmReal), "R1 := 0.5000·R1");
}

TEST_F(Analysis, LongWorkStopsWhenCancelled)
{
    std::mt19937 random(3);
    // Large enough, at 30 x 30 with fractions, that every operation has real work to interrupt.
    const TMatrix exact = RandomMatrix(random, 30, 30, true, false);
    TMatrix real(exact);
    real.TrySetMode(cmReal);
    std::vector<std::pair<std::string, std::function<void()>>> operations;
    // The cast gives both entries of the braced list the same type, without which the loop
    // variable could not be deduced. The lambdas copy the pointer m, so they stay valid after the
    // loop, as long as exact and real live.
    for (const TMatrix *m : {&exact, static_cast<const TMatrix *>(&real)}) {
        const std::string mode = m == &exact ? "exact " : "real ";
        operations.push_back({mode + "echelon form", [m] { ReducedEchelonForm(*m, true); }});
        operations.push_back({mode + "power", [m] { MatrixPower(*m, 5); }});
        operations.push_back({mode + "polynomial", [m] { CharacteristicPolynomial(*m); }});
        operations.push_back({mode + "eigenvalues", [m] { Eigenvalues(*m); }});
        operations.push_back({mode + "null space", [m] { NullSpaceBasis(*m); }});
        operations.push_back({mode + "LU", [m] { LUDecomposition(*m); }});
    }
    TCancelToken token;
    TCancelScope scope(token);
    // Set before any operation starts, so each one has to notice the token by itself and throw;
    // finishing normally fails the test.
    token.Cancel();
    for (const auto &[name, operation] : operations)
        EXPECT_THROW(operation(), TCancelled) << name;

    // A power that would run for hours stops when the token is set while it
    // runs (without the token's checks the test would not end).
    TCancelToken running;
    // Atomic because this thread polls it while the worker writes it. stopped can be a plain bool,
    // since it is read only after join.
    std::atomic<bool> started = false;
    bool stopped = false;
    std::thread worker([&] {
        // The worker needs a scope of its own for the token running; the scope opened above
        // belongs to the other token, which is already cancelled.
        TCancelScope workerScope(running);
        started = true;
        try {
            MatrixPower(exact, 999999);
        } catch (const TCancelled &) {
            stopped = true;
        }
        ReleaseThreadCaches();
    });
    // Waits until the worker has its scope in place, so the cancellation falls after the start. If
    // it still comes before the first multiplication, the power stops at its first check.
    while (!started)
        std::this_thread::yield();
    running.Cancel();
    worker.join();
    EXPECT_TRUE(stopped);
}

} // namespace
