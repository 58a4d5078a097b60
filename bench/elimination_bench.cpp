// Determinant, rank, inverse and the solution of a system.
#include "bench_support.h"

#include "core/cramer.h"
#include "core/elimination.h"

#include <Eigen/Dense>

namespace {

// Orders n that Register runs for each name in real mode, in fraction mode and with Eigen. A size
// added here adds an exact run as well, whose numbers can grow longer as the elimination goes on.
const int Sizes[] = {3, 5, 8, 10, 12, 20, 50, 99};

template <typename Op> bench::Body Ours(int n, TCalcMode mode, bench::Fill fill, Op op)
{
    // The captures are copies because the body runs after this function has returned. Both
    // matrices are made before the loop, so making them is not timed.
    return [=](benchmark::State &state) {
        const auto a = bench::MakeMatrix(n, n, mode, fill, 1);
        const auto b = bench::MakeMatrix(n, 1, mode, bench::Fill::SmallIntegers, 2);
        for (auto _ : state)
            op(*a, *b);
    };
}

template <typename Op> bench::Body Theirs(int n, bench::Fill fill, Op op)
{
    return [=](benchmark::State &state) {
        // The calls take the same fill and last arguments as in Ours; a change on one side only
        // would set the two to work on different matrices.
        const Eigen::MatrixXd a = bench::ToEigen(*bench::MakeMatrix(n, n, cmReal, fill, 1));
        const Eigen::VectorXd b =
            bench::ToEigen(*bench::MakeMatrix(n, 1, cmReal, bench::Fill::SmallIntegers, 2));
        for (auto _ : state)
            op(a, b);
    };
}

// Real mode only: where the exact work would take minutes.
const int RealOnlySizes[] = {1000};

template <typename OurOp, typename TheirOp>
void Register(const std::string &name, bench::Fill fill, OurOp ours, TheirOp theirs,
              bool realBeyond = false)
{
    // "Determinant" gives eight comparisons here and a ninth at 1000; "InverseWellCond",
    // registered without realBeyond, ends at 99.
    for (int n : Sizes)
        bench::Compare(name, n, Ours(n, cmReal, fill, ours), Ours(n, cmFraction, fill, ours),
                       Theirs(n, fill, theirs));
    if (realBeyond)
        for (int n : RealOnlySizes)
            bench::Compare(name, n, Ours(n, cmReal, fill, ours), {}, Theirs(n, fill, theirs));
}

// Initialising this constant runs the lambda, and that is what registers the comparisons; nothing
// else calls it.
const bool registered = [] {
    using bench::Fill;
    Register(
        "Determinant", Fill::SmallIntegers,
        [](const TMatrix &a, const TMatrix &) {
            TRealFractionItem item;
            Variant text;
            a.Determinant(item, text);
            benchmark::DoNotOptimize(item.IsNull);
        },
        [](const Eigen::MatrixXd &a, const Eigen::VectorXd &) {
            benchmark::DoNotOptimize(Eigen::PartialPivLU<Eigen::MatrixXd>(a).determinant());
        },
        true);
    Register(
        "Rank", Fill::SmallIntegers,
        [](const TMatrix &a, const TMatrix &) {
            Variant rank;
            a.Rank(rank);
            benchmark::DoNotOptimize(rank.integer());
        },
        [](const Eigen::MatrixXd &a, const Eigen::VectorXd &) {
            // Full pivoting, since Eigen's partial-pivoting LU, enough for the determinant and the
            // solution, does not reveal the rank.
            benchmark::DoNotOptimize(Eigen::FullPivLU<Eigen::MatrixXd>(a).rank());
        },
        true);
    const auto inverse = [](const TMatrix &a, const TMatrix &) {
        auto inv = a.Inverse();
        benchmark::DoNotOptimize(inv.get());
    };
    const auto eigenInverse = [](const Eigen::MatrixXd &a, const Eigen::VectorXd &) {
        // Eigen's inverse() gives an expression; assigning it to a matrix makes the work happen
        // inside the timed loop.
        Eigen::MatrixXd inv = a.inverse();
        benchmark::DoNotOptimize(inv.data());
    };
    Register("Inverse", Fill::SmallIntegers, inverse, eigenInverse, true);
    Register("InverseWellCond", Fill::WellConditioned, inverse, eigenInverse);
    Register(
        "Solve", Fill::SmallIntegers,
        [](const TMatrix &a, const TMatrix &b) {
            // As the command solves: on the operands where they lie.
            TRealFraction x;
            benchmark::DoNotOptimize(TCramersRule::Solve(a, b, x));
        },
        [](const Eigen::MatrixXd &a, const Eigen::VectorXd &b) {
            // Each iteration factors the matrix anew and then substitutes for the single right
            // side, so the time covers both.
            Eigen::VectorXd x = Eigen::PartialPivLU<Eigen::MatrixXd>(a).solve(b);
            benchmark::DoNotOptimize(x.data());
        },
        true);
    return true;
}();

} // namespace
