// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "RelayStateWatcher.h"

#include <utility>

// Runs a probe on a background thread at a fixed interval and passes changes in its answer to a
// callback. Initialize also probes on the caller's thread, so both threads meet in Report, which
// decides under one lock what counts as a change. Attach starts the thread once and does not
// restart it after a later Stop.
RelayStateWatcher::RelayStateWatcher(Probe probe, std::chrono::milliseconds interval)
    : m_probe(std::move(probe))
    , m_interval(interval)
{
}

RelayStateWatcher::~RelayStateWatcher()
{
    Stop();
}

void RelayStateWatcher::Attach(UsbRelayStateCallback pfnState)
{
    m_pfnState = pfnState;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_bRunning = true;
    m_thread = std::thread(&RelayStateWatcher::Run, this);
}

void RelayStateWatcher::Stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRunning = false;
        // The join happens outside the lock, because Run needs m_mutex to leave its wait and could
        // otherwise never finish.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable())
        thread.join();
}

int32_t RelayStateWatcher::Initialize(UsbRelayStateCallback pfnState)
{
    Attach(pfnState);
    const int32_t nState = m_probe();
    Report(nState);
    return nState;
}

void RelayStateWatcher::Report(int32_t nState)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    if (m_bReported && nState == m_nLastReported)
        return;
    m_bReported = true;
    m_nLastReported = nState;
    // The callback runs with m_reportMutex held, so it must not call Report or Initialize itself.
    if (UsbRelayStateCallback pfnState = m_pfnState.load())
        pfnState(nState);
}

void RelayStateWatcher::Run()
{
    while (m_bRunning.load()) {
        const int32_t nState = m_probe();
        if (!m_bRunning.load())
            break;
        Report(nState);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, m_interval, [this] { return !m_bRunning.load(); });
    }
}
