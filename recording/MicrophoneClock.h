// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <deque>

// Dates the microphone's buffers on CaptureClock by the sound's own clock:
// the frames counted since the stream started, placed after the moment the
// stream delivers most promptly. A buffer is dated once the next kLookahead
// have arrived, so that sound lost on its way shows before the buffers
// after the loss are dated.
//
// A buffer cannot arrive before its last frame was captured, so its arrival
// time less the duration of all frames so far is a bound for when the
// stream's first frame was captured; the lowest such bound (the most
// prompt delivery) is taken as that time. A late delivery (the machine was
// busy) does not move it: the waiting sound then comes at once, buffer after
// buffer, the last of them on time again. Sound lost before the buffers
// reach the program (a sound source that overran, a writer that fell behind)
// shows as a delivery late by more than kLateUs followed by kLookahead more
// that stay late while they come at about the sound's own pace: the time
// then moves on to the lowest of their bounds, from the first late buffer
// on, so the sound after the loss keeps its own time.
//
// PortAudio's own capture times (inputBufferAdcTime) are not used: on
// PulseAudio's path they scatter by about 25 ms from buffer to buffer and,
// after sound was lost on its way, date the sound after it up to 120 ms
// early, where this clock is exact to the sample between losses.
class MicrophoneClock
{
public:
    // Deliveries later than this count as late.
    static constexpr int64_t kLateUs = 15000;
    // Deliveries waited for before a buffer is dated.
    static constexpr int kLookahead = 2;

    explicit MicrophoneClock(int nSampleRate);

    // A buffer of nFrames frames arrived at llArrivalUs. True when the
    // buffer kLookahead deliveries before it is dated now: llCaptureUs is
    // when its first frame was captured.
    bool Add(int nFrames, int64_t llArrivalUs, int64_t& llCaptureUs);

private:
    int64_t DurationUs(int64_t llFrames) const;

    struct Delivery
    {
        int64_t llFirstFrame; // frames delivered before it
        int64_t llArrivalUs;
        int64_t llBoundUs;
        int64_t llDurationUs;
    };

    int m_nSampleRate;
    int64_t m_llFrames = 0; // frames delivered so far
    bool m_bStarted = false;
    int64_t m_llStartUs = 0;        // capture time of the stream's first frame
    std::deque<Delivery> m_pending; // not dated yet
};
