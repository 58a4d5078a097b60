#include "elimination.h"

#include "cancel.h"
#include "flint_bridge.h"
#include "stepwise.h"

#include <Eigen/Dense>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace flint_bridge;

namespace {

// The real cells of a matrix, row-major, with their empty marks.
struct RealCells {
    explicit RealCells(const TMatrix &m)
        : rows(m.RowCount()), cols(m.ColCount()), value(static_cast<std::size_t>(rows) * cols),
          empty(value.size())
    {
        for (int i = 0; i < m.Items().Count(); ++i) {
            const TRealFractionItem &item = m.Items().At(i);
            value[static_cast<std::size_t>(i)] = item.RealValue;
            empty[static_cast<std::size_t>(i)] = item.IsNull;
            anyEmpty = anyEmpty || item.IsNull;
        }
    }
    double &at(int r, int c) { return value[static_cast<std::size_t>(r) * cols + c]; }
    unsigned char &emptyAt(int r, int c) { return empty[static_cast<std::size_t>(r) * cols + c]; }

    int rows;
    int cols;
    std::vector<double> value;
    std::vector<unsigned char> empty;
    bool anyEmpty = false;
};

Eigen::MatrixXd ToEigen(const TMatrix &m)
{
    Eigen::MatrixXd result(m.RowCount(), m.ColCount());
    for (int r = 0; r < m.RowCount(); ++r)
        for (int c = 0; c < m.ColCount(); ++c) {
            const TRealFractionItem &item = m.Cell(r + 1, c + 1);
            result(r, c) = item.IsNull ? 0.0 : item.RealValue;
        }
    return result;
}

void SetRealItem(TRealFractionItem &item, double value, bool empty)
{
    item.IsNull = empty;
    item.RealValue = value;
}

// The largest |row[k]| over the columns whose mask is all ones (empty cells
// count as 0), ignoring NaN; -1 when there is none.
// The scan one cell at a time, from column `from` on, continuing from best.
double LargestFrom(const double *row, const double *mask, int from, int n,
                   const unsigned char *empty, double best)
{
    for (int k = from; k < n; ++k) {
        if (std::bit_cast<std::uint64_t>(mask[k]) == 0)
            continue;
        const double v = (empty != nullptr && empty[k]) ? 0.0 : std::fabs(row[k]);
        if (v > best)
            best = v;
    }
    return best;
}

double LargestUnusedMagnitude(const double *row, const double *mask, int n,
                              const unsigned char *empty)
{
#if defined(__SSE2__)
    if (empty == nullptr) {
        const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
        const __m128d minusOne = _mm_set1_pd(-1.0);
        __m128d best = minusOne;
        int k = 0;
        for (; k + 2 <= n; k += 2) {
            const __m128d m = _mm_loadu_pd(mask + k);
            const __m128d v = _mm_and_pd(_mm_loadu_pd(row + k), absMask);
            // Used columns read as -1; max(v, best) keeps best when v is NaN.
            const __m128d candidate = _mm_or_pd(_mm_and_pd(m, v), _mm_andnot_pd(m, minusOne));
            best = _mm_max_pd(candidate, best);
        }
        double lanes[2];
        _mm_storeu_pd(lanes, best);
        return LargestFrom(row, mask, k, n, nullptr, lanes[0] > lanes[1] ? lanes[0] : lanes[1]);
    }
#endif
    return LargestFrom(row, mask, 0, n, empty, -1.0);
}

// Gauss-Jordan with full pivoting on doubles: the textbook method, exactly
// as item arithmetic performs it (one rounded product and one rounded
// difference per step, empty cells spreading through every operation).
bool RealGaussJordan(TMatrix &a, TMatrix &b)
{
    const int n = a.RowCount();
    RealCells A(a);
    RealCells B(b);
    const bool trackEmpty = A.anyEmpty || B.anyEmpty;
    std::vector<int> usedColumn(static_cast<std::size_t>(n), 0);
    std::vector<int> pivotRow(static_cast<std::size_t>(n), 0);
    std::vector<int> pivotCol(static_cast<std::size_t>(n), 0);

    // All-ones bits for a column that has not been a pivot column yet.
    std::vector<double> unusedMask(static_cast<std::size_t>(n) + 1, std::bit_cast<double>(~0ull));

    for (int i = 0; i < n; ++i) {
        ThrowIfCancelled();
        double big = 0.0;
        int irow = -1;
        int icol = -1;
        for (int j = 0; j < n; ++j) {
            if (usedColumn[static_cast<std::size_t>(j)])
                continue;
            // The scan takes the last of the largest |values| (v >= big): in a
            // row that is its last column holding the row's largest value, so
            // the row's largest value is found first, two cells at a time.
            const double *row = &A.at(j, 0);
            const unsigned char *rowEmpty = &A.emptyAt(j, 0);
            const double rowBig =
                LargestUnusedMagnitude(row, unusedMask.data(), n, trackEmpty ? rowEmpty : nullptr);
            if (!(rowBig >= big))
                continue;
            for (int k = n - 1; k >= 0; --k) {
                if (usedColumn[static_cast<std::size_t>(k)])
                    continue;
                const double v = (trackEmpty && rowEmpty[k]) ? 0.0 : std::fabs(row[k]);
                if (v == rowBig) {
                    big = rowBig;
                    irow = j;
                    icol = k;
                    break;
                }
            }
        }
        if (irow < 0)
            return false; // nothing but NaN left to pivot on
        usedColumn[static_cast<std::size_t>(icol)] = 1;
        unusedMask[static_cast<std::size_t>(icol)] = 0.0;
        if (irow != icol) {
            for (int l = 0; l < n; ++l) {
                std::swap(A.at(irow, l), A.at(icol, l));
                std::swap(A.emptyAt(irow, l), A.emptyAt(icol, l));
            }
            std::swap(B.at(irow, 0), B.at(icol, 0));
            std::swap(B.emptyAt(irow, 0), B.emptyAt(icol, 0));
        }
        pivotRow[static_cast<std::size_t>(i)] = irow;
        pivotCol[static_cast<std::size_t>(i)] = icol;

        // Singularity is decided before the elimination, relative to the
        // matrix's own scale; a small pivot of a regular matrix (1e-9 on the
        // diagonal) is an ordinary pivot. Only a zero pivot stops here.
        if (A.emptyAt(icol, icol) || !(std::fabs(A.at(icol, icol)) > 0.0))
            return false;
        const double pinv = 1.0 / A.at(icol, icol);
        A.at(icol, icol) = 1.0;
        A.emptyAt(icol, icol) = 0;
        double *pivot = &A.at(icol, 0);
        for (int l = 0; l < n; ++l)
            pivot[l] = pivot[l] * pinv;
        B.at(icol, 0) = B.at(icol, 0) * pinv;

        // Every other row loses its multiple of the pivot row. Rows are
        // independent of each other, so two are updated per pass over the
        // pivot row; each cell still gets one rounded product and one
        // rounded difference.
        const double pivotRight = B.at(icol, 0);
        const unsigned char pivotRightEmpty = B.emptyAt(icol, 0);
        auto startRow = [&](int ll) {
            const double d = A.at(ll, icol);
            A.at(ll, icol) = 0.0;
            B.at(ll, 0) = B.at(ll, 0) - pivotRight * d;
            if (trackEmpty) {
                const unsigned char dEmpty = A.emptyAt(ll, icol);
                A.emptyAt(ll, icol) = 0;
                for (int l = 0; l < n; ++l)
                    A.emptyAt(ll, l) |= A.emptyAt(icol, l) | dEmpty;
                B.emptyAt(ll, 0) |= pivotRightEmpty | dEmpty;
            }
            return d;
        };
        int pending = -1;
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol)
                continue;
            if (pending < 0 && ll + 1 < n) {
                pending = ll;
                continue;
            }
            if (pending < 0) {
                const double d = startRow(ll);
                double *__restrict row = &A.at(ll, 0);
                for (int l = 0; l < n; ++l)
                    row[l] = row[l] - pivot[l] * d;
                continue;
            }
            const double d1 = startRow(pending);
            const double d2 = startRow(ll);
            double *__restrict row1 = &A.at(pending, 0);
            double *__restrict row2 = &A.at(ll, 0);
            const double *__restrict p = pivot;
            for (int l = 0; l < n; ++l) {
                row1[l] = row1[l] - p[l] * d1;
                row2[l] = row2[l] - p[l] * d2;
            }
            pending = -1;
        }
        if (pending >= 0) {
            const double d = startRow(pending);
            double *__restrict row = &A.at(pending, 0);
            for (int l = 0; l < n; ++l)
                row[l] = row[l] - pivot[l] * d;
        }
    }
    for (int l = n - 1; l >= 0; --l) {
        const int r = pivotRow[static_cast<std::size_t>(l)];
        const int c = pivotCol[static_cast<std::size_t>(l)];
        if (r == c)
            continue;
        for (int k = 0; k < n; ++k) {
            std::swap(A.at(k, r), A.at(k, c));
            std::swap(A.emptyAt(k, r), A.emptyAt(k, c));
        }
    }
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c)
            SetRealItem(a.Cell(r, c), A.at(r - 1, c - 1), A.emptyAt(r - 1, c - 1));
        SetRealItem(b.Cell(r, 1), B.at(r - 1, 0), B.emptyAt(r - 1, 0));
    }
    return true;
}

