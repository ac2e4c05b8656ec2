// The process's own memory figures, for tests that bound what loading a file
// may cost: the "Vm..." lines of /proc/self/status, and the reset of its peak.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Kilobytes of a "Vm..." line of /proc/self/status; -1 when it is missing.
inline long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// Sets the peak of the process's resident memory (VmHWM) back to what it has
// now; false where the system does not allow it.
inline bool resetPeakMemory()
{
    std::ofstream clearPeak("/proc/self/clear_refs");
    clearPeak << "5";
    clearPeak.close();
    return !clearPeak.fail();
}
