/*
 * Checks determinant, rank, inverse and the solving of linear systems on matrices, in real and in
 * fraction mode. The small helpers build a matrix from texts, doubles or a seeded generator; the
 * tests then compare the results with hand-worked texts, with slow reference algorithms written
 * out on items, with exact rationals from FLINT, or with Eigen's LU. The suite names are aliases
 * of one fixture, so the tests run with four decimals and fail on a message nobody claimed. A
 * thread through the tests is that the verdicts must agree: a determinant of 0, a missing inverse,
 * an unsolvable system and a rank below n go together.
 */
#include "core/cramer.h"
#include "core/elimination.h"
#include "core_test_support.h"

#include <Eigen/Dense>
#include <flint/fmpq_mat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Determinant = CoreTest;
using Rank = CoreTest;
using Inverse = CoreTest;
using Cramer = CoreTest;

// The first row fixes the column count, so there must be at least one row and no later row may be
// longer. Cells are addressed from 1, the vectors from 0.
std::unique_ptr<TMatrix> Make(TCalcMode mode, const std::vector<std::vector<std::string>> &rows)
{
    auto m = TMatrix::Create(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    // The mode comes before the cells, so that the texts are stored under the mode the test asks
    // for.
    m->SetMode(mode);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            m->SetVariant(static_cast<int>(r + 1), static_cast<int>(c + 1), Variant(rows[r][c]));
    return m;
}

// Reproducible random entries: integers from -9 to 9, or reals with many digits.
std::unique_ptr<TMatrix> Random(TCalcMode mode, int rows, int cols, unsigned seed,
                                bool reals = false)
{
    // The engine yields the same numbers on any platform, but how the distributions turn them into
    // entries is up to the standard library. The matrices therefore repeat from run to run, not
    // necessarily between platforms.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> small(-9, 9);
    std::uniform_real_distribution<double> real(-10.0, 10.0);
    auto m = TMatrix::Create(rows, cols);
    m->SetMode(mode);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            // Only one of the two distributions is drawn from, so the same seed gives unrelated
            // matrices with and without reals.
            if (reals)
                m->SetReal(r, c, real(gen));
            else
                m->SetVariant(r, c, Variant(small(gen)));
        }
    return m;
}

// Cells are parted by a blank and each row ends in a semicolon, the last one too: the 2 x 2
// identity in fraction mode reads "1 0;0 1;". A failed comparison then shows the whole matrix.
std::string Texts(const TMatrix &m)
{
    std::string s;
    for (int r = 1; r <= m.RowCount(); ++r)
        for (int c = 1; c <= m.ColCount(); ++c)
            s += m.GetText(r, c) + (c == m.ColCount() ? ";" : " ");
    return s;
}

// The cofactor expansion along the first row, written out on items the
// plain recursive way; the program must give the same item to the last bit.
void ReferenceExpansion(const TMatrix &m, const TRealFraction &calc, TRealFractionItem &acc)
{
    // The sum starts at 0 in the mode of calc. A 1 x 1 matrix replaces it by its only item
    // unchanged, which ends the recursion and keeps the form of that item.
    NumberToItem(Variant(0), calc, acc);
    if (m.RowCount() == 1) {
        acc = *m.GetItem(1, 1);
        return;
    }
    TMatrix minor(1, 1);
    minor.SetMode(m.Mode());
    for (int b = 1; b <= m.RowCount(); ++b) {
        // A fatal assertion is allowed only in a function returning void, which is why the result
        // travels through acc.
        ASSERT_TRUE(ExtractMinor(m, minor, 1, b));
        TRealFractionItem sign, t1, det, t2;
        // The sign is +1 for b = 1, -1 for b = 2 and so on. It is multiplied into the entry before
        // the minor's determinant; the order of the operations decides the form of a fraction, so
        // it is part of the reference.
        NumberToItem(Variant(std::pow(-1.0, b - 1)), calc, sign);
        calc.MultiplyItems(sign, *m.GetItem(1, b), t1);
        ReferenceExpansion(minor, calc, det);
        calc.MultiplyItems(t1, det, t2);
        calc.AddItems(acc, t2, acc);
    }
}

