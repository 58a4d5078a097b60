/*
 * Works out echelon forms, traces, powers, characteristic polynomials, eigenvalues, null spaces
 * and LU decompositions for matrices in two modes: doubles through Eigen, and exact fractions
 * through FLINT. An operation converts the TMatrix to the library's own type, computes there and
 * converts the result back, keeping the mode. Real code needs pivoting by size and a threshold for
 * zero, while exact code compares with zero directly and puts its effort into keeping numbers
 * small. Row operations recorded by an elimination use 1-based rows and columns, and can be
 * printed or replayed on a copy of the starting matrix. Long loops call ThrowIfCancelled, so
 * values that own FLINT memory are mostly held in wrappers whose destructors run when it throws.
 */
#include "analysis.h"

#include "cancel.h"
#include "flint_bridge.h"
#include "stepwise.h"

#include <Eigen/Dense>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod_mat.h>
#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <utility>

using flint_bridge::FmpqMatrix;
using flint_bridge::FmpqToItem;
using flint_bridge::Int;
using flint_bridge::IntMatrix;
using flint_bridge::IntVector;
using flint_bridge::ItemToFmpq;
using flint_bridge::ModMatrix;

namespace {

// Owns one FLINT integer polynomial and frees it on scope exit, also when a cancelled computation
// throws. Copying is deleted because two objects would clear the same memory.
struct IntPoly {
    IntPoly() { fmpz_poly_init(p); }
    ~IntPoly() { fmpz_poly_clear(p); }
    IntPoly(const IntPoly &) = delete;
    IntPoly &operator=(const IntPoly &) = delete;
    fmpz_poly_t p;
};

using flint_bridge::Fmpq;
using RealMatrix = Eigen::MatrixXd;

TRealFractionItem RealItem(double value)
{
    TRealFractionItem item;
    item.IsNull = false;
    item.RealValue = value;
    return item;
}

TRealFractionItem ExactItem(const fmpq_t value)
{
    TRealFractionItem item;
    FmpqToItem(value, item);
    return item;
}

TMatrix Sized(int rows, int cols, TCalcMode mode)
{
    TMatrix m(rows, cols);
    m.SetMode(mode);
    return m;
}

using RowMajorReal = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Reads a matrix of either mode as doubles; null cells become 0. Callers on the exact path use
// this too, as a starting approximation.
RealMatrix ToReal(const TMatrix &a)
{
    // The address of Cell(1, 1) needs at least one cell, hence the size tests. An empty real
    // matrix drops to the loops below, which then do nothing.
    if (a.Mode() == cmReal && a.RowCount() > 0 && a.ColCount() > 0) {
        // The cells lie row by row: read in order, turned in one pass.
        RowMajorReal rows(a.RowCount(), a.ColCount());
        const TRealFractionItem *cells = &a.Cell(1, 1);
        double *values = rows.data();
        for (Eigen::Index i = 0; i < rows.size(); ++i)
            values[i] = cells[i].IsNull ? 0.0 : cells[i].RealValue;
        // The conversion to the return type reorders the values from rows to Eigen's default
        // column order.
        return rows;
    }
    // The nearest double of each exact value.
    RealMatrix m(a.RowCount(), a.ColCount());
    BigInt num, den;
    for (int r = 0; r < a.RowCount(); ++r)
        for (int c = 0; c < a.ColCount(); ++c) {
            const TRealFractionItem &item = a.Cell(r + 1, c + 1);
            if (item.IsNull) {
                m(r, c) = 0.0;
            } else if (a.Mode() == cmReal) {
                m(r, c) = item.RealValue;
            } else {
                ItemToRational(item, num, den);
                m(r, c) = RationalToDouble(num, den);
            }
        }
    return m;
}

TMatrix FromReal(const RealMatrix &m)
{
    TMatrix a = Sized(static_cast<int>(m.rows()), static_cast<int>(m.cols()), cmReal);
    // Without cells there is no Cell(1, 1) to take the address of.
    if (m.size() == 0)
        return a;
    // Turned into the cells' row order in one pass, then written in order.
    const RowMajorReal rows = m;
    TRealFractionItem *cells = &a.Cell(1, 1);
    const double *values = rows.data();
    for (Eigen::Index i = 0; i < rows.size(); ++i) {
        cells[i].IsNull = false;
        cells[i].RealValue = values[i];
    }
    return a;
}

TMatrix FromExact(const fmpq_mat_t m)
{
    TMatrix a = Sized(static_cast<int>(m->r), static_cast<int>(m->c), cmFraction);
    for (int r = 0; r < a.RowCount(); ++r) {
        ThrowIfCancelled();
        for (int c = 0; c < a.ColCount(); ++c)
            FmpqToItem(fmpq_mat_entry(m, r, c), a.Cell(r + 1, c + 1));
    }
    return a;
}

// An entry of a real elimination counts as zero within this of the
// largest entry of the matrix.
// ... or of scale when that is larger (the size of the matrix a chain of
// steps started from).
double Negligible(const RealMatrix &m, double scale = 0.0)
{
    // maxCoeff may not be called on an empty matrix. For a 3 x 4 matrix whose largest entry is
    // 100, the limit is 4 * 2.2e-16 * 100, about 8.9e-14. An all-zero matrix with scale 0 gives
    // the limit 0, so callers must compare with <=, not <.
    const double largest = m.size() == 0 ? 0.0 : m.cwiseAbs().maxCoeff();
    return static_cast<double>(std::max(m.rows(), m.cols())) *
           std::numeric_limits<double>::epsilon() * std::max(largest, std::abs(scale));
}

// Whether fmpq_mat_rref may take the matrix in one call.
bool QuickRref(const fmpq_mat_t a)
{
    // The size of the job is judged on integers, after each row is multiplied by its own common
    // denominator; the matrix itself is left as it is.
    IntMatrix z(a->r, a->c);
    IntVector den(a->r);
    fmpq_mat_get_fmpz_mat_rowwise(z.m, den.v, a);
    return stepwise::QuickInOneCall(z.m, a->r * a->c);
}

// Gauss-Jordan on an exact matrix in place, one pivot row at a time.
void ExactGaussJordan(fmpq_mat_t m, std::vector<TRowOperation> *steps)
{
    // Any non-zero pivot serves in exact arithmetic, so the first one is taken. For the rows (2,
    // 4) and (1, 3) the recorded steps are: scale row 1 by 1/2, subtract 1 times row 1 from row 2,
    // subtract 2 times row 2 from row 1. The pivot of row 2 is already 1 by then and gets no Scale
    // step. steps may be null, which records nothing.
    const long rows = m->r;
    const long cols = m->c;
    Fmpq factor;
    long row = 0;
    for (long col = 0; col < cols && row < rows; ++col) {
        ThrowIfCancelled();
        long pivot = row;
        while (pivot < rows && fmpq_is_zero(fmpq_mat_entry(m, pivot, col)))
            ++pivot;
        if (pivot == rows)
            continue;
        if (pivot != row) {
            fmpq_mat_swap_rows(m, nullptr, row, pivot);
            if (steps)
                steps->push_back({TRowOperation::Swap,
                                  static_cast<int>(row + 1),
                                  static_cast<int>(pivot + 1),
                                  static_cast<int>(col + 1),
                                  {}});
        }
        if (!fmpq_is_one(fmpq_mat_entry(m, row, col))) {
            // The inverse is held apart because the loop overwrites the pivot first. Starting at
            // col is enough: the entries of this row to the left are already zero.
            fmpq_inv(factor.v, fmpq_mat_entry(m, row, col));
            for (long c = col; c < cols; ++c)
                fmpq_mul(fmpq_mat_entry(m, row, c), fmpq_mat_entry(m, row, c), factor.v);
            if (steps)
                steps->push_back({TRowOperation::Scale, static_cast<int>(row + 1), 0,
                                  static_cast<int>(col + 1), ExactItem(factor.v)});
        }
        for (long r = 0; r < rows; ++r) {
            if (r == row || fmpq_is_zero(fmpq_mat_entry(m, r, col)))
                continue;
            // Copied out, since the first subtraction turns this very entry into zero while the
            // rest of the row still needs the factor. Rows above the pivot are cleared as well,
            // which is what makes the form reduced.
            fmpq_set(factor.v, fmpq_mat_entry(m, r, col));
            for (long c = col; c < cols; ++c)
                fmpq_submul(fmpq_mat_entry(m, r, c), factor.v, fmpq_mat_entry(m, row, c));
            if (steps)
                steps->push_back({TRowOperation::Subtract, static_cast<int>(r + 1),
                                  static_cast<int>(row + 1), static_cast<int>(col + 1),
                                  ExactItem(factor.v)});
        }
        ++row;
    }
}

// Reduces in place with the largest entry of each column as pivot, to keep rounding errors small.
// The zero threshold is taken once from the starting matrix, so it does not drift as entries
// change.
void RealGaussJordan(RealMatrix &result, std::vector<TRowOperation> *steps)
{
    const double negligible = Negligible(result);
    // The elimination works on rows: they lie in order in memory here, so
    // each row operation runs over contiguous cells.
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m = result;
    const Eigen::Index rows = m.rows();
    const Eigen::Index cols = m.cols();
    Eigen::Index row = 0;
    for (Eigen::Index col = 0; col < cols && row < rows; ++col) {
        ThrowIfCancelled();
        Eigen::Index pivot = row;
        for (Eigen::Index r = row + 1; r < rows; ++r)
            if (std::abs(m(r, col)) > std::abs(m(pivot, col)))
                pivot = r;
        // What is left in a column without pivot is rounding residue. It is set to exact zero so
        // that later readers, such as the zero test in NullSpaceBasis, do not take it for a pivot.
        if (std::abs(m(pivot, col)) <= negligible) {
            for (Eigen::Index r = row; r < rows; ++r)
                m(r, col) = 0.0;
            continue;
        }
        if (pivot != row) {
            m.row(row).swap(m.row(pivot));
            if (steps)
                steps->push_back({TRowOperation::Swap,
                                  static_cast<int>(row + 1),
                                  static_cast<int>(pivot + 1),
                                  static_cast<int>(col + 1),
                                  {}});
        }
        if (m(row, col) != 1.0) {
            const double factor = 1.0 / m(row, col);
            m.row(row).tail(cols - col) *= factor;
            // x * (1 / x) need not round to exactly 1, so the pivot is written outright. The
            // cleared entries below get the same treatment with 0.
            m(row, col) = 1.0;
            if (steps)
                steps->push_back({TRowOperation::Scale, static_cast<int>(row + 1), 0,
                                  static_cast<int>(col + 1), RealItem(factor)});
        }
        for (Eigen::Index r = 0; r < rows; ++r) {
            if (r == row || m(r, col) == 0.0)
                continue;
            const double factor = m(r, col);
            m.row(r).tail(cols - col) -= factor * m.row(row).tail(cols - col);
            m(r, col) = 0.0;
            if (steps)
                steps->push_back({TRowOperation::Subtract, static_cast<int>(r + 1),
                                  static_cast<int>(row + 1), static_cast<int>(col + 1),
                                  RealItem(factor)});
        }
        ++row;
    }
    result = m;
}

// The reduced form of a matrix is unique, so the faster routes give the same result as
// elimination. They yield no row operations, though, so a caller who wants steps goes straight to
// ExactGaussJordan.
void ExactReduce(FmpqMatrix &m, std::vector<TRowOperation> *steps)
{
    if (steps == nullptr) {
        if (QuickRref(m.m)) {
            fmpq_mat_rref(m.m, m.m);
            return;
        }
        // By primes, stopping between them; elimination where they fail.
        FmpqMatrix reduced(static_cast<int>(m.m->r), static_cast<int>(m.m->c));
        // The result goes into a separate matrix: m still holds the input for the elimination if
        // this returns false.
        if (stepwise::ReducedEchelonForm(reduced.m, m.m)) {
            fmpq_mat_swap(m.m, reduced.m);
            return;
        }
    }
    ExactGaussJordan(m.m, steps);
}

// Writes the sign before the magnitude, so that -3/2 becomes "-\frac{3}{2}" in LaTeX and "-3/2"
// otherwise. A denominator of 1 is left out.
std::string FactorText(const TRealFractionItem &factor, TCalcMode mode, bool latex)
{
    if (mode == cmReal)
        return RealToStr(factor.RealValue);
    Fmpq value;
    ItemToFmpq(factor, value.v);
    const bool negative = fmpq_sgn(value.v) < 0;
    fmpq_abs(value.v, value.v);
    char *num = fmpz_get_str(nullptr, 10, fmpq_numref(value.v));
    char *den = fmpz_get_str(nullptr, 10, fmpq_denref(value.v));
    std::string text = negative ? "-" : "";
    if (fmpz_is_one(fmpq_denref(value.v)))
        text += num;
    else if (latex)
        text += std::string("\\frac{") + num + "}{" + den + "}";
    else
        text += std::string(num) + "/" + den;
    // fmpz_get_str allocates these strings when given a null buffer, and they must go back through
    // flint_free.
    flint_free(num);
    flint_free(den);
    return text;
}

// The factor's sign, in the matrix's mode.
int FactorSign(const TRealFractionItem &factor, TCalcMode mode)
{
    if (mode == cmReal)
        return factor.RealValue < 0 ? -1 : factor.RealValue > 0 ? 1 : 0;
    Fmpq value;
    ItemToFmpq(factor, value.v);
    return fmpq_sgn(value.v);
}

TRealFractionItem Negated(const TRealFractionItem &factor, TCalcMode mode)
{
    if (mode == cmReal)
        return RealItem(-factor.RealValue);
    Fmpq value;
    ItemToFmpq(factor, value.v);
    fmpq_neg(value.v, value.v);
    return ExactItem(value.v);
}

// Builds the text from the operation kind and the notation. Arrow shares the LaTeX spelling but
// gives the right-hand side alone for Scale and Subtract. In Plain notation, subtracting -2 times
// row 1 from row 2 in an exact matrix gives "R2 := R2 + 2*R1", and the same step as Arrow gives
// "R_{2} + 2 R_{1}".
std::string OperationText(const TRowOperation &op, TCalcMode mode, TOperationNotation notation,
                          char letter)
{
    using N = TOperationNotation;
    const bool latex = notation == N::Latex || notation == N::Arrow;
    const auto line = [latex, letter](int r) {
        return latex ? std::string(1, letter) + "_{" + std::to_string(r) + "}"
                     : std::string(1, letter) + std::to_string(r);
    };
    const auto factorText = [&](const TRealFractionItem &factor) {
        return RowFactorText(factor, mode, notation);
    };
    const std::string times = latex ? " " : notation == N::Plain ? "*" : "·";
    switch (op.kind) {
    case TRowOperation::Swap:
        if (latex)
            return line(op.target) + " \\leftrightarrow " + line(op.source);
        if (notation == N::Plain)
            return line(op.target) + " <-> " + line(op.source);
        return "swap " + line(op.target) + ", " + line(op.source);
    case TRowOperation::Scale: {
        const std::string scaled = factorText(op.factor) + times + line(op.target);
        return notation == N::Arrow ? scaled
                                    : line(op.target) + (latex ? " \\to " : " := ") + scaled;
    }
    case TRowOperation::Subtract: {
        // A negative factor is shown as an addition of its magnitude, which avoids a minus sign
        // followed by another.
        const bool adds = FactorSign(op.factor, mode) < 0;
        const TRealFractionItem size = adds ? Negated(op.factor, mode) : op.factor;
        std::string factor = factorText(size);
        // A factor of 1 is dropped along with its multiplication sign, giving "R2 - R1". The test
        // is made on the text, so a real factor that prints as 1 is dropped too.
        factor = factor == "1" ? std::string() : factor + times;
        const std::string sign = adds ? " + " : (latex || notation == N::Plain ? " - " : " − ");
        const std::string sum = line(op.target) + sign + factor + line(op.source);
        return notation == N::Arrow ? sum : line(op.target) + (latex ? " \\to " : " := ") + sum;
    }
    }
    return std::string();
}

// Owns a polynomial over the integers modulo p, with the modulus fixed at construction. Copying is
// deleted for the same reason as in IntPoly.
struct ModPoly {
    explicit ModPoly(mp_limb_t p) { nmod_poly_init(v, p); }
    ~ModPoly() { nmod_poly_clear(v); }
    ModPoly(const ModPoly &) = delete;
    ModPoly &operator=(const ModPoly &) = delete;
    nmod_poly_t v;
};

// The characteristic polynomial of a square integer matrix, one prime at a
// time (the cancel token is asked between them) and put together by the
// Chinese remainder theorem. Its coefficient of λ^(n-k) is a sum of C(n,k)
// principal minors of order k, each below B^k by Hadamard with B the largest
// column norm: all are below (1 + B)^n.
void IntegerCharpoly(IntPoly &poly, const fmpz_mat_t z)
{
    const long n = z->r;
    double largestNormBits = 0.0;
    for (long c = 0; c < n; ++c) {
        long bits = 0;
        for (long r = 0; r < n; ++r)
            bits = std::max(bits, static_cast<long>(fmpz_bits(fmpz_mat_entry(z, r, c))));
        largestNormBits =
            std::max(largestNormBits, static_cast<double>(bits) + 0.5 * std::log2(double(n)));
    }
    // Turns the bound into bits. B is at most 2^bits * sqrt(n), and 1 + B is at most 2B once B is
    // 1 or more, hence the extra bit per column; the last 2 leave room for the sign and rounding.
    // With n = 2 and entries up to 3, the norm takes 2 + 0.5 bits and the bound is 2 * 3.5 + 2 =
    // 9, which a single 62-bit prime covers.
    const double boundBits = static_cast<double>(n) * (largestNormBits + 1.0) + 2.0;
    Int modulus;
    fmpz_one(modulus.v);
    mp_limb_t prime = UWORD(1) << 61;
    bool first = true;
    while (first || static_cast<double>(fmpz_bits(modulus.v)) < boundBits) {
        ThrowIfCancelled();
        // Moves to the next larger prime each time, so no prime repeats. The Chinese remainder
        // step needs moduli that share no factor.
        prime = n_nextprime(prime, 0);
        ModMatrix reduced(n, n, prime);
        fmpz_mat_get_nmod_mat(reduced.m, z);
        ModPoly residue(prime);
        // Residues are read as the symmetric representatives around zero, here and in the
        // combination below: a coefficient -5 arrives as prime - 5 and comes out as -5 again.
        nmod_mat_charpoly(residue.v, reduced.m);
        if (first)
            fmpz_poly_set_nmod_poly(poly.p, residue.v);
        else
            fmpz_poly_CRT_ui(poly.p, poly.p, modulus.v, residue.v, 1);
        // Grows only after the combination, which must be given the product of the primes used
        // before this one.
        fmpz_mul_ui(modulus.v, modulus.v, prime);
        first = false;
    }
}

// The characteristic polynomial of Z, where A = Z / d with one common
// denominator d (square A).
void IntegralCharpoly(const TMatrix &a, IntPoly &poly, Int &den)
{
    // Hands back the denominator along with the polynomial, because the roots of poly are den
    // times the eigenvalues of A; callers divide by it afterwards. One denominator for the entire
    // matrix is needed here, since clearing each row by its own would change the eigenvalues.
    const int n = a.RowCount();
    FmpqMatrix q(n, n);
    flint_bridge::MatrixToFmpq(a, q);
    IntMatrix z(n, n);
    fmpq_mat_get_fmpz_mat_matwise(z.m, den.v, q.m);
    IntegerCharpoly(poly, z.m);
}

// Returns one value per row, complex ones included, in the solver's order. If the solver does not
// converge, the list is filled with NaN, so callers can still index n entries.
std::vector<std::complex<double>> RealEigenvalues(const RealMatrix &m)
{
    ThrowIfCancelled();
    Eigen::EigenSolver<RealMatrix> solver(m, false);
    std::vector<std::complex<double>> values;
    if (solver.info() != Eigen::Success) {
        values.assign(static_cast<std::size_t>(m.rows()),
                      std::complex<double>(std::numeric_limits<double>::quiet_NaN(), 0.0));
        return values;
    }
    for (Eigen::Index i = 0; i < solver.eigenvalues().size(); ++i)
        values.push_back(solver.eigenvalues()(i));
    return values;
}

// Orders by real part, then by imaginary part, so of a conjugate pair with equal real parts the
// member with the negative imaginary part comes first.
bool Before(const std::complex<double> &a, const std::complex<double> &b)
{
    return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
}

// |x / dx| > |y / dy| for integers, dx and dy positive.
bool RatioGreater(const fmpz_t x, const fmpz_t dx, const fmpz_t y, const fmpz_t dy)
{
    // Cross-multiplying avoids division and the reduction of fractions. For -3/4 against 2/3 it
    // compares |-9| with |8| and answers true.
    Int left, right;
    fmpz_mul(left.v, x, dy);
    fmpz_mul(right.v, y, dx);
    return fmpz_cmpabs(left.v, right.v) > 0;
}

// The LU decomposition by plain elimination; the field gives the
// comparisons and the arithmetic.
template <typename Field>
void PlainLU(typename Field::Matrix &u, typename Field::Matrix &l, std::vector<long> &order)
{
    // On entry u holds the matrix and l the identity. On return order[r] names the original row
    // that ended up as row r, the form that Permutation expects.
    const long n = Field::Rows(u);
    order.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    for (long k = 0; k < n; ++k) {
        ThrowIfCancelled();
        long pivot = k;
        for (long i = k + 1; i < n; ++i)
            if (Field::AbsGreater(u, i, pivot, k))
                pivot = i;
        // The column is already zero from row k down. The multipliers keep the zeros of the
        // identity, and the decomposition stays valid for a singular matrix.
        if (Field::IsZero(u, pivot, k))
            continue;
        if (pivot != k) {
            Field::SwapRows(u, k, pivot, 0, n);
            // Only the columns before k hold multipliers so far; swapping further would disturb
            // the identity part of L.
            Field::SwapRows(l, k, pivot, 0, k);
            std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(pivot)]);
        }
        for (long i = k + 1; i < n; ++i)
            Field::Eliminate(u, l, i, k);
    }
}

