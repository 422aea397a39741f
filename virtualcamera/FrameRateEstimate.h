// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <deque>

// The camera's frame rate, read from the capture times of the pictures it
// delivers: the median of the last intervals between distinct capture times
// (a picture composed again with the same capture time, a repaint, does not
// count; a gap, such as a freeze, is an outlier the median ignores).
class FrameRateEstimate
{
public:
    static constexpr int kIntervals = 15;
    // Intervals needed before an estimate is given.
    static constexpr int kMinIntervals = 3;
    // Limits of the rate reported, frames per second.
    static constexpr int kMinRate = 1;
    static constexpr int kMaxRate = 120;

    void Add(int64_t llCaptureUs);
    // The frame interval in microseconds; 0 while not known.
    int64_t IntervalUs() const;
    // Frames per second, rounded; 0 while not known.
    int Rate() const;
    void Reset();

private:
    std::deque<int64_t> m_intervals;
    int64_t m_llLastUs = -1;
};
