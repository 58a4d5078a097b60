#include "stepwise.h"

#include "cancel.h"
#include "flint_bridge.h"

#include <flint/fmpz_vec.h>
#include <flint/nmod_mat.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace stepwise {
namespace {

using flint_bridge::Int;
using flint_bridge::IntMatrix;
using flint_bridge::IntVector;
using flint_bridge::ModMatrix;

// The modular methods work with the primes above 2^61: residues fit one
// word and FLINT's arithmetic on them stays fast.
constexpr mp_limb_t PrimesFrom = UWORD(1) << 61;

// Upper bounds of the base-2 logarithms of the Euclidean norms of a's
// columns; a zero column gives minus infinity. By Hadamard, |det a| is
// below 2 to the power of their sum. Summed in doubles from each entry's
// leading bits: a few operations an entry however long its numbers are.
// Each column's logarithm is only raised by the doubles' rounding, so the
// sum of many stays close to the true bound: a bit of slack a column
// would cost the determinant a prime in 60 columns.
std::vector<double> ColumnNormLogs(const fmpz_mat_t a)
{
    std::vector<double> logs(static_cast<std::size_t>(a->c), -HUGE_VAL);
    for (long c = 0; c < a->c; ++c) {
        long largest = 0; // bits of the largest entry
        for (long r = 0; r < a->r; ++r)
            largest = std::max(largest, static_cast<long>(fmpz_bits(fmpz_mat_entry(a, r, c))));
        if (largest == 0)
            continue;
        double sum = 0.0;
        for (long r = 0; r < a->r; ++r) {
            const fmpz *entry = fmpz_mat_entry(a, r, c);
            if (fmpz_is_zero(entry))
                continue;
            slong exponent = 0;
            // |entry| < (|mantissa| + 2^-52) 2^exponent
            const double mantissa = std::fabs(fmpz_get_d_2exp(&exponent, entry)) + 0x1p-52;
            const double scaled = std::ldexp(mantissa, static_cast<int>(exponent - largest));
            sum += scaled * scaled;
        }
        // The norm is below 2^largest sqrt(sum); the rounding of the sum of
        // at most a few thousand terms stays far below the slack.
        logs[static_cast<std::size_t>(c)] =
            static_cast<double>(largest) + 0.5 * std::log2(sum) + 1e-9;
    }
    return logs;
}

bool HasZeroColumn(const std::vector<double> &logs)
{
    return std::any_of(logs.begin(), logs.end(), [](double l) { return std::isinf(l); });
}

double SumOf(const std::vector<double> &logs)
{
    double sum = 0.0;
    for (double l : logs)
        sum += l;
    return sum;
}

// The largest of logs, 0 for none or only zero columns.
double LargestOf(const std::vector<double> &logs)
{
    double largest = 0.0;
    for (double l : logs)
        largest = std::max(largest, l);
    return largest;
}

// Whole bits that hold 2^log.
long BitsFor(double log)
{
    return std::max(static_cast<long>(std::ceil(log)), 0L);
}

// Value of a by primes until their product exceeds 2^(boundBits + 2), the
// residues taken from `step`, a function of the prime that returns false for
// a prime it cannot use.
template <typename Step> void ByPrimes(long boundBits, fmpz_mat_t value, Step step)
{
    Int modulus;
    fmpz_one(modulus.v);
    fmpz_mat_zero(value);
    mp_limb_t p = PrimesFrom;
    while (static_cast<long>(fmpz_bits(modulus.v)) < boundBits + 3) {
        ThrowIfCancelled();
        p = n_nextprime(p, 1);
        ModMatrix residue(value->r, value->c, p);
        if (!step(residue.m, p))
            continue;
        fmpz_mat_CRT_ui(value, value, modulus.v, residue.m, 1);
        fmpz_mul_ui(modulus.v, modulus.v, p);
    }
}

// a times matrices of digits below 2^62 with few columns, as the lifting
// needs it at every step: when a's entries have at most 50 bits (less for
// the largest matrices) each row's sum fits 128 bits, so a is read into
// words once instead of being reduced by primes at every product.
class DigitProduct {
public:
    explicit DigitProduct(const fmpz_mat_t a) : m_a(a)
    {
        const long bits = std::abs(fmpz_mat_max_bits(a));
        long logN = 0;
        while ((1L << logN) < std::max(a->c, 1L))
            ++logN;
        if (bits + 62 + logN > 125)
            return;
        m_words.resize(static_cast<std::size_t>(a->r * a->c));
        for (long r = 0; r < a->r; ++r)
            for (long c = 0; c < a->c; ++c)
                m_words[static_cast<std::size_t>(r * a->c + c)] =
                    fmpz_get_si(fmpz_mat_entry(a, r, c));
    }