struct RealField {
    using Matrix = RealMatrix;
    static long Rows(const Matrix &m) { return static_cast<long>(m.rows()); }
    static bool AbsGreater(const Matrix &m, long i, long j, long col)
    {
        return std::abs(m(i, col)) > std::abs(m(j, col));
    }
    static bool IsZero(const Matrix &m, long i, long col) { return m(i, col) == 0.0; }
    static void SwapRows(Matrix &m, long a, long b, long from, long to)
    {
        for (long c = from; c < to; ++c)
            std::swap(m(a, c), m(b, c));
    }
    static void Eliminate(Matrix &u, Matrix &l, long i, long k)
    {
        const double f = u(i, k) / u(k, k);
        l(i, k) = f;
        const long n = Rows(u);
        for (long c = k + 1; c < n; ++c)
            u(i, c) -= f * u(k, c);
        u(i, k) = 0.0;
    }
};

struct ExactField {
    using Matrix = FmpqMatrix;
    static long Rows(const Matrix &m) { return m.m->r; }
    static bool AbsGreater(const Matrix &m, long i, long j, long col)
    {
        const fmpq *x = fmpq_mat_entry(m.m, i, col);
        const fmpq *y = fmpq_mat_entry(m.m, j, col);
        return RatioGreater(fmpq_numref(x), fmpq_denref(x), fmpq_numref(y), fmpq_denref(y));
    }
    static bool IsZero(const Matrix &m, long i, long col)
    {
        return fmpq_is_zero(fmpq_mat_entry(m.m, i, col));
    }
    static void SwapRows(Matrix &m, long a, long b, long from, long to)
    {
        for (long c = from; c < to; ++c)
            fmpq_swap(fmpq_mat_entry(m.m, a, c), fmpq_mat_entry(m.m, b, c));
    }
    static void Eliminate(Matrix &u, Matrix &l, long i, long k)
    {
        // The multiplier is computed directly in its place in L, so f stays valid while row i of U
        // changes. The caller must have made sure that the pivot u(k, k) is not zero.
        fmpq *f = fmpq_mat_entry(l.m, i, k);
        fmpq_div(f, fmpq_mat_entry(u.m, i, k), fmpq_mat_entry(u.m, k, k));
        const long n = Rows(u);
        for (long c = k + 1; c < n; ++c)
            fmpq_submul(fmpq_mat_entry(u.m, i, c), f, fmpq_mat_entry(u.m, k, c));
        fmpq_zero(fmpq_mat_entry(u.m, i, k));
    }
};