// Gauss-Jordan with full pivoting on fraction items, with exact reciprocals.
// Only matrices with empty cells come here (the others go to FLINT), so that
// empty cells spread as they do in item arithmetic.
bool ItemGaussJordan(TMatrix &a, TMatrix &b)
{
    const int n = a.RowCount();
    const TRealFraction &calc = a.Items();
    std::vector<int> usedColumn(static_cast<std::size_t>(n + 1), 0);
    std::vector<int> pivotRow(static_cast<std::size_t>(n + 1), 0);
    std::vector<int> pivotCol(static_cast<std::size_t>(n + 1), 0);
    TRealFractionItem one;
    NumberToItem(Variant(1), calc, one);
    TRealFractionItem zero;
    NumberToItem(Variant(0), calc, zero);

    for (int i = 1; i <= n; ++i) {
        ThrowIfCancelled();
        double big = 0.0;
        int irow = 0;
        int icol = 0;
        for (int j = 1; j <= n; ++j) {
            if (usedColumn[static_cast<std::size_t>(j)])
                continue;
            for (int k = 1; k <= n; ++k) {
                if (usedColumn[static_cast<std::size_t>(k)])
                    continue;
                const double v = std::fabs(ItemToReal(a.Cell(j, k), calc));
                if (v >= big) {
                    big = v;
                    irow = j;
                    icol = k;
                }
            }
        }
        if (irow == 0)
            return false;
        usedColumn[static_cast<std::size_t>(icol)] = 1;
        if (irow != icol) {
            for (int l = 1; l <= n; ++l)
                std::swap(a.Cell(irow, l), a.Cell(icol, l));
            std::swap(b.Cell(irow, 1), b.Cell(icol, 1));
        }
        pivotRow[static_cast<std::size_t>(i)] = irow;
        pivotCol[static_cast<std::size_t>(i)] = icol;

        BigInt num, den;
        ItemToRational(a.Cell(icol, icol), num, den);
        if (a.Cell(icol, icol).IsNull || num.isZero())
            return false;
        TRealFractionItem pinv;
        calc.DivideItems(one, a.Cell(icol, icol), pinv);
        a.Cell(icol, icol) = one;
        for (int l = 1; l <= n; ++l)
            calc.MultiplyItems(a.Cell(icol, l), pinv, a.Cell(icol, l));
        calc.MultiplyItems(b.Cell(icol, 1), pinv, b.Cell(icol, 1));
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol)
                continue;
            ThrowIfCancelled();
            const TRealFractionItem d = a.Cell(ll, icol);
            a.Cell(ll, icol) = zero;
            TRealFractionItem product;
            for (int l = 1; l <= n; ++l) {
                calc.MultiplyItems(a.Cell(icol, l), d, product);
                calc.SubtractItems(a.Cell(ll, l), product, a.Cell(ll, l));
            }
            calc.MultiplyItems(b.Cell(icol, 1), d, product);
            calc.SubtractItems(b.Cell(ll, 1), product, b.Cell(ll, 1));
        }
    }
    for (int l = n; l >= 1; --l) {
        const int r = pivotRow[static_cast<std::size_t>(l)];
        const int c = pivotCol[static_cast<std::size_t>(l)];
        if (r != c)
            for (int k = 1; k <= n; ++k)
                std::swap(a.Cell(k, r), a.Cell(k, c));
    }
    return true;
}