    // product = a digits; digits' entries are in [0, 2^62).
    void Multiply(fmpz_mat_t product, const fmpz_mat_t digits) const
    {
        if (m_words.empty() || digits->c > 8) {
            fmpz_mat_mul(product, m_a, digits);
            return;
        }
        const long n = m_a->c;
        std::vector<unsigned long> column(static_cast<std::size_t>(n));
        for (long c = 0; c < digits->c; ++c) {
            for (long k = 0; k < n; ++k)
                column[static_cast<std::size_t>(k)] = fmpz_get_ui(fmpz_mat_entry(digits, k, c));
            for (long r = 0; r < m_a->r; ++r) {
                const long *row = m_words.data() + r * n;
                __int128 sum = 0;
                for (long k = 0; k < n; ++k)
                    sum += static_cast<__int128>(row[k]) *
                           static_cast<__int128>(column[static_cast<std::size_t>(k)]);
                const auto bits = static_cast<unsigned __int128>(sum);
                fmpz_set_signed_uiui(fmpz_mat_entry(product, r, c), static_cast<ulong>(bits >> 64),
                                     static_cast<ulong>(bits));
            }
        }
    }

private:
    const fmpz_mat_struct *m_a;
    std::vector<long> m_words; // row by row; empty when they do not fit
};

} // namespace

bool QuickInOneCall(const fmpz_mat_t a, long outputs)
{
    // Exact elimination costs about n^3 word operations per prime, and its
    // results need up to the Hadamard bound's bits, 61 per prime; putting
    // each output together from its residues costs about primes^2 / 2 word
    // operations more. Measured here, a word operation of the first kind
    // takes some 0.7 ns, of the second some 4 ns; beyond a few tenths of a
    // second a call is worth stopping.
    // Up to 4 x 4 FLINT takes direct formulas (cofactors, a few fraction-free
    // steps): a few products of the entries, however long they are, where
    // the primes of the long entries would take minutes.
    if (std::max(a->r, a->c) <= 4)
        return true;
    const double n = static_cast<double>(std::max(a->r, a->c));
    const double primes = std::max(SumOf(ColumnNormLogs(a)), 0.0) / 61.0 + 1.0;
    const double seconds =
        0.7e-9 * n * n * n * primes + 4e-9 * static_cast<double>(outputs) * primes * primes / 2;
    return seconds < 0.3;
}

namespace {

// The determinant by primes up to Hadamard's bound.
void DeterminantByAllPrimes(fmpz_t det, const fmpz_mat_t a)
{
    const long n = a->r;
    const std::vector<double> logs = ColumnNormLogs(a);
    if (HasZeroColumn(logs)) {
        fmpz_zero(det);
        return;
    }
    IntMatrix value(1, 1);
    ByPrimes(BitsFor(SumOf(logs)), value.m, [&](nmod_mat_t residue, mp_limb_t p) {
        ModMatrix reduced(n, n, p);
        fmpz_mat_get_nmod_mat(reduced.m, a);
        nmod_mat_entry(residue, 0, 0) = nmod_mat_det(reduced.m);
        return true;
    });
    fmpz_set(det, fmpz_mat_entry(value.m, 0, 0));
}

} // namespace