// The exact LU decomposition of a non-singular matrix by fraction-free
// (Bareiss) elimination of its rows cleared of their denominators: the
// entries stay integers of the size of minors, and L and U are ratios of
// them. False for a singular matrix (a column without pivot).
bool BareissLU(const FmpqMatrix &a, FmpqMatrix &l, FmpqMatrix &u, std::vector<long> &order)
{
    // Expects l to be the identity and writes u on and above the diagonal. For the rows (1/2, 1)
    // and (1, 3), clearing gives (1, 2) over 2 and (1, 3) over 1. Since 1 exceeds 1/2 the rows are
    // swapped, so the first row of U is (1, 3) and the multiplier is 1*1 / (1*2) = 1/2. The
    // remaining integer is 1*2 - 1*3 = -1, and over previous * den = 1 * 2 it gives the last entry
    // of U, -1/2.
    const long n = a.m->r;
    IntMatrix m(n, n);
    IntVector den(n);
    fmpq_mat_get_fmpz_mat_rowwise(m.m, den.v, a.m);
    order.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    Int previous, t, q;
    fmpz_one(previous.v);
    for (long k = 0; k < n; ++k) {
        ThrowIfCancelled();
        long pivot = k;
        // Each candidate is compared over its row's denominator. The previous pivot is a divisor
        // common to them all and can be left out, so this picks the same pivot as PlainLU would on
        // the fractions.
        for (long i = k + 1; i < n; ++i)
            if (RatioGreater(m.at(i, k), den.v + i, m.at(pivot, k), den.v + pivot))
                pivot = i;
        // l, u and order may be partly filled at this point, so a caller that goes on must reset
        // them.
        if (fmpz_is_zero(m.at(pivot, k)))
            return false;
        if (pivot != k) {
            fmpz_mat_swap_rows(m.m, nullptr, k, pivot);
            // A denominator belongs to its row and has to move with it, as do the multipliers
            // found so far.
            fmpz_swap(den.v + k, den.v + pivot);
            for (long c = 0; c < k; ++c)
                fmpq_swap(fmpq_mat_entry(l.m, k, c), fmpq_mat_entry(l.m, pivot, c));
            std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(pivot)]);
        }
        // Row k of U: the Bareiss row over the previous pivot and the row's
        // denominator.
        fmpz_mul(q.v, previous.v, den.v + k);
        for (long c = k; c < n; ++c)
            fmpq_set_fmpz_frac(fmpq_mat_entry(u.m, k, c), m.at(k, c), q.v);
        // Column k of L: each row's entry against the pivot, both over their
        // row's denominator.
        for (long i = k + 1; i < n; ++i) {
            fmpz_mul(t.v, m.at(i, k), den.v + k);
            fmpz_mul(q.v, m.at(k, k), den.v + i);
            fmpq_set_fmpz_frac(fmpq_mat_entry(l.m, i, k), t.v, q.v);
        }
        for (long i = k + 1; i < n; ++i) {
            for (long c = k + 1; c < n; ++c) {
                fmpz_mul(t.v, m.at(k, k), m.at(i, c));
                fmpz_submul(t.v, m.at(i, k), m.at(k, c));
                // In Bareiss elimination the previous pivot divides this difference without
                // remainder, which fmpz_divexact relies on. This division is what keeps the
                // integers at the size of minors.
                fmpz_divexact(m.at(i, c), t.v, previous.v);
            }
        }
        // Must wait until the rows below are updated, since they are divided by the pivot before
        // this one.
        fmpz_set(previous.v, m.at(k, k));
    }
    return true;
}

