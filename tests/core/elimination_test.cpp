/*
 * Checks determinant, rank, inverse and linear equations in real and fraction mode. The tests
 * build matrices from texts with Make or from fixed seeds with Random, run one operation and
 * compare the outcome with known texts, with an identity such as matrix times inverse, or with a
 * reference algorithm written out here. The two references are compared with real-mode results bit
 * by bit, so the order of their floating-point steps is part of what is tested. Verdicts runs
 * rank, inverse and equations on the same matrix to see that they agree on what is singular. The
 * suites are aliases of CoreTest, so a message that no test claims is a failure.
 */
#include "core/cramer.h"
#include "core/elimination.h"
#include "core_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Determinant = CoreTest;
using Rank = CoreTest;
using Inverse = CoreTest;
using Cramer = CoreTest;

// Builds a matrix from rows of cell texts. The column count comes from the first row, so there
// must be at least one row and the others must have the same length.
std::unique_ptr<TMatrix> Make(TCalcMode mode, const std::vector<std::vector<std::string>> &rows)
{
    auto m = TMatrix::Create(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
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
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> small(-9, 9);
    std::uniform_real_distribution<double> real(-10.0, 10.0);
    auto m = TMatrix::Create(rows, cols);
    m->SetMode(mode);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            if (reals)
                m->SetReal(r, c, real(gen));
            else
                m->SetVariant(r, c, Variant(small(gen)));
        }
    return m;
}

// Joins the shown texts of all cells, with a space between columns and a semicolon after each row,
// so a 2 x 2 matrix reads like "1/2 0;0 1/4;" and one comparison covers it.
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
    // The sum starts from a zero item in the matrix's own mode. For {{1, 2}, {3, 4}} it becomes 0
    // + 1 * 4 = 4 and then 4 + (-2) * 3 = -2.
    NumberToItem(Variant(0), calc, acc);
    if (m.RowCount() == 1) {
        acc = *m.GetItem(1, 1);
        return;
    }
    TMatrix minor(1, 1);
    minor.SetMode(m.Mode());
    for (int b = 1; b <= m.RowCount(); ++b) {
        // ASSERT_TRUE leaves the function with a plain return, which is why the result travels
        // through acc and the function is void. The recursion ends because each minor is one row
        // and column smaller.
        ASSERT_TRUE(ExtractMinor(m, minor, 1, b));
        TRealFractionItem sign, t1, det, t2;
        // The sign is +1 for the first column, -1 for the second, and so on in turn.
        NumberToItem(Variant(std::pow(-1.0, b - 1)), calc, sign);
        calc.MultiplyItems(sign, *m.GetItem(1, b), t1);
        ReferenceExpansion(minor, calc, det);
        calc.MultiplyItems(t1, det, t2);
        // Terms are added in column order. Floating-point addition depends on order, so summing
        // them differently could change the last bit and break the comparison.
        calc.AddItems(acc, t2, acc);
    }
}

TEST_F(Determinant, RealEqualsTheCofactorExpansionToTheLastBit)
{
    // The reference expands every minor anew and its work grows like n!, about 40,000 products for
    // n = 8, which keeps the sizes small.
    for (int n = 1; n <= 8; ++n) {
        const auto m = Random(cmReal, n, n, 100 + n, true);
        TRealFractionItem expected, actual;
        ReferenceExpansion(*m, m->Items(), expected);
        Variant text;
        m->Determinant(actual, text);
        ASSERT_FALSE(actual.IsNull);
        // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
        EXPECT_EQ(std::memcmp(&expected.RealValue, &actual.RealValue, sizeof(double)), 0)
            << "n = " << n << ": " << expected.RealValue << " vs " << actual.RealValue;
        EXPECT_EQ(text.text(), ItemToStr(actual, m->Items()));
    }
}

