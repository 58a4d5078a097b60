#pragma once

// Moving matrices and items in and out of FLINT's exact types. Internal to
// the core: only its .cpp files include this.

#include "cancel.h"
#include "matrix.h"

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod_mat.h>

namespace flint_bridge {

inline fmpz *Raw(BigInt &b)
{
    return reinterpret_cast<fmpz *>(b.raw());
}
inline const fmpz *Raw(const BigInt &b)
{
    return reinterpret_cast<const fmpz *>(b.raw());
}

// Owns an fmpq_mat for the length of a computation.
class FmpqMatrix {
public:
    FmpqMatrix(int rows, int cols) { fmpq_mat_init(m, rows, cols); }
    ~FmpqMatrix() { fmpq_mat_clear(m); }
    FmpqMatrix(const FmpqMatrix &) = delete;
    FmpqMatrix &operator=(const FmpqMatrix &) = delete;
    fmpq *at(int r, int c) { return fmpq_mat_entry(m, r, c); }
    fmpq_mat_t m;
};

// Owners of FLINT's whole numbers and integer matrices, so that a cancelled
// computation (an exception) frees what it had built.
struct Int {
    Int() { fmpz_init(v); }
    ~Int() { fmpz_clear(v); }
    Int(const Int &) = delete;
    Int &operator=(const Int &) = delete;
    fmpz_t v;
};

struct IntMatrix {
    IntMatrix(long rows, long cols) { fmpz_mat_init(m, rows, cols); }
    ~IntMatrix() { fmpz_mat_clear(m); }
    IntMatrix(const IntMatrix &) = delete;
    IntMatrix &operator=(const IntMatrix &) = delete;
    fmpz *at(long r, long c) { return fmpz_mat_entry(m, r, c); }
    fmpz_mat_t m;
};

struct IntVector {
    explicit IntVector(long length) : length(length), v(_fmpz_vec_init(length)) {}
    ~IntVector() { _fmpz_vec_clear(v, length); }
    IntVector(const IntVector &) = delete;
    IntVector &operator=(const IntVector &) = delete;
    long length;
    fmpz *v;
};

struct ModMatrix {
    ModMatrix(long rows, long cols, mp_limb_t p) { nmod_mat_init(m, rows, cols, p); }
    ~ModMatrix() { nmod_mat_clear(m); }
    ModMatrix(const ModMatrix &) = delete;
    ModMatrix &operator=(const ModMatrix &) = delete;
    nmod_mat_t m;
};

class Fmpq {
public:
    Fmpq() { fmpq_init(v); }
    ~Fmpq() { fmpq_clear(v); }
    Fmpq(const Fmpq &) = delete;
    Fmpq &operator=(const Fmpq &) = delete;
    fmpq_t v;
};

// The item's value (empty counts as 0), canonical.
inline void ItemToFmpq(const TRealFractionItem &item, fmpq_t out)
{
    BigInt num, den;
    ItemToRational(item, num, den);
    fmpq_set_fmpz_frac(out, Raw(num), Raw(den));
}

// A canonical rational into the form arithmetic leaves: whole part and a
// proper fraction for a value of at least 0, an improper fraction with the
// sign on the numerator for a negative one. No gcd needed: it is reduced.
inline void FmpqToItem(const fmpq_t value, TRealFractionItem &item)
{
    item.IsNull = false;
    const fmpz *num = fmpq_numref(value);
    const fmpz *den = fmpq_denref(value);
    if (fmpz_sgn(num) < 0) {
        item.Whole = BigInt();
        fmpz_set(Raw(item.Numerator), num);
        fmpz_set(Raw(item.Denominator), den);
        return;
    }
    BigInt rest;
    fmpz_fdiv_qr(Raw(item.Whole), Raw(rest), num, den);
    if (rest.isZero()) {
        item.Numerator = BigInt();
        item.Denominator = BigInt();
    } else {
        item.Numerator = std::move(rest);
        fmpz_set(Raw(item.Denominator), den);
    }
}

inline void MatrixToFmpq(const TMatrix &matrix, FmpqMatrix &out)
{
    for (int r = 0; r < matrix.RowCount(); ++r) {
        ThrowIfCancelled();
        for (int c = 0; c < matrix.ColCount(); ++c)
            ItemToFmpq(matrix.Cell(r + 1, c + 1), out.at(r, c));
    }
}

inline bool HasEmptyCell(const TMatrix &matrix)
{
    for (int i = 0; i < matrix.Items().Count(); ++i)
        if (matrix.Items().At(i).IsNull)
            return true;
    return false;
}

} // namespace flint_bridge
