/*
 * Keeps a matrix as one flat list of number items, row after row, and computes new matrices from
 * it. Callers use the checked accessors, which turn a 1-based row and column into a list index
 * with ItemIndex; the algorithms walk Cell or the list directly. Scalar and element-wise
 * operations copy this matrix for its size and mode, then let the list's Calculate overwrite the
 * cells. Multiply sums doubles in real mode and exact rationals in fraction mode. An item does not
 * record its mode, so matrices that are combined must be in the same one.
 */
#include "matrix.h"

#include "flint_bridge.h"
#include "messages.h"
#include "stepwise.h"

#include <cmath>
#include <vector>

using namespace flint_bridge;

TMatrix::TMatrix(int rows, int cols)
{
    SetSize(rows, cols);
}

std::unique_ptr<TMatrix> TMatrix::Create(int rows, int cols)
{
    return std::make_unique<TMatrix>(rows, cols);
}

std::unique_ptr<TMatrix> TMatrix::CreateCopy(const TMatrix &source)
{
    auto copy = std::make_unique<TMatrix>();
    source.CopyTo(*copy);
    return copy;
}

// Old cells are dropped, not rearranged. With a side of zero or less the counts are stored as
// given but the list stays empty, so ItemIndex refuses every position.
void TMatrix::SetSize(int rows, int cols)
{
    m_items.Clear();
    m_rowCount = rows;
    m_colCount = cols;
    if (rows <= 0 || cols <= 0)
        return;
    // Every cell is the integer 0 converted in the mode.
    TRealFractionItem zero;
    m_items.VariantToItem(Variant(0), zero);
    m_items.Assign(rows * cols, zero);
}

void TMatrix::CopyTo(TMatrix &destination) const
{
    if (&destination == this)
        return;
    destination.SetMode(Mode());
    destination.m_items = m_items;
    destination.m_rowCount = m_rowCount;
    destination.m_colCount = m_colCount;
}

// In a 3 x 4 matrix (2, 3) gives 1 * 4 + 2 = 6, and (1, 5) gives 4, the cell of (2, 1). The sum is
// done in long long so that a wild row number cannot overflow before the range test.
int TMatrix::ItemIndex(int row, int col) const
{
    const long long index =
        static_cast<long long>(row - 1) * m_colCount + static_cast<long long>(col - 1);
    if (index < 0 || index > m_items.Count() - 1) {
        ShowMessage("Matrix desired index is out of range: " + std::to_string(index) + "/" +
                    std::to_string(m_items.Count()));
        return -1;
    }
    return static_cast<int>(index);
}

// The pointer refers to the stored item itself, so use it before cells are added or deleted or the
// size changes.
const TRealFractionItem *TMatrix::GetItem(int row, int col) const
{
    const int index = ItemIndex(row, col);
    return index < 0 ? nullptr : &m_items.At(index);
}

// The item is stored as it stands, without conversion: it must already be in this matrix's mode.
bool TMatrix::SetItem(int row, int col, const TRealFractionItem &item)
{
    const int index = ItemIndex(row, col);
    return index >= 0 && m_items.SetItem(index, item);
}

Variant TMatrix::GetValue(int row, int col) const
{
    const int index = ItemIndex(row, col);
    return index < 0 ? Variant() : m_items.GetValue(index);
}

// True says that the position exists, not that the value could be read: a text that is no number
// leaves the cell empty.
bool TMatrix::SetVariant(int row, int col, const Variant &value)
{
    const int index = ItemIndex(row, col);
    if (index < 0)
        return false;
    m_items.SetVariant(index, value);
    return true;
}

// In fraction mode the double goes through the table of RealToFraction, so 0.3 is stored as 1/3.
bool TMatrix::SetReal(int row, int col, double value)
{
    const int index = ItemIndex(row, col);
    return index >= 0 && m_items.SetNumber(index, Variant(value));
}

std::string TMatrix::GetText(int row, int col) const
{
    const int index = ItemIndex(row, col);
    return index < 0 ? std::string() : m_items.GetText(index);
}

void TMatrix::Fill(double value)
{
    const Variant v(value);
    for (int i = 0; i < m_items.Count(); ++i)
        m_items.SetVariant(i, v);
}

void TMatrix::FillIdentity()
{
    if (!IsSquare())
        return;
    Fill(0.0);
    for (int i = 1; i <= m_rowCount; ++i)
        SetReal(i, i, 1.0);
}

bool TMatrix::DeleteRow(int row)
{
    if (m_rowCount == 0)
        return false;
    const int first = ItemIndex(row, 1);
    if (first < 0 || ItemIndex(row, m_colCount) < 0)
        return false;
    m_items.DeleteRange(first, m_colCount);
    if (m_rowCount == 1) {
        m_colCount = 0;
        m_items.Clear();
    }
    --m_rowCount;
    return true;
}

