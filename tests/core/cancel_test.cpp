// Long work stops when its token is cancelled, and the exact methods that
// work in steps give the same results as FLINT's one-call routines.
#include "core/cancel.h"
#include "core/cramer.h"
#include "core/matrix.h"
#include "core/stepwise.h"
#include "core_test_support.h"

#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/ulong_extras.h>

#include <functional>
#include <random>

namespace {

// Fraction-mode n x m matrix of fractions with up to `digits` digits in
// numerator and denominator, the same for the same seed.
TMatrix RandomFractions(int n, int m, int digits, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(0, 9);
    auto number = [&] {
        // The first draw gives 1 to 10, so no text stands for zero and each one can serve as a
        // denominator. A draw of 9 puts "10" in front, one character more than the other draws.
        std::string text = std::to_string(1 + digit(random));
        for (int i = 1; i < digits; ++i)
            text += char('0' + digit(random));
        return text;
    };
    TMatrix matrix(n, m);
    matrix.SetMode(cmFraction);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= m; ++c)
            matrix.Cell(r, c) = Fraction("0", number(), number());
    return matrix;
}

// Real-mode n x m matrix with entries from -10 to 10, filled row by row from a generator seeded
// here, so a seed repeats its matrix.
TMatrix RandomReals(int n, int m, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    TMatrix matrix(n, m);
    matrix.SetMode(cmReal);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= m; ++c)
            matrix.Cell(r, c) = Real(value(random));
    return matrix;
}

TEST(CancelToken, ScopesNestAndOnlyACancelledTokenStopsWork)
{
    EXPECT_FALSE(CancelRequested());
    EXPECT_NO_THROW(ThrowIfCancelled());
    TCancelToken outer, inner;
    {
        TCancelScope outerScope(outer);
        {
            TCancelScope innerScope(inner);
            // The outer token is cancelled while the inner scope is current. The check must look
            // at the innermost scope alone, so nothing is requested until the inner token is
            // cancelled too.
            outer.Cancel();
            EXPECT_FALSE(CancelRequested());
            inner.Cancel();
            EXPECT_THROW(ThrowIfCancelled(), TCancelled);
        }
        EXPECT_TRUE(CancelRequested()); // the outer token is back
    }
    // With both scopes closed no token is current, so the two cancelled tokens no longer count.
    EXPECT_FALSE(CancelRequested());
}

TEST(CancelToken, EveryLongOperationStopsUnderACancelledToken)
{
    const TMatrix real = RandomReals(40, 40, 1);
    const TMatrix fraction = RandomFractions(40, 40, 3, 2);
    const TMatrix column = RandomFractions(40, 1, 3, 3);
    // The lambdas hold references to the three matrices above, so the list must not outlive them.
    // The names serve to tell which operation failed.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"real inverse", [&] { real.Inverse(); }},
        {"real product", [&] { real.Multiply(&real); }},
        {"fraction inverse", [&] { fraction.Inverse(); }},
        {"fraction product", [&] { fraction.Multiply(&fraction); }},
        {"fraction determinant",
         [&] {
             TRealFractionItem item;
             Variant text;
             fraction.Determinant(item, text);
         }},
        {"fraction rank",
         [&] {
             Variant rank;
             fraction.Rank(rank);
         }},
        {"sum", [&] { fraction.Add(&fraction); }},
        {"opposite", [&] { fraction.Opposite(); }},
        {"transpose", [&] { fraction.Transpose(); }},
        {"equations",
         [&] {
             // A new solver is filled on each call, so the second pass does not start from what
             // the first one left behind.
             TCramersRule cramer(40);
             fraction.CopyTo(cramer.Coefficients);
             column.CopyTo(cramer.RightSide);
             cramer.Solve();
         }},
    };
    TCancelToken token;
    TCancelScope scope(token);
    // The first pass runs under a token that is not cancelled. It shows that the inputs are valid,
    // so a throw in the second pass can come from the cancellation alone.
    for (const auto &[name, operation] : operations)
        EXPECT_NO_THROW(operation()) << name;
    // One call serves the whole second pass: the token must stay cancelled after an operation has
    // thrown.
    token.Cancel();
    for (const auto &[name, operation] : operations)
        EXPECT_THROW(operation(), TCancelled) << name;
}

// FLINT's matrices for the comparisons, freed at the end of the test.
struct Rationals {
    Rationals(int rows, int cols) { fmpq_mat_init(m, rows, cols); }
    ~Rationals() { fmpq_mat_clear(m); }
    fmpq_mat_t m;
};

