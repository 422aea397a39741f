// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ProcessMemory.h"

#include <fstream>
#include <string>

namespace {

// Looks up a field of /proc/self/status for the byte figures below, skipping the rest of each line
// whose key differs. The key is compared with its colon, and a field that is absent gives -1.
int64_t StatusKilobytes(const char* pszField)
{
    std::ifstream status("/proc/self/status");
    std::string strKey;
    while (status >> strKey) {
        if (strKey == pszField) {
            int64_t nKilobytes = 0;
            status >> nKilobytes;
            return nKilobytes;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace

int64_t ProcessMemory::ResidentBytes()
{
    return StatusKilobytes("VmRSS:") * 1024;
}

bool ProcessMemory::ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 makes the kernel set VmHWM back to the current resident size; the flush brings a
    // refused write into the stream's state before it is returned.
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

int64_t ProcessMemory::PeakBytes()
{
    return StatusKilobytes("VmHWM:") * 1024;
}
