#pragma once

// Exact linear algebra that long work can stop. FLINT's own routines run to
// the end once called; where one call may take long (large grids, long
// numbers) these do the same work in steps (one prime, one pivot row) and
// ask the current cancel token between them. Small problems still go to
// FLINT in one call, so the everyday sizes keep its speed. Internal to the
// core, like flint_bridge.h.

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

namespace stepwise {

// Whether FLINT may take the whole problem on the integer matrix a, with
// `outputs` exact numbers for a result, at once: estimated to end within a
// fraction of a second, or small enough for its direct formulas.
bool QuickInOneCall(const fmpz_mat_t a, long outputs);

// The determinant of a square integer matrix, by primes.
void Determinant(fmpz_t det, const fmpz_mat_t a);
// The rank of an integer matrix: by primes, certified exactly (the
// columns beyond the pivots are shown to be combinations of the pivot
// columns), by fraction-free elimination where the primes were unlucky.
long Rank(const fmpz_mat_t a);
// y / den = a^-1 b for a square integer matrix a (den = det a); false when
// a is singular.
bool Solve(fmpz_mat_t y, fmpz_t den, const fmpz_mat_t a, const fmpz_mat_t b);

// x = a^-1 b for a square integer matrix a, by p-adic lifting (Dixon): one
// inverse modulo a prime, then a product per digit; false when a is singular.
bool SolveByLifting(fmpq_mat_t x, const fmpz_mat_t a, const fmpz_mat_t b);

// The reduced echelon form of a (rref of a's size) by primes, certified;
// false, with rref undefined, where the primes were unlucky and elimination
// must give it.
bool ReducedEchelonForm(fmpq_mat_t rref, const fmpq_mat_t a);

// How the rational forms below go: to FLINT in one call when that is quick
// (Auto), or in steps whatever the size.
enum class Route { Auto, Steps };

void Determinant(fmpq_t det, const fmpq_mat_t a, Route route = Route::Auto);
bool Inverse(fmpq_mat_t inverse, const fmpq_mat_t a, Route route = Route::Auto);
bool Solve(fmpq_mat_t x, const fmpq_mat_t a, const fmpq_mat_t b, Route route = Route::Auto);
long Rank(const fmpq_mat_t a, Route route = Route::Auto);
// c = a b, a band of rows at a time.
void Multiply(fmpq_mat_t c, const fmpq_mat_t a, const fmpq_mat_t b);
// a^exponent of a square matrix, by squaring, on integers over one common
// denominator (the denominators are cleared once, not at every product).
void Power(fmpq_mat_t power, const fmpq_mat_t a, unsigned exponent);

} // namespace stepwise