// Reads the numerator and denominator and leaves out Whole, so it fits items whose whole part is
// 0, as RandomFractions makes them. The target must already have the size of the matrix.
void ToFlint(const TMatrix &matrix, Rationals &out)
{
    for (int r = 0; r < matrix.RowCount(); ++r)
        for (int c = 0; c < matrix.ColCount(); ++c) {
            // TMatrix counts cells from 1, FLINT from 0.
            const TRealFractionItem &item = matrix.Cell(r + 1, c + 1);
            fmpz_t num, den;
            fmpz_init(num);
            fmpz_init(den);
            // Decimal text carries numbers of any length, such as the 30-digit ones of the 7 x 7
            // case, which fit no machine integer.
            fmpz_set_str(num, item.Numerator.toString().c_str(), 10);
            fmpz_set_str(den, item.Denominator.toString().c_str(), 10);
            // FLINT brings the fraction to lowest terms here, 6/4 to 3/2, and the later equality
            // checks depend on that form. The denominator must not be 0.
            fmpq_set_fmpz_frac(fmpq_mat_entry(out.m, r, c), num, den);
            fmpz_clear(num);
            fmpz_clear(den);
        }
}

TEST(Stepwise, GivesFlintsResults)
{
    struct Case {
        int n;
        int digits;
        int dependentRows; // rows made sums of the two above: singular
    };
    const Case cases[] = {{1, 3, 0}, {2, 2, 0}, {7, 30, 0}, {12, 4, 0}, {12, 4, 1}, {25, 2, 3}};
    unsigned seed = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + ", dependent rows " +
                     std::to_string(c.dependentRows));
        Rationals a(c.n, c.n), b(c.n, 3), flint(c.n, c.n), steps(c.n, c.n);
        ToFlint(RandomFractions(c.n, c.n, c.digits, seed++), a);
        ToFlint(RandomFractions(c.n, 3, c.digits, seed++), b);
        for (int r = c.n - c.dependentRows; r < c.n; ++r) {
            for (int col = 0; col < c.n; ++col)
                fmpq_add(fmpq_mat_entry(a.m, r, col), fmpq_mat_entry(a.m, r - 1, col),
                         fmpq_mat_entry(a.m, r - 2, col));
        }

        fmpq_t expected, got;
        fmpq_init(expected);
        fmpq_init(got);
        fmpq_mat_det(expected, a.m);
        stepwise::Determinant(got, a.m, stepwise::Route::Steps);
        EXPECT_TRUE(fmpq_equal(expected, got)) << "determinant";
        fmpq_clear(expected);
        fmpq_clear(got);

        fmpz_mat_t integral;
        fmpz_mat_init(integral, c.n, c.n);
        fmpq_mat_get_fmpz_mat_rowwise(integral, nullptr, a.m);
        EXPECT_EQ(stepwise::Rank(a.m, stepwise::Route::Steps), fmpz_mat_rank(integral));
        EXPECT_EQ(stepwise::Rank(a.m, stepwise::Route::Steps), c.n - c.dependentRows);
        fmpz_mat_clear(integral);

        const bool invertible = fmpq_mat_inv(flint.m, a.m);
        EXPECT_EQ(stepwise::Inverse(steps.m, a.m, stepwise::Route::Steps), invertible);
        if (invertible) {
            EXPECT_TRUE(fmpq_mat_equal(flint.m, steps.m)) << "inverse";
        }

        Rationals power(c.n, c.n), chain(c.n, c.n), product(c.n, c.n);
        stepwise::Power(power.m, a.m, 5);
        fmpq_mat_one(chain.m);
        for (int k = 0; k < 5; ++k) {
            fmpq_mat_mul(product.m, chain.m, a.m);
            fmpq_mat_swap(product.m, chain.m);
        }
        EXPECT_TRUE(fmpq_mat_equal(power.m, chain.m)) << "power";

        Rationals x(c.n, 3), y(c.n, 3);
        EXPECT_EQ(stepwise::Solve(y.m, a.m, b.m, stepwise::Route::Steps), invertible);
        if (invertible) {
            fmpq_mat_solve(x.m, a.m, b.m);
            EXPECT_TRUE(fmpq_mat_equal(x.m, y.m)) << "solution";
        }
    }
}