// Row r has its 1 in column order[r], so multiplying by this matrix from the left brings the
// original row order[r] to place r. With order {1, 0}, the rows are (0, 1) and (1, 0).
TMatrix Permutation(const std::vector<long> &order, TCalcMode mode)
{
    const int n = static_cast<int>(order.size());
    TMatrix p = Sized(n, n, mode);
    if (n == 0)
        return p;
    TRealFractionItem *cells = &p.Cell(1, 1);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            TRealFractionItem &cell = cells[static_cast<std::ptrdiff_t>(r) * n + c];
            const bool one = c == order[static_cast<std::size_t>(r)];
            cell.IsNull = false;
            cell.RealValue = one ? 1.0 : 0.0;
            if (one && mode == cmFraction)
                cell.Whole = BigInt(1);
        }
    return p;
}

} // namespace

// Plain notation in real mode goes through RealToFullStr, while other real texts use RealToStr. An
// exact factor is written as its full fraction in all notations, differing only in LaTeX or slash
// form.
std::string RowFactorText(const TRealFractionItem &factor, TCalcMode mode,
                          TOperationNotation notation)
{
    if (notation == TOperationNotation::Plain && mode == cmReal)
        return RealToFullStr(factor.RealValue);
    return FactorText(factor, mode,
                      notation == TOperationNotation::Latex ||
                          notation == TOperationNotation::Arrow);
}

