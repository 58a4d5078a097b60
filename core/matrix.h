#pragma once

#include "numbers.h"

#include <memory>
#include <vector>

// A cell of a matrix, row and column from 1.
struct TCellPosition {
    int row;
    int col;
    bool operator==(const TCellPosition &) const = default;
};

// A matrix of number items, rows and columns numbered from 1, cells stored
// row by row in one list whose mode is the matrix's mode. Operations that
// compute a new matrix hand it to the caller and leave their sources alone;
// "none" is an empty pointer.
class TMatrix {
public:
    TMatrix(int rows = 0, int cols = 0);
    static std::unique_ptr<TMatrix> Create(int rows, int cols);
    static std::unique_ptr<TMatrix> CreateCopy(const TMatrix &source);

    int RowCount() const { return m_rowCount; }
    int ColCount() const { return m_colCount; }
    const TRealFraction &Items() const { return m_items; }
    TCalcMode Mode() const { return m_items.Mode(); }
    void SetMode(TCalcMode mode) { m_items.SetMode(mode); }
    // The cells whose value a switch to mode cannot keep: in fraction mode,
    // the fractions beyond the range of reals (about +-1.8E308) when mode is
    // real. A mode switch names them and refuses instead of losing them.
    std::vector<TCellPosition> CellsBeyondMode(TCalcMode mode) const;
    // Switches the mode when every cell converts; otherwise leaves the matrix
    // as it is and gives the cells that would not (CellsBeyondMode).
    std::vector<TCellPosition> TrySetMode(TCalcMode mode);

    void SetSize(int rows, int cols);
    void CopyTo(TMatrix &destination) const;

    // Index into Items, or -1 after the range message. Only the index is
    // checked: a column beyond ColCount reaches into the next row.
    int ItemIndex(int row, int col) const;
    const TRealFractionItem *GetItem(int row, int col) const;
    bool SetItem(int row, int col, const TRealFractionItem &item);
    Variant GetValue(int row, int col) const;
    bool SetVariant(int row, int col, const Variant &value);
    bool SetReal(int row, int col, double value);
    std::string GetText(int row, int col) const;

    void Fill(double value);
    void FillIdentity();
    bool IsSquare() const { return m_rowCount > 0 && m_rowCount == m_colCount; }
    bool DeleteRow(int row);
    bool DeleteColumn(int col);
    bool SetColumn(int col, const TMatrix &source, int sourceCol);
    void SwapItems(int row1, int col1, int row2, int col2);

    std::unique_ptr<TMatrix> Transpose() const;
    std::unique_ptr<TMatrix> Opposite() const;
    std::unique_ptr<TMatrix> AddScalar(double value) const;
    std::unique_ptr<TMatrix> SubtractScalar(double value) const;
    std::unique_ptr<TMatrix> MultiplyScalar(double value) const;
    std::unique_ptr<TMatrix> Add(const TMatrix *other) const;
    std::unique_ptr<TMatrix> Subtract(const TMatrix *other) const;
    std::unique_ptr<TMatrix> Multiply(const TMatrix *other) const;

    // Determinant, rank and inverse (elimination.cpp).
    // For a square matrix: item := the determinant, text := its display text.
    // Otherwise text := null and item is not written.
    void Determinant(TRealFractionItem &item, Variant &text) const;
    // The determinant of m (square) under this matrix's mode. Any empty cell
    // makes it empty, as it does in the cofactor expansion. In real mode it
    // is 0 exactly when m is singular by RealNumericalRank; a value beyond
    // the range of reals is infinite, and a regular matrix's value that is
    // closer to 0 than any real is NaN.
    void DeterminantItem(const TMatrix &m, TRealFractionItem &item) const;
    // The rank as an integer: exact in fraction mode, the numerical rank
    // (RealNumericalRank) in real mode; empty cells count as 0.
    void Rank(Variant &rank) const;
    // None for a matrix that is not square or is singular.
    std::unique_ptr<TMatrix> Inverse() const;

    // Unchecked access for algorithms that walk valid positions only.
    const TRealFractionItem &Cell(int row, int col) const
    {
        return m_items.At((row - 1) * m_colCount + (col - 1));
    }
    TRealFractionItem &Cell(int row, int col)
    {
        return m_items.At((row - 1) * m_colCount + (col - 1));
    }

private:
    std::unique_ptr<TMatrix> ScalarOperation(int operation, const TRealFractionItem &scalar) const;
    std::unique_ptr<TMatrix> ElementWise(int operation, const TMatrix *other) const;

    int m_rowCount = 0;
    int m_colCount = 0;
    TRealFraction m_items;
};
