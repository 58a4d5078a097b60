// Exact work that can be stopped, beside FLINT's one call on the same
// matrix, of small integers and of small fractions: the rank and the
// reduced echelon form of n x n matrices of rank n - 1, the inverse and a
// system of regular ones.
#include "bench_support.h"

#include "core/stepwise.h"

#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>

#include <random>

namespace {

// Entries from -9 to 9, over 1 to 9 for fractions; with dependent, the
// last row the sum of the two before it.
void Fill(fmpq_mat_t a, bool fractions, unsigned seed, bool dependent = true)
{
    // A generator seeded afresh on each call makes the entries repeatable, so both sides of a
    // comparison get equal matrices although each body fills its own.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> numerator(-9, 9);
    std::uniform_int_distribution<int> denominator(1, 9);
    const long n = a->r;
    for (long r = 0; r < n; ++r)
        for (long c = 0; c < a->c; ++c) {
            fmpq *entry = fmpq_mat_entry(a, r, c);
            // Rows are filled from the top, so the two rows above are complete when the last one
            // is summed: for n = 99, row 98 becomes row 97 plus row 96. Below three rows there are
            // not two to add, and the last row is drawn like the others.
            if (dependent && r == n - 1 && n >= 3)
                fmpq_add(entry, fmpq_mat_entry(a, r - 1, c), fmpq_mat_entry(a, r - 2, c));
            else
                fmpq_set_si(entry, numerator(random), fractions ? denominator(random) : 1);
        }
}

template <typename Op> bench::Body Run(int n, bool fractions, Op op)
{
    // The matrix is filled once and handed to op in every iteration, so op must leave it
    // unchanged. Fill's default applies here: the last row depends on the two before it, which
    // keeps the rank below n.
    return [=](benchmark::State &state) {
        fmpq_mat_t a;
        fmpq_mat_init(a, n, n);
        Fill(a, fractions, 11);
        for (auto _ : state)
            benchmark::DoNotOptimize(op(a));
        fmpq_mat_clear(a);
    };
}

// op(x, a, b) on a regular n x n matrix a and an n x 1 right side b; x
// takes n x cols.
template <typename Op>
bench::Body RunRegular(int n, int cols, bool fractions, Op op, bool dependent = false)
{
    // x is allocated once and still holds the previous result when the next iteration begins, so
    // op has to overwrite it entirely or reset it first. b is made even for operations that ignore
    // it, which lets them all share one signature.
    return [=](benchmark::State &state) {
        fmpq_mat_t a, b, x;
        fmpq_mat_init(a, n, n);
        fmpq_mat_init(b, n, 1);
        fmpq_mat_init(x, n, cols);
        Fill(a, fractions, 12, dependent);
        // A seed other than that of a: with the same one, b would repeat the first row of a, as
        // both would take the same first n draws.
        Fill(b, fractions, 13, false);
        for (auto _ : state)
            benchmark::DoNotOptimize(op(x, a, b));
        // FLINT's matrices are plain C structures without destructors, so each init above needs
        // its clear here, after the last iteration.
        fmpq_mat_clear(x);
        fmpq_mat_clear(b);
        fmpq_mat_clear(a);
    };
}

const bool registered = [] {
    for (int n : {99, 200, 400})
        for (bool fractions : {false, true}) {
            const std::string name = fractions ? "RankFractions" : "RankIntegers";
            bench::CompareExact(
                name, n,
                Run(n, fractions,
                    [](const fmpq_mat_t a) { return stepwise::Rank(a, stepwise::Route::Steps); }),
                Run(n, fractions, [](const fmpq_mat_t a) {
                    // FLINT has no rank of rationals: rows cleared of their
                    // denominators, as ours does.
                    fmpz_mat_t z;
                    fmpz_mat_init(z, a->r, a->c);
                    // Each row is multiplied by the common denominator of its entries, which
                    // leaves the rank as it was: a row 1/2, 2/3 becomes 3, 4. The null argument
                    // means that the row factors are not wanted. The conversion lies inside the
                    // timed operation.
                    fmpq_mat_get_fmpz_mat_rowwise(z, nullptr, a);
                    const long rank = fmpz_mat_rank(z);
                    fmpz_mat_clear(z);
                    return rank;
                }));
        }
    for (int n : {99, 200, 400})
        for (bool fractions : {false, true}) {
            const std::string kind = fractions ? "Fractions" : "Integers";
            // The echelon form is the one operation here run with dependent set. A regular matrix
            // would reduce to the identity, while this one keeps a column without a pivot and ends
            // in a zero row.
            bench::CompareExact("Echelon" + kind, n,
                                RunRegular(
                                    n, n, fractions,
                                    [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                                        return stepwise::ReducedEchelonForm(x, a);
                                    },
                                    true),
                                RunRegular(
                                    n, n, fractions,
                                    [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                                        return fmpq_mat_rref(x, a);
                                    },
                                    true));
            bench::CompareExact(
                "Inverse" + kind, n,
                RunRegular(n, n, fractions,
                           [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                               return stepwise::Inverse(x, a, stepwise::Route::Steps);
                           }),
                RunRegular(n, n, fractions, [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                    return fmpq_mat_inv(x, a);
                }));
            // x has one column, like the right side b; the inverse above needs n of them.
            bench::CompareExact(
                "Solve" + kind, n,
                RunRegular(n, 1, fractions,
                           [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t b) {
                               return stepwise::Solve(x, a, b, stepwise::Route::Steps);
                           }),
                RunRegular(n, 1, fractions,
                           [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t b) {
                               return fmpq_mat_solve(x, a, b);
                           }));
        }
    for (int n : {99, 200, 300})
        for (bool fractions : {false, true}) {
            const std::string kind = fractions ? "Fractions" : "Integers";
            bench::CompareExact(
                "Determinant" + kind, n,
                RunRegular(n, 1, fractions,
                           [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                               // The determinant is written to the top entry of x, which serves
                               // only as storage here. The 0 returned gives the surrounding loop a
                               // value to hold on to.
                               stepwise::Determinant(fmpq_mat_entry(x, 0, 0), a,
                                                     stepwise::Route::Steps);
                               return 0;
                           }),
                RunRegular(n, 1, fractions, [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                    fmpq_mat_det(fmpq_mat_entry(x, 0, 0), a);
                    return 0;
                }));
        }
    // A^10 by squaring: ours, and FLINT's products of rationals.
    for (int n : {99, 200})
        for (bool fractions : {false, true}) {
            const std::string kind = fractions ? "Fractions" : "Integers";
            bench::CompareExact(
                "Power10" + kind, n,
                RunRegular(n, n, fractions,
                           [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                               stepwise::Power(x, a, 10);
                               return 0;
                           }),
                RunRegular(n, n, fractions, [](fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t) {
                    fmpq_mat_t square, product;
                    fmpq_mat_init(square, a->r, a->c);
                    fmpq_mat_init(product, a->r, a->c);
                    fmpq_mat_set(square, a);
                    // x still holds the power from the iteration before, so it starts again from
                    // the identity.
                    fmpq_mat_one(x);
                    // Traced for 10, binary 1010: e = 10 only squares, to A^2; e = 5 takes A^2
                    // into x and squares to A^4; e = 2 squares to A^8; e = 1 multiplies x by A^8,
                    // which gives A^10.
                    for (unsigned e = 10; e != 0; e >>= 1U) {
                        if (e & 1U) {
                            fmpq_mat_mul(product, x, square);
                            // The product is formed in a matrix of its own and then exchanged with
                            // x, which moves no entries.
                            fmpq_mat_swap(product, x);
                        }
                        // Once e is 1 no bit is left, and a further squaring would work out A^16
                        // for nothing.
                        if (e > 1) {
                            fmpq_mat_mul(product, square, square);
                            fmpq_mat_swap(product, square);
                        }
                    }
                    // After the swaps these names may hold other storage than they were
                    // initialised with, but each matrix is still cleared once, and x stays valid
                    // for RunRegular to clear.
                    fmpq_mat_clear(product);
                    fmpq_mat_clear(square);
                    return 0;
                }));
        }
    return true;
}();

} // namespace
