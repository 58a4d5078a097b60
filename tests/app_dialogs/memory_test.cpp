// The memory figures the about box shows: read from /proc/meminfo, the load
// in whole percent, and their texts.
#include "app/dialogs/aboutdialog.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStatus, ReadFromMeminfo)
{
    // A row pairs the file's text with the figures expected in kB. A totalKb of nullopt means the
    // text must be refused as a whole; availableKb and load are then not looked at.
    struct Case {
        const char *name;
        const char *text;
        std::optional<std::uint64_t> totalKb;
        std::uint64_t availableKb;
        int load;
    };
    // The load is the part not available, as a share of the total: (16000000 - 4000000) / 16000000
    // gives 75. Without MemAvailable the sum 100 + 50 + 150 = 300 stands in, leaving SwapCached
    // out, and 700 / 1000 gives 70. With 1 of 3 available, 66.7 becomes 67. More available than
    // total gives load 0, while the available figure itself is kept.
    const Case cases[] = {
        {"MemAvailable counts",
         "MemTotal:       16000000 kB\nMemFree:          800000 kB\n"
         "MemAvailable:    4000000 kB\nBuffers:          100000 kB\n",
         16000000, 4000000, 75},
        {"older kernels: free, buffers and cache",
         "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\nSwapCached: 999 kB\n",
         1000, 300, 70},
        {"rounded to the nearest percent", "MemTotal: 3 kB\nMemAvailable: 1 kB\n", 3, 1, 67},
        {"nothing available", "MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 1000, 0, 100},
        {"more available than total", "MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 1000, 2000, 0},
        {"no total", "MemFree: 100 kB\nMemAvailable: 100 kB\n", std::nullopt, 0, 0},
        {"total zero", "MemTotal: 0 kB\n", std::nullopt, 0, 0},
        {"total not a number", "MemTotal: lots\n", std::nullopt, 0, 0},
        {"similar name is not the total", "MemTotalX: 5 kB\n", std::nullopt, 0, 0},
        {"empty", "", std::nullopt, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = ParseMemInfo(c.text);
        // Stops the test on a mismatch, so the lines below never read an empty status or an empty
        // total.
        ASSERT_EQ(status.has_value(), c.totalKb.has_value());
        if (!status)
            continue;
        // The file counts in kB and the status in bytes, hence the factor 1024.
        EXPECT_EQ(status->totalPhysical, *c.totalKb * 1024);
        EXPECT_EQ(status->availablePhysical, c.availableKb * 1024);
        EXPECT_EQ(status->MemoryLoad(), c.load);
    }
}

TEST(MemoryStatus, TheMachineTellsPlausibleFigures)
{
    // Real figures differ from machine to machine, so bounds are checked instead of values: at
    // least 64 MiB in total, and no more available than there is.
    const auto status = QueryMemoryStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_GE(status->totalPhysical, std::uint64_t(64) << 20);
    EXPECT_LE(status->availablePhysical, status->totalPhysical);
    EXPECT_GE(status->MemoryLoad(), 0);
    EXPECT_LE(status->MemoryLoad(), 100);
}

TEST(MemoryStatus, Texts)
{
    // Bytes are divided by 1024 and the rest dropped: 1024 * 1024 + 1023 bytes are 1,024 KB, not
    // 1,025. The row with 64 << 40 gives 2^36 KB, a count that no longer fits in 32 bits. The 999
    // and 1,000 rows mark where the first separator appears.
    const std::pair<std::uint64_t, const char *> memory[] = {
        {std::uint64_t(1) << 30, "1,048,576 KB"},
        {std::uint64_t(2) << 30, "2,097,152 KB"},
        {std::uint64_t(64) << 40, "68,719,476,736 KB"},
        {999 * 1024, "999 KB"},
        {1000 * 1024, "1,000 KB"},
        {1024 * 1024 + 1023, "1,024 KB"}, // whole kilobytes, cut
        {1023, "0 KB"},
    };
    for (const auto &[bytes, text] : memory)
        EXPECT_EQ(FormatPhysicalMemory(bytes), text) << bytes;
    EXPECT_EQ(FormatMemoryLoad(45), "45 %");
    EXPECT_EQ(FormatMemoryLoad(100), "100 %");
}

} // namespace
