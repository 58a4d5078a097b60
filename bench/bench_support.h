#pragma once

// Each benchmark of ours runs beside the same operation in Eigen on plain
// doubles; after the usual output a table gives the times and their ratios.

#include "core/matrix.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace bench {

using Body = std::function<void(benchmark::State &)>;

// Registers OPERATION/real/N, OPERATION/fraction/N and OPERATION/eigen/N
// (an empty body is left out) and a row of the ratio table.
void Compare(const std::string &operation, int n, Body real, Body fraction, Body eigen);

// Registers OPERATION/ours/N and OPERATION/flint/N, the exact work of
// ours beside FLINT's one call on the same matrix, and a row of the table
// of their ratios.
void CompareExact(const std::string &operation, int n, Body ours, Body flint);

// A square matrix of reproducible values in the mode.
enum class Fill {
    SmallIntegers,  // -9 to 9
    Sevenths,       // -99/7 to 99/7 (reals in real mode, fractions in fraction mode)
    WellConditioned // small integers with a dominant diagonal
};
std::unique_ptr<TMatrix> MakeMatrix(int rows, int cols, TCalcMode mode, Fill fill, unsigned seed);

// The same values as plain doubles, for Eigen.
Eigen::MatrixXd ToEigen(const TMatrix &m);

} // namespace bench