TEST_F(Determinant, FractionEqualsTheExpansionAndShowsItsForm)
{
    for (int n = 1; n <= 6; ++n) {
        auto m = Random(cmFraction, n, n, 200 + n);
        // Random fills in whole numbers, so a fraction and a mixed number are put in to make the
        // expansion handle real denominators and a whole part.
        m->SetVariant(1, 1, Variant("1/2"));
        if (n > 1)
            m->SetVariant(2, 1, Variant("-2 1/3"));
        TRealFractionItem expected, actual;
        ReferenceExpansion(*m, m->Items(), expected);
        Variant text;
        m->Determinant(actual, text);
        EXPECT_EQ(text.text(), ItemToStr(expected, m->Items())) << "n = " << n;
    }
}

TEST_F(Determinant, SmallCases)
{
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
    // The fraction case with 1/2, 1/3, 1/4 and 1/5 gives 1/10 - 1/12 = 1/60. The expected texts
    // also fix the form: a whole determinant of -2 appears as -2/1, zero as plain 0, and the
    // single cell 6/4 as 1 1/2.
    for (const Case &c : cases) {
        const auto m = Make(c.mode, c.rows);
        TRealFractionItem item;
        Variant text;
        m->Determinant(item, text);
        EXPECT_EQ(text.text(), c.text);
    }
    // Not square: no text, and the item is left alone.
    const auto m = Make(cmReal, {{"1", "2", "3"}, {"4", "5", "6"}});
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
    for (int k = 1; k <= 2 * n - 1; ++k) {
        // After this line factorial holds k!, so both products grow from one running value. For n
        // = 2 the numerator is 1 and the denominator 1! 2! 3! = 12, and the matrix {{1, 1/2},
        // {1/2, 1/3}} indeed has determinant 1/3 - 1/4 = 1/12.
        factorial *= BigInt(k);
        if (k <= n - 1)
            numerator *= factorial * factorial * factorial * factorial;
        denominator *= factorial;
    }
    // The formula's quotient is not in lowest terms by itself, while the expected text is, so the
    // common factor is taken out first.
    const BigInt g = BigInt::gcd(numerator, denominator);
    TRealFractionItem item;
    Variant text;
    m->Determinant(item, text);
    EXPECT_EQ(text.text(), BigInt::tdiv(numerator, g).toString() + "/" +
                               BigInt::tdiv(denominator, g).toString());

    // Real mode beyond the expansion: a triangular matrix's determinant is
    // the product of its diagonal.
    auto t = Random(cmReal, 40, 40, 7);
    double product = 1.0;
    for (int r = 1; r <= 40; ++r) {
        // Zeros below the diagonal make the matrix triangular. The random entries above it stay
        // and must not affect the determinant.
        for (int c = 1; c < r; ++c)
            t->SetReal(r, c, 0.0);
        t->SetReal(r, r, r % 3 == 0 ? -1.5 : 2.0);
        product *= r % 3 == 0 ? -1.5 : 2.0;
    }
    t->Determinant(item, text);
    // The product is about -2.6e10, from 13 factors of -1.5 and 27 of 2, so the quotient is
    // compared with 1 to make the tolerance relative.
    EXPECT_NEAR(item.RealValue / product, 1.0, 1e-12);
}

TEST_F(Determinant, AnEmptyCellMakesItEmpty)
{
    for (TCalcMode mode : {cmReal, cmFraction})
        for (int n : {3, 12}) {
            auto m = Random(mode, n, n, 300 + n);
            // The cell is emptied after filling and sits in the last row, away from the row along
            // which the expansion runs. The result must still be empty, both for a small matrix
            // and for the size the test above treats as beyond the expansion.
            m->Cell(n, 2).IsNull = true;
            TRealFractionItem item;
            Variant text;
            m->Determinant(item, text);
            EXPECT_TRUE(item.IsNull) << mode << " " << n;
            EXPECT_EQ(text.text(), "");
        }
}

