#pragma once

#include <fstream>
#include <string>

// The resident set size of this process in kilobytes, as /proc says; -1 when
// it cannot be read.
inline long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Kilobytes in mebibytes, as the memory tools print them.
inline double Mib(long kilobytes)
{
    return static_cast<double>(kilobytes) / 1024.0;
}
