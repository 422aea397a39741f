// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// When the sender puts the next picture into the stream. A new picture goes
// out at once, but not sooner than three quarters of a frame interval after
// the one before (a burst of repaints while a remark is drawn stays near the
// camera's rate). Without a new picture the last one is sent again (a frozen
// picture or an unplugged camera must not look like a dead camera): one and a
// half intervals after the last send while pictures come (so a picture that
// is a little late is not preceded by a repeat), every interval once none
// came for two intervals. Times in microseconds on one clock.
class SendPacer
{
public:
    static constexpr int64_t kDefaultIntervalUs = 1000000 / 30;

    void SetIntervalUs(int64_t llIntervalUs);
    int64_t IntervalUs() const { return m_llIntervalUs; }
    // When to send: the newest picture is new (bNew) or a repeat.
    int64_t SendAtUs(int64_t llNowUs, bool bNew) const;
    // A picture was sent at llNowUs.
    void Sent(int64_t llNowUs, bool bNew);
    // Forgets the past sends (a new consumer).
    void Reset();

private:
    int64_t m_llIntervalUs = kDefaultIntervalUs;
    int64_t m_llLastSentUs = -1;
    int64_t m_llLastNewUs = -1;
};