TEST_F(Determinant, CountsTheMinorsOfTheExpansion)
{
    // An n x n expansion takes n minors and expands each of them, so count(n) = n + n * count(n -
    // 1) with count(1) = 0. That gives 2 for n = 2, 3 + 3 * 2 = 9 for n = 3 and 4 + 4 * 9 = 40 for
    // n = 4.
    const std::pair<int, std::uint64_t> cases[] = {{1, 0}, {3, 9}, {4, 40}, {10, 6235300}};
    for (const auto &[n, minors] : cases) {
        TRealFractionItem item;
        Variant text;
        Random(cmReal, n, n, 1)->Determinant(item, text);
        // The expected values are no running totals: after 9 comes 40, not 49, so each determinant
        // has to start its count afresh.
        EXPECT_EQ(MinorCounter.load(), minors) << n;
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
            // The case written with fractions runs in fraction mode alone. Its second row is three
            // times the first, hence rank 1.
            if (mode == cmReal && c.rows[0][0] == "1/2")
                continue;
            Variant rank;
            Make(mode, c.rows)->Rank(rank);
            ASSERT_TRUE(rank.isInteger());
            EXPECT_EQ(rank.integer(), c.rank) << Texts(*Make(mode, c.rows));
        }
    // A 20 x 20 product of 20 x 5 and 5 x 20 factors has rank 5.
    for (TCalcMode mode : {cmReal, cmFraction}) {
        // The right factor is a temporary that lives until the end of this statement, so the raw
        // pointer is valid while Multiply runs but must not be kept. The rank is 5 because both
        // factors have full rank.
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
    // Works in place: on success a holds its inverse and b the solution of the equations. On
    // failure both are left partly eliminated, so callers pass copies.
    const int n = a.RowCount();
    const TRealFraction &calc = a.Items();
    // ipiv marks the rows and columns that have already given a pivot, and indxr and indxc record
    // where each pivot was found, for the reordering at the end. Slot 0 is unused because the
    // indices count from 1.
    std::vector<int> ipiv(n + 1, 0), indxr(n + 1), indxc(n + 1);
    for (int i = 1; i <= n; ++i) {
        // The search below accepts values equal to big. Starting from 0 therefore finds a pivot
        // even when the remaining cells are all zero, and among equal magnitudes such as 3 and -3
        // the later cell wins. With > in its place, ties would pick other pivots and change the
        // rounding.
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
        // Swapping whole rows, right side included, brings the pivot to the diagonal. The columns
        // are not moved here; the loop at the end makes up for it.
        if (irow != icol) {
            for (int l = 1; l <= n; ++l)
                a.SwapItems(irow, l, icol, l);
            b.SwapItems(irow, 1, icol, 1);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // The pivot is narrowed to float before it is compared with the limit. A zero pivot stops
        // here, ahead of the division.
        if (std::fabs(static_cast<float>(*a.GetValue(icol, icol).toReal())) < 1.0E-8f)
            return false;
        const double pinv = 1.0 / *a.GetValue(icol, icol).toReal();
        // The pivot is replaced by 1 after its reciprocal has been taken, so that scaling the row
        // leaves the reciprocal in this cell: a pivot of 4 turns into 1 and then 0.25. This is how
        // the inverse grows in the place of the matrix.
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
            // This must be a copy, because the next statement overwrites the cell. Starting that
            // cell from 0 lets the loop leave -d times the pivot's reciprocal there, which is the
            // inverse's entry.
            const TRealFractionItem d = *a.GetItem(ll, icol);
            a.SetVariant(ll, icol, Variant(0));
            for (int l = 1; l <= n; ++l) {
                calc.MultiplyItems(*a.GetItem(icol, l), d, t);
                calc.SubtractItems(*a.GetItem(ll, l), t, t);
                a.SetItem(ll, l, t);
            }
            calc.MultiplyItems(*b.GetItem(icol, 1), d, t);
            calc.SubtractItems(*b.GetItem(ll, 1), t, t);
            b.SetItem(ll, 1, t);
        }
    }
    // The row swaps made on the way show up as swapped columns in the inverse. They are undone
    // last to first, since later swaps were made on top of earlier ones.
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
        auto expected = TMatrix::CreateCopy(*m);
        auto expectedB = Random(cmReal, n, 1, 500 + n, true);
        auto actual = TMatrix::CreateCopy(*m);
        auto actualB = TMatrix::CreateCopy(*expectedB);
        // Both eliminations overwrite their arguments, so each gets its own copy of the same
        // matrix and right side.
        ASSERT_TRUE(ReferenceGaussJordan(*expected, *expectedB));
        ASSERT_TRUE(GaussJordan(*actual, *actualB));
        // At() runs through the cells as one list, so n * n steps cover the matrix. The comparison
        // is by bytes, as for the determinant.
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
    // For {{4, 7}, {2, 6}} the determinant is 10, so the inverse is {{6, -7}, {-2, 4}} over 10, or
    // 3/5, -7/10, -1/5 and 2/5 in fraction mode.
    for (const Case &c : cases) {
        const auto inverse = Make(c.mode, c.rows)->Inverse();
        // A singular matrix and one that is not square are refused in the same way, with a null
        // pointer.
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
    const auto exact = Random(cmFraction, 30, 30, 21);
    const auto exactInverse = exact->Inverse();
    ASSERT_NE(exactInverse, nullptr);
    // Fractions do not round, so the product must show exactly 1 and 0; the real product further
    // down gets a tolerance of 1e-9 instead.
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
};

// Takes a square real matrix. The right side 1, 2, ..., n is arbitrary, since it is the yes or no
// of Solve() that counts here and not the solution.
RealVerdicts Verdicts(const TMatrix &a)
{
    const int n = a.RowCount();
    TCramersRule cramer(n);
    a.CopyTo(cramer.Coefficients);
    for (int r = 1; r <= n; ++r)
        cramer.RightSide.SetReal(r, 1, r);
    Variant rank;
    a.Rank(rank);
    return {a.Inverse() != nullptr, cramer.Solve(), rank.integer()};
}

TEST_F(Inverse, OneSingularityRuleForInverseLinearEquationsAndRank)
{
    struct Case {
        std::vector<std::vector<std::string>> rows;
        long long rank;
    } cases[] = {
        // Rounding keeps the expanded determinant of this one from being 0.
        {{{"0.1", "0.2", "0.3"}, {"0.4", "0.5", "0.6"}, {"0.5", "0.7", "0.9"}}, 2},
        {{{"1.1", "2.2"}, {"3.3", "6.6"}}, 1},
        {{{"0.000000001", "0", "0"}, {"0", "0.000000001", "0"}, {"0", "0", "0.000000001"}}, 3},
        {{{"0.000000001", "0"}, {"0", "1"}}, 2},
        {{{"1e-300", "2e-300"}, {"3e-300", "4e-300"}}, 2},
        {{{"1e16", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}}, 3},
        // Ill-conditioned but regular: the rank itself decides, not the inverse.
        {{{"1", "1"}, {"1", "1.000000000001"}}, 2},
        {{{"1", "1"}, {"1", "1.0000000000000002"}}, 1},
    };
    // Several cases rule out a test on the determinant's size. With entries around 1e-300 the
    // products, around 1e-600, underflow to 0 although the rank is 2. The last two cases bracket
    // the tolerance: a difference of 1e-12 from 1 still counts, while one of 2e-16, the smallest
    // step above 1 in a double, does not.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows[0][0]);
        const RealVerdicts v = Verdicts(*Make(cmReal, c.rows));
        // A square matrix is regular when its rank equals its row count, and the inverse and the
        // equations must both follow that.
        const bool regular = c.rank == static_cast<long long>(c.rows.size());
        EXPECT_EQ(v.rank, c.rank);
        EXPECT_EQ(v.inverse, regular);
        EXPECT_EQ(v.solved, regular);
    }

    // Singular decimal systems of every size: one row is the sum of two
    // others, written as decimal texts (so not exactly in binary).
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> hundredths(-999, 999);
    // std::to_string writes six decimals, so -999 becomes "-9.990000" and the two decimals of each
    // value are kept in full.
    const auto text = [](int h) { return std::to_string(h / 100.0); };
    for (int n = 3; n <= 99; ++n) {
        std::vector<std::vector<int>> h(static_cast<std::size_t>(n), std::vector<int>(n));
        for (auto &row : h)
            for (int &x : row)
                x = hundredths(gen);
        // The middle row differs from the first and the last for every n from 3 up: n = 3 gives
        // row 1, between 0 and 2. A smaller n would make it one of its own summands.
        const std::size_t k = static_cast<std::size_t>(n) / 2;
        // The sum is formed in whole hundredths, so the dependence is exact in the decimal texts,
        // and rounding enters when they are read as binary numbers.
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
    }
}

// Solves a * x = b and returns the texts of the unknowns, with the solver's verdict in solved. The
// list is as long as Results, and the tests expect it to be empty when there is no unique
// solution.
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
    // Inside this test Texts names the vector type and hides the function of that name above.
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
    // The first two cases are 2x + y = 5 and x + 3y = 10, solved by x = 1 and y = 3. In the third
    // the second equation is twice the first, so there is no unique solution.
    for (const Case &c : cases) {
        bool solved = false;
        EXPECT_EQ(Solve(c.mode, c.a, c.b, solved), c.x);
        EXPECT_EQ(solved, c.solved);
    }
}

