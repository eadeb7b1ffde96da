// SPDX-License-Identifier: MIT
#pragma once
// The process's own memory figures, for the benchmarks that report how much
// a piece of work holds beyond what it started with.
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"...), -1 when absent.
inline long statusKiB(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// Makes the peak resident size (VmHWM) the current one.
inline void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace bench
