// The analysis of one matrix: reduced echelon form, characteristic
// polynomial, eigenvalues, null space, LU decomposition and powers.
#include "bench_support.h"

#include "core/analysis.h"

#include <Eigen/Dense>

namespace {

// A square matrix of one-digit integers; `deficient` makes its last rows
// copies of the first, so that the null space has that many dimensions.
std::unique_ptr<TMatrix> Operand(int n, TCalcMode mode, int deficient = 0)
{
    // The seed is fixed and this fill draws the same integers in either mode, so the runs of one n
    // all work on equal values.
    auto a = bench::MakeMatrix(n, n, mode, bench::Fill::SmallIntegers, 1);
    // With n = 99 and deficient = 9, rows 91 to 99 become copies of rows 1 to 9. With deficient =
    // 0 the loop starts past n and changes nothing.
    for (int r = n - deficient + 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            a->Cell(r, c) = a->Cell(r - (n - deficient), c);
    return a;
}

template <typename Op> bench::Body Ours(int n, TCalcMode mode, Op op, int deficient = 0)
{
    // The closure outlives this call, so it captures by value. The matrix is built when the
    // benchmark runs, before the timed loop, not at registration.
    return [=](benchmark::State &state) {
        const auto a = Operand(n, mode, deficient);
        for (auto _ : state)
            op(*a);
    };
}

template <typename Op> bench::Body Theirs(int n, Op op, int deficient = 0)
{
    return [=](benchmark::State &state) {
        const Eigen::MatrixXd a = bench::ToEigen(*Operand(n, cmReal, deficient));
        for (auto _ : state)
            op(a);
    };
}

// What the LU command gives, formed by Eigen: P, L and U as three dense
// matrices (as SciPy's lu gives them), not only the factorisation packed
// into one.
void EigenPLU(const Eigen::MatrixXd &a)
{
    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(a);
    const Eigen::MatrixXd p = lu.permutationP().toDenseMatrix().cast<double>();
    // L and U share one packed matrix whose diagonal belongs to U, so the unit view supplies the
    // ones on L's diagonal.
    const Eigen::MatrixXd l = lu.matrixLU().triangularView<Eigen::UnitLower>();
    const Eigen::MatrixXd u = lu.matrixLU().triangularView<Eigen::Upper>();
    // Nothing reads the three results; without these calls the compiler could drop the work that
    // forms them.
    benchmark::DoNotOptimize(p.data());
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(u.data());
}

template <typename OurOp, typename TheirOp>
void Register(const std::string &name, int n, OurOp ours, TheirOp theirs, int deficient = 0)
{
    // The three runs get the same deficient, so that they are timed on matrices of equal rank.
    bench::Compare(name, n, Ours(n, cmReal, ours, deficient), Ours(n, cmFraction, ours, deficient),
                   Theirs(n, theirs, deficient));
}

// Initialising this constant registers the benchmarks before main starts to run them.
const bool registered = [] {
    for (int n : {20, 99}) {
        Register(
            "EchelonForm", n,
            [](const TMatrix &a) {
                benchmark::DoNotOptimize(ReducedEchelonForm(a, false).form.RowCount());
            },
            [](const Eigen::MatrixXd &a) {
                // Full pivoting yields the rank but no reduced form, so this ratio sets related
                // work side by side, not equal work.
                Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
                benchmark::DoNotOptimize(lu.rank());
            },
            n / 10);
        // Eigen has no characteristic polynomial.
        const auto charPoly = [](const TMatrix &a) {
            benchmark::DoNotOptimize(CharacteristicPolynomial(a).ColCount());
        };
        // The empty body registers no Eigen run; the table then shows 0 for its time and ratios.
        bench::Compare("CharPoly", n, Ours(n, cmReal, charPoly), Ours(n, cmFraction, charPoly),
                       bench::Body());
        Register(
            "Eigenvalues", n,
            [](const TMatrix &a) { benchmark::DoNotOptimize(Eigenvalues(a).values.RowCount()); },
            [](const Eigen::MatrixXd &a) {
                Eigen::EigenSolver<Eigen::MatrixXd> solver(a, false);
                benchmark::DoNotOptimize(solver.eigenvalues().data());
            });
        Register(
            "NullSpace", n,
            [](const TMatrix &a) { benchmark::DoNotOptimize(NullSpaceBasis(a).ColCount()); },
            [](const Eigen::MatrixXd &a) {
                // kernel() returns a lazy expression, and storing it in a matrix forces the basis
                // to be computed.
                Eigen::MatrixXd kernel = Eigen::FullPivLU<Eigen::MatrixXd>(a).kernel();
                benchmark::DoNotOptimize(kernel.data());
            },
            n / 10);
        Register(
            "LU", n,
            [](const TMatrix &a) { benchmark::DoNotOptimize(LUDecomposition(a).u.RowCount()); },
            EigenPLU);
    }
    // Real mode at the grid's bound, beside Eigen.
    const int n = 1000;
    // Compare is called directly because Register would add a fraction run, which the empty body
    // leaves out.
    bench::Compare(
        "NullSpace", n,
        Ours(
            n, cmReal,
            [](const TMatrix &a) { benchmark::DoNotOptimize(NullSpaceBasis(a).ColCount()); },
            n / 10),
        {},
        Theirs(
            n,
            [](const Eigen::MatrixXd &a) {
                Eigen::MatrixXd kernel = Eigen::FullPivLU<Eigen::MatrixXd>(a).kernel();
                benchmark::DoNotOptimize(kernel.data());
            },
            n / 10));
    bench::Compare(
        "LU", n,
        Ours(n, cmReal,
             [](const TMatrix &a) { benchmark::DoNotOptimize(LUDecomposition(a).u.RowCount()); }),
        {}, Theirs(n, EigenPLU));
    Register(
        "Power100", 20,
        [](const TMatrix &a) { benchmark::DoNotOptimize(MatrixPower(a, 100).get()); },
        [](const Eigen::MatrixXd &a) {
            // Repeated squaring: 100 = 64 + 32 + 4, so the result is multiplied only when square
            // holds a^4, a^32 and a^64.
            Eigen::MatrixXd result = Eigen::MatrixXd::Identity(a.rows(), a.cols());
            Eigen::MatrixXd square = a;
            for (unsigned e = 100; e != 0; e >>= 1U) {
                if (e & 1U)
                    result = result * square;
                square = square * square;
            }
            benchmark::DoNotOptimize(result.data());
        });
    return true;
}();

} // namespace