// A real matrix of these doubles.
std::unique_ptr<TMatrix> Reals(const std::vector<std::vector<double>> &rows)
{
    // No mode is set here: the tests read RealValue from the results and so count on a new matrix
    // being in real mode. SetReal takes the double itself, which spares the value a detour through
    // a decimal text.
    auto m = TMatrix::Create(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            m->SetReal(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
    return m;
}

// Exact rationals of doubles, to measure how far a real result lies from the
// exact value of the very doubles it was computed from.
struct Exact {
    // fmpq_init also sets the value to 0, so a default Exact can serve as the start of a sum.
    Exact() { fmpq_init(v); }
    // Delegating to the default constructor initialises v before anything is stored in it. The
    // argument must be finite, as infinity and NaN have no fraction.
    explicit Exact(double d) : Exact()
    {
        int e = 0;
        // frexp gives d = m * 2^e with |m| from 0.5 up to 1, and a double has 53 significant bits,
        // so m * 2^53 is a whole number and nothing is rounded. For d = 0.5, m is 0.5 and e is 0:
        // the numerator becomes 2^52, e drops to -53 and the denominator becomes 2^53, which is
        // 1/2.
        const double m = std::frexp(d, &e);
        fmpz_t num, den;
        fmpz_init_set_si(num, static_cast<slong>(std::ldexp(m, 53)));
        fmpz_init_set_ui(den, 1);
        e -= 53;
        // The shift count is unsigned, so a negative exponent has to go to the denominator with
        // its sign turned.
        if (e >= 0)
            fmpz_mul_2exp(num, num, static_cast<ulong>(e));
        else
            fmpz_mul_2exp(den, den, static_cast<ulong>(-e));
        // This reduces the fraction and copies it into v, so both temporaries can be cleared
        // afterwards.
        fmpq_set_fmpz_frac(v, num, den);
        fmpz_clear(num);
        fmpz_clear(den);
    }
    ~Exact() { fmpq_clear(v); }
    // v may own memory that the destructor frees; a member-wise copy would free it twice.
    Exact(const Exact &) = delete;
    Exact &operator=(const Exact &) = delete;
    // |d - this| as a double.
    double DistanceTo(double d) const
    {
        // The subtraction is done on rationals and only the finished difference is rounded to a
        // double. Subtracting doubles would lose just the small errors that are to be measured.
        Exact difference(d);
        fmpq_sub(difference.v, difference.v, v);
        return std::fabs(fmpq_get_d(difference.v));
    }
    fmpq_t v;
};

// The same doubles as an exact rational matrix, with the size taken from the first row. Indices
// start at 0 here, unlike in TMatrix.
struct ExactMatrix {
    explicit ExactMatrix(const std::vector<std::vector<double>> &rows)
    {
        fmpq_mat_init(m, static_cast<slong>(rows.size()), static_cast<slong>(rows[0].size()));
        // The temporary Exact lives until the end of the statement, long enough for fmpq_set to
        // copy its value into the entry.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                fmpq_set(fmpq_mat_entry(m, r, c), Exact(rows[r][c]).v);
    }
    ~ExactMatrix() { fmpq_mat_clear(m); }
    // The matrix owns its entries, so a copy would clear them a second time.
    ExactMatrix(const ExactMatrix &) = delete;
    ExactMatrix &operator=(const ExactMatrix &) = delete;
    double At(slong r, slong c) const { return fmpq_get_d(fmpq_mat_entry(m, r, c)); }
    fmpq_mat_t m;
};

// The largest absolute row sum.
double InfinityNorm(const Eigen::MatrixXd &m)
{
    return m.cwiseAbs().rowwise().sum().maxCoeff();
}

// Determinant and solution of A x = (1, ..., 1) against the exact values of
// the same doubles: never farther from them than 10 times the standard
// library (Eigen's LU with partial pivoting, as LAPACK computes) or than
// 10 n eps cond(A), whichever is more. Determinant and rank agree.
TEST_F(Determinant, RealDeterminantAndSolutionAsAccurateAsTheStandardLibrary)
{
    struct Case {
        std::string name;
        std::vector<std::vector<double>> rows;
    };
    // J is the identity plus 1e8 in each cell: its determinant is 1 + 3 * 1e8 = 300000001, small
    // beside the products of about 1e24 that an expansion would subtract. The determinant of
    // "tiny" is 4e-600 - 6e-600 = -2e-600, which no double can hold.
    std::vector<Case> cases = {
        {"J", {{100000001, 1e8, 1e8}, {1e8, 100000001, 1e8}, {1e8, 1e8, 100000001}}},
        {"1e200 I", {{1e200, 0}, {0, 1e200}}},
        {"huge rows", {{5e200, -1e200}, {1e201, -1e200}}},
        {"tiny", {{1e-300, 2e-300}, {3e-300, 4e-300}}},
        {"units", {{1e16, 1, 0}, {1, 1, 1}, {0, 1, 1e-16}}},
    };
    for (int n = 2; n <= 12; ++n) {
        Case hilbert{"Hilbert " + std::to_string(n), {}};
        for (int r = 0; r < n; ++r) {
            hilbert.rows.emplace_back();
            for (int c = 0; c < n; ++c)
                hilbert.rows.back().push_back(1.0 / (r + c + 1));
        }
        cases.push_back(hilbert);
    }
    // One generator runs through all sizes, so inserting or reordering a size changes the matrices
    // that come after it.
    std::mt19937 gen(2027);
    std::uniform_real_distribution<double> real(-10.0, 10.0);
    for (int n : {1, 2, 3, 5, 8, 10, 11, 20, 40}) {
        Case random{"random " + std::to_string(n), {}};
        for (int r = 0; r < n; ++r) {
            random.rows.emplace_back();
            for (int c = 0; c < n; ++c)
                random.rows.back().push_back(real(gen));
        }
        cases.push_back(random);
    }
    constexpr double Eps = std::numeric_limits<double>::epsilon();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.rows.size());
        const auto a = Reals(c.rows);
        Eigen::MatrixXd plain(n, n);
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k)
                plain(r, k) = c.rows[r][k];
        const Eigen::PartialPivLU<Eigen::MatrixXd> library(plain);
        const ExactMatrix exact(c.rows);
        Exact det;
        fmpq_mat_det(det.v, exact.m);
        // The rows passed here only give the matrix its size; fmpq_mat_inv overwrites them. It
        // returns 0 for a singular matrix, so a case added above must be exactly invertible.
        ExactMatrix inverse(c.rows);
        ASSERT_TRUE(fmpq_mat_inv(inverse.m, exact.m));
        Eigen::MatrixXd exactInverse(n, n);
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k)
                exactInverse(r, k) = inverse.At(r, k);
        // The condition number in the infinity norm, taken from the exact inverse so that an
        // inaccurate computed inverse cannot loosen the bounds built on it.
        const double cond = InfinityNorm(plain) * InfinityNorm(exactInverse);
        const double detBound = 10.0 * n * Eps * cond * std::fabs(fmpq_get_d(det.v));

        TRealFractionItem item;
        Variant text;
        a->Determinant(item, text);
        ASSERT_FALSE(item.IsNull);
        Variant rank;
        a->Rank(rank);
        // A NaN is not equal to 0, so a determinant too small for a double counts as nonzero here
        // and agrees with a full rank.
        EXPECT_EQ(item.RealValue == 0.0, rank.integer() < n) << "det " << item.RealValue;
        const double libraryDet = library.determinant();
        // The NaN has to be sorted out first, as it cannot be turned into an Exact. Where the
        // library's determinant overflows, as 1e400 does for "1e200 I", there is nothing to
        // measure against and the value is not compared.
        if (std::isnan(item.RealValue)) {
            // Below the range of reals (and not 0).
            EXPECT_EQ(fmpq_get_d(det.v), 0.0);
            EXPECT_FALSE(fmpq_is_zero(det.v));
        } else if (std::isfinite(libraryDet)) {
            EXPECT_LE(det.DistanceTo(item.RealValue),
                      std::max(10.0 * det.DistanceTo(libraryDet), detBound))
                << "det " << item.RealValue << ", the library's " << libraryDet << ", exact "
                << fmpq_get_d(det.v);
        }

        TCramersRule cramer(n);
        a->CopyTo(cramer.Coefficients);
        for (int r = 1; r <= n; ++r)
            cramer.RightSide.SetReal(r, 1, 1.0);
        ASSERT_EQ(cramer.Solve(), rank.integer() == n);
        // A matrix that is invertible in exact arithmetic may still lack full rank in doubles.
        // Then Solve has refused, as asserted above, and neither a solution nor an inverse is left
        // to measure.
        if (rank.integer() < n)
            continue;
        const Eigen::VectorXd libraryX = library.solve(Eigen::VectorXd::Ones(n));
        double error = 0.0, libraryError = 0.0, largest = 0.0;
        for (int r = 0; r < n; ++r) {
            // x = A^-1 (1, ..., 1): the exact row sums of the exact inverse.
            Exact x;
            // x starts at 0 and the terms are added as rationals, so the reference solution
            // carries no rounding error.
            for (int k = 0; k < n; ++k)
                fmpq_add(x.v, x.v, fmpq_mat_entry(inverse.m, r, k));
            // The largest error over the components is kept, and the bound is scaled by the
            // largest component, so a tiny component is not held to its own relative accuracy.
            error = std::max(error, x.DistanceTo(cramer.Results.At(r).RealValue));
            libraryError = std::max(libraryError, x.DistanceTo(libraryX(r)));
            largest = std::max(largest, std::fabs(fmpq_get_d(x.v)));
        }
        EXPECT_LE(error, std::max(10.0 * libraryError, 10.0 * n * Eps * cond * largest))
            << "the library's error " << libraryError;

        // The inverse: exists exactly when the determinant is not 0, and
        // no farther from the exact one than the library's.
        const std::unique_ptr<TMatrix> ours = a->Inverse();
        // Only cases of full rank get this far, so the inverse has to exist.
        ASSERT_NE(ours, nullptr);
        const Eigen::MatrixXd libraryInverse = library.inverse();
        double inverseError = 0.0, libraryInverseError = 0.0, largestEntry = 0.0;
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k) {
                // DistanceTo belongs to Exact, so the entry is copied out of the FLINT matrix
                // first. Cell counts from 1, while FLINT and Eigen count from 0.
                Exact entry;
                fmpq_set(entry.v, fmpq_mat_entry(inverse.m, r, k));
                inverseError =
                    std::max(inverseError, entry.DistanceTo(ours->Cell(r + 1, k + 1).RealValue));
                libraryInverseError =
                    std::max(libraryInverseError, entry.DistanceTo(libraryInverse(r, k)));
                largestEntry = std::max(largestEntry, std::fabs(exactInverse(r, k)));
            }
        EXPECT_LE(inverseError,
                  std::max(10.0 * libraryInverseError, 10.0 * n * Eps * cond * largestEntry))
            << "the library's error " << libraryInverseError;
    }
}

