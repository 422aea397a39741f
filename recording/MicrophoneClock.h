// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <deque>

// Dates the microphone's buffers on CaptureClock by the sound's own clock:
// the frames counted since the stream started, placed after the moment the
// stream delivers most promptly.
//
// A buffer cannot arrive before its last frame was captured, so its arrival
// time less the duration of all frames so far is a bound for when the
// stream's first frame was captured; the lowest such bound (the most
// prompt delivery) is taken as that time. A late delivery (the machine was
// busy) does not move it: the waiting sound then comes at once, buffer after
// buffer, the last of them on time again. Sound lost before the buffers
// reach the program (a sound source that overran meanwhile) shows as
// deliveries that all stay late while they come at about the sound's own
// pace: once the last kRecent of them do, the time moves on to the lowest of
// their bounds, so the sound after the loss keeps its own time. PortAudio's
// own estimate is not used: it counts lost sound as if it had been
// recorded, and so dates everything after a loss too early.
class MicrophoneClock
{
public:
    // Deliveries later than this count as late.
    static constexpr int64_t kLateUs = 15000;
    // How many late deliveries, spread over at least half their sound's
    // duration, show lost sound.
    static constexpr int kRecent = 6;

    explicit MicrophoneClock(int nSampleRate);

    // The capture time of the first of nFrames frames delivered at llArrivalUs.
    int64_t Date(int nFrames, int64_t llArrivalUs);

private:
    int64_t DurationUs(int64_t llFrames) const;

    struct Delivery
    {
        int64_t llArrivalUs;
        int64_t llBoundUs;
        int64_t llDurationUs;
    };

    int m_nSampleRate;
    int64_t m_llFrames = 0; // frames delivered so far
    bool m_bStarted = false;
    int64_t m_llStartUs = 0;       // capture time of the stream's first frame
    std::deque<Delivery> m_recent; // the last kRecent deliveries
};