bool FractionGaussJordan(TMatrix &a, TMatrix &b)
{
    if (HasEmptyCell(a) || HasEmptyCell(b))
        return ItemGaussJordan(a, b);
    const int n = a.RowCount();
    FmpqMatrix A(n, n), inverse(n, n), B(n, 1), x(n, 1);
    MatrixToFmpq(a, A);
    MatrixToFmpq(b, B);
    if (!stepwise::Inverse(inverse.m, A.m))
        return false;
    // An inverse alone comes with a zero right-hand side; its product would
    // cost as many gcds as the inverse itself.
    if (!fmpq_mat_is_zero(B.m))
        fmpq_mat_mul(x.m, inverse.m, B.m);
    for (int r = 0; r < n; ++r) {
        ThrowIfCancelled();
        for (int c = 0; c < n; ++c)
            FmpqToItem(inverse.at(r, c), a.Cell(r + 1, c + 1));
        FmpqToItem(x.at(r, 0), b.Cell(r + 1, 1));
    }
    return true;
}

} // namespace

bool ExtractMinor(const TMatrix &source, TMatrix &destination, int row, int col)
{
    if (source.RowCount() < 2 || source.RowCount() < row || source.RowCount() < col)
        return false;
    destination.SetSize(source.RowCount() - 1, source.ColCount() - 1);
    int dr = 1;
    for (int r = 1; r <= source.RowCount(); ++r) {
        if (r == row)
            continue;
        int dc = 1;
        for (int c = 1; c <= source.ColCount(); ++c) {
            if (c == col)
                continue;
            destination.Cell(dr, dc++) = source.Cell(r, c);
        }
        ++dr;
    }
    return true;
}