TEST_F(Cramer, RefusesARightSideThatDoesNotFit)
{
    // Starts as true so that the check below can tell that Solve() reported a failure.
    bool solved = true;
    EXPECT_TRUE(Solve(cmReal, {{"2", "1"}, {"1", "3"}}, {{"1"}, {"2"}, {"3"}}, solved).empty());
    EXPECT_FALSE(solved);
    // Claims the message that the refused three-row right side brings up; left unclaimed, it would
    // fail the test in TearDown().
    ExpectMessage("It is not possible to change matrix column: 1");
}

TEST_F(Cramer, LargeSingularRealSystemsHaveNoUniqueSolution)
{
    // Beyond the exact expansion rounding keeps D_0 of a singular system from
    // being exactly 0; the system must still count as singular.
    const int n = 12;
    auto a = Random(cmReal, n, n, 41);
    // The entries are small whole numbers, so row 3 is exactly the sum of rows 1 and 2 even in
    // binary.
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
        // The diagonal alone is written, and the expected results count on the other cells acting
        // as zeros. Each equation then stands by itself: 2e16 / 1e16 = 2 for the first unknown and
        // 3 / 1 = 3 for the rest. A limit on pivots relative to the largest entry would wrongly
        // reject this system.
        cramer.Coefficients.SetReal(i, i, i == 1 ? 1e16 : 1.0);
        cramer.RightSide.SetReal(i, 1, i == 1 ? 2e16 : 3.0);
    }
    ASSERT_TRUE(cramer.Solve());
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
        x.SetMode(mode);
        for (int i = 0; i < n; ++i)
            x.SetItem(i + 1, 1, cramer.Results.At(i));
        // The solution is checked by putting it back into the equations: a * x - b must be exactly
        // 0 for fractions and within 1e-9 of 0 for reals.
        const auto residual = a->Multiply(&x)->Subtract(b.get());
        for (int r = 1; r <= n; ++r) {
            if (mode == cmFraction)
                ASSERT_EQ(residual->GetText(r, 1), "0");
            else
                ASSERT_NEAR(*residual->GetValue(r, 1).toReal(), 0.0, 1e-9);
        }
        // Solve() must leave the coefficients as they were given, so that they can still be read
        // afterwards. Both sides are transposed, which compares them column by column.
        EXPECT_EQ(Texts(*cramer.Coefficients.Transpose()), Texts(*a->Transpose()));
    }
}

} // namespace
