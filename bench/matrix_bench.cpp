// Matrix product and scalar operations.
#include "bench_support.h"

#include <Eigen/Dense>

namespace {

using Ours = std::unique_ptr<TMatrix> (*)(const TMatrix &, const TMatrix &);
using Theirs = void (*)(const Eigen::MatrixXd &, const Eigen::MatrixXd &, Eigen::MatrixXd &);

bench::Body OurBody(Ours op, int n, TCalcMode mode)
{
    // The lambda captures op, n and mode by value because it runs after OurBody has returned;
    // captured references would dangle.
    return [=](benchmark::State &state) {
        // Both operands are built ahead of the loop, so only op and the freeing of its result are
        // timed. Seeds 1 and 2 are repeated in EigenBody, which keeps the two sides on matching
        // input.
        const auto a = bench::MakeMatrix(n, n, mode, bench::Fill::Sevenths, 1);
        const auto b = bench::MakeMatrix(n, n, mode, bench::Fill::Sevenths, 2);
        for (auto _ : state) {
            auto c = op(*a, *b);
            benchmark::DoNotOptimize(c.get());
        }
    };
}

bench::Body EigenBody(Theirs op, int n)
{
    return [=](benchmark::State &state) {
        const Eigen::MatrixXd a =
            bench::ToEigen(*bench::MakeMatrix(n, n, cmReal, bench::Fill::Sevenths, 1));
        const Eigen::MatrixXd b =
            bench::ToEigen(*bench::MakeMatrix(n, n, cmReal, bench::Fill::Sevenths, 2));
        // The result lives outside the loop and is reused, so allocating it is not timed here,
        // unlike in OurBody, where op returns a new matrix each time.
        Eigen::MatrixXd c(n, n);
        for (auto _ : state) {
            op(a, b, c);
            benchmark::DoNotOptimize(c.data());
            // DoNotOptimize lets the data pointer escape and ClobberMemory then forces the writes
            // to memory; without the pair the compiler could drop the work on c.
            benchmark::ClobberMemory();
        }
    };
}

void Register(const char *name, Ours ours, Theirs theirs)
{
    for (int n : {10, 50, 99})
        bench::Compare(name, n, OurBody(ours, n, cmReal), OurBody(ours, n, cmFraction),
                       EigenBody(theirs, n));
}

// Initialising this constant runs the registrations before main starts; the value itself carries
// no information.
const bool registered = [] {
    Register(
        "Multiply", [](const TMatrix &a, const TMatrix &b) { return a.Multiply(&b); },
        [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &b, Eigen::MatrixXd &c) {
            // noalias writes the product straight into c, where Eigen would otherwise go through a
            // temporary. It is valid because c is neither a nor b.
            c.noalias() = a * b;
        });
    Register(
        "AddScalar", [](const TMatrix &a, const TMatrix &) { return a.AddScalar(2.5); },
        [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &, Eigen::MatrixXd &c) {
            c = a.array() + 2.5;
        });
    Register(
        "SubtractScalar", [](const TMatrix &a, const TMatrix &) { return a.SubtractScalar(2.5); },
        [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &, Eigen::MatrixXd &c) {
            c = a.array() - 2.5;
        });
    Register(
        "MultiplyScalar", [](const TMatrix &a, const TMatrix &) { return a.MultiplyScalar(2.5); },
        [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &, Eigen::MatrixXd &c) { c = a * 2.5; });
    return true;
}();

} // namespace