namespace {

// The real cells (empty ones as 0) with each row scaled by a power of two,
// without rounding, so that its largest entry lies in [0.5, 1); exponents
// gets the power of each row.
Eigen::MatrixXd RowScaled(const TMatrix &m, std::vector<int> &exponents)
{
    Eigen::MatrixXd a = ToEigen(m);
    exponents.assign(static_cast<std::size_t>(a.rows()), 0);
    for (Eigen::Index r = 0; r < a.rows(); ++r) {
        const double largest = a.row(r).cwiseAbs().maxCoeff();
        if (largest > 0.0 && std::isfinite(largest)) {
            int exponent = 0;
            std::frexp(largest, &exponent);
            exponents[static_cast<std::size_t>(r)] = exponent;
            // In two halves, so that no factor leaves the range of reals.
            a.row(r) *= std::ldexp(1.0, -exponent / 2);
            a.row(r) *= std::ldexp(1.0, -exponent + exponent / 2);
        }
    }
    return a;
}

int FullPivotRank(const Eigen::MatrixXd &scaled)
{
    return static_cast<int>(Eigen::FullPivLU<Eigen::MatrixXd>(scaled).rank());
}

// Whether the inverse just computed proves the numerical rank full without
// forming it. Every pivot of full pivoting on the scaled matrix S is at least
// 1 / (n max|S^-1|) and the largest at most g max|S| (g the growth, max|S| < 1),
// so n^2 max|S^-1| eps G < 1 keeps every pivot far above n eps times the
// largest; G = 4096 covers the growth and the rounding of both computations.
bool InverseProvesFullRank(const TMatrix &inverse, const std::vector<int> &exponents)
{
    const int n = inverse.RowCount();
    // S^-1 = A^-1 D^-1: column j of the inverse scaled back by row j's power
    // (an infinite factor only fails the test).
    std::vector<double> factor(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c)
        factor[static_cast<std::size_t>(c)] =
            std::ldexp(1.0, exponents[static_cast<std::size_t>(c)]);
    double largest = 0.0;
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            const TRealFractionItem &item = inverse.Cell(r, c);
            if (item.IsNull)
                return false;
            const double v = std::fabs(item.RealValue) * factor[static_cast<std::size_t>(c - 1)];
            if (!std::isfinite(v))
                return false;
            largest = std::max(largest, v);
        }
    const double size = n;
    return size * size * largest * std::numeric_limits<double>::epsilon() * 4096.0 < 1.0;
}

