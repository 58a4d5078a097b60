/*
 * Finds out how much physical memory the machine has and how much of it is available, and turns
 * the two into a load in percent. QueryMemoryStatus() reads /proc/meminfo and lets ParseMemInfo()
 * pick the figures out line by line through Field(); when that gives nothing, Linux builds ask
 * sysinfo() instead. Releasing freed memory stands apart and does something on glibc alone.
 */
#include "platform/memory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/sysinfo.h>
#endif

namespace {

// The value of "Name:   1234 kB" in bytes, or nothing when the line is absent.
std::optional<std::uint64_t> Field(std::string_view text, std::string_view name)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The name must start the line and be followed directly by the colon, so "Cached" does not
        // match "SwapCached:" or a longer name that begins the same way.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':')
            continue;
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        std::uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // No digits, or a number too large for 64 bits, counts as no value.
        if (error != std::errc() || rest == line.data())
            return std::nullopt;
        // The kernel writes every size in kB (1024 bytes).
        const std::string_view unit(rest, line.data() + line.size() - rest);
        // "MemTotal:   2048 kB" gives 2048 * 1024 = 2097152; a number without the unit is returned
        // as it stands.
        return unit.find("kB") != std::string_view::npos ? value * 1024 : value;
    }
    return std::nullopt;
}

} // namespace

int TMemoryStatus::MemoryLoad() const
{
    if (totalPhysical == 0)
        return 0;
    // Capped at the total, since the unsigned subtraction below would otherwise wrap round to a
    // huge number.
    const std::uint64_t available =
        availablePhysical < totalPhysical ? availablePhysical : totalPhysical;
    const std::uint64_t used = totalPhysical - available;
    // Divided first so that no product can overflow, then rounded to the nearest percent.
    const double share = static_cast<double>(used) / static_cast<double>(totalPhysical);
    // With 8 GB in total and 3 GB available, 5 / 8 = 0.625 becomes 62.5 + 0.5 = 63.
    return static_cast<int>(share * 100.0 + 0.5);
}

std::optional<TMemoryStatus> ParseMemInfo(std::string_view text)
{
    const auto total = Field(text, "MemTotal");
    if (!total || *total == 0)
        return std::nullopt;
    TMemoryStatus status;
    status.totalPhysical = *total;
    // In the fallback sum a missing line counts as 0, so a partial text still gives a status.
    if (const auto available = Field(text, "MemAvailable"))
        status.availablePhysical = *available;
    else
        status.availablePhysical = Field(text, "MemFree").value_or(0) +
                                   Field(text, "Buffers").value_or(0) +
                                   Field(text, "Cached").value_or(0);
    return status;
}

std::optional<TMemoryStatus> QueryMemoryStatus()
{
    std::ifstream file("/proc/meminfo");
    if (file) {
        // Read to the end of the stream, because files under /proc report a size of 0.
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        if (const auto status = ParseMemInfo(text))
            return status;
    }
#if defined(__linux__)
    struct sysinfo info {};
    if (sysinfo(&info) == 0 && info.totalram > 0) {
        // sysinfo() counts in blocks of mem_unit bytes; a unit of 0 is taken as 1 byte.
        const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        TMemoryStatus status;
        status.totalPhysical = std::uint64_t(info.totalram) * unit;
        // sysinfo() has no figure for the page cache, so this can come out lower than
        // MemAvailable.
        status.availablePhysical = (std::uint64_t(info.freeram) + info.bufferram) * unit;
        return status;
    }
#endif
    return std::nullopt;
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