std::string RowOperationText(const TRowOperation &operation, TCalcMode mode,
                             TOperationNotation notation, char line)
{
    return OperationText(operation, mode, notation, line);
}

std::string RowOperationLatex(const TRowOperation &operation, TCalcMode mode)
{
    return OperationText(operation, mode, TOperationNotation::Latex, 'R');
}

// Holds the matrix being replayed, in the member that fits the mode. The exact one gets its size
// at construction, so a real replay creates it as 0 x 0.
struct TRowReplay::Data {
    Data(int rows, int cols) : exact(rows, cols) {}
    TCalcMode mode = cmReal;
    RealMatrix real;
    FmpqMatrix exact;
};

TRowReplay::TRowReplay(const TMatrix &start)
    : m_data(std::make_unique<Data>(start.Mode() == cmFraction ? start.RowCount() : 0,
                                    start.Mode() == cmFraction ? start.ColCount() : 0))
{
    m_data->mode = start.Mode();
    if (start.Mode() == cmFraction)
        flint_bridge::MatrixToFmpq(start, m_data->exact);
    else
        m_data->real = ToReal(start);
}

// Defaulted at this point, below Data, because destroying the object behind m_data needs the
// complete type.
TRowReplay::~TRowReplay() = default;

// Performs one operation on the held matrix, so operations must be applied in the order they were
// recorded. Rows and columns arrive 1-based; a column of 0 becomes -1 here and means that no pivot
// column is known.
void TRowReplay::Apply(const TRowOperation &op)
{
    const long t = op.target - 1;
    const long s = op.source - 1;
    const long col = op.column - 1;
    if (m_data->mode == cmReal) {
        RealMatrix &m = m_data->real;
        switch (op.kind) {
        case TRowOperation::Swap:
            m.row(t).swap(m.row(s));
            break;
        // From the pivot column on, as the elimination did: the entries
        // before it are zeros and stay as they are. Without a pivot column
        // (an operation typed by hand) the whole row.
        case TRowOperation::Scale:
            m.row(t).tail(m.cols() - std::max(col, 0L)) *= op.factor.RealValue;
            // Writes the same exact 1 as RealGaussJordan does. A replay thus follows the
            // elimination instead of collecting its own rounding residue.
            if (col >= 0)
                m(t, col) = 1.0;
            break;
        case TRowOperation::Subtract:
            if (col >= 0) {
                m.row(t).tail(m.cols() - col) -=
                    op.factor.RealValue * m.row(s).tail(m.cols() - col);
                m(t, col) = 0.0;
                break;
            }
            // Typed by hand: an entry that cancels to within the rounding of
            // its two terms is the zero the user meant to make.
            for (Eigen::Index c = 0; c < m.cols(); ++c) {
                // For 0.3 - 3 * 0.1 the difference is about -5.6e-17 because the product rounds
                // up. The limit is 4 * 2.2e-16 * 0.6, about 5.3e-16, so the entry becomes 0. The
                // limit follows the two terms, so small entries that really differ survive.
                const double product = op.factor.RealValue * m(s, c);
                const double difference = m(t, c) - product;
                constexpr double rounding = 4 * std::numeric_limits<double>::epsilon();
                m(t, c) = std::abs(difference) <= rounding * (std::abs(m(t, c)) + std::abs(product))
                              ? 0.0
                              : difference;
            }
            break;
        }
        return;
    }
    fmpq_mat_struct *m = m_data->exact.m;
    Fmpq factor;
    ItemToFmpq(op.factor, factor.v);
    switch (op.kind) {
    case TRowOperation::Swap:
        fmpq_mat_swap_rows(m, nullptr, t, s);
        break;
    case TRowOperation::Scale:
        // The entire row is scaled whatever the pivot column: exact zeros stay zeros, and there is
        // no rounding to correct. The same goes for the subtraction below.
        for (long c = 0; c < m->c; ++c)
            fmpq_mul(fmpq_mat_entry(m, t, c), fmpq_mat_entry(m, t, c), factor.v);
        break;
    case TRowOperation::Subtract:
        for (long c = 0; c < m->c; ++c)
            fmpq_submul(fmpq_mat_entry(m, t, c), factor.v, fmpq_mat_entry(m, s, c));
        break;
    }
}

// Returns a converted copy, so further operations can be applied afterwards.
TMatrix TRowReplay::Current() const
{
    return m_data->mode == cmReal ? FromReal(m_data->real) : FromExact(m_data->exact.m);
}