// The real-mode determinant and linear systems: LU with partial pivoting of
// the matrix with its rows scaled by powers of two (exactly, so the scaling
// changes no digit and no solution), as the standard numerical libraries
// factorise. Whether the matrix is regular is decided by the numerical rank
// that rank and inverse use, so det is 0 exactly when they call the matrix
// singular.
class ScaledLU {
public:
    // m is square, real, and outlives the factorisation; a matrix with an
    // empty cell is factorised with 0 there, and AnyEmpty says so.
    explicit ScaledLU(const TMatrix &m) : m_source(m), m_lu((Scale(m), m_factors)) {}
    ScaledLU(const ScaledLU &) = delete;
    ScaledLU &operator=(const ScaledLU &) = delete;

    bool AnyEmpty() const { return m_anyEmpty; }

    bool Regular() const { return ProvesRegular() || RealNumericalRank(m_source) == Size(); }

    // The determinant of the unscaled matrix (regular): the pivots are
    // multiplied as mantissa and exponent, so only a value beyond the range
    // of reals is infinite, and only one closer to 0 than the smallest
    // subnormal real is NaN.
    double Determinant() const
    {
        double mantissa = static_cast<double>(m_lu.permutationP().determinant());
        long long exponent = 0;
        for (const int e : m_exponents)
            exponent += e;
        const auto &lu = m_lu.matrixLU(); // a view: no copy of the factors
        for (Eigen::Index i = 0; i < lu.rows(); ++i) {
            int e = 0;
            mantissa = std::frexp(mantissa * lu(i, i), &e);
            exponent += e;
        }
        // ldexp overflows to infinity by itself; the exponent only has to
        // fit its int.
        constexpr long long Far = 4 * std::numeric_limits<double>::max_exponent;
        const double value =
            std::ldexp(mantissa, static_cast<int>(std::clamp(exponent, -Far, Far)));
        // A regular matrix's determinant is not 0, even where it is closer
        // to 0 than any real.
        return value == 0.0 ? std::numeric_limits<double>::quiet_NaN() : value;
    }

    // x := the solution of m x = b (b of m's row count, empty cells as 0),
    // with one step of iterative refinement whose residual is formed in
    // extended precision: it brings the solution close to what the
    // factorisation's backward error allows, at the cost of one product and
    // two triangular solves.
    std::vector<double> Solve(const TMatrix &b) const
    {
        const int n = Size();
        std::vector<long double> right(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            const TRealFractionItem &item = b.Cell(r + 1, 1);
            right[static_cast<std::size_t>(r)] = item.IsNull ? 0.0 : item.RealValue;
        }
        // Row r of the scaled system is row r of m times 2^-e(r).
        const auto scaled = [&](const std::vector<long double> &values) {
            Eigen::VectorXd v(n);
            for (int r = 0; r < n; ++r)
                v(r) = static_cast<double>(std::ldexp(values[static_cast<std::size_t>(r)],
                                                      -m_exponents[static_cast<std::size_t>(r)]));
            return v;
        };
        Eigen::VectorXd x = m_lu.solve(scaled(right));
        if (x.allFinite()) {
            // b - m x, row by row over the cells as they lie.
            std::vector<long double> residual(right);
            const TRealFractionItem *cell = &m_source.Cell(1, 1);
            for (int r = 0; r < n; ++r, cell += n) {
                // Four sums, so that the additions need not wait for each
                // other.
                long double sum[4] = {0.0L, 0.0L, 0.0L, 0.0L};
                int c = 0;
                for (; c + 4 <= n; c += 4)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += static_cast<long double>(cell[c + k].RealValue) * x(c + k);
                for (; c < n; ++c)
                    sum[0] += static_cast<long double>(cell[c].RealValue) * x(c);
                residual[static_cast<std::size_t>(r)] -= (sum[0] + sum[1]) + (sum[2] + sum[3]);
            }
            const Eigen::VectorXd corrected = x + m_lu.solve(scaled(residual));
            if (corrected.allFinite())
                x = corrected;
        }
        return {x.data(), x.data() + n};
    }

