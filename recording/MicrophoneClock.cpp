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

bool MicrophoneClock::Add(int nFrames, int64_t llArrivalUs, int64_t& llCaptureUs)
{
    // When the stream's first frame was captured at the latest, by this delivery.
    const int64_t llBoundUs = llArrivalUs - DurationUs(m_llFrames + nFrames);
    m_pending.push_back({m_llFrames, llArrivalUs, llBoundUs, DurationUs(nFrames)});
    m_llFrames += nFrames;
    if (!m_bStarted || llBoundUs < m_llStartUs) {
        // A more prompt delivery: the stream began earlier than thought.
        m_bStarted = true;
        m_llStartUs = llBoundUs;
    }
    if (m_pending.size() <= size_t(kLookahead))
        return false;

    const Delivery& first = m_pending.front();
    if (first.llBoundUs > m_llStartUs + kLateUs) {
        // Late: lost sound when the ones after it stay late and do not come
        // all at once (a backlog after a stall comes at once, and its last
        // buffer on time).
        int64_t llLowest = first.llBoundUs;
        int64_t llSoundUs = 0;
        for (size_t i = 1; i < m_pending.size(); ++i) {
            llLowest = std::min(llLowest, m_pending[i].llBoundUs);
            llSoundUs += m_pending[i].llDurationUs;
        }
        const Delivery& last = m_pending.back();
        const int64_t llSpanUs = last.llArrivalUs - first.llArrivalUs;
        if (llLowest > m_llStartUs + kLateUs && 2 * llSpanUs >= llSoundUs) {
            // The loss lies before this buffer's end; where, the deliveries
            // do not say: the sound source hands on its sound in fragments,
            // and the fragment in which the sound stopped comes only once
            // the sound goes on, its start (sound from before the loss) as
            // late as the rest. This buffer goes halfway, the next ones at
            // the new time.
            llCaptureUs = m_llStartUs + (llLowest - m_llStartUs) / 2 + DurationUs(first.llFirstFrame);
            m_llStartUs = llLowest;
            m_pending.pop_front();
            return true;
        }
    }
    llCaptureUs = m_llStartUs + DurationUs(first.llFirstFrame);
    m_pending.pop_front();
    return true;
}