// The pivots are multiplied as mantissa and exponent: only a determinant
// beyond the range of reals is infinite, however far its factors reach.
TEST_F(Determinant, RealDeterminantLeavesTheRangeOnlyWhenItsValueDoes)
{
    // In the first case 1e200 * 1e200 would overflow before the two factors of 1e-200 bring the
    // product back to 1. In the second, 1e200 * 4e200 - 2e200 * 2e200 would be infinity minus
    // infinity, though the second row is just twice the first. The last one needs a row swap,
    // which makes the infinity negative.
    struct Case {
        std::vector<std::vector<double>> rows;
        double det;
    } cases[] = {
        {{{1e200, 0, 0, 0}, {0, 1e200, 0, 0}, {0, 0, 1e-200, 0}, {0, 0, 0, 1e-200}}, 1.0},
        {{{1e200, 2e200}, {2e200, 4e200}}, 0.0},
        {{{1e200, 0}, {0, 1e200}}, HUGE_VAL},
        {{{0, 1e200}, {1e200, 0}}, -HUGE_VAL},
    };
    for (const Case &c : cases) {
        TRealFractionItem item;
        Variant text;
        Reals(c.rows)->Determinant(item, text);
        ASSERT_FALSE(item.IsNull);
        // Infinity minus infinity is NaN, so an infinite value needs a test for equality. For an
        // expected 0 the tolerance is 0 as well, and the result has to be exactly 0.
        if (std::isinf(c.det))
            EXPECT_EQ(item.RealValue, c.det);
        else
            EXPECT_NEAR(item.RealValue, c.det, 1e-15 * std::fabs(c.det)) << c.rows[0][0];
    }
    // Not 0, yet closer to 0 than a real can be: no number, never a 0 that
    // rank and inverse would contradict.
    TRealFractionItem tiny;
    // The value is -1e-400, while the smallest positive double is about 4.9e-324. The item must
    // hold NaN and yet not be marked as empty.
    Variant tinyText;
    Reals({{1e-200, 0}, {0, -1e-200}})->Determinant(tiny, tinyText);
    EXPECT_FALSE(tiny.IsNull);
    EXPECT_TRUE(std::isnan(tiny.RealValue)) << tiny.RealValue;
    // The solution of the system whose determinant is beyond the range.
    TCramersRule cramer(2);
    // The determinant is 1e400, but each unknown is just 1 / 1e200 = 1e-200, so Solve may not
    // depend on a determinant that fits into a double.
    Reals({{1e200, 0}, {0, 1e200}})->CopyTo(cramer.Coefficients);
    Reals({{1}, {1}})->CopyTo(cramer.RightSide);
    ASSERT_TRUE(cramer.Solve());
    EXPECT_DOUBLE_EQ(cramer.Results.At(0).RealValue, 1e-200);
    EXPECT_DOUBLE_EQ(cramer.Results.At(1).RealValue, 1e-200);
}

