// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "RelayPlugin.h"
#include "RelayStateWatcher.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The adb relay: a phone with USB debugging switched on, reached through the
// adb tool. "adb devices" tells whether a phone is attached (polled on a
// thread of its own, changes go to the state callback); "adb forward" relays
// the ports. Without adb on PATH there is no phone. Only the forwardings made
// here are ever removed. Every adb call is bounded in time, and after one
// that timed out the forwarding calls fail at once until "adb devices"
// answers again.
class AdbRelay : public RelayPlugin
{
public:
    AdbRelay();
    ~AdbRelay();

    int32_t AppInitialize(UsbRelayStateCallback pfnState) override;
    int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort) override;
    // adb forwards TCP only: always 0.
    int32_t RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort) override;
    int32_t RemovePort(int32_t nLocalPort) override;
    void RemoveAll() override;
    int32_t GetDeviceName(char* pszName, int32_t nSize) override;

    // Status from the output of "adb devices": READY and the first serial
    // number of a phone in the "device" state, else NO_PHONE. Phones whose
    // serial number could be taken for an option or holds odd characters are
    // skipped.
    static int32_t ParseDevices(const std::string& strOutput, std::string* pstrSerial);

private:
    struct Forward
    {
        std::string strSerial; // the phone it was made for
        int32_t nLocalPort;
    };

    int32_t QueryDevices();
    // adb with "-s strSerial" in front (when not empty), bounded in time.
    int AdbOnPhone(std::vector<std::string> args, const std::string& strSerial);
    std::string Serial();

    std::mutex m_mutex; // guards m_strSerial and m_forwards
    std::string m_strSerial;
    std::vector<Forward> m_forwards; // made by this relay and not removed yet
    std::atomic<bool> m_bStopping {false};
    std::atomic<bool> m_bAdbHung {false};
    // Declared last: its thread stops before the rest goes away.
    RelayStateWatcher m_watcher;
};
