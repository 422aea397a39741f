// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/AudioLevel.h"

#include <cstdlib>

// The audio thread folds each buffer into a few atomics, from which the readers take loudness,
// duration and silence without a lock.
void AudioLevel::Feed(const int16_t* pSamples, int nSamples, int nChannels, int nSampleRate)
{
    if (!pSamples || nSamples <= 0 || nChannels <= 0 || nSampleRate <= 0)
        return;
    int nPeak = 0;
    for (int i = 0; i < nSamples; ++i) {
        // Widened to int first, because -32768 has no positive counterpart in 16 bits; it gives
        // 32768, which TakePeak turns into exactly 1.0.
        const int v = std::abs(int(pSamples[i]));
        if (v > nPeak)
            nPeak = v;
    }
    if (nPeak > 0)
        m_bHeardSound.store(true, std::memory_order_relaxed);
    int nOld = m_nPeak.load(std::memory_order_relaxed);
    while (nPeak > nOld && !m_nPeak.compare_exchange_weak(nOld, nPeak, std::memory_order_relaxed)) { }
    m_nSampleRate.store(nSampleRate, std::memory_order_relaxed);
    // Published last, with release: SilentFor acquires this count before it reads m_bHeardSound,
    // so sound already counted is not taken for silence.
    m_llFrames.fetch_add(nSamples / nChannels, std::memory_order_release);
}

double AudioLevel::TakePeak()
{
    return double(m_nPeak.exchange(0, std::memory_order_relaxed)) / 32768.0;
}

double AudioLevel::Seconds() const
{
    const int nRate = m_nSampleRate.load(std::memory_order_relaxed);
    return nRate > 0 ? double(m_llFrames.load(std::memory_order_acquire)) / nRate : 0.0;
}

bool AudioLevel::SilentFor(double fSeconds) const
{
    return Seconds() >= fSeconds && !m_bHeardSound.load(std::memory_order_relaxed);
}