TEST_F(Determinant, FractionEqualsTheExpansionAndShowsItsForm)
{
    // The reference visits about n! products, which keeps n small.
    for (int n = 1; n <= 6; ++n) {
        auto m = Random(cmFraction, n, n, 200 + n);
        // A proper fraction and a negative mixed number bring all three fields of an item into
        // play; the random entries are whole numbers.
        m->SetVariant(1, 1, Variant("1/2"));
        if (n > 1)
            m->SetVariant(2, 1, Variant("-2 1/3"));
        TRealFractionItem expected, actual;
        ReferenceExpansion(*m, m->Items(), expected);
        Variant text;
        m->Determinant(actual, text);
        // The comparison is made on the shown text, so equal values in a different form, such as
        // -2/1 and -2, would fail.
        EXPECT_EQ(text.text(), ItemToStr(expected, m->Items())) << "n = " << n;
    }
}

TEST_F(Determinant, SmallCases)
{
    // The third case is 1/2 * 1/5 - 1/3 * 1/4 = 1/10 - 1/12 = 1/60. The form is part of the
    // expectation: a whole result of the expansion keeps its denominator, as in -2/1, a zero is
    // shown as 0, and a single 6/4 appears as the mixed number 1 1/2. Real texts have the four
    // decimals set by the fixture.
    struct Case {
        TCalcMode mode;
        std::vector<std::vector<std::string>> rows;
        const char *text;
    } cases[] = {
        {cmReal, {{"1", "2"}, {"3", "4"}}, "-2.0000"},
        {cmFraction, {{"1", "2"}, {"3", "4"}}, "-2/1"},
        {cmFraction, {{"1/2", "1/3"}, {"1/4", "1/5"}}, "1/60"},
        {cmFraction, {{"6/4"}}, "1 1/2"},
        {cmReal, {{"2.5"}}, "2.5000"},
        {cmFraction, {{"1", "2"}, {"2", "4"}}, "0"},
    };
    for (const Case &c : cases) {
        const auto m = Make(c.mode, c.rows);
        TRealFractionItem item;
        Variant text;
        m->Determinant(item, text);
        EXPECT_EQ(text.text(), c.text);
    }
    // Not square: no text, and the item is left alone.
    const auto m = Make(cmReal, {{"1", "2", "3"}, {"4", "5", "6"}});
    // The 42 and the "x" are marks: they tell an item that was left alone and a text that was
    // cleared from values that were never set.
    TRealFractionItem item;
    item.RealValue = 42;
    item.IsNull = false;
    Variant text("x");
    m->Determinant(item, text);
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(item.RealValue, 42);
}

TEST_F(Determinant, ExactBeyondTheExpansion)
{
    // det of the n x n Hilbert matrix = (1! 2! ... (n-1)!)^4 / (1! 2! ... (2n-1)!)
    const int n = 12;
    auto m = TMatrix::Create(n, n);
    m->SetMode(cmFraction);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            m->SetVariant(r, c, Variant("1/" + std::to_string(r + c - 1)));
    BigInt numerator(1), denominator(1), factorial(1);
    // factorial holds k! once it is multiplied, so both products must come after that step. For n
    // = 2 the numerator is 1 and the denominator 1! * 2! * 3! = 12, and indeed 1 * 1/3 - 1/2 * 1/2
    // = 1/12.
    for (int k = 1; k <= 2 * n - 1; ++k) {
        factorial *= BigInt(k);
        if (k <= n - 1)
            numerator *= factorial * factorial * factorial * factorial;
        denominator *= factorial;
    }
    // The determinant is expected in lowest terms, so the formula's fraction is reduced before it
    // is written out. It lies below 1, hence no whole part.
    const BigInt g = BigInt::gcd(numerator, denominator);
    TRealFractionItem item;
    Variant text;
    m->Determinant(item, text);
    EXPECT_EQ(text.text(), BigInt::tdiv(numerator, g).toString() + "/" +
                               BigInt::tdiv(denominator, g).toString());

    // Real mode: a well-conditioned triangular matrix's determinant is the
    // product of its diagonal.
    auto t = Random(cmReal, 40, 40, 7);
    // Below the diagonal the cells become 0, above it they shrink to at most 0.09 in size, and the
    // diagonal holds -1.5 in each third row and 2 elsewhere. With 13 rows of -1.5 the product is
    // negative, so a lost sign shows.
    double product = 1.0;
    for (int r = 1; r <= 40; ++r) {
        for (int c = 1; c < r; ++c)
            t->SetReal(r, c, 0.0);
        for (int c = r + 1; c <= 40; ++c)
            t->SetReal(r, c, *t->GetValue(r, c).toReal() / 100);
        t->SetReal(r, r, r % 3 == 0 ? -1.5 : 2.0);
        product *= r % 3 == 0 ? -1.5 : 2.0;
    }
    t->Determinant(item, text);
    // The product is about 2.6e10 in size; dividing by it makes the tolerance a relative one.
    EXPECT_NEAR(item.RealValue / product, 1.0, 1e-12);
}

