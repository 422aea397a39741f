// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/MicrophoneClock.h"

#include <algorithm>

MicrophoneClock::MicrophoneClock(int nSampleRate)
    : m_nSampleRate(std::max(1, nSampleRate))
{
}

int64_t MicrophoneClock::DurationUs(int64_t llFrames) const
{
    return llFrames * 1000000 / m_nSampleRate;
}

int64_t MicrophoneClock::Date(int nFrames, int64_t llArrivalUs)
{
    // When the stream's first frame was captured at the latest, by this delivery.
    const int64_t llBoundUs = llArrivalUs - DurationUs(m_llFrames + nFrames);
    m_recent.push_back({llArrivalUs, llBoundUs, DurationUs(nFrames)});
    if (m_recent.size() > size_t(kRecent))
        m_recent.pop_front();
    if (!m_bStarted || llBoundUs < m_llStartUs) {
        m_bStarted = true;
        m_llStartUs = llBoundUs;
    } else if (m_recent.size() == size_t(kRecent)) {
        int64_t llLowest = llBoundUs;
        int64_t llSoundUs = 0;
        for (const Delivery& d : m_recent) {
            llLowest = std::min(llLowest, d.llBoundUs);
            llSoundUs += d.llDurationUs;
        }
        const int64_t llSpanUs = m_recent.back().llArrivalUs - m_recent.front().llArrivalUs;
        if (llLowest > m_llStartUs + kLateUs && 2 * llSpanUs >= llSoundUs)
            m_llStartUs = llLowest;
    }
    const int64_t llCaptureUs = m_llStartUs + DurationUs(m_llFrames);
    m_llFrames += nFrames;
    return llCaptureUs;
}
