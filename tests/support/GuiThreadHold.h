// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>

// Measures how long the GUI thread is kept from its event loop: a timer
// ticks on it every few milliseconds, and the longest time between two ticks
// is what was held. Time the thread spent waiting for a processor (it could
// have run, but other processes had the machine) is taken out, from the
// kernel's run-queue figure in /proc/thread-self/schedstat, so that a busy
// machine does not count as the program holding its window.
class GuiThreadHold
{
public:
    explicit GuiThreadHold(int nTickMs = 10);

    void Start();
    void Stop();
    // Longest hold in milliseconds between Start and Stop.
    int64_t LongestMs() const { return m_llLongestNs / 1000000; }
    // False when the kernel does not tell the run-queue time (the hold then
    // includes it).
    bool KnowsWaiting() const { return m_bKnowsWaiting; }

private:
    void OnTick();
    // Nanoseconds this thread has waited on a run queue, -1 when unknown.
    static int64_t WaitedNs();

    QTimer m_timer;
    QElapsedTimer m_clock;
    int64_t m_llLastNs = 0;
    int64_t m_llLastWaitedNs = 0;
    int64_t m_llLongestNs = 0;
    bool m_bKnowsWaiting = false;
};