TEST_F(Determinant, AnEmptyCellMakesItEmpty)
{
    for (TCalcMode mode : {cmReal, cmFraction})
        for (int n : {3, 12}) {
            auto m = Random(mode, n, n, 300 + n);
            // One empty cell is enough. Here the item itself must become empty, unlike for a
            // matrix that is not square, where it keeps its old content.
            m->Cell(n, 2).IsNull = true;
            TRealFractionItem item;
            Variant text;
            m->Determinant(item, text);
            EXPECT_TRUE(item.IsNull) << mode << " " << n;
            EXPECT_EQ(text.text(), "");
        }
}

TEST_F(Rank, IsTheMathematicalRankInBothModes)
{
    struct Case {
        std::vector<std::vector<std::string>> rows;
        long long rank;
    } cases[] = {
        {{{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}}, 3},
        {{{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}, 0},
        {{{"1", "2"}, {"2", "4"}}, 1},
        {{{"1", "2", "3"}, {"4", "5", "6"}}, 2},
        {{{"1", "0", "0"}, {"0", "0", "1"}, {"0", "0", "0"}}, 2},
        {{{"1/2", "1/3"}, {"3/2", "1"}}, 1},
    };
    for (TCalcMode mode : {cmReal, cmFraction})
        for (const Case &c : cases) {
            // The case of fractions is for fraction mode only: its second row is 3 times the
            // first, since 3 * 1/2 = 3/2 and 3 * 1/3 = 1. It is recognised by its first cell, so
            // another case starting with 1/2 would be skipped in real mode too.
            if (mode == cmReal && c.rows[0][0] == "1/2")
                continue;
            Variant rank;
            Make(mode, c.rows)->Rank(rank);
            ASSERT_TRUE(rank.isInteger());
            EXPECT_EQ(rank.integer(), c.rank) << Texts(*Make(mode, c.rows));
        }
    // A 20 x 20 product of 20 x 5 and 5 x 20 factors has rank 5.
    for (TCalcMode mode : {cmReal, cmFraction}) {
        // The inner size of 5 limits the rank, and the seeds give factors that reach it. The
        // entries are sums of five products of at most 81, so at most 405, and exact in doubles as
        // well.
        const auto p = Random(mode, 20, 5, 11)->Multiply(Random(mode, 5, 20, 12).get());
        Variant rank;
        p->Rank(rank);
        EXPECT_EQ(rank.integer(), 5);
    }
}

// Gauss-Jordan with full pivoting written out on items, for the bit-exact
// comparison with the program's real-mode elimination.
bool ReferenceGaussJordan(TMatrix &a, TMatrix &b)
{
    // a must be square and b needs one column. Both are worked on in place: at the end a holds the
    // inverse and b the solution.
    const int n = a.RowCount();
    const TRealFraction &calc = a.Items();
    // The vectors have one element more than needed, so that they can be indexed from 1 like the
    // cells. ipiv marks the columns already used as pivots; indxr and indxc record where each
    // pivot was found, for the final reordering.
    std::vector<int> ipiv(n + 1, 0), indxr(n + 1), indxc(n + 1);
    for (int i = 1; i <= n; ++i) {
        // Starting at 0 and comparing with >= means that a matrix of zeros still yields a valid
        // pivot position, and that the last of several equal candidates wins. Another choice among
        // equals would change the order of the operations and with it the last bits.
        double big = 0.0;
        int irow = 0, icol = 0;
        for (int j = 1; j <= n; ++j)
            if (ipiv[j] == 0)
                for (int k = 1; k <= n; ++k)
                    if (ipiv[k] == 0 && std::fabs(*a.GetValue(j, k).toReal()) >= big) {
                        big = std::fabs(*a.GetValue(j, k).toReal());
                        irow = j;
                        icol = k;
                    }
        ipiv[icol] = 1;
        // Swapping rows brings the pivot onto the diagonal. The right side has to follow, or its
        // equations would no longer match the rows.
        if (irow != icol) {
            for (int l = 1; l <= n; ++l)
                a.SwapItems(irow, l, icol, l);
            b.SwapItems(irow, 1, icol, 1);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // The limit is absolute and applied in single precision. On false, a and b stay half
        // reduced, so the matrices compared below must have pivots above it.
        if (std::fabs(static_cast<float>(*a.GetValue(icol, icol).toReal())) < 1.0E-8f)
            return false;
        // The reciprocal must be taken before the cell is overwritten with 1. Scaling the row then
        // turns that 1 into the reciprocal, so the inverse grows in the place of a: a pivot of 4
        // leaves 0.25 there.
        const double pinv = 1.0 / *a.GetValue(icol, icol).toReal();
        a.SetVariant(icol, icol, Variant(1));
        TRealFractionItem f, t;
        NumberToItem(Variant(pinv), calc, f);
        for (int l = 1; l <= n; ++l) {
            calc.MultiplyItems(*a.GetItem(icol, l), f, t);
            a.SetItem(icol, l, t);
        }
        calc.MultiplyItems(*b.GetItem(icol, 1), f, t);
        b.SetItem(icol, 1, t);
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol)
                continue;
            // d has to be a copy, since the next line clears its cell. The loop then leaves the
            // inverse's entry in that cell: with d = 2 and a pivot of 4 it is 0 - 0.25 * 2 = -0.5.
            const TRealFractionItem d = *a.GetItem(ll, icol);
            a.SetVariant(ll, icol, Variant(0));
            for (int l = 1; l <= n; ++l) {
                // Product and difference are rounded separately. Merging them into one operation
                // could change the last bit, which the comparison would notice.
                calc.MultiplyItems(*a.GetItem(icol, l), d, t);
                calc.SubtractItems(*a.GetItem(ll, l), t, t);
                a.SetItem(ll, l, t);
            }
            calc.MultiplyItems(*b.GetItem(icol, 1), d, t);
            calc.SubtractItems(*b.GetItem(ll, 1), t, t);
            b.SetItem(ll, 1, t);
        }
    }
    // The row swaps leave the columns of the inverse permuted. They are swapped back in the
    // reverse order of the pivots, because later swaps were made on top of earlier ones; the
    // solution in b needs no such step.
    for (int l = n; l >= 1; --l)
        if (indxr[l] != indxc[l])
            for (int k = 1; k <= n; ++k)
                a.SwapItems(k, indxr[l], k, indxc[l]);
    return true;
}