    // inverse := the inverse of the unscaled (regular) matrix, written into
    // its cells as they lie: S = D m with D the rows' powers of two, so
    // m^-1 = S^-1 D scales column j of S^-1 by row j's power, exactly.
    void Inverse(TMatrix &inverse) const
    {
        const int n = Size();
        const Eigen::MatrixXd scaledInverse = m_lu.inverse();
        TRealFractionItem *cells = &inverse.Cell(1, 1);
        for (int c = 0; c < n; ++c) {
            ThrowIfCancelled();
            const int exponent = -m_exponents[static_cast<std::size_t>(c)];
            for (int r = 0; r < n; ++r)
                SetRealItem(cells[static_cast<std::ptrdiff_t>(r) * n + c],
                            std::ldexp(scaledInverse(r, c), exponent), false);
        }
    }

private:
    int Size() const { return m_source.RowCount(); }

    // m_factors := the cells with each row scaled by a power of two, without
    // rounding, so that its largest entry lies in [0.5, 1), as RowScaled
    // scales them. Read in the order the cells lie.
    void Scale(const TMatrix &m)
    {
        const int n = m.RowCount();
        m_exponents.assign(static_cast<std::size_t>(n), 0);
        // Each row's factor, in two parts where one would leave the range
        // of reals (the second is 1 otherwise).
        std::vector<double> first(static_cast<std::size_t>(n), 1.0);
        std::vector<double> second(static_cast<std::size_t>(n), 1.0);
        const TRealFractionItem *cells = &m.Cell(1, 1);
        for (int r = 0; r < n; ++r) {
            const TRealFractionItem *row = cells + static_cast<std::ptrdiff_t>(r) * n;
            double largest = 0.0;
            bool empty = false;
            for (int c = 0; c < n; ++c) {
                largest = std::max(largest, std::fabs(row[c].RealValue));
                empty = empty || row[c].IsNull;
            }
            m_anyEmpty = m_anyEmpty || empty;
            int exponent = 0;
            if (largest > 0.0 && std::isfinite(largest))
                std::frexp(largest, &exponent);
            const auto i = static_cast<std::size_t>(r);
            m_exponents[i] = exponent;
            if (exponent > -1000 && exponent < 1000) {
                first[i] = std::ldexp(1.0, -exponent);
            } else {
                first[i] = std::ldexp(1.0, -exponent / 2);
                second[i] = std::ldexp(1.0, -exponent + exponent / 2);
            }
        }
        // Eight rows at a time, so that the column-major matrix is written a
        // cache line at a time while each row is read in order.
        Eigen::MatrixXd &a = m_factors;
        a.resize(n, n);
        constexpr int Block = 8;
        for (int r0 = 0; r0 < n; r0 += Block) {
            const int rows = std::min(Block, n - r0);
            for (int c = 0; c < n; ++c) {
                double *column = &a(r0, c);
                for (int k = 0; k < rows; ++k) {
                    const auto i = static_cast<std::size_t>(r0 + k);
                    column[k] = cells[static_cast<std::ptrdiff_t>(r0 + k) * n + c].RealValue *
                                first[i] * second[i];
                }
            }
        }
    }

