// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// The test process's own memory, from /proc/self: for bounds such as "a
// hostile stream does not make the process grow by hundreds of megabytes".
namespace ProcessMemory {

// Resident bytes now.
int64_t ResidentBytes();
// Starts a new peak measurement (false when the kernel cannot reset it).
bool ResetPeak();
// Largest resident size since the last ResetPeak (or the start).
int64_t PeakBytes();

} // namespace ProcessMemory