TEST_F(Inverse, RealIsTheGaussJordanEliminationToTheLastBit)
{
    for (int n : {1, 2, 5, 9, 16}) {
        const auto m = Random(cmReal, n, n, 400 + n, true);
        // Both eliminations overwrite their arguments, so each gets its own copy of the same
        // matrix and right side.
        auto expected = TMatrix::CreateCopy(*m);
        auto expectedB = Random(cmReal, n, 1, 500 + n, true);
        auto actual = TMatrix::CreateCopy(*m);
        auto actualB = TMatrix::CreateCopy(*expectedB);
        ASSERT_TRUE(ReferenceGaussJordan(*expected, *expectedB));
        ASSERT_TRUE(GaussJordan(*actual, *actualB));
        // memcmp looks at the bits, so even 0.0 and -0.0 count as different here; the right sides
        // below are compared by value.
        for (int i = 0; i < n * n; ++i)
            ASSERT_EQ(std::memcmp(&expected->Items().At(i).RealValue,
                                  &actual->Items().At(i).RealValue, sizeof(double)),
                      0)
                << "n = " << n << " cell " << i;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(expectedB->Items().At(i).RealValue, actualB->Items().At(i).RealValue);
    }
}

TEST_F(Inverse, SmallCases)
{
    // For 4 7 / 2 6 the determinant is 24 - 14 = 10, so the inverse is 6 -7 / -2 4 divided by 10:
    // 0.6 -0.7 / -0.2 0.4, or in lowest terms 3/5 -7/10 / -1/5 2/5. A matrix that is not square
    // has no inverse either.
    struct Case {
        TCalcMode mode;
        std::vector<std::vector<std::string>> rows;
        const char *texts; // nullptr: no inverse
    } cases[] = {
        {cmReal, {{"2", "0"}, {"0", "4"}}, "0.5000 0.0000;0.0000 0.2500;"},
        {cmFraction, {{"2", "0"}, {"0", "4"}}, "1/2 0;0 1/4;"},
        {cmReal, {{"4", "7"}, {"2", "6"}}, "0.6000 -0.7000;-0.2000 0.4000;"},
        {cmFraction, {{"4", "7"}, {"2", "6"}}, "3/5 -7/10;-1/5 2/5;"},
        {cmFraction, {{"3"}}, "1/3;"},
        {cmFraction, {{"7"}}, "1/7;"},
        {cmFraction, {{"11"}}, "1/11;"},
        {cmFraction, {{"-2/3"}}, "-3/2;"},
        {cmReal, {{"1", "2"}, {"2", "4"}}, nullptr},
        {cmFraction, {{"1", "2"}, {"2", "4"}}, nullptr},
        {cmReal, {{"1", "2", "3"}, {"4", "5", "6"}}, nullptr},
        // Small entries are no singularity: only the numerical rank decides.
        {cmReal, {{"0.000000001"}}, "1000000000.0000;"},
        {cmFraction, {{"1/1000000000"}}, "1000000000;"},
    };
    for (const Case &c : cases) {
        const auto inverse = Make(c.mode, c.rows)->Inverse();
        if (c.texts == nullptr) {
            EXPECT_EQ(inverse, nullptr) << c.rows[0][0];
        } else {
            ASSERT_NE(inverse, nullptr) << c.rows[0][0];
            EXPECT_EQ(Texts(*inverse), c.texts);
        }
    }
}

TEST_F(Inverse, LargeMatricesTimesTheirInverseGiveTheIdentity)
{
    // Fractions are not rounded, so the product must show exactly 1 and 0; the real matrix below
    // gets a tolerance instead.
    const auto exact = Random(cmFraction, 30, 30, 21);
    const auto exactInverse = exact->Inverse();
    ASSERT_NE(exactInverse, nullptr);
    const auto identity = exact->Multiply(exactInverse.get());
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= 30; ++c)
            ASSERT_EQ(identity->GetText(r, c), r == c ? "1" : "0");

    const auto real = Random(cmReal, 60, 60, 22, true);
    const auto realInverse = real->Inverse();
    ASSERT_NE(realInverse, nullptr);
    const auto product = real->Multiply(realInverse.get());
    for (int r = 1; r <= 60; ++r)
        for (int c = 1; c <= 60; ++c)
            ASSERT_NEAR(*product->GetValue(r, c).toReal(), r == c ? 1.0 : 0.0, 1e-9);
}