    // An estimate of ||S^-1||_1 from the factors, by Hager's method with
    // Higham's refinements (as LAPACK's condition estimators compute it): a
    // lower bound that is rarely off by more than a factor of 3, at the cost
    // of a few triangular solves. Infinite where a solve leaves the range.
    double InverseNormEstimate() const
    {
        const Eigen::Index n = Size();
        const auto &lu = m_lu.matrixLU(); // a view: no copy of the factors
        // S^-T v: S = P^-1 L U, so S^T = U^T L^T P.
        const auto solveTransposed = [&](Eigen::VectorXd v) {
            lu.triangularView<Eigen::Upper>().transpose().solveInPlace(v);
            lu.triangularView<Eigen::UnitLower>().transpose().solveInPlace(v);
            return Eigen::VectorXd(m_lu.permutationP().transpose() * v);
        };
        constexpr double Infinite = std::numeric_limits<double>::infinity();
        Eigen::VectorXd x = Eigen::VectorXd::Constant(n, 1.0 / static_cast<double>(n));
        double estimate = 0.0;
        for (int iteration = 0; iteration < 2; ++iteration) {
            const Eigen::VectorXd y = m_lu.solve(x);
            const double norm = y.lpNorm<1>();
            if (!std::isfinite(norm))
                return Infinite;
            if (iteration > 0 && norm <= estimate)
                break;
            estimate = norm;
            Eigen::VectorXd signs(n);
            for (Eigen::Index i = 0; i < n; ++i)
                signs(i) = y(i) < 0.0 ? -1.0 : 1.0;
            const Eigen::VectorXd z = solveTransposed(std::move(signs));
            Eigen::Index largest = 0;
            const double top = z.cwiseAbs().maxCoeff(&largest);
            if (!std::isfinite(top))
                return Infinite;
            if (iteration > 0 && top <= z.dot(x))
                break;
            x.setZero();
            x(largest) = 1.0;
        }
        // A vector of alternating signs catches what the iteration misses.
        for (Eigen::Index i = 0; i < n; ++i)
            x(i) = (i % 2 == 0 ? 1.0 : -1.0) *
                   (1.0 + (n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0));
        const double alternative = 2.0 * m_lu.solve(x).lpNorm<1>() / (3.0 * static_cast<double>(n));
        if (!std::isfinite(alternative))
            return Infinite;
        return std::max(estimate, alternative);
    }

    // Whether the factorisation proves the numerical rank full without the
    // full-pivoting one, as InverseProvesFullRank does from an inverse: with
    // max|S^-1| <= ||S^-1||_1, estimated from the factors (an estimate may
    // fall short of the norm by a small factor; a further 64 covers it).
    // Ill-conditioned matrices are decided by the rank itself. The
    // estimate is only asked about nonzero pivots, and never believed below
    // 1 / (the last pivot), which is an entry of the permuted S^-1.
    bool ProvesRegular() const
    {
        const Eigen::Index size = Size();
        const auto &lu = m_lu.matrixLU(); // a view: no copy of the factors
        for (Eigen::Index i = 0; i < size; ++i)
            if (!(std::fabs(lu(i, i)) > 0.0) || !std::isfinite(lu(i, i)))
                return false;
        const double inverseNorm =
            std::max(InverseNormEstimate(), 1.0 / std::fabs(lu(size - 1, size - 1)));
        const double n = static_cast<double>(size);
        return std::isfinite(inverseNorm) &&
               n * n * inverseNorm * std::numeric_limits<double>::epsilon() * 4096.0 * 64.0 < 1.0;
    }

    const TMatrix &m_source;
    bool m_anyEmpty = false;
    std::vector<int> m_exponents;
    // The scaled cells, factorised in place.
    Eigen::MatrixXd m_factors;
    Eigen::PartialPivLU<Eigen::Ref<Eigen::MatrixXd>> m_lu;
};

} // namespace

int RealNumericalRank(const TMatrix &m)
{
    if (m.RowCount() == 0 || m.ColCount() == 0)
        return 0;
    std::vector<int> exponents;
    return FullPivotRank(RowScaled(m, exponents));
}

bool IsRealSingular(const TMatrix &m)
{
    return !m.IsSquare() || RealNumericalRank(m) < m.RowCount();
}