bool Solve(fmpz_mat_t y, fmpz_t den, const fmpz_mat_t a, const fmpz_mat_t b)
{
    const long n = a->r;
    Int det;
    DeterminantByAllPrimes(det.v, a);
    if (fmpz_is_zero(det.v))
        return false;
    // By Cramer's rule y's entries are determinants of a with one column
    // replaced by one of b's.
    const std::vector<double> logs = ColumnNormLogs(a);
    const long bound = BitsFor(SumOf(logs) - *std::min_element(logs.begin(), logs.end()) +
                               LargestOf(ColumnNormLogs(b)));
    ByPrimes(bound, y, [&](nmod_mat_t residue, mp_limb_t p) {
        const mp_limb_t detModP = fmpz_fdiv_ui(det.v, p);
        if (detModP == 0)
            return false; // a divides p: no inverse modulo p
        ModMatrix reduced(n, n, p), right(n, b->c, p);
        fmpz_mat_get_nmod_mat(reduced.m, a);
        fmpz_mat_get_nmod_mat(right.m, b);
        nmod_mat_solve(residue, reduced.m, right.m);
        nmod_mat_scalar_mul(residue, residue, detModP);
        return true;
    });
    fmpz_set(den, det.v);
    return true;
}

namespace {

enum class Lifted {
    Solved,
    NoInverse, // modulo three primes: most likely singular
    Failed,    // the rational reconstruction (cannot be, within the bounds)
};

// Dixon's lifting of the solution of a x = b, a square with no zero column.
Lifted Lift(fmpq_mat_t x, const fmpz_mat_t a, const fmpz_mat_t b, const std::vector<double> &logs)
{
    const long n = a->r;
    const long m = b->c;
    // By Cramer's rule x's numerators are determinants of a with a column
    // replaced by one of b's, its denominators divide det a: Hadamard bounds
    // both. FLINT's reconstruction looks for numerator and denominator below
    // the same bound, the square root of half the modulus: the solution
    // modulo p^k is certain once p^k exceeds twice the square of the larger
    // bound (not their product: with long entries and a short b the
    // denominators are the larger, and a product would let a wrong fraction
    // through).
    const double denominatorLog = SumOf(logs);
    const double numeratorLog =
        denominatorLog - *std::min_element(logs.begin(), logs.end()) + LargestOf(ColumnNormLogs(b));
    const long needed = 2 * BitsFor(std::max(numeratorLog, denominatorLog)) + 2;
    // The inverse of a modulo a prime where a is regular (any prime but the
    // few that divide det a, when a is regular).
    mp_limb_t p = PrimesFrom;
    std::optional<ModMatrix> inverse;
    for (int tries = 0; tries < 3 && !inverse; ++tries) {
        ThrowIfCancelled();
        p = n_nextprime(p, 1);
        ModMatrix reduced(n, n, p);
        fmpz_mat_get_nmod_mat(reduced.m, a);
        inverse.emplace(n, n, p);
        if (!nmod_mat_inv(inverse->m, reduced.m))
            inverse.reset();
    }
    if (!inverse)
        return Lifted::NoInverse;
    // x = sum of x_i p^i, each x_i = a^-1 r_i modulo p with r_0 = b and
    // r_(i+1) = (r_i - a x_i) / p, exact.
    IntMatrix rest(n, m), digit(n, m), product(n, m), sum(n, m);
    ModMatrix restModP(n, m, p), digitModP(n, m, p);
    fmpz_mat_set(rest.m, b);
    Int power;
    fmpz_one(power.v);
    const DigitProduct times(a);
    while (static_cast<long>(fmpz_bits(power.v)) < needed) {
        ThrowIfCancelled();
        fmpz_mat_get_nmod_mat(restModP.m, rest.m);
        nmod_mat_mul(digitModP.m, inverse->m, restModP.m);
        fmpz_mat_set_nmod_mat_unsigned(digit.m, digitModP.m);
        fmpz_mat_scalar_addmul_fmpz(sum.m, digit.m, power.v);
        times.Multiply(product.m, digit.m);
        fmpz_mat_sub(rest.m, rest.m, product.m);
        fmpz_mat_scalar_divexact_ui(rest.m, rest.m, p);
        fmpz_mul_ui(power.v, power.v, p);
    }
    ThrowIfCancelled();
    return fmpq_mat_set_fmpz_mat_mod_fmpz(x, sum.m, power.v) ? Lifted::Solved : Lifted::Failed;
}

} // namespace

