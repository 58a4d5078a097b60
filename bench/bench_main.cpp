/*
 * Runs the registered benchmarks and then prints two tables of times and ratios. Compare and
 * CompareExact register each operation under names built by Name and note a row for it; the
 * reporter files the measured times under those same names, and main finds them again row by row.
 * The rows are collected before main starts, from static initialisers in the benchmark sources.
 * MakeMatrix and ToEigen supply the operands, with equal values for each side of a comparison.
 */
#include "bench_support.h"

#include <Eigen/Dense>
#include <QApplication>

#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace bench {
namespace {

struct Row {
    std::string operation;
    int n;
};

std::vector<Row> &Rows()
{
    // Built on first use, because static initialisers of other sources add rows and their order
    // across sources is not fixed.
    static std::vector<Row> rows;
    return rows;
}

// For example "LU/real/99". The result must equal the library's own name for the run, so a
// registration option that adds a suffix, such as UseRealTime, would make the lookup miss.
std::string Name(const std::string &operation, const char *kind, int n)
{
    std::string name(operation);
    name.append("/").append(kind).append("/").append(std::to_string(n));
    return name;
}

// Keeps each benchmark's time per iteration for the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class still prints the usual output. Below, aggregates and failed runs are
        // passed over, and a repeated run replaces the earlier time.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    double Find(const std::string &name) const
    {
        const auto it = times.find(name);
        // 0.0 stands for no time: the run was filtered out, failed or had no body.
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> times;
};

} // namespace

void Compare(const std::string &operation, int n, Body real, Body fraction, Body eigen)
{
    const std::pair<const char *, Body *> kinds[] = {
        {"real", &real}, {"fraction", &fraction}, {"eigen", &eigen}};
    for (const auto &[kind, body] : kinds)
        if (*body)
            benchmark::RegisterBenchmark(Name(operation, kind, n).c_str(), *body)
                ->Unit(benchmark::kMicrosecond);
    Rows().push_back({operation, n});
}

std::vector<Row> &ExactRows()
{
    static std::vector<Row> rows;
    return rows;
}

void CompareExact(const std::string &operation, int n, Body ours, Body flint)
{
    // Unlike Compare, this does not test for an empty body, so both must be given.
    for (const auto &[kind, body] : {std::pair{"ours", &ours}, std::pair{"flint", &flint}})
        benchmark::RegisterBenchmark(Name(operation, kind, n).c_str(), *body)
            ->Unit(benchmark::kMillisecond);
    ExactRows().push_back({operation, n});
}

std::unique_ptr<TMatrix> MakeMatrix(int rows, int cols, TCalcMode mode, Fill fill, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> small(-9, 9);
    std::uniform_int_distribution<int> numerator(-99, 99);
    auto m = TMatrix::Create(rows, cols);
    m->SetMode(mode);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            switch (fill) {
            case Fill::SmallIntegers:
                m->SetVariant(r, c, Variant(small(random)));
                break;
            case Fill::WellConditioned:
                // The diagonal outweighs the rest of its row: with 20 columns it is at least 200 -
                // 9 = 191, while the other 19 entries add up to at most 171 in size.
                m->SetVariant(r, c, Variant(small(random) + (r == c ? 10 * cols : 0)));
                break;
            case Fill::Sevenths:
                // Both branches draw one number per cell, so a seed gives the same sequence in
                // either mode: 22 becomes the double nearest 22/7 or the text "22/7".
                if (mode == cmReal)
                    m->SetVariant(r, c, Variant(numerator(random) / 7.0));
                else
                    m->SetVariant(r, c, Variant(std::to_string(numerator(random)) + "/7"));
                break;
            }
        }
    return m;
}

Eigen::MatrixXd ToEigen(const TMatrix &m)
{
    Eigen::MatrixXd e(m.RowCount(), m.ColCount());
    // Eigen counts from 0 and TMatrix from 1, hence the shift.
    for (int r = 0; r < m.RowCount(); ++r)
        for (int c = 0; c < m.ColCount(); ++c)
            e(r, c) = *m.GetValue(r + 1, c + 1).toReal();
    return e;
}

} // namespace bench

int main(int argc, char **argv)
{
    // Takes the benchmark flags out of argv before Qt reads the rest.
    benchmark::Initialize(&argc, argv);
    // The desktop benchmarks need the application object; it lives in main,
    // so that it goes before Qt's own globals at exit.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-16s %4s %14s %14s %12s %11s %15s\n", "operation", "n", "real (us)",
                "fraction (us)", "eigen (us)", "real/eigen", "fraction/eigen");
    for (const bench::Row &row : bench::Rows()) {
        const double real = reporter.Find(bench::Name(row.operation, "real", row.n));
        const double fraction = reporter.Find(bench::Name(row.operation, "fraction", row.n));
        const double eigen = reporter.Find(bench::Name(row.operation, "eigen", row.n));
        // An Eigen time alone does not keep a row.
        if (real <= 0.0 && fraction <= 0.0)
            continue; // filtered out
        // A missing Eigen time gives the ratio 0.0 instead of a division by zero.
        std::printf("%-16s %4d %14.2f %14.2f %12.3f %11.2f %15.1f\n", row.operation.c_str(), row.n,
                    real, fraction, eigen, eigen > 0 ? real / eigen : 0.0,
                    eigen > 0 ? fraction / eigen : 0.0);
    }
    std::printf("\n%-20s %4s %12s %12s %11s\n", "exact operation", "n", "ours (ms)", "flint (ms)",
                "ours/flint");
    for (const bench::Row &row : bench::ExactRows()) {
        const double ours = reporter.Find(bench::Name(row.operation, "ours", row.n));
        const double flint = reporter.Find(bench::Name(row.operation, "flint", row.n));
        if (ours <= 0.0)
            continue; // filtered out
        std::printf("%-20s %4d %12.2f %12.2f %11.2f\n", row.operation.c_str(), row.n, ours, flint,
                    flint > 0 ? ours / flint : 0.0);
    }
    // The table reaches a file or a pipe before the program ends.
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
