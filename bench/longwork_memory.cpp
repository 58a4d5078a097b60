// Memory of long work over many runs in a row, as the calculator's commands
// run them: each run goes to the worker thread and is waited for, then the
// next one starts. Finished runs alternate a transposition and an inverse of
// a 10 x 10 matrix of 400-digit numbers, whole numbers plus a seventh (their
// results freed on this thread, as the desktop frees a result); cancelled
// runs start an exact determinant of a 120 x 120 such matrix and cancel it
// a few milliseconds in.
// Prints the resident set size every 100 runs: it should stay flat.
//
//   quorvel_longwork_memory [runs]            on the program's worker
//   quorvel_longwork_memory [runs] --threads  a new thread per run, as
//                                             before the worker, for comparison
#include "core/cancel.h"
#include "core/matrix.h"
#include "platform/worker.h"
#include "residentmemory.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

TMatrix LongFractions(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(0, 9);
    auto number = [&] {
        std::string text = "1";
        for (int i = 1; i < 400; ++i)
            text += char('0' + digit(random));
        return *BigInt::fromDecimal(text);
    };
    TMatrix matrix(n, n);
    matrix.SetMode(cmFraction);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            TRealFractionItem &item = matrix.Cell(r, c);
            item.IsNull = false;
            item.Whole = number();
            item.Numerator = BigInt(1);
            item.Denominator = BigInt(7);
        }
    return matrix;
}

// Runs the task the way the program does and waits for its end; with
// cancelAfter, cancels it that long after it started.
void RunOnWorker(TWorker &worker, std::function<void()> task,
                 std::chrono::milliseconds cancelAfter = std::chrono::milliseconds::zero())
{
    auto token = std::make_shared<TCancelToken>();
    QEventLoop loop;
    quint64 id = 0;
    QObject::connect(&worker, &TWorker::finished, &loop, [&](quint64 finished) {
        if (finished == id)
            loop.quit();
    });
    id = worker.Post(std::move(task), token);
    if (cancelAfter.count() > 0) {
        std::this_thread::sleep_for(cancelAfter);
        token->Cancel();
    }
    loop.exec();
}

// The way before the worker: a thread of its own per run, ended with it.
void RunOnNewThread(std::function<void()> task,
                    std::chrono::milliseconds cancelAfter = std::chrono::milliseconds::zero())
{
    TCancelToken token;
    std::thread thread([&] {
        TCancelScope scope(token);
        try {
            task();
        } catch (const TCancelled &) {
        }
    });
    if (cancelAfter.count() > 0) {
        std::this_thread::sleep_for(cancelAfter);
        token.Cancel();
    }
    thread.join();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool threads = argc > 2 && std::strcmp(argv[2], "--threads") == 0;
    TWorker worker;

    const TMatrix small = LongFractions(10, 1);
    const TMatrix large = LongFractions(120, 2);
    auto run = [&](std::function<void()> task, std::chrono::milliseconds cancelAfter) {
        if (threads)
            RunOnNewThread(std::move(task), cancelAfter);
        else
            RunOnWorker(worker, std::move(task), cancelAfter);
    };

    std::printf("%s, RSS in kB\n", threads ? "a thread per run" : "the worker");
    std::printf("start: %ld\n", ResidentKilobytes());
    for (int i = 1; i <= runs; ++i) {
        std::unique_ptr<TMatrix> result;
        run([&, i] { result = i % 2 == 0 ? small.Transpose() : small.Inverse(); },
            std::chrono::milliseconds::zero());
        result.reset(); // here, as the desktop drops a result
        if (i % 100 == 0)
            std::printf("finished %4d: %ld\n", i, ResidentKilobytes());
    }
    for (int i = 1; i <= runs; ++i) {
        run(
            [&] {
                TRealFractionItem item;
                Variant text;
                large.Determinant(item, text);
            },
            std::chrono::milliseconds(3));
        if (i % 100 == 0)
            std::printf("cancelled %4d: %ld\n", i, ResidentKilobytes());
    }
    return 0;
}