bool SolveByLifting(fmpq_mat_t x, const fmpz_mat_t a, const fmpz_mat_t b)
{
    const std::vector<double> logs = ColumnNormLogs(a);
    if (a->r == 0 || HasZeroColumn(logs))
        return false; // a column of zeros
    if (Lift(x, a, b, logs) == Lifted::Solved)
        return true;
    // Singular, or three primes that divide det a: Cramer's rule by primes
    // decides it exactly.
    IntMatrix y(a->r, b->c);
    Int den;
    if (!Solve(y.m, den.v, a, b))
        return false;
    for (long r = 0; r < a->r; ++r)
        for (long c = 0; c < b->c; ++c)
            fmpq_set_fmpz_frac(fmpq_mat_entry(x, r, c), fmpz_mat_entry(y.m, r, c), den.v);
    return true;
}

namespace {

// The columns of the first rank rows of a reduced echelon form that hold
// their pivots, in order.
std::vector<long> PivotColumns(const nmod_mat_t rref, long rank)
{
    std::vector<long> pivots;
    long col = 0;
    for (long r = 0; r < rank; ++r) {
        while (col < rref->c && nmod_mat_entry(rref, r, col) == 0)
            ++col;
        pivots.push_back(col++);
    }
    return pivots;
}

// Rank by elimination with every entry an integer (Bareiss): each pivot row
// divides exactly by the pivot before it. Slow for large matrices, as the
// entries grow; the certificate below needs it only for unlucky primes.
long FractionFreeRank(const fmpz_mat_t a)
{
    const long rows = a->r;
    const long cols = a->c;
    IntMatrix work(rows, cols);
    fmpz_mat_set(work.m, a);
    Int previous, t;
    fmpz_one(previous.v);
    long rank = 0;
    for (long col = 0; col < cols && rank < rows; ++col) {
        ThrowIfCancelled();
        long pivot = rank;
        while (pivot < rows && fmpz_is_zero(fmpz_mat_entry(work.m, pivot, col)))
            ++pivot;
        if (pivot == rows)
            continue;
        fmpz_mat_swap_rows(work.m, nullptr, pivot, rank);
        const fmpz *p = fmpz_mat_entry(work.m, rank, col);
        for (long r = rank + 1; r < rows; ++r) {
            ThrowIfCancelled();
            const fmpz *lead = fmpz_mat_entry(work.m, r, col);
            for (long c = col + 1; c < cols; ++c) {
                fmpz *entry = fmpz_mat_entry(work.m, r, c);
                fmpz_mul(t.v, p, entry);
                fmpz_submul(t.v, lead, fmpz_mat_entry(work.m, rank, c));
                fmpz_divexact(entry, t.v, previous.v);
            }
            fmpz_zero(fmpz_mat_entry(work.m, r, col));
        }
        fmpz_set(previous.v, p);
        ++rank;
    }
    return rank;
}

} // namespace

