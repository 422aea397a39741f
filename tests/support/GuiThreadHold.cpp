// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/GuiThreadHold.h"

#include <algorithm>
#include <fstream>

// Times the gaps between ticks of a precise timer on the thread that runs it. Start sets the
// baselines for the clock and the run-queue time, and OnTick moves both on after taking the queue
// time out of the gap. WaitedNs reads the calling thread's own figure, so Start must run on the
// measured thread.
GuiThreadHold::GuiThreadHold(int nTickMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(nTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTick(); });
}

void GuiThreadHold::Start()
{
    m_llLongestNs = 0;
    m_llLastWaitedNs = WaitedNs();
    m_bKnowsWaiting = m_llLastWaitedNs >= 0;
    m_clock.start();
    m_llLastNs = 0;
    m_timer.start();
}

void GuiThreadHold::Stop()
{
    m_timer.stop();
}

void GuiThreadHold::OnTick()
{
    const int64_t llNow = m_clock.nsecsElapsed();
    int64_t llHeld = llNow - m_llLastNs;
    if (m_bKnowsWaiting) {
        const int64_t llWaited = WaitedNs();
        // A gap of 50 ms with 15 ms spent on the run queue counts as 35 ms.
        llHeld -= std::max<int64_t>(0, llWaited - m_llLastWaitedNs);
        m_llLastWaitedNs = llWaited;
    }
    m_llLongestNs = std::max(m_llLongestNs, llHeld);
    m_llLastNs = llNow;
}

int64_t GuiThreadHold::WaitedNs()
{
    // "time on cpu" "time waiting on a run queue" "timeslices", in nanoseconds.
    std::ifstream file("/proc/thread-self/schedstat");
    long long llOnCpu = 0, llWaited = -1;
    return (file >> llOnCpu >> llWaited) ? llWaited : -1;
}