// The rank by primes against FLINT's: wide, tall and deficient matrices, a
// zero one, and one whose entries the primes the method tries first divide
// (its rank there is too low, which the certificate must catch).
TEST(Stepwise, RankByPrimesIsCertified)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> entry(-50, 50);
    // rows x cols of rank at most inner: a product of two random matrices.
    const auto product = [&](long rows, long inner, long cols, fmpz_mat_t out) {
        fmpz_mat_t left, right;
        fmpz_mat_init(left, rows, inner);
        fmpz_mat_init(right, inner, cols);
        for (long r = 0; r < rows; ++r)
            for (long c = 0; c < inner; ++c)
                fmpz_set_si(fmpz_mat_entry(left, r, c), entry(random));
        for (long r = 0; r < inner; ++r)
            for (long c = 0; c < cols; ++c)
                fmpz_set_si(fmpz_mat_entry(right, r, c), entry(random));
        fmpz_mat_mul(out, left, right);
        fmpz_mat_clear(left);
        fmpz_mat_clear(right);
    };
    const struct {
        long rows, inner, cols;
    } cases[] = {{30, 30, 30}, {30, 29, 30}, {30, 12, 30}, {25, 20, 40}, {40, 18, 25}, {6, 0, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols) + " of rank " +
                     std::to_string(c.inner));
        fmpz_mat_t a;
        fmpz_mat_init(a, c.rows, c.cols);
        if (c.inner > 0)
            product(c.rows, c.inner, c.cols, a);
        EXPECT_EQ(stepwise::Rank(a), fmpz_mat_rank(a));
        EXPECT_EQ(stepwise::Rank(a), c.inner);
        fmpz_mat_clear(a);
    }
    // Rank 3, but 1 modulo each of the first primes above 2^61.
    fmpz_t unlucky;
    fmpz_init(unlucky);
    const mp_limb_t p1 = n_nextprime(UWORD(1) << 61, 1);
    fmpz_set_ui(unlucky, p1);
    fmpz_mul_ui(unlucky, unlucky, n_nextprime(p1, 1));
    fmpz_mat_t a;
    fmpz_mat_init(a, 3, 3);
    fmpz_set(fmpz_mat_entry(a, 0, 0), unlucky);
    fmpz_set(fmpz_mat_entry(a, 1, 1), unlucky);
    fmpz_one(fmpz_mat_entry(a, 2, 2));
    fmpz_one(fmpz_mat_entry(a, 2, 0));
    EXPECT_EQ(stepwise::Rank(a), 3);
    fmpz_mat_clear(a);
    fmpz_clear(unlucky);
}

// The reduced echelon form by primes against FLINT's, and a matrix whose
// first pivot the first primes do not see (it falls back to elimination).
TEST(Stepwise, ReducedEchelonFormByPrimesIsFlints)
{
    const struct {
        int rows, cols, dependentRows;
    } cases[] = {{12, 12, 0}, {12, 12, 2}, {8, 15, 1}, {15, 8, 3}, {20, 20, 7}};
    unsigned seed = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        Rationals a(c.rows, c.cols), flint(c.rows, c.cols), primes(c.rows, c.cols);
        ToFlint(RandomFractions(c.rows, c.cols, 2, seed++), a);
        for (int r = c.rows - c.dependentRows; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col)
                fmpq_add(fmpq_mat_entry(a.m, r, col), fmpq_mat_entry(a.m, r - 1, col),
                         fmpq_mat_entry(a.m, r - 2, col));
        fmpq_mat_rref(flint.m, a.m);
        ASSERT_TRUE(stepwise::ReducedEchelonForm(primes.m, a.m));
        EXPECT_TRUE(fmpq_mat_equal(flint.m, primes.m));
    }
    // [p1 p2, 1]: modulo p1 the first column is zero and the second takes
    // the pivot; the rank agrees, the form does not.
    Rationals a(1, 2), reduced(1, 2);
    const mp_limb_t p1 = n_nextprime(UWORD(1) << 61, 1);
    fmpz_set_ui(fmpq_mat_entry_num(a.m, 0, 0), p1);
    fmpz_mul_ui(fmpq_mat_entry_num(a.m, 0, 0), fmpq_mat_entry_num(a.m, 0, 0), n_nextprime(p1, 1));
    fmpq_one(fmpq_mat_entry(a.m, 0, 1));
    EXPECT_FALSE(stepwise::ReducedEchelonForm(reduced.m, a.m));
}

// FLINT's integers, freed at the end of the test.
struct Integers {
    Integers(long rows, long cols) { fmpz_mat_init(m, rows, cols); }
    ~Integers() { fmpz_mat_clear(m); }
    fmpz_mat_t m;
};
struct Integer {
    Integer() { fmpz_init(v); }
    ~Integer() { fmpz_clear(v); }
    fmpz_t v;
};