namespace {

// The echelon form of a modulo a prime: the first prime above 2^61, or the
// next where the rank there is higher. Modulo a prime the rank can only
// drop (a minor that is not 0 modulo p is not 0), so the rank is a lower
// bound of a's.
struct TModEchelon {
    long rank = 0;
    mp_limb_t prime = 0;
    std::unique_ptr<ModMatrix> echelon;
};

TModEchelon EchelonModulo(const fmpz_mat_t a, mp_limb_t prime)
{
    TModEchelon result;
    result.prime = prime;
    result.echelon = std::make_unique<ModMatrix>(a->r, a->c, prime);
    ThrowIfCancelled();
    fmpz_mat_get_nmod_mat(result.echelon->m, a);
    result.rank = nmod_mat_rref(result.echelon->m);
    return result;
}

// The columns of a reduced echelon form, certified: the pivot columns P
// of the echelon form modulo the prime, the others N, and y / den with
// a[:, P] (y / den) = a[:, N]. a[R, P] is regular modulo the prime for the
// independent rows R, so over the rationals too, and y / den solves
// a[R, P] X = a[R, N]; when the equation holds for every row, the columns N
// are combinations of the columns P, the rank is |P|, and a = a[:, P] [I X]
// (in the columns' order). Nothing when the prime was unlucky.
struct TCertifiedColumns {
    std::vector<long> pivots;
    std::vector<long> others;
    std::unique_ptr<IntMatrix> y;
    Int den;
};

std::unique_ptr<TCertifiedColumns> CertifiedColumns(const fmpz_mat_t a, const TModEchelon &mod)
{
    const long rows = a->r;
    const long cols = a->c;
    const long rank = mod.rank;
    auto result = std::make_unique<TCertifiedColumns>();
    result->pivots = PivotColumns(mod.echelon->m, rank);
    const std::vector<long> &pivots = result->pivots;
    // Independent rows: the pivot columns have full rank modulo the prime,
    // and their LU decomposition with row pivoting brings rank independent
    // rows to the top.
    std::vector<long> pivotRows;
    {
        ModMatrix columns(rows, rank, mod.prime);
        for (long r = 0; r < rows; ++r)
            for (long k = 0; k < rank; ++k)
                nmod_mat_entry(columns.m, r, k) = fmpz_fdiv_ui(
                    fmpz_mat_entry(a, r, pivots[static_cast<std::size_t>(k)]), mod.prime);
        std::vector<slong> permutation(static_cast<std::size_t>(rows));
        ThrowIfCancelled();
        if (nmod_mat_lu(permutation.data(), columns.m, 0) != rank)
            return nullptr; // cannot be: the prime found them independent
        pivotRows.assign(permutation.begin(), permutation.begin() + rank);
        std::sort(pivotRows.begin(), pivotRows.end());
    }
    for (long c = 0, k = 0; c < cols; ++c) {
        if (k < rank && pivots[static_cast<std::size_t>(k)] == c)
            ++k;
        else
            result->others.push_back(c);
    }
    const std::vector<long> &others = result->others;
    const long rest = static_cast<long>(others.size());
    IntMatrix square(rank, rank), right(rank, rest);
    for (long i = 0; i < rank; ++i) {
        const long r = pivotRows[static_cast<std::size_t>(i)];
        for (long j = 0; j < rank; ++j)
            fmpz_set(fmpz_mat_entry(square.m, i, j),
                     fmpz_mat_entry(a, r, pivots[static_cast<std::size_t>(j)]));
        for (long j = 0; j < rest; ++j)
            fmpz_set(fmpz_mat_entry(right.m, i, j),
                     fmpz_mat_entry(a, r, others[static_cast<std::size_t>(j)]));
    }
    result->y = std::make_unique<IntMatrix>(rank, rest);
    {
        flint_bridge::FmpqMatrix x(static_cast<int>(rank), static_cast<int>(rest));
        if (!SolveByLifting(x.m, square.m, right.m))
            return nullptr; // cannot be: a[R, P] is regular
        fmpq_mat_get_fmpz_mat_matwise(result->y->m, result->den.v, x.m);
    }
    Int sum, t;
    for (long r = 0; r < rows; ++r) {
        ThrowIfCancelled();
        for (long j = 0; j < rest; ++j) {
            fmpz_zero(sum.v);
            for (long k = 0; k < rank; ++k)
                fmpz_addmul(sum.v, fmpz_mat_entry(a, r, pivots[static_cast<std::size_t>(k)]),
                            fmpz_mat_entry(result->y->m, k, j));
            fmpz_mul(t.v, result->den.v, fmpz_mat_entry(a, r, others[static_cast<std::size_t>(j)]));
            if (!fmpz_equal(sum.v, t.v))
                return nullptr; // the primes were unlucky
        }
    }
    return result;
}

} // namespace

