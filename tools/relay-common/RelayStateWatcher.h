// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/UsbRelayApi.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Shared by the relay plug-ins: a thread that asks a probe for the phone's
// state at a fixed interval and reports each change to the state callback
// that Stagora handed to AppInitialize.
//
// A status that AppInitialize returns must go through Report as well: the
// caller acts on it, so a later return to the previous state is a change
// that has to be reported, however briefly the phone was away.
class RelayStateWatcher
{
public:
    using Probe = std::function<int32_t()>;

    RelayStateWatcher(Probe probe, std::chrono::milliseconds interval);
    ~RelayStateWatcher();

    RelayStateWatcher(const RelayStateWatcher&) = delete;
    RelayStateWatcher& operator=(const RelayStateWatcher&) = delete;

    // Keeps pfnState (a later call replaces it) and starts the thread on the
    // first call. The first probe result is always reported.
    void Attach(UsbRelayStateCallback pfnState);
    // What AppInitialize does: Attach, ask the probe now, Report the answer
    // and return it.
    int32_t Initialize(UsbRelayStateCallback pfnState);
    // Calls the state callback when nState differs from the last state
    // reported (always for the first one).
    void Report(int32_t nState);
    // Stops and joins the thread; no report is made afterwards.
    void Stop();

private:
    void Run();

    Probe m_probe;
    std::chrono::milliseconds m_interval;
    std::atomic<UsbRelayStateCallback> m_pfnState {nullptr};
    std::mutex m_mutex; // guards m_thread, m_bStarted and the wait
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_bStarted = false;
    std::atomic<bool> m_bRunning {false};
    std::mutex m_reportMutex; // guards the two below
    bool m_bReported = false;
    int32_t m_nLastReported = 0;
};