bool TMatrix::DeleteColumn(int col)
{
    if (m_colCount == 0)
        return false;
    if (ItemIndex(1, col) < 0)
        return false;
    // A column past ColCount can pass the test on row 1 but runs off the list in the bottom row:
    // in 3 x 4, column 5 gives index 4 there and 12 here, beyond the last index 11. For column 2
    // this is index 9, and the loop deletes 9, 5 and 1.
    const int last = ItemIndex(m_rowCount, col);
    if (last < 0)
        return false;
    // Bottom row first, so that the indices still to come stay valid.
    for (int i = 0; i < m_rowCount; ++i)
        m_items.Delete(last - i * m_colCount);
    // Without its last column the matrix becomes 0 x 0. The row count may only drop now, because
    // the loop above runs on it.
    if (m_colCount == 1) {
        m_rowCount = 0;
        m_items.Clear();
    }
    --m_colCount;
    return true;
}

bool TMatrix::SetColumn(int col, const TMatrix &source, int sourceCol)
{
    if (m_rowCount != source.m_rowCount || source.m_colCount < sourceCol)
        return false;
    for (int i = 1; i <= m_rowCount; ++i) {
        const TRealFractionItem *item = source.GetItem(i, sourceCol);
        if (item == nullptr || !SetItem(i, col, *item))
            return false;
    }
    return true;
}

// Both positions are resolved before anything moves, so one bad position leaves both cells alone.
void TMatrix::SwapItems(int row1, int col1, int row2, int col2)
{
    const int a = ItemIndex(row1, col1);
    const int b = ItemIndex(row2, col2);
    if (a < 0 || b < 0)
        return;
    std::swap(m_items.At(a), m_items.At(b));
}

// Walking the source column by column yields the result's cells in its own row order, so appending
// is enough. The counts are set directly because SetSize would fill the list with zeros and
// AddItem would append behind them.
std::unique_ptr<TMatrix> TMatrix::Transpose() const
{
    auto result = std::make_unique<TMatrix>();
    result->m_items.SetMode(Mode());
    result->m_rowCount = m_colCount;
    result->m_colCount = m_rowCount;
    result->m_items.Reserve(m_items.Count());
    for (int c = 1; c <= m_colCount; ++c) {
        ThrowIfCancelled();
        for (int r = 1; r <= m_rowCount; ++r)
            result->m_items.AddItem(Cell(r, c));
    }
    return result;
}

// The scalar must be in this matrix's mode. Empty cells stay empty, since Calculate gives an empty
// result for an empty operand. The remainder by m_colCount is taken only inside the loop, which
// does not run without cells.
std::unique_ptr<TMatrix> TMatrix::ScalarOperation(int operation,
                                                  const TRealFractionItem &scalar) const
{
    auto result = CreateCopy(*this);
    for (int i = 0; i < m_items.Count(); ++i) {
        if (i % m_colCount == 0)
            ThrowIfCancelled(); // once a row
        m_items.Calculate(operation, m_items.At(i), scalar, result->m_items.At(i));
    }
    return result;
}

// In fraction mode each product is normalised on the way: 1 1/2 is read as 3/2 and stored as -3/2.
std::unique_ptr<TMatrix> TMatrix::Opposite() const
{
    TRealFractionItem minusOne;
    NumberToItem(Variant(-1), m_items, minusOne);
    return ScalarOperation(TRealFraction::opMultiply, minusOne);
}

// The value is converted once, before the loop. In fraction mode 0.3 becomes 1/3, so adding it to
// 1/2 gives 5/6.
std::unique_ptr<TMatrix> TMatrix::AddScalar(double value) const
{
    TRealFractionItem s;
    NumberToItem(Variant(value), m_items, s);
    return ScalarOperation(TRealFraction::opAdd, s);
}

std::unique_ptr<TMatrix> TMatrix::SubtractScalar(double value) const
{
    TRealFractionItem s;
    NumberToItem(Variant(value), m_items, s);
    return ScalarOperation(TRealFraction::opSubtract, s);
}

std::unique_ptr<TMatrix> TMatrix::MultiplyScalar(double value) const
{
    TRealFractionItem s;
    NumberToItem(Variant(value), m_items, s);
    return ScalarOperation(TRealFraction::opMultiply, s);
}

std::unique_ptr<TMatrix> TMatrix::ElementWise(int operation, const TMatrix *other) const
{
    if (other == nullptr || m_rowCount == 0 || m_colCount == 0 || other->m_rowCount == 0 ||
        other->m_colCount == 0 || m_rowCount != other->m_rowCount ||
        m_colCount != other->m_colCount)
        return nullptr;
    auto result = CreateCopy(*this);
    for (int i = 0; i < m_items.Count(); ++i) {
        if (i % m_colCount == 0)
            ThrowIfCancelled(); // once a row
        m_items.Calculate(operation, m_items.At(i), other->m_items.At(i), result->m_items.At(i));
    }
    return result;
}

