// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/IUsbRelay.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A relay plug-in stand-in for the phone watcher's tests: answers
// AppInitialize with a status the test sets, refuses the local ports the test
// names and records every call. Safe to drive from the test while the
// watcher thread calls it.
class ScriptedUsbRelay : public IUsbRelay
{
public:
    explicit ScriptedUsbRelay(int32_t nStatus = USB_RELAY_STATUS_READY, std::set<int32_t> refusedLocalPorts = {});

    void SetStatus(int32_t nStatus);
    void SetRefusedLocalPorts(std::set<int32_t> ports);
    // While *pbHold is true, AppInitialize does not return (a hung plug-in).
    void HoldAppInitialize(std::shared_ptr<std::atomic<bool>> pbHold);
    // The name GetDeviceName gives ("phone-1" at first).
    void SetDeviceName(std::string strName);

    int AppInitializeCalls() const;
    int RemoveAllCalls() const;
    // (local port, phone port) of every RedirectTcpPort call, in call order.
    std::vector<std::pair<int32_t, int32_t>> RedirectCalls() const;

    int32_t AppInitialize(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2) override;
    int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort) override;
    void RemoveAll() override;
    std::string GetDeviceName() override;

private:
    mutable std::mutex m_mutex;
    int32_t m_nStatus;
    std::set<int32_t> m_refused;
    int m_nAppInitializeCalls = 0;
    int m_nRemoveAllCalls = 0;
    std::string m_strName = "phone-1";
    std::shared_ptr<std::atomic<bool>> m_pbHold;
    std::vector<std::pair<int32_t, int32_t>> m_redirects;
};
