// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/FrameRateEstimate.h"

#include <algorithm>
#include <vector>

// Keeps a sliding window of gaps between capture times and reads the rate from their median:
// callers feed Add, then poll IntervalUs or Rate. A time that runs backwards adds no gap but
// becomes the new reference.
void FrameRateEstimate::Add(int64_t llCaptureUs)
{
    if (llCaptureUs < 0 || llCaptureUs == m_llLastUs)
        return;
    if (m_llLastUs >= 0 && llCaptureUs > m_llLastUs) {
        m_intervals.push_back(llCaptureUs - m_llLastUs);
        if (int(m_intervals.size()) > kIntervals)
            m_intervals.pop_front();
    }
    m_llLastUs = llCaptureUs;
}

int64_t FrameRateEstimate::IntervalUs() const
{
    if (int(m_intervals.size()) < kMinIntervals)
        return 0;
    std::vector<int64_t> sorted(m_intervals.begin(), m_intervals.end());
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    // With an even count this is the upper middle value.
    return std::clamp<int64_t>(sorted[sorted.size() / 2], 1000000 / kMaxRate, 1000000 / kMinRate);
}

int FrameRateEstimate::Rate() const
{
    const int64_t llInterval = IntervalUs();
    // Adding half the interval rounds to nearest: 33367 gives 1016683 / 33367 = 30.
    return llInterval > 0 ? int((1000000 + llInterval / 2) / llInterval) : 0;
}

void FrameRateEstimate::Reset()
{
    m_intervals.clear();
    m_llLastUs = -1;
}
