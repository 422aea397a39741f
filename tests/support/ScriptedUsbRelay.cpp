// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScriptedUsbRelay.h"

#include <chrono>
#include <thread>

// Plays a relay whose answers a test scripts from one thread while another calls it. The setters
// replace the scripted status, refused ports, name and hold flag; the relay calls read these and
// add to the counters and redirect log, which the test reads back. Each method after construction
// takes m_mutex for the members it touches, and results are returned by value, so a caller keeps a
// snapshot that later calls don't change.
ScriptedUsbRelay::ScriptedUsbRelay(int32_t nStatus, std::set<int32_t> refusedLocalPorts)
    : m_nStatus(nStatus)
    , m_refused(std::move(refusedLocalPorts))
{
}

void ScriptedUsbRelay::SetStatus(int32_t nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nStatus = nStatus;
}

void ScriptedUsbRelay::SetRefusedLocalPorts(std::set<int32_t> ports)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused = std::move(ports);
}

int ScriptedUsbRelay::AppInitializeCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nAppInitializeCalls;
}

int ScriptedUsbRelay::RemoveAllCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRemoveAllCalls;
}

std::vector<std::pair<int32_t, int32_t>> ScriptedUsbRelay::RedirectCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_redirects;
}

void ScriptedUsbRelay::HoldAppInitialize(std::shared_ptr<std::atomic<bool>> pbHold)
{
    // A null pointer means no hold. A call already waiting has its own copy of the old pointer, so
    // only clearing that old flag lets it go on.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pbHold = std::move(pbHold);
}

int32_t ScriptedUsbRelay::AppInitialize(UsbRelayStateCallback, int32_t, int32_t)
{
    std::shared_ptr<std::atomic<bool>> pbHold;
    {
        // The call is counted before the wait, so a test can see that it has begun. The lock ends
        // with this block: held through the wait, it would block the setters and counters too.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nAppInitializeCalls;
        pbHold = m_pbHold;
    }
    while (pbHold && pbHold->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read after the wait, so a status set during the hold is the one returned.
    return m_nStatus;
}

int32_t ScriptedUsbRelay::RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged before the refusal check, so refused attempts appear in RedirectCalls too. With
    // {8000} refused, port 8000 gives 0 and 8001 gives 1.
    m_redirects.emplace_back(nLocalPort, nPhonePort);
    return m_refused.count(nLocalPort) ? 0 : 1;
}

void ScriptedUsbRelay::RemoveAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nRemoveAllCalls;
}

void ScriptedUsbRelay::SetDeviceName(std::string strName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strName = std::move(strName);
}

std::string ScriptedUsbRelay::GetDeviceName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strName;
}
