// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <cstdint>

// The loudness of a microphone as its buffers pass by, for a level meter and
// for noticing a microphone that delivers nothing but digital silence.
// Feed runs on the audio thread, the readers on any other thread.
class AudioLevel
{
public:
    // Interleaved signed 16-bit samples (any channel count).
    void Feed(const int16_t* pSamples, int nSamples, int nChannels, int nSampleRate);

    // The loudest sample since the last call, 0.0 to 1.0 of full scale.
    double TakePeak();
    // Seconds of sound fed so far.
    double Seconds() const;
    // True once at least fSeconds of sound arrived and every sample of it was
    // exactly zero (a muted or dead input, not a quiet room).
    bool SilentFor(double fSeconds) const;

private:
    std::atomic<int> m_nPeak {0};
    std::atomic<int64_t> m_llFrames {0};
    std::atomic<int> m_nSampleRate {0};
    std::atomic<bool> m_bHeardSound {false};
};
