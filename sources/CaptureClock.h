// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// The one clock capture times are counted on: CLOCK_MONOTONIC in
// microseconds. V4L2 stamps its buffers on it, and the microphone's sound is
// mapped onto it, so pictures and sound can be placed side by side.
class CaptureClock
{
public:
    // No capture time known.
    static constexpr int64_t kNoTime = -1;

    static int64_t NowUs();
};