bool RealSolve(const TMatrix &a, const TMatrix *b, std::vector<double> &x)
{
    ThrowIfCancelled();
    const ScaledLU lu(a);
    if (lu.AnyEmpty() || !lu.Regular())
        return false;
    if (b != nullptr)
        x = lu.Solve(*b);
    return true;
}

bool GaussJordan(TMatrix &a, TMatrix &b)
{
    if (!a.IsSquare() || b.ColCount() != 1 || b.RowCount() != a.RowCount())
        return false;
    if (a.Mode() == cmReal) {
        // A matrix is singular when its numerical rank is below its size, as
        // rank and linear equations decide. The elimination runs first: the
        // inverse of a well-conditioned matrix proves the rank full, and
        // only the others pay for the full-pivoting factorisation.
        std::vector<int> exponents;
        const Eigen::MatrixXd scaled = RowScaled(a, exponents);
        if (!RealGaussJordan(a, b))
            return false;
        return InverseProvesFullRank(a, exponents) || FullPivotRank(scaled) == a.RowCount();
    }
    return FractionGaussJordan(a, b);
}

void TMatrix::DeterminantItem(const TMatrix &m, TRealFractionItem &item) const
{
    const int n = m.RowCount();
    if (n < 1 || n != m.ColCount()) {
        // Not a square: a non-empty zero, as the expansion gives for a minor
        // it cannot form.
        NumberToItem(Variant(0), m_items, item);
        return;
    }
    if (n == 1) {
        item = m.Cell(1, 1);
        return;
    }
    if (Mode() == cmReal) {
        // Every cell enters the determinant, so one empty cell makes it
        // empty. The cofactor expansion loses every digit of an
        // ill-conditioned matrix (and its products leave the range of reals
        // long before the determinant does): the factorisation decides.
        ThrowIfCancelled();
        const ScaledLU lu(m);
        if (lu.AnyEmpty())
            item.IsNull = true;
        else
            SetRealItem(item, lu.Regular() ? lu.Determinant() : 0.0, false);
        return;
    }
    // Fraction mode is exact at every size. Every cell enters the expansion,
    // so one empty cell makes the determinant empty.
    if (HasEmptyCell(m)) {
        item.IsNull = true;
        return;
    }
    FmpqMatrix a(n, n);
    MatrixToFmpq(m, a);
    Fmpq det;
    stepwise::Determinant(det.v, a.m);
    FmpqToItem(det.v, item);
}

void TMatrix::Determinant(TRealFractionItem &item, Variant &text) const
{
    if (!IsSquare()) {
        text = Variant();
        return;
    }
    DeterminantItem(*this, item);
    text = Variant(ItemToStr(item, m_items));
}

void TMatrix::Rank(Variant &rank) const
{
    if (m_rowCount == 0 || m_colCount == 0) {
        rank = Variant(0);
        return;
    }
    if (Mode() == cmReal) {
        rank = Variant(static_cast<long long>(RealNumericalRank(*this)));
        return;
    }
    FmpqMatrix a(m_rowCount, m_colCount);
    MatrixToFmpq(*this, a);
    rank = Variant(static_cast<long long>(stepwise::Rank(a.m)));
}

std::unique_ptr<TMatrix> TMatrix::Inverse() const
{
    if (!IsSquare())
        return nullptr;
    if (Mode() == cmReal && m_rowCount > 0) {
        // The factorisation the determinant and the systems use, so that
        // the inverse exists exactly when the determinant is not 0. A
        // matrix with empty cells keeps the elimination that marks them.
        ThrowIfCancelled();
        const ScaledLU lu(*this);
        if (!lu.AnyEmpty()) {
            ThrowIfCancelled();
            if (!lu.Regular())
                return nullptr;
            ThrowIfCancelled();
            auto result = std::make_unique<TMatrix>(m_rowCount, m_colCount);
            result->SetMode(cmReal);
            lu.Inverse(*result);
            return result;
        }
    }
    auto result = CreateCopy(*this);
    TMatrix b(m_rowCount, 1);
    b.SetMode(Mode());
    if (!GaussJordan(*result, b))
        return nullptr;
    return result;
}
