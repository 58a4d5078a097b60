// Matrix product and scalar operations in both calculation modes, each beside
// the same operation in Eigen on plain doubles; a table of the ratios follows
// the usual benchmark output.
#include "core/matrix.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int Sizes[] = {10, 50, 99};

// A matrix of reproducible values: reals with four decimals in real mode,
// small proper and improper fractions in fraction mode.
std::unique_ptr<TMatrix> MakeMatrix(int n, TCalcMode mode, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> numerator(-99, 99);
    std::uniform_int_distribution<int> denominator(1, 12);
    auto m = TMatrix::Create(n, n);
    m->SetMode(mode);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            if (mode == cmReal)
                m->SetVariant(r, c, Variant(numerator(random) / 7.0));
            else
                m->SetVariant(r, c, Variant(std::to_string(numerator(random)) + "/" +
                                            std::to_string(denominator(random))));
        }
    return m;
}

Eigen::MatrixXd MakeEigen(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> numerator(-99, 99);
    Eigen::MatrixXd m(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            m(r, c) = numerator(random) / 7.0;
    return m;
}

std::string BenchName(const char *operation, const char *kind, int n)
{
    std::string name(operation);
    name.append("/").append(kind).append("/").append(std::to_string(n));
    return name;
}

const char *ModeName(TCalcMode mode)
{
    return mode == cmReal ? "real" : "fraction";
}

struct Operation {
    const char *name;
    std::unique_ptr<TMatrix> (*ours)(const TMatrix &, const TMatrix &);
    void (*eigen)(const Eigen::MatrixXd &, const Eigen::MatrixXd &, Eigen::MatrixXd &);
};

const Operation Operations[] = {
    {"Multiply", [](const TMatrix &a, const TMatrix &b) { return a.Multiply(&b); },
     [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &b, Eigen::MatrixXd &c) { c.noalias() = a * b; }},
    {"AddScalar", [](const TMatrix &a, const TMatrix &) { return a.AddScalar(2.5); },
     [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &, Eigen::MatrixXd &c) { c = a.array() + 2.5; }},
    {"SubtractScalar", [](const TMatrix &a, const TMatrix &) { return a.SubtractScalar(2.5); },
     [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &, Eigen::MatrixXd &c) { c = a.array() - 2.5; }},
    {"MultiplyScalar", [](const TMatrix &a, const TMatrix &) { return a.MultiplyScalar(2.5); },
     [](const Eigen::MatrixXd &a, const Eigen::MatrixXd &, Eigen::MatrixXd &c) { c = a * 2.5; }},
};

// Keeps each benchmark's time per iteration so the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    for (const Operation &op : Operations) {
        for (int n : Sizes) {
            for (TCalcMode mode : {cmReal, cmFraction}) {
                const std::string name = BenchName(op.name, ModeName(mode), n);
                benchmark::RegisterBenchmark(name.c_str(), [op, n, mode](benchmark::State &state) {
                    const auto a = MakeMatrix(n, mode, 1);
                    const auto b = MakeMatrix(n, mode, 2);
                    for (auto _ : state) {
                        auto c = op.ours(*a, *b);
                        benchmark::DoNotOptimize(c.get());
                    }
                })->Unit(benchmark::kMicrosecond);
            }
            const std::string name = BenchName(op.name, "eigen", n);
            benchmark::RegisterBenchmark(name.c_str(), [op, n](benchmark::State &state) {
                const Eigen::MatrixXd a = MakeEigen(n, 1);
                const Eigen::MatrixXd b = MakeEigen(n, 2);
                Eigen::MatrixXd c(n, n);
                for (auto _ : state) {
                    op.eigen(a, b, c);
                    benchmark::DoNotOptimize(c.data());
                    benchmark::ClobberMemory();
                }
            })->Unit(benchmark::kMicrosecond);
        }
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-16s %4s %14s %14s %14s %10s %12s\n", "operation", "n", "real (us)",
                "fraction (us)", "eigen (us)", "real/eigen", "fraction/eigen");
    for (const Operation &op : Operations) {
        for (int n : Sizes) {
            auto find = [&](const char *what) {
                const auto it = reporter.times.find(BenchName(op.name, what, n));
                return it == reporter.times.end() ? 0.0 : it->second;
            };
            const double real = find("real");
            const double fraction = find("fraction");
            const double eigen = find("eigen");
            if (eigen <= 0.0)
                continue;
            std::printf("%-16s %4d %14.2f %14.2f %14.3f %10.1f %12.1f\n", op.name, n, real,
                        fraction, eigen, real / eigen, fraction / eigen);
        }
    }
    benchmark::Shutdown();
    return 0;
}