// The determinant and the solution of a x = b by the steps are FLINT's;
// the determinant into det.
void ExpectFlintsDeterminantAndSolution(const fmpz_mat_t a, const fmpz_mat_t b, fmpz_t det)
{
    Integer expected, den;
    fmpz_mat_det(expected.v, a);
    stepwise::Determinant(det, a);
    EXPECT_TRUE(fmpz_equal(expected.v, det)) << "determinant";
    Integers flintX(a->r, 1);
    Rationals x(static_cast<int>(a->r), 1), y(static_cast<int>(a->r), 1);
    ASSERT_TRUE(fmpz_mat_solve(flintX.m, den.v, a, b));
    ASSERT_TRUE(stepwise::SolveByLifting(y.m, a, b));
    fmpq_mat_set_fmpz_mat_div_fmpz(x.m, flintX.m, den.v);
    EXPECT_TRUE(fmpq_mat_equal(x.m, y.m)) << "solution";
}

// Long entries and a short right-hand side: the solution's denominators
// (near det a) are far longer than its numerators, which a bound on their
// product instead of on the larger of them lets a wrong fraction through.
TEST(Stepwise, LongEntriesWithAShortRightHandSide)
{
    flint_rand_t state;
    flint_randinit(state);
    for (const long n : {5L, 8L})
        for (int trial = 0; trial < 60; ++trial) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", trial " + std::to_string(trial));
            Integers a(n, n), b(n, 1);
            fmpz_mat_randbits(a.m, state, 300);
            for (long r = 0; r < n; ++r)
                fmpz_set_si(fmpz_mat_entry(b.m, r, 0), (r * 7919 + 3) % 17 - 8);
            Integer det;
            ExpectFlintsDeterminantAndSolution(a.m, b.m, det.v);
        }
    flint_randclear(state);
}

// Sylvester's Hadamard matrices reach Hadamard's bound: |det| = n^(n/2)
// exactly, so a bound that is too tight by a bit gives a wrong determinant
// and a wrong solution. Scaled by 2^60 their entries no longer fit the
// lifting's word products.
TEST(Stepwise, MatricesOnHadamardsBound)
{
    for (const long n : {16L, 64L})
        for (const ulong scaleBits : {0UL, 60UL}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", scale 2^" + std::to_string(scaleBits));
            Integers a(n, n), b(n, 1);
            for (long r = 0; r < n; ++r) {
                for (long c = 0; c < n; ++c) {
                    fmpz *entry = fmpz_mat_entry(a.m, r, c);
                    fmpz_set_si(entry, __builtin_parityl(static_cast<ulong>(r & c)) ? -1 : 1);
                    fmpz_mul_2exp(entry, entry, scaleBits);
                }
                fmpz_set_si(fmpz_mat_entry(b.m, r, 0), r % 5 - 2);
            }
            Integer det, bound;
            ExpectFlintsDeterminantAndSolution(a.m, b.m, det.v);
            fmpz_set_ui(bound.v, static_cast<ulong>(n));
            fmpz_pow_ui(bound.v, bound.v, static_cast<ulong>(n / 2));
            fmpz_mul_2exp(bound.v, bound.v, scaleBits * static_cast<ulong>(n));
            EXPECT_EQ(fmpz_cmpabs(det.v, bound.v), 0);
        }
}

// A few entries of a million digits are a few products for FLINT's direct
// formulas, and hours by primes: small matrices always take the one call,
// large ones of long entries the steps.
TEST(Stepwise, SmallMatricesOfLongEntriesTakeTheDirectFormulas)
{
    for (const long n : {2L, 4L, 5L}) {
        SCOPED_TRACE(n);
        fmpz_mat_t a;
        fmpz_mat_init(a, n, n);
        for (long r = 0; r < n; ++r)
            for (long c = 0; c < n; ++c) {
                fmpz_set_ui(fmpz_mat_entry(a, r, c), 10);
                fmpz_pow_ui(fmpz_mat_entry(a, r, c), fmpz_mat_entry(a, r, c), 800000);
                fmpz_add_ui(fmpz_mat_entry(a, r, c), fmpz_mat_entry(a, r, c),
                            static_cast<ulong>(r * n + c + (r == c ? 7 : 0)));
            }
        EXPECT_EQ(stepwise::QuickInOneCall(a, 1), n <= 4);
        fmpz_mat_clear(a);
    }
}

TEST(Stepwise, ProductsByBandsOfRows)
{
    // Three different sizes, 70, 45 and 33, so that a mix-up of rows, columns and inner length
    // cannot go unnoticed.
    Rationals a(70, 45), b(45, 33), flint(70, 33), steps(70, 33);
    ToFlint(RandomFractions(70, 45, 3, 40), a);
    ToFlint(RandomFractions(45, 33, 3, 41), b);
    fmpq_mat_mul(flint.m, a.m, b.m);
    stepwise::Multiply(steps.m, a.m, b.m);
    EXPECT_TRUE(fmpq_mat_equal(flint.m, steps.m));
}

} // namespace