namespace {

// The entries EchelonPosition reads, exact or real.
struct TExactEntries {
    // Gives WalkToReducedForm exact tests for zero and one, with nothing to tolerate.
    explicit TExactEntries(const TMatrix &a) : m(a.RowCount(), a.ColCount())
    {
        flint_bridge::MatrixToFmpq(a, m);
    }
    long Rows() const { return m.m->r; }
    long Cols() const { return m.m->c; }
    bool Zero(long r, long c) const { return fmpq_is_zero(fmpq_mat_entry(m.m, r, c)); }
    bool One(long r, long c) const { return fmpq_is_one(fmpq_mat_entry(m.m, r, c)); }
    // The first row from `from` on that is not zero in the column.
    long SwapPartner(long from, long c) const
    {
        for (long r = from; r < Rows(); ++r)
            if (!Zero(r, c))
                return r;
        return -1;
    }
    TRealFractionItem Entry(long r, long c) const { return ExactItem(fmpq_mat_entry(m.m, r, c)); }
    TRealFractionItem Inverse(long r, long c) const
    {
        Fmpq inverse;
        fmpq_inv(inverse.v, fmpq_mat_entry(m.m, r, c));
        return ExactItem(inverse.v);
    }
    FmpqMatrix m;
};

// Treats entries within negligible of 0 or 1 as equal to them. m must stay declared before
// negligible, since members are initialised in that order and the threshold is computed from m.
// The scale matters late in a chain of steps, when the remaining entries may be tiny compared with
// the matrix it began with.
struct TRealEntries {
    TRealEntries(const TMatrix &a, double scale) : m(ToReal(a)), negligible(Negligible(m, scale)) {}
    long Rows() const { return static_cast<long>(m.rows()); }
    long Cols() const { return static_cast<long>(m.cols()); }
    bool Zero(long r, long c) const { return std::abs(m(r, c)) <= negligible; }
    bool One(long r, long c) const { return std::abs(m(r, c) - 1.0) <= negligible; }
    // Picks the largest candidate, as partial pivoting does, and returns -1 when the column has
    // nothing but negligible entries from this row down.
    long SwapPartner(long from, long c) const
    {
        long best = -1;
        for (long r = from; r < Rows(); ++r)
            if (!Zero(r, c) && (best < 0 || std::abs(m(r, c)) > std::abs(m(best, c))))
                best = r;
        return best;
    }
    TRealFractionItem Entry(long r, long c) const { return RealItem(m(r, c)); }
    TRealFractionItem Inverse(long r, long c) const { return RealItem(1.0 / m(r, c)); }
    RealMatrix m;
    double negligible;
};

// Retraces the elimination without changing anything: columns already finished are passed over,
// and the first unfinished one decides the next operation. For the rows (1, 2) and (0, 3), column
// 1 is done, and column 2 asks to scale row 2 by 1/3. Once that is applied, the next call asks to
// subtract 2 times row 2 from row 1. Applying next and calling again therefore leads step by step
// to the reduced form.
template <typename Entries> TEchelonPosition WalkToReducedForm(const Entries &e)
{
    TEchelonPosition position;
    // Row echelon form: each row's first entry that is not zero lies right
    // of the one above; zero rows (first entry beyond the last column) last.
    long previous = -1;
    position.rowEchelon = true;
    for (long r = 0; r < e.Rows() && position.rowEchelon; ++r) {
        long first = 0;
        while (first < e.Cols() && e.Zero(r, first))
            ++first;
        // A zero row has first equal to the column count, and any number of them may follow each
        // other. A non-zero row below one fails the test, because its first entry cannot lie
        // beyond that.
        position.rowEchelon = first > previous || first == e.Cols();
        previous = first;
    }
    long row = 0;
    for (long c = 0; c < e.Cols() && row < e.Rows(); ++c) {
        const long partner = e.SwapPartner(row, c);
        if (partner < 0)
            continue; // no pivot in this column
        // A column is finished when its pivot is 1 and the other entries, above as well as below,
        // are zero.
        bool alone = e.One(row, c);
        for (long r = 0; r < e.Rows() && alone; ++r)
            alone = r == row || e.Zero(r, c);
        if (alone) {
            ++row;
            continue;
        }
        position.pivotRow = static_cast<int>(row + 1);
        position.pivotColumn = static_cast<int>(c + 1);
        TRowOperation next;
        next.target = position.pivotRow;
        // The order of the cases matters: a zero cannot be inverted, so a swap comes first, then
        // the scaling to 1, then the clearing of one other row. Unlike RealGaussJordan, a swap is
        // proposed only when the pivot place is zero, not whenever a larger entry exists.
        if (e.Zero(row, c)) {
            next.kind = TRowOperation::Swap;
            next.source = static_cast<int>(partner + 1);
        } else if (!e.One(row, c)) {
            next.kind = TRowOperation::Scale;
            next.factor = e.Inverse(row, c);
        } else {
            long other = 0;
            // Needs no upper bound: the pivot is 1 and yet not alone, so some other row has a
            // non-zero entry in this column.
            while (other == row || e.Zero(other, c))
                ++other;
            next.kind = TRowOperation::Subtract;
            next.target = static_cast<int>(other + 1);
            next.source = position.pivotRow;
            next.factor = e.Entry(other, c);
        }
        position.next = next;
        return position;
    }
    position.reduced = true;
    return position;
}

} // namespace

// The scale affects real matrices only; exact entries are compared without a threshold.
TEchelonPosition EchelonPosition(const TMatrix &matrix, double scale)
{
    if (matrix.Mode() == cmFraction)
        return WalkToReducedForm(TExactEntries(matrix));
    return WalkToReducedForm(TRealEntries(matrix, scale));
}

// Asking for steps also changes how an exact matrix is reduced, since ExactReduce skips its faster
// routes then. The form is the same either way, but a large matrix may take longer.
TEchelonForm ReducedEchelonForm(const TMatrix &a, bool withSteps)
{
    TEchelonForm result;
    std::vector<TRowOperation> *steps = withSteps ? &result.steps : nullptr;
    if (a.Mode() == cmReal) {
        RealMatrix m = ToReal(a);
        RealGaussJordan(m, steps);
        result.form = FromReal(m);
        return result;
    }
    FmpqMatrix m(a.RowCount(), a.ColCount());
    flint_bridge::MatrixToFmpq(a, m);
    ExactReduce(m, steps);
    result.form = FromExact(m.m);
    return result;
}

TMatrix MatrixTrace(const TMatrix &a)
{
    TMatrix result = Sized(1, 1, a.Mode());
    // For a matrix that is not square, the sum covers the diagonal as far as the shorter side
    // reaches.
    const int n = std::min(a.RowCount(), a.ColCount());
    if (a.Mode() == cmReal) {
        double sum = 0.0;
        for (int i = 1; i <= n; ++i)
            sum += a.Cell(i, i).RealValue;
        result.Cell(1, 1) = RealItem(sum);
        return result;
    }
    Fmpq sum, entry;
    for (int i = 1; i <= n; ++i) {
        ItemToFmpq(a.Cell(i, i), entry.v);
        fmpq_add(sum.v, sum.v, entry.v);
    }
    result.Cell(1, 1) = ExactItem(sum.v);
    return result;
}

// Raises a square matrix to a whole power, inverting first when n is negative; null is returned if
// there is no inverse. Power 0 gives the identity, without looking at the entries in real mode.
std::unique_ptr<TMatrix> MatrixPower(const TMatrix &a, int n)
{
    std::unique_ptr<TMatrix> inverse;
    const TMatrix *base = &a;
    if (n < 0) {
        inverse = a.Inverse();
        if (!inverse)
            return nullptr;
        base = inverse.get();
    }
    // Widened to long before the sign changes, because the lowest int has no positive counterpart
    // in int.
    unsigned exponent = static_cast<unsigned>(n < 0 ? -static_cast<long>(n) : n);
    const int size = a.RowCount();
    if (a.Mode() == cmReal) {
        RealMatrix result = RealMatrix::Identity(size, size);
        RealMatrix square = ToReal(*base);
        // Walks the exponent's bits from the lowest, squaring in between. For 5, binary 101,
        // result takes A, the square becomes A^2 and then A^4, and the result ends as A * A^4. The
        // inner test spares a squaring after the last bit.
        while (exponent != 0) {
            ThrowIfCancelled();
            if (exponent & 1U)
                result = result * square;
            exponent >>= 1U;
            if (exponent != 0)
                square = square * square;
        }
        return std::make_unique<TMatrix>(FromReal(result));
    }
    FmpqMatrix result(size, size), square(size, size);
    flint_bridge::MatrixToFmpq(*base, square);
    stepwise::Power(result.m, square.m, exponent);
    return std::make_unique<TMatrix>(FromExact(result.m));
}

