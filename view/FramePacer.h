// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// The recording thread's clock. Picture k of a recording belongs to the time
// k / fps after the start. After each picture the pacer says how many picture
// times were missed (the encoder could not keep up) and how long to wait for
// the next one. Due times are exact (16 fps is 62.5 ms apart, not 62), so
// the pictures keep pace with the sound however long a recording runs.
class FramePacer
{
public:
    struct Step
    {
        int64_t llSkipped = 0; // picture times that passed without a picture
        int64_t llWaitUs = 0;  // wait this long before the next picture
    };

    explicit FramePacer(int nFrameRate);

    // Called after a picture was handed on, with the microseconds since the
    // recording started. The next picture gets the index after the skipped ones.
    Step AfterPicture(int64_t llNowUs);
    // Index of the next picture (the first one is 0).
    int64_t NextIndex() const { return m_llNext; }

private:
    int64_t DueUs(int64_t llIndex) const;

    int m_nFrameRate;
    int64_t m_llNext = 0;
};