std::unique_ptr<TMatrix> TMatrix::Add(const TMatrix *other) const
{
    return ElementWise(TRealFraction::opAdd, other);
}

std::unique_ptr<TMatrix> TMatrix::Subtract(const TMatrix *other) const
{
    return ElementWise(TRealFraction::opSubtract, other);
}

std::unique_ptr<TMatrix> TMatrix::Multiply(const TMatrix *other) const
{
    if (other == nullptr || m_rowCount == 0 || m_colCount == 0 || other->m_rowCount == 0 ||
        other->m_colCount == 0 || other->m_rowCount != m_colCount)
        return nullptr;
    const int n = m_rowCount;
    const int inner = m_colCount;
    const int m = other->m_colCount;
    auto result = std::make_unique<TMatrix>(n, m);
    result->SetMode(Mode());

    // A product with an empty cell is empty, and so is every sum it enters:
    // a result cell is empty exactly when its row of this matrix or its
    // column of the other holds an empty cell.
    std::vector<char> rowEmpty(static_cast<std::size_t>(n), 0);
    std::vector<char> colEmpty(static_cast<std::size_t>(m), 0);
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= inner; ++k)
            if (Cell(i, k).IsNull)
                rowEmpty[static_cast<std::size_t>(i - 1)] = 1;
    for (int k = 1; k <= inner; ++k)
        for (int j = 1; j <= m; ++j)
            if (other->Cell(k, j).IsNull)
                colEmpty[static_cast<std::size_t>(j - 1)] = 1;

    if (Mode() == cmReal) {
        // Each cell is summed from k = 1 upwards starting at 0, one rounded
        // product and one rounded sum per step, as item arithmetic does it;
        // the loop order only lets the compiler keep a row of sums in flight.
        std::vector<double> b(static_cast<std::size_t>(inner) * m);
        // The other matrix is copied into a plain row-by-row array, so the inner loop reads
        // neighbouring doubles.
        for (int k = 0; k < inner; ++k)
            for (int j = 0; j < m; ++j)
                b[static_cast<std::size_t>(k) * m + j] = other->Cell(k + 1, j + 1).RealValue;
        std::vector<double> acc(static_cast<std::size_t>(m));
        for (int i = 1; i <= n; ++i) {
            ThrowIfCancelled();
            std::fill(acc.begin(), acc.end(), 0.0);
            for (int k = 0; k < inner; ++k) {
                // An empty cell's stored number enters the sums too; that does no harm, as the
                // results it reaches are marked empty below.
                const double a = Cell(i, k + 1).RealValue;
                const double *row = &b[static_cast<std::size_t>(k) * m];
                for (int j = 0; j < m; ++j)
                    acc[static_cast<std::size_t>(j)] =
                        acc[static_cast<std::size_t>(j)] + a * row[j];
            }
            for (int j = 1; j <= m; ++j) {
                TRealFractionItem &cell = result->Cell(i, j);
                cell.IsNull = rowEmpty[static_cast<std::size_t>(i - 1)] ||
                              colEmpty[static_cast<std::size_t>(j - 1)];
                cell.RealValue = acc[static_cast<std::size_t>(j - 1)];
            }
        }
        return result;
    }

    // Fraction mode: exact, so any order of summation gives the same value.
    FmpqMatrix a(n, inner), b(inner, m), c(n, m);
    MatrixToFmpq(*this, a);
    MatrixToFmpq(*other, b);
    stepwise::Multiply(c.m, a.m, b.m);
    for (int i = 0; i < n; ++i) {
        ThrowIfCancelled();
        for (int j = 0; j < m; ++j) {
            TRealFractionItem &cell = result->Cell(i + 1, j + 1);
            if (rowEmpty[static_cast<std::size_t>(i)] || colEmpty[static_cast<std::size_t>(j)])
                cell.IsNull = true;
            else
                FmpqToItem(fmpq_mat_entry(c.m, i, j), cell);
        }
    }
    return result;
}

// Only the way from fractions to reals can lose a cell, so any other switch gives an empty list at
// once. Empty cells are skipped because they stay empty in both modes.
std::vector<TCellPosition> TMatrix::CellsBeyondMode(TCalcMode mode) const
{
    std::vector<TCellPosition> cells;
    if (mode != cmReal || Mode() == cmReal)
        return cells;
    for (int r = 1; r <= m_rowCount; ++r)
        for (int c = 1; c <= m_colCount; ++c) {
            const TRealFractionItem &item = Cell(r, c);
            if (!item.IsNull && !std::isfinite(ItemToReal(item, m_items)))
                cells.push_back({r, c});
        }
    return cells;
}

// The question comes before the switch because SetMode would already have emptied the cells that
// do not fit.
std::vector<TCellPosition> TMatrix::TrySetMode(TCalcMode mode)
{
    std::vector<TCellPosition> cells = CellsBeyondMode(mode);
    if (cells.empty())
        SetMode(mode);
    return cells;
}