long Rank(const fmpz_mat_t a)
{
    const long rows = a->r;
    const long cols = a->c;
    if (rows == 0 || cols == 0)
        return 0;
    // The rank modulo a prime is a lower bound; the upper bound: the columns
    // beyond the pivots are combinations of the pivot columns. A second
    // prime where the first was unlucky, then elimination.
    mp_limb_t prime = PrimesFrom;
    for (int tries = 0; tries < 2; ++tries) {
        prime = n_nextprime(prime, 1);
        const TModEchelon mod = EchelonModulo(a, prime);
        if (mod.rank == std::min(rows, cols))
            return mod.rank; // as high as it goes
        if (mod.rank > 0 && CertifiedColumns(a, mod))
            return mod.rank;
    }
    return fmpz_mat_is_zero(a) ? 0 : FractionFreeRank(a);
}

bool ReducedEchelonForm(fmpq_mat_t rref, const fmpq_mat_t a)
{
    // Scaling rows changes no reduced echelon form: that of the integer
    // matrix is a's.
    const long rows = a->r;
    const long cols = a->c;
    IntMatrix z(rows, cols);
    fmpq_mat_get_fmpz_mat_rowwise(z.m, nullptr, a);
    fmpq_mat_zero(rref);
    if (rows == 0 || cols == 0 || fmpz_mat_is_zero(z.m))
        return true;
    TModEchelon mod;
    std::unique_ptr<TCertifiedColumns> columns;
    mp_limb_t prime = PrimesFrom;
    for (int tries = 0; tries < 2 && !columns; ++tries) {
        prime = n_nextprime(prime, 1);
        mod = EchelonModulo(z.m, prime);
        if (mod.rank == cols) {
            for (long i = 0; i < cols; ++i)
                fmpq_one(fmpq_mat_entry(rref, i, i));
            return true;
        }
        if (mod.rank > 0)
            columns = CertifiedColumns(z.m, mod);
    }
    if (!columns)
        return false;
    // [I X] in the columns' order spans a's rows; it is the reduced echelon
    // form when each row is zero left of its pivot, which an unlucky prime
    // (one that took a later column for a pivot) leaves undone.
    const std::vector<long> &pivots = columns->pivots;
    const std::vector<long> &others = columns->others;
    for (long i = 0; i < mod.rank; ++i) {
        ThrowIfCancelled();
        fmpq_one(fmpq_mat_entry(rref, i, pivots[static_cast<std::size_t>(i)]));
        for (std::size_t j = 0; j < others.size(); ++j) {
            const fmpz *y = fmpz_mat_entry(columns->y->m, i, static_cast<long>(j));
            if (fmpz_is_zero(y))
                continue;
            if (others[j] < pivots[static_cast<std::size_t>(i)])
                return false;
            fmpq_set_fmpz_frac(fmpq_mat_entry(rref, i, others[j]), y, columns->den.v);
        }
    }
    return true;
}