// Returns one row of n + 1 coefficients with the highest power first, so its first cell is 1 for
// an exact matrix. Expects a square matrix.
TMatrix CharacteristicPolynomial(const TMatrix &a)
{
    const int n = a.RowCount();
    TMatrix result = Sized(1, n + 1, a.Mode());
    if (a.Mode() == cmReal) {
        // The product of (λ - λi) over the eigenvalues.
        std::vector<std::complex<double>> poly(1, 1.0);
        // Multiplies in place by one root at a time, from the end so that poly[k - 1] is still the
        // old value. For the eigenvalues 2 and 3, the list goes from 1 to 1, -2 and then to 1, -5,
        // 6. Complex roots of a real matrix come in conjugate pairs, so the imaginary parts cancel
        // up to rounding and are dropped at the end.
        for (const std::complex<double> &root : RealEigenvalues(ToReal(a))) {
            poly.push_back(0.0);
            for (std::size_t k = poly.size() - 1; k > 0; --k)
                poly[k] -= root * poly[k - 1];
        }
        for (int k = 0; k <= n; ++k)
            result.Cell(1, k + 1) = RealItem(poly[static_cast<std::size_t>(k)].real());
        return result;
    }
    // A = Z / d: det(λI - A) = d^-n det(dλI - Z), so the coefficient of λ^k
    // is that of Z over d^(n-k).
    Int den;
    IntPoly poly;
    IntegralCharpoly(a, poly, den);
    Fmpq coefficient;
    Int power;
    fmpz_one(power.v);
    // power holds den^(n-k) and grows as k falls. For the 1 x 1 matrix (1/2), Z is 1 and den is 2:
    // the polynomial x - 1 of Z yields 1/1 and then -1/2, that is λ - 1/2. Numerator and
    // denominator are set separately, so canonicalising must follow before the value is used.
    for (int k = n; k >= 0; --k) {
        fmpz_poly_get_coeff_fmpz(fmpq_numref(coefficient.v), poly.p, k);
        fmpz_set(fmpq_denref(coefficient.v), power.v);
        fmpq_canonicalise(coefficient.v);
        result.Cell(1, n - k + 1) = ExactItem(coefficient.v);
        fmpz_mul(power.v, power.v, den.v);
    }
    return result;
}

namespace {

// An integer polynomial's coefficients, the constant first, as long
// doubles; none when one of them does not fit a machine word.
std::optional<std::vector<long double>> LongDoubleCoefficients(const fmpz_poly_t poly)
{
    std::vector<long double> coefficients;
    Int c;
    for (long k = 0; k <= fmpz_poly_degree(poly); ++k) {
        fmpz_poly_get_coeff_fmpz(c.v, poly, k);
        if (!fmpz_fits_si(c.v))
            return std::nullopt;
        coefficients.push_back(static_cast<long double>(fmpz_get_si(c.v)));
    }
    return coefficients;
}

// An eigenvalue computed in doubles made as exact as a double holds: Newton's
// method, in long double, on the irreducible factor it is a root of (there
// a simple root, whatever its multiplicity in the matrix). The roots of the
// factors are den times the eigenvalues. A value that does not settle close
// by stays as it was.
std::complex<double> Polished(std::complex<double> value,
                              const std::vector<std::vector<long double>> &factors, long double den)
{
    using Complex = std::complex<long double>;
    // Horner's scheme for the value and, alongside, the derivative, which must be updated first
    // because it uses the old p. scale is the same sum with absolute values, a measure of how
    // large the terms were before they cancelled.
    const auto evaluate = [](const std::vector<long double> &f, Complex x, Complex *derivative) {
        Complex p = 0, dp = 0;
        long double scale = 0;
        for (auto c = f.rbegin(); c != f.rend(); ++c) {
            dp = dp * x + p;
            p = p * x + *c;
            scale = scale * std::abs(x) + std::abs(*c);
        }
        if (derivative)
            *derivative = dp;
        return std::pair<Complex, long double>(p, scale);
    };
    const Complex start = Complex(value.real(), value.imag()) * den;
    const std::vector<long double> *best = nullptr;
    long double bestResidual = std::numeric_limits<long double>::infinity();
    // Chooses the factor the value fits best. Dividing by scale makes residuals comparable between
    // factors with large and small coefficients. If value is NaN, no residual compares as smaller,
    // so best stays null and the value is returned unchanged.
    for (const auto &f : factors) {
        const auto [p, scale] = evaluate(f, start, nullptr);
        const long double residual = std::abs(p) / scale;
        if (residual < bestResidual) {
            bestResidual = residual;
            best = &f;
        }
    }
    if (best == nullptr)
        return value;
    Complex x = start;
    // Near a simple root Newton's method settles in a few steps; the cap ends runs that only
    // wander. A zero derivative stops the loop before the division.
    for (int step = 0; step < 30; ++step) {
        Complex derivative;
        const Complex p = evaluate(*best, x, &derivative).first;
        if (p == Complex(0) || derivative == Complex(0))
            break;
        const Complex change = p / derivative;
        x -= change;
        if (!std::isfinite(x.real()) || !std::isfinite(x.imag()))
            return value;
        if (std::abs(change) <= 4 * std::numeric_limits<long double>::epsilon() * std::abs(x))
            break;
    }
    // Back from a root of Z's polynomial to an eigenvalue of A, undoing the multiplication made
    // for start.
    x /= den;
    const std::complex<double> polished(static_cast<double>(x.real()),
                                        static_cast<double>(x.imag()));
    // Newton from a value far from its root may settle on another one.
    if (std::abs(polished - value) > 1e-6 * std::max(1.0, std::abs(value)))
        return value;
    // A real start stays real; a conjugate pair stays a pair.
    return value.imag() == 0.0 ? std::complex<double>(polished.real(), 0.0) : polished;
}

} // namespace

