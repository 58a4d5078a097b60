#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The machine's physical memory, as the about box shows it.
struct TMemoryStatus {
    std::uint64_t totalPhysical = 0;     // bytes
    std::uint64_t availablePhysical = 0; // bytes a program could still get without swapping

    // The memory load: the share of physical memory in use, in whole percent (0 to 100).
    int MemoryLoad() const;
};

// The figures of the whole machine (not limited to what one process can
// address), or nothing when the system does not tell them.
std::optional<TMemoryStatus> QueryMemoryStatus();

// Reads the figures from the text of /proc/meminfo. Kernels before 3.14 have
// no MemAvailable: then free memory, buffers and page cache count as available.
// Nothing when MemTotal is missing or zero.
std::optional<TMemoryStatus> ParseMemInfo(std::string_view text);

// Hands memory the program has freed back to the system where the C library
// keeps it for reuse (glibc keeps small blocks): after large frames are
// closed, the program's size goes down again.
void ReleaseFreedMemory();
