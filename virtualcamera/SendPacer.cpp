// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/SendPacer.h"

#include <algorithm>

// Works out when a send is due from the times of the last send and the last new picture; asking
// changes nothing, only Sent and Reset move those times.
void SendPacer::SetIntervalUs(int64_t llIntervalUs)
{
    if (llIntervalUs > 0)
        m_llIntervalUs = llIntervalUs;
}

int64_t SendPacer::SendAtUs(int64_t llNowUs, bool bNew) const
{
    if (m_llLastSentUs < 0)
        return llNowUs;
    if (bNew)
        return std::max(llNowUs, m_llLastSentUs + m_llIntervalUs * 3 / 4);
    const bool bPicturesCome = m_llLastNewUs >= 0 && llNowUs - m_llLastNewUs < 2 * m_llIntervalUs;
    // With an interval of 40000, a repeat waits 60000 after the last send while pictures come,
    // otherwise 40000.
    const int64_t llGap = bPicturesCome ? m_llIntervalUs * 3 / 2 : m_llIntervalUs;
    return std::max(llNowUs, m_llLastSentUs + llGap);
}

void SendPacer::Sent(int64_t llNowUs, bool bNew)
{
    m_llLastSentUs = llNowUs;
    if (bNew)
        m_llLastNewUs = llNowUs;
}

void SendPacer::Reset()
{
    m_llLastSentUs = -1;
    m_llLastNewUs = -1;
}
