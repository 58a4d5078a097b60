#include "elimination.h"

#include "cancel.h"
#include "flint_bridge.h"
#include "stepwise.h"
#include "trace.h"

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

// Minors formed by the expansion of an n x n determinant:
// n + n(n-1) + ... + n(n-1)...2, saturated.
std::uint64_t ExpansionMinorCount(int n)
{
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = 0;
    std::uint64_t term = 1;
    for (int k = n; k >= 2; --k) {
        if (term > Max / static_cast<std::uint64_t>(k))
            return Max;
        term *= static_cast<std::uint64_t>(k);
        if (total > Max - term)
            return Max;
        total += term;
    }
    return total;
}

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

// The cofactor expansion along the first row, in double precision, giving
// exactly the numbers item arithmetic gives. A minor is fixed by the set of
// columns removed so far (its first row is the next row of the matrix), so
// each is computed once and remembered: n 2^n steps instead of e n!. The
// terms of every minor are added in the same order as the plain recursion.
class RealExpansion {
public:
    explicit RealExpansion(RealCells &cells)
        : m_cells(cells), m_n(cells.rows), m_value(std::size_t{1} << m_n),
          m_state(std::size_t{1} << m_n, Unknown)
    {}

    // Value and empty mark of the whole determinant.
    std::pair<double, bool> Compute() { return Minor(0); }

private:
    enum : unsigned char { Unknown, Known, Empty };

    std::pair<double, bool> Minor(unsigned removed)
    {
        if (m_state[removed] != Unknown)
            return {m_value[removed], m_state[removed] == Empty};
        const int row = std::popcount(removed);
        double acc = 0.0;
        bool accEmpty = false;
        if (row == m_n - 1) {
            const int col = std::countr_zero(~removed);
            acc = m_cells.at(row, col);
            accEmpty = m_cells.emptyAt(row, col);
        } else {
            int b = 0;
            for (int col = 0; col < m_n; ++col) {
                if (removed & (1u << col))
                    continue;
                ++b;
                const double sign = (b % 2 == 1) ? 1.0 : -1.0;
                const double t1 = sign * m_cells.at(row, col);
                const auto [m, mEmpty] = Minor(removed | (1u << col));
                const double t2 = t1 * m;
                acc = acc + t2;
                accEmpty = accEmpty || m_cells.emptyAt(row, col) || mEmpty;
            }
        }
        m_value[removed] = acc;
        m_state[removed] = accEmpty ? Empty : Known;
        return {acc, accEmpty};
    }

    RealCells &m_cells;
    int m_n;
    std::vector<double> m_value;
    std::vector<unsigned char> m_state;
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
        RealCells cells(m);
        if (n <= ExpansionLimit) {
            const auto [value, empty] = RealExpansion(cells).Compute();
            SetRealItem(item, value, empty);
            return;
        }
        if (cells.anyEmpty) {
            item.IsNull = true;
            return;
        }
        SetRealItem(item, Eigen::PartialPivLU<Eigen::MatrixXd>(ToEigen(m)).determinant(), false);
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
    MinorCounter = ExpansionMinorCount(m_rowCount);
    if (TraceEnabled())
        Trace("MinorCounter: " + std::to_string(MinorCounter.load()));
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
    auto result = CreateCopy(*this);
    TMatrix b(m_rowCount, 1);
    b.SetMode(Mode());
    if (!GaussJordan(*result, b))
        return nullptr;
    return result;
}
