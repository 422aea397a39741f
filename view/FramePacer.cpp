// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/FramePacer.h"

#include <algorithm>

FramePacer::FramePacer(int nFrameRate)
    : m_nFrameRate(std::max(1, nFrameRate))
{
}

int64_t FramePacer::DueUs(int64_t llIndex) const
{
    return llIndex * 1000000 / m_nFrameRate;
}

FramePacer::Step FramePacer::AfterPicture(int64_t llNowUs)
{
    Step step;
    ++m_llNext;
    // The picture time we are in now; every earlier one without a picture is missed.
    const int64_t llCurrent = std::max<int64_t>(0, llNowUs) * m_nFrameRate / 1000000;
    if (llCurrent > m_llNext) {
        step.llSkipped = llCurrent - m_llNext;
        m_llNext = llCurrent;
    }
    step.llWaitUs = std::max<int64_t>(0, DueUs(m_llNext) - llNowUs);
    return step;
}
