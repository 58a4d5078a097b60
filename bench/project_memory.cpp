// Memory of large projects: ten frames of 500 x 500 fractions saved, opened
// again and closed, as the calculator's desktop does it (without windows).
// A thread samples the resident set size every few milliseconds; printed are
// the file's size, the peak above the start of saving and of opening, and
// what stays after the frames are closed.
//
//   quorvel_project_memory [frames] [n]
#include "core/matrix.h"
#include "desktop/boxmodel.h"
#include "desktop/projectformat.h"
#include "fakehost.h"
#include "platform/memory.h"
#include "residentmemory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

// The largest resident set size seen while it lives.
class TPeakSampler {
public:
    // The peak starts from a reading on the creating thread, so it has a value even if Stop comes
    // before the first sample.
    TPeakSampler()
        : m_peak(ResidentKilobytes()), m_thread([this] {
              while (!m_stop.load()) {
                  const long now = ResidentKilobytes();
                  // Loading and storing separately loses no value, because after construction only
                  // this thread writes the peak.
                  if (now > m_peak.load())
                      m_peak.store(now);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {}
    ~TPeakSampler() { Stop(); }
    // Ends the sampling and takes one last reading, which catches growth since the thread's latest
    // sample. It can be called again: the destructor's call after an explicit one finds nothing to
    // join. On an early return the destructor's call is the one that joins, and a std::thread
    // destroyed while joinable would end the program.
    long Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        const long now = ResidentKilobytes();
        return now > m_peak.load() ? now : m_peak.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak;
    // Declared last because members are initialized in this order: the thread reads m_stop and
    // m_peak as soon as it starts.
    std::thread m_thread;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 10;
    const int n = argc > 2 ? std::atoi(argv[2]) : 500;
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/large.xml";

    FakeHost host;
    TBoxModel box(host);
    const long start = ResidentKilobytes();
    {
        // The fixed seed gives the same numerators in every run, so that runs can be compared.
        std::mt19937 random(1);
        std::uniform_int_distribution<int> numerator(-99, 99);
        for (int i = 0; i < frames; ++i) {
            TMatrix matrix(n, n);
            matrix.SetMode(cmFraction);
            for (int r = 1; r <= n; ++r)
                for (int c = 1; c <= n; ++c)
                    matrix.SetVariant(r, c, Variant(std::to_string(numerator(random)) + "/7"));
            box.CreateFrame(10 + 20 * i, 10, &matrix);
        }
    }
    const long built = ResidentKilobytes();

    const auto clock = std::chrono::steady_clock::now;
    auto begin = clock();
    TPeakSampler saving;
    std::string error;
    if (!WriteProjectFile(box, file, false, error)) {
        std::fprintf(stderr, "not saved: %s\n", error.c_str());
        return 1;
    }
    // The sampler is stopped before the clock is read, so the seconds include starting and joining
    // its thread, about one sampling pause.
    const long savePeak = saving.Stop();
    const double saveSeconds = std::chrono::duration<double>(clock() - begin).count();
    const long fileKilobytes = static_cast<long>(std::filesystem::file_size(file) / 1024);

    // Memory freed by closing can stay with the allocator and still count as resident. It is
    // released before the reading that serves as the baseline for opening, or the reopened frames
    // could reuse it and the increase would look too small.
    box.Clear();
    ReleaseFreedMemory();
    const long closed = ResidentKilobytes();
    begin = clock();
    TPeakSampler opening;
    TProjectMessages messages;
    if (!ReadProjectFile(file, box, messages)) {
        std::fprintf(stderr, "not opened\n");
        return 1;
    }
    const long openPeak = opening.Stop();
    const double openSeconds = std::chrono::duration<double>(clock() - begin).count();
    // Read while the frames are still open; the peak above also includes memory that was needed
    // only during reading.
    const long opened = ResidentKilobytes();
    box.Clear();
    ReleaseFreedMemory();
    const long reclosed = ResidentKilobytes();

    std::printf("%d frames of %d x %d fractions, RSS in MiB\n", frames, n, n);
    std::printf("file                 %8.1f\n", Mib(fileKilobytes));
    std::printf("start                %8.1f\n", Mib(start));
    std::printf("frames built         %8.1f\n", Mib(built));
    // The increase is measured from the built project, not from the start. With 204800 kB above it
    // and a file of 102400 kB, this prints +200.0 and 2.00 x the file.
    std::printf("save    %6.2f s, peak %8.1f  (+%.1f, %.2f x the file)\n", saveSeconds,
                Mib(savePeak), Mib(savePeak - built),
                static_cast<double>(savePeak - built) / static_cast<double>(fileKilobytes));
    std::printf("frames closed        %8.1f\n", Mib(closed));
    std::printf("reopen  %6.2f s, peak %8.1f  (+%.1f, %.2f x the file)\n", openSeconds,
                Mib(openPeak), Mib(openPeak - closed),
                static_cast<double>(openPeak - closed) / static_cast<double>(fileKilobytes));
    std::printf("opened               %8.1f\n", Mib(opened));
    std::printf("frames closed again  %8.1f\n", Mib(reclosed));
    return 0;
}