// For a real matrix, returns rows of real and imaginary parts. For an exact one, values holds the
// rational eigenvalues as fractions, repeated by multiplicity, and others holds the remaining ones
// as doubles. The numeric list is computed in both modes, since irrational eigenvalues start from
// it.
TEigenvalues Eigenvalues(const TMatrix &a)
{
    const int n = a.RowCount();
    TEigenvalues result;
    std::vector<std::complex<double>> numeric = RealEigenvalues(ToReal(a));
    if (a.Mode() == cmReal) {
        std::sort(numeric.begin(), numeric.end(), Before);
        result.values = Sized(n, 2, cmReal);
        for (int i = 0; i < n; ++i) {
            result.values.Cell(i + 1, 1) = RealItem(numeric[static_cast<std::size_t>(i)].real());
            result.values.Cell(i + 1, 2) = RealItem(numeric[static_cast<std::size_t>(i)].imag());
        }
        return result;
    }
    // The rational eigenvalues of Z / d are the integer roots of Z's monic
    // characteristic polynomial over d: its linear factors.
    Int den;
    IntPoly poly;
    IntegralCharpoly(a, poly, den);
    // Over the integers, each rational root shows up as a linear factor with its multiplicity as
    // exponent. Factors of higher degree have no rational root, and their coefficients are kept
    // for Polished.
    fmpz_poly_factor_t factors;
    fmpz_poly_factor_init(factors);
    fmpz_poly_factor(factors, poly.p);
    struct Root {
        double value;
        std::unique_ptr<Fmpq> exact;
    };
    std::vector<Root> rational;
    std::vector<std::vector<long double>> nonlinear;
    // Polishing is all or nothing. If a factor were missing because its coefficients do not fit,
    // an eigenvalue belonging to it could be matched with the wrong polynomial.
    bool polishable = fmpz_fits_si(den.v) != 0;
    for (long i = 0; i < factors->num; ++i) {
        if (fmpz_poly_degree(factors->p + i) != 1) {
            auto coefficients = LongDoubleCoefficients(factors->p + i);
            if (coefficients)
                nonlinear.push_back(std::move(*coefficients));
            else
                polishable = false;
            continue;
        }
        for (long e = 0; e < factors->exp[i]; ++e) {
            auto root = std::make_unique<Fmpq>();
            // x + c0 (monic): the root is -c0, over d.
            fmpz_poly_get_coeff_fmpz(fmpq_numref(root->v), factors->p + i, 0);
            fmpz_neg(fmpq_numref(root->v), fmpq_numref(root->v));
            fmpz_set(fmpq_denref(root->v), den.v);
            fmpq_canonicalise(root->v);
            // This den shadows the common denominator of the matrix for the rest of the block; it
            // holds the reduced denominator of this one root.
            BigInt num, den;
            fmpz_set(flint_bridge::Raw(num), fmpq_numref(root->v));
            fmpz_set(flint_bridge::Raw(den), fmpq_denref(root->v));
            const double value = RationalToDouble(num, den);
            rational.push_back({value, std::move(root)});
        }
    }
    // Released before the cancel check that follows: factors has no wrapper, so an exception
    // thrown earlier would leave its memory behind.
    fmpz_poly_factor_clear(factors);
    ThrowIfCancelled();

    // Compared as fractions, not by their doubles, so two distinct eigenvalues that round to the
    // same double are still put in order.
    std::sort(rational.begin(), rational.end(),
              [](const Root &x, const Root &y) { return fmpq_cmp(x.exact->v, y.exact->v) < 0; });
    const int k = static_cast<int>(rational.size());
    result.values = Sized(k, 2, cmFraction);
    Fmpq zero;
    for (int i = 0; i < k; ++i) {
        result.values.Cell(i + 1, 1) = ExactItem(rational[static_cast<std::size_t>(i)].exact->v);
        result.values.Cell(i + 1, 2) = ExactItem(zero.v);
    }
    // With all n eigenvalues rational, nothing is left for the numeric list and others stays
    // empty.
    if (k == n)
        return result;
    // Each rational one takes the place of the numeric eigenvalue nearest to
    // it; the others stay as computed.
    for (const Root &root : rational) {
        // Removes one numeric value per rational root, so a double eigenvalue takes away two. With
        // the eigenvalues 2 and ±√2, the computed value closest to 2 goes and the two near
        // ±1.41421 remain. Without this step rational eigenvalues would be reported twice.
        auto nearest =
            std::min_element(numeric.begin(), numeric.end(), [&root](const auto &x, const auto &y) {
                return std::abs(x - root.value) < std::abs(y - root.value);
            });
        if (nearest != numeric.end())
            numeric.erase(nearest);
    }
    if (polishable) {
        const auto d = static_cast<long double>(fmpz_get_si(den.v));
        for (std::complex<double> &value : numeric)
            value = Polished(value, nonlinear, d);
    }
    std::sort(numeric.begin(), numeric.end(), Before);
    result.others = std::move(numeric);
    return result;
}

// Builds one basis column for each free column of the reduced form. For the single row (1, 2, 3),
// column 1 is the pivot and 2 and 3 are free, which gives (-2, 1, 0) and (-3, 0, 1). If every
// column has a pivot, the result has no columns.
TMatrix NullSpaceBasis(const TMatrix &a)
{
    const int rows = a.RowCount();
    const int cols = a.ColCount();
    const TMatrix form = ReducedEchelonForm(a, false).form;
    // The pivot column of each non-zero row of the form.
    std::vector<int> pivotOfRow;
    std::vector<bool> isPivot(static_cast<std::size_t>(cols), false);
    // Comparing a real with exactly 0 is enough, because RealGaussJordan writes true zeros where
    // it clears an entry or finds no pivot.
    const auto isZero = [&form](int r, int c) {
        const TRealFractionItem &item = form.Cell(r, c);
        return form.Mode() == cmReal ? item.RealValue == 0.0
                                     : item.Whole.isZero() && !item.HasFractionPart();
    };
    // Zero rows come last in the form, so the index in pivotOfRow is also the row of the form; the
    // loop at the end relies on that.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (!isZero(r, c)) {
                pivotOfRow.push_back(c);
                isPivot[static_cast<std::size_t>(c - 1)] = true;
                break;
            }
    std::vector<int> free;
    for (int c = 1; c <= cols; ++c)
        if (!isPivot[static_cast<std::size_t>(c - 1)])
            free.push_back(c);
    TMatrix basis = Sized(cols, static_cast<int>(free.size()), a.Mode());
    TRealFractionItem zero, one;
    if (a.Mode() == cmReal) {
        zero = RealItem(0.0);
        one = RealItem(1.0);
    } else {
        zero.IsNull = false;
        one.IsNull = false;
        one.Whole = BigInt(1);
    }
    // Sets one free variable to 1 and the other free ones to 0. Each pivot variable is then the
    // negated entry of its row in the free column, since row times vector must be 0.
    for (std::size_t k = 0; k < free.size(); ++k) {
        ThrowIfCancelled();
        const int column = static_cast<int>(k) + 1;
        for (int r = 1; r <= cols; ++r)
            basis.Cell(r, column) = zero;
        basis.Cell(free[k], column) = one;
        for (std::size_t r = 0; r < pivotOfRow.size(); ++r)
            basis.Cell(pivotOfRow[r], column) =
                Negated(form.Cell(static_cast<int>(r) + 1, free[k]), a.Mode());
    }
    return basis;
}

// Decomposes a square matrix so that P A = L U, with ones on the diagonal of L. Singular matrices
// are accepted in exact mode too, by way of the slower elimination.
TLUDecomposition LUDecomposition(const TMatrix &a)
{
    const int n = a.RowCount();
    std::vector<long> order;
    if (a.Mode() == cmReal) {
        // Partial pivoting as below, by the blocked factorisation of the
        // numerical library: P A = L U.
        ThrowIfCancelled();
        const Eigen::PartialPivLU<RealMatrix> lu(ToReal(a));
        ThrowIfCancelled();
        Eigen::VectorXi rows(n);
        // Sends the numbers 0 to n-1 through Eigen's permutation. moved(i) is then the original
        // row now at place i, the same meaning order has on the exact path.
        for (int i = 0; i < n; ++i)
            rows(i) = i;
        const Eigen::VectorXi moved = lu.permutationP() * rows;
        order.assign(moved.data(), moved.data() + n);
        // matrixLU packs both factors into one matrix. The unit-lower view supplies the ones on
        // the diagonal of L, which are not stored there.
        const RealMatrix l = lu.matrixLU().triangularView<Eigen::UnitLower>();
        const RealMatrix u = lu.matrixLU().triangularView<Eigen::Upper>();
        return {Permutation(order, cmReal), FromReal(l), FromReal(u)};
    }
    FmpqMatrix source(n, n), l(n, n), u(n, n);
    flint_bridge::MatrixToFmpq(a, source);
    fmpq_mat_one(l.m);
    if (!BareissLU(source, l, u, order)) {
        // The failed attempt may have left entries in both factors, so they return to the starting
        // state PlainLU expects; it fills order anew itself.
        fmpq_mat_set(u.m, source.m);
        fmpq_mat_one(l.m);
        PlainLU<ExactField>(u, l, order);
    }
    return {Permutation(order, cmFraction), FromExact(l.m), FromExact(u.m)};
}