void Determinant(fmpz_t det, const fmpz_mat_t a)
{
    const long n = a->r;
    const std::vector<double> logs = ColumnNormLogs(a);
    if (n == 0 || HasZeroColumn(logs)) {
        n == 0 ? fmpz_one(det) : fmpz_zero(det);
        return;
    }
    // The denominators of the solution of a x = b divide det a, and are
    // most of it: the rest comes from a few primes (those whose product
    // passes Hadamard's bound over the divisor).
    IntMatrix b(n, 1);
    for (long i = 0; i < n; ++i)
        fmpz_set_si(fmpz_mat_entry(b.m, i, 0), static_cast<slong>((i * 7919 + 3) % 17) - 8);
    flint_bridge::FmpqMatrix x(static_cast<int>(n), 1);
    IntMatrix numerators(n, 1);
    Int divisor;
    switch (Lift(x.m, a, b.m, logs)) {
    case Lifted::Solved:
        break;
    case Lifted::NoInverse:
        // Singular modulo three primes: the certified rank decides.
        if (Rank(a) < n) {
            fmpz_zero(det);
            return;
        }
        [[fallthrough]];
    case Lifted::Failed:
        DeterminantByAllPrimes(det, a);
        return;
    }
    fmpq_mat_get_fmpz_mat_matwise(numerators.m, divisor.v, x.m);
    // |det a| / divisor < 2^hadamard / 2^(bits of divisor - 1)
    const long rest =
        std::max(BitsFor(SumOf(logs) - static_cast<double>(fmpz_bits(divisor.v)) + 1.0), 1L);
    IntMatrix quotient(1, 1);
    ByPrimes(rest, quotient.m, [&](nmod_mat_t residue, mp_limb_t p) {
        const mp_limb_t d = fmpz_fdiv_ui(divisor.v, p);
        if (d == 0)
            return false;
        ModMatrix reduced(n, n, p);
        fmpz_mat_get_nmod_mat(reduced.m, a);
        nmod_mat_entry(residue, 0, 0) =
            n_mulmod2_preinv(nmod_mat_det(reduced.m), n_invmod(d, p), p, n_preinvert_limb(p));
        return true;
    });
    fmpz_mul(det, divisor.v, fmpz_mat_entry(quotient.m, 0, 0));
}

void Determinant(fmpq_t det, const fmpq_mat_t a, Route route)
{
    // Row i of a is row i of z over den[i]: det a = det z / prod den.
    const long n = a->r;
    IntMatrix z(n, n);
    IntVector den(n);
    fmpq_mat_get_fmpz_mat_rowwise(z.m, den.v, a);
    if (route == Route::Auto && QuickInOneCall(z.m, 1)) {
        fmpq_mat_det(det, a);
        return;
    }
    Int num, product;
    Determinant(num.v, z.m);
    fmpz_one(product.v);
    for (long i = 0; i < n; ++i)
        fmpz_mul(product.v, product.v, den.v + i);
    fmpq_set_fmpz_frac(det, num.v, product.v);
}

bool Inverse(fmpq_mat_t inverse, const fmpq_mat_t a, Route route)
{
    // a = D^-1 z with D the row denominators, so a^-1 = z^-1 D.
    const long n = a->r;
    IntMatrix z(n, n), d(n, n);
    IntVector den(n);
    fmpq_mat_get_fmpz_mat_rowwise(z.m, den.v, a);
    if (route == Route::Auto && QuickInOneCall(z.m, n * n))
        return fmpq_mat_inv(inverse, a) != 0;
    for (long i = 0; i < n; ++i)
        fmpz_set(fmpz_mat_entry(d.m, i, i), den.v + i);
    return SolveByLifting(inverse, z.m, d.m);
}

bool Solve(fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t b, Route route)
{
    // a = D^-1 z, so a x = b is z x = D b; D b's columns are those of the
    // integer matrix r over their denominators e.
    const long n = a->r;
    const long m = b->c;
    IntMatrix z(n, n), right(n, m);
    IntVector den(n), columnDen(m);
    fmpq_mat_get_fmpz_mat_rowwise(z.m, den.v, a);
    if (route == Route::Auto && QuickInOneCall(z.m, n * m))
        return fmpq_mat_solve(x, a, b) != 0;
    {
        flint_bridge::FmpqMatrix scaled(static_cast<int>(n), static_cast<int>(m));
        for (long r = 0; r < n; ++r)
            for (long c = 0; c < m; ++c)
                fmpq_mul_fmpz(scaled.at(static_cast<int>(r), static_cast<int>(c)),
                              fmpq_mat_entry(b, r, c), den.v + r);
        fmpq_mat_get_fmpz_mat_colwise(right.m, columnDen.v, scaled.m);
    }
    if (!SolveByLifting(x, z.m, right.m))
        return false;
    for (long r = 0; r < n; ++r) {
        ThrowIfCancelled();
        for (long c = 0; c < m; ++c)
            fmpq_div_fmpz(fmpq_mat_entry(x, r, c), fmpq_mat_entry(x, r, c), columnDen.v + c);
    }
    return true;
}