// Inverse, linear equations and rank of a real matrix, side by side.
struct RealVerdicts {
    bool inverse;
    bool solved;
    long long rank;
    // False for a NaN as well, so a determinant that is nonzero but too small for a double is not
    // taken for a zero.
    bool detZero;
};

// Puts the same matrix through four separate calls, so that a disagreement between them can be
// seen. The matrix must be square, and the right side is simply 1, 2, ..., n.
RealVerdicts Verdicts(const TMatrix &a)
{
    const int n = a.RowCount();
    TCramersRule cramer(n);
    a.CopyTo(cramer.Coefficients);
    for (int r = 1; r <= n; ++r)
        cramer.RightSide.SetReal(r, 1, r);
    Variant rank;
    a.Rank(rank);
    TRealFractionItem det;
    Variant text;
    a.Determinant(det, text);
    return {a.Inverse() != nullptr, cramer.Solve(), rank.integer(), det.RealValue == 0.0};
}

TEST_F(Inverse, OneSingularityRuleForInverseLinearEquationsAndRank)
{
    // In the first case the third row is the sum of the other two, but tenths have no exact binary
    // form. In the one with 1e-300 the determinant is -2e-600 and comes back as NaN, which still
    // agrees with rank 2.
    struct Case {
        std::vector<std::vector<std::string>> rows;
        long long rank;
    } cases[] = {
        // Rounding keeps the expanded determinant of this one from being 0.
        {{{"0.1", "0.2", "0.3"}, {"0.4", "0.5", "0.6"}, {"0.5", "0.7", "0.9"}}, 2},
        {{{"1.1", "2.2"}, {"3.3", "6.6"}}, 1},
        // Exact zero pivots.
        {{{"1", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}, 1},
        {{{"0", "0"}, {"0", "0"}}, 0},
        {{{"0.000000001", "0", "0"}, {"0", "0.000000001", "0"}, {"0", "0", "0.000000001"}}, 3},
        {{{"0.000000001", "0"}, {"0", "1"}}, 2},
        {{{"1e-300", "2e-300"}, {"3e-300", "4e-300"}}, 2},
        {{{"1e16", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}}, 3},
        // Ill-conditioned but regular: the rank itself decides, not the inverse.
        {{{"1", "1"}, {"1", "1.000000000001"}}, 2},
        {{{"1", "1"}, {"1", "1.0000000000000002"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows[0][0]);
        const RealVerdicts v = Verdicts(*Make(cmReal, c.rows));
        // All four expectations follow from the rank alone: full rank means an inverse, a solution
        // and a determinant that is not 0.
        const bool regular = c.rank == static_cast<long long>(c.rows.size());
        EXPECT_EQ(v.rank, c.rank);
        EXPECT_EQ(v.inverse, regular);
        EXPECT_EQ(v.solved, regular);
        EXPECT_EQ(v.detZero, !regular);
    }

    // Singular decimal systems of every size: one row is the sum of two
    // others, written as decimal texts (so not exactly in binary).
    std::mt19937 gen(7);
    // Entries are drawn as whole hundredths so that the dependent row can be added without
    // rounding; only the finished numbers are turned into texts, 123 into "1.230000".
    std::uniform_int_distribution<int> hundredths(-999, 999);
    const auto text = [](int h) { return std::to_string(h / 100.0); };
    for (int n = 3; n <= 99; ++n) {
        std::vector<std::vector<int>> h(static_cast<std::size_t>(n), std::vector<int>(n));
        for (auto &row : h)
            for (int &x : row)
                x = hundredths(gen);
        // The middle row is replaced by the sum of the first and the last. This needs three
        // different rows, so n starts at 3, where k is 1.
        const std::size_t k = static_cast<std::size_t>(n) / 2;
        for (int c = 0; c < n; ++c)
            h[k][c] = h[0][c] + h[static_cast<std::size_t>(n) - 1][c];
        std::vector<std::vector<std::string>> rows;
        for (const auto &row : h) {
            rows.emplace_back();
            for (int x : row)
                rows.back().push_back(text(x));
        }
        const RealVerdicts v = Verdicts(*Make(cmReal, rows));
        EXPECT_EQ(v.rank, n - 1) << n;
        EXPECT_FALSE(v.inverse) << n;
        EXPECT_FALSE(v.solved) << n;
        EXPECT_TRUE(v.detZero) << n;
    }
}

// Runs one system from its texts to the texts of its unknowns. The solver is sized by the
// coefficients, while the right side is copied in with whatever size it has, so a misfit reaches
// Solve. The verdict goes to solved.
std::vector<std::string> Solve(TCalcMode mode, const std::vector<std::vector<std::string>> &a,
                               const std::vector<std::vector<std::string>> &b, bool &solved)
{
    const auto coefficients = Make(mode, a);
    TCramersRule cramer(coefficients->ColCount());
    coefficients->CopyTo(cramer.Coefficients);
    Make(mode, b)->CopyTo(cramer.RightSide);
    solved = cramer.Solve();
    std::vector<std::string> texts;
    for (int i = 0; i < cramer.Results.Count(); ++i)
        texts.push_back(cramer.Results.GetText(i));
    return texts;
}

TEST_F(Cramer, SolvesSmallSystems)
{
    using Texts = std::vector<std::string>;
    // The first system has the determinant 2 * 3 - 1 * 1 = 5, so x = (5 * 3 - 1 * 10) / 5 = 1 and
    // y = (2 * 10 - 5 * 1) / 5 = 3. The singular one must leave no results at all, even though its
    // two equations agree with each other.
    struct Case {
        TCalcMode mode;
        std::vector<std::vector<std::string>> a, b;
        bool solved;
        Texts x;
    } cases[] = {
        {cmReal, {{"2", "1"}, {"1", "3"}}, {{"5"}, {"10"}}, true, Texts{"1.0000", "3.0000"}},
        {cmFraction, {{"2", "1"}, {"1", "3"}}, {{"5"}, {"10"}}, true, Texts{"1", "3"}},
        {cmReal, {{"1", "1"}, {"2", "2"}}, {{"1"}, {"2"}}, false, Texts{}},
        {cmFraction, {{"2"}}, {{"1"}}, true, Texts{"1/2"}},
        {cmReal, {{"2"}}, {{"1"}}, true, Texts{"0.5000"}},
        // The sign of a negative quotient stands on the numerator.
        {cmFraction, {{"-2"}}, {{"3"}}, true, Texts{"-3/2"}},
    };
    for (const Case &c : cases) {
        bool solved = false;
        EXPECT_EQ(Solve(c.mode, c.a, c.b, solved), c.x);
        EXPECT_EQ(solved, c.solved);
    }
}

TEST_F(Cramer, RefusesARightSideThatDoesNotFit)
{
    // solved starts as true so that the check below proves it was set to false. The message has to
    // be claimed as well, or the fixture reports it as unexpected.
    bool solved = true;
    EXPECT_TRUE(Solve(cmReal, {{"2", "1"}, {"1", "3"}}, {{"1"}, {"2"}, {"3"}}, solved).empty());
    EXPECT_FALSE(solved);
    ExpectMessage("It is not possible to change matrix column: 1");
}

TEST_F(Cramer, LargeSingularRealSystemsHaveNoUniqueSolution)
{
    // Beyond the exact expansion rounding keeps D_0 of a singular system from
    // being exactly 0; the system must still count as singular.
    const int n = 12;
    auto a = Random(cmReal, n, n, 41);
    // Row 3 becomes the sum of rows 1 and 2. The entries are small whole numbers, so the sum is
    // exact and the matrix truly singular; rounding arises only inside the solver.
    for (int c = 1; c <= n; ++c)
        a->SetReal(3, c, *a->GetValue(1, c).toReal() + *a->GetValue(2, c).toReal());
    TCramersRule cramer(n);
    a->CopyTo(cramer.Coefficients);
    Random(cmReal, n, 1, 42)->CopyTo(cramer.RightSide);
    EXPECT_FALSE(cramer.Solve());
    EXPECT_EQ(cramer.Results.Count(), 0);
}

TEST_F(Cramer, LargeSystemsWithRowsOfVeryDifferentScaleAreSolved)
{
    // Equations written in very different units are still one regular system.
    const int n = 11;
    TCramersRule cramer(n);
    for (int i = 1; i <= n; ++i) {
        // Only the diagonal is written; the other coefficients are expected to be 0 from the
        // start. Measured against the largest entry, 1e16 times the double epsilon is about 2.2,
        // so a tolerance on that scale would take the ones for zeros.
        cramer.Coefficients.SetReal(i, i, i == 1 ? 1e16 : 1.0);
        cramer.RightSide.SetReal(i, 1, i == 1 ? 2e16 : 3.0);
    }
    ASSERT_TRUE(cramer.Solve());
    // 2e16 / 1e16 = 2 for the large equation and 3 / 1 = 3 for the last of the others.
    EXPECT_DOUBLE_EQ(ItemToReal(cramer.Results.At(0), cramer.Results), 2.0);
    EXPECT_DOUBLE_EQ(ItemToReal(cramer.Results.At(n - 1), cramer.Results), 3.0);
}

TEST_F(Cramer, LargeSystemsSatisfyTheirEquations)
{
    for (TCalcMode mode : {cmFraction, cmReal}) {
        const int n = 40;
        const auto a = Random(mode, n, n, 31);
        const auto b = Random(mode, n, 1, 32);
        TCramersRule cramer(n);
        a->CopyTo(cramer.Coefficients);
        b->CopyTo(cramer.RightSide);
        ASSERT_TRUE(cramer.Solve());
        TMatrix x(n, 1);
        // x needs the mode of the solver's results, since the items are copied in whole and then
        // multiplied with a matrix of that mode. Results count from 0, the rows of x from 1.
        x.SetMode(mode);
        for (int i = 0; i < n; ++i)
            x.SetItem(i + 1, 1, cramer.Results.At(i));
        // A x - b must vanish: exactly in fraction mode, where nothing is rounded, and within 1e-9
        // for reals.
        const auto residual = a->Multiply(&x)->Subtract(b.get());
        for (int r = 1; r <= n; ++r) {
            if (mode == cmFraction)
                ASSERT_EQ(residual->GetText(r, 1), "0");
            else
                ASSERT_NEAR(*residual->GetValue(r, 1).toReal(), 0.0, 1e-9);
        }
        // Solve must give the coefficients back as they were put in. The comparison is on shown
        // texts, so in real mode it reaches four decimals.
        EXPECT_EQ(Texts(*cramer.Coefficients.Transpose()), Texts(*a->Transpose()));
    }
}

} // namespace