long Rank(const fmpq_mat_t a, Route route)
{
    // Scaling each row by its common denominator keeps the rank and makes the
    // matrix integral.
    IntMatrix integral(a->r, a->c);
    IntVector den(a->r);
    fmpq_mat_get_fmpz_mat_rowwise(integral.m, den.v, a);
    if (route == Route::Auto && QuickInOneCall(integral.m, 1))
        return fmpz_mat_rank(integral.m);
    return Rank(integral.m);
}

namespace {

// Runs product(first, last) for each band of rows [first, last) of a
// matrix of the rows, the cancel token asked between bands: each band is
// one product of FLINT's, short enough to stop between them.
template <typename Product> void ByBandsOfRows(long rows, Product product)
{
    constexpr long Band = 32;
    for (long first = 0; first < rows; first += Band) {
        if (rows > Band)
            ThrowIfCancelled();
        product(first, std::min(rows, first + Band));
    }
}

// c = a b for integers, a band of rows at a time; c is not a or b.
void MultiplyIntegers(fmpz_mat_t c, const fmpz_mat_t a, const fmpz_mat_t b)
{
    ByBandsOfRows(a->r, [&](long first, long last) {
        fmpz_mat_t rowsOfA, rowsOfC;
        fmpz_mat_window_init(rowsOfA, a, first, 0, last, a->c);
        fmpz_mat_window_init(rowsOfC, c, first, 0, last, c->c);
        fmpz_mat_mul(rowsOfC, rowsOfA, b);
        fmpz_mat_window_clear(rowsOfC);
        fmpz_mat_window_clear(rowsOfA);
    });
}

} // namespace

void Power(fmpq_mat_t power, const fmpq_mat_t a, unsigned exponent)
{
    // a = z / d, so a^k = z^k / d^k.
    const long n = a->r;
    IntMatrix square(n, n), result(n, n), product(n, n);
    Int squareDen, resultDen;
    fmpq_mat_get_fmpz_mat_matwise(square.m, squareDen.v, a);
    fmpz_mat_one(result.m);
    fmpz_one(resultDen.v);
    while (exponent != 0) {
        ThrowIfCancelled();
        if (exponent & 1U) {
            MultiplyIntegers(product.m, result.m, square.m);
            fmpz_mat_swap(product.m, result.m);
            fmpz_mul(resultDen.v, resultDen.v, squareDen.v);
        }
        exponent >>= 1U;
        if (exponent != 0) {
            MultiplyIntegers(product.m, square.m, square.m);
            fmpz_mat_swap(product.m, square.m);
            fmpz_mul(squareDen.v, squareDen.v, squareDen.v);
        }
    }
    ThrowIfCancelled();
    fmpq_mat_set_fmpz_mat_div_fmpz(power, result.m, resultDen.v);
}

void Multiply(fmpq_mat_t c, const fmpq_mat_t a, const fmpq_mat_t b)
{
    // The few products of clearing b's denominators again per band are a
    // small part of the whole.
    ByBandsOfRows(a->r, [&](long first, long last) {
        fmpq_mat_t rowsOfA, rowsOfC;
        fmpq_mat_window_init(rowsOfA, a, first, 0, last, a->c);
        fmpq_mat_window_init(rowsOfC, c, first, 0, last, c->c);
        fmpq_mat_mul(rowsOfC, rowsOfA, b);
        fmpq_mat_window_clear(rowsOfC);
        fmpq_mat_window_clear(rowsOfA);
    });
}

} // namespace stepwise
