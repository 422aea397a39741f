// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/IUsbRelay.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ICamera;

// The list of phones attached by USB (at most one, "[USB Device]").
//
// The relay plug-in forwards local TCP ports to ports on the phone. A watcher
// thread asks the plug-in for the phone's status once at start-up (the first
// pass) and again each time the plug-in reports a state change, relays the
// phone's ports when a phone appears, relays them again when another phone
// took its place, and drops them when it goes away.
//
// The watcher thread is the only writer of the ready flag and the port map;
// it publishes both together under a lock, so the GUI thread's readers always
// see a ready flag that belongs to the map they read.
//
// The plug-in is outside this program and may hang (a relay that waits on a
// tool that never answers). Nobody but the watcher thread ever waits for it:
// start-up waits at most kFirstPassWaitMs for the first pass and then goes on
// without the phone (which is listed when the pass ends), and the destructor
// waits at most kExitWaitMs for the watcher to remove the forwardings and end;
// a watcher still held by the plug-in then is left to end on its own (the
// state it uses is shared with it, not owned by this object).
class AndroidUsbDevices
{
public:
    // Phone ports and the first of the ten local ports tried for each, in the
    // order they are relayed.
    static constexpr uint16_t kCommandPhonePort = 5000;
    static constexpr uint16_t kVideoPhonePort = 5544;
    static constexpr int kLocalPortsPerPhonePort = 10;
    struct PortRange
    {
        uint16_t nPhonePort;
        uint16_t nFirstLocalPort;
    };
    static constexpr PortRange kRelayedPorts[] = {{kCommandPhonePort, 15000},
                                                  {kVideoPhonePort, 25544},
                                                  {5545, 35545},
                                                  {8080, 48080}};
    static constexpr int kFirstPassWaitMs = 3000;
    static constexpr int kExitWaitMs = 1000;

    // Loads libUsbRelay.so from the program's own folder or the installed
    // plug-in folder beside it (UsbRelayLibrary::PluginFolder).
    AndroidUsbDevices();
    // Loads libUsbRelay.so from strPluginFolder (an absolute path). For tests.
    explicit AndroidUsbDevices(const std::string& strPluginFolder);
    // Uses the given relay; null means no usable plug-in. For tests.
    explicit AndroidUsbDevices(std::unique_ptr<IUsbRelay> relay);
    ~AndroidUsbDevices();

    AndroidUsbDevices(const AndroidUsbDevices&) = delete;
    AndroidUsbDevices& operator=(const AndroidUsbDevices&) = delete;

    // 1 while a phone is attached and its ports are relayed, else 0.
    int GetCount() const;
    // The device name for index 0 while ready, else null.
    const char* GetName(unsigned int nIndex) const;
    // 0 while ready and pszName equals the device name byte for byte, else -1.
    int Find(const char* pszName) const;
    // Returns once the watcher's first pass is done (at once without a
    // plug-in), but never later than kFirstPassWaitMs after construction;
    // true when the pass is done.
    bool WaitFirstPass() const;
    // A new phone camera (owned by the caller, ended with Release) opened on
    // the local ports that reach the phone's command and video ports; nParam
    // is passed on. Null unless nIndex is 0 and a phone is ready, or when the
    // camera cannot be opened.
    ICamera* CreateCamera(unsigned int nIndex, int nParam) const;
    // A new phone camera opened on the given local ports, or null; the
    // connect gives up soon after *pbCancel turns true (when given).
    static ICamera* OpenCamera(uint16_t nCommandPort, uint16_t nVideoPort, int nParam,
                               const std::atomic<bool>* pbCancel = nullptr);

    // The local ports that reach the phone's command and video ports, read
    // together. False (both set to 0) for an index other than 0 or when no
    // phone is ready; a port that could not be relayed reads as 0.
    bool GetCameraPorts(unsigned int nIndex, uint16_t* pnCommandPort, uint16_t* pnVideoPort) const;
    // The local port that reaches nPhonePort, or 0.
    uint16_t GetLocalPort(uint16_t nPhonePort) const;

    // A usable plug-in was found and the watcher runs.
    bool IsUsable() const;
    // Last status the plug-in returned (-5 before the first call).
    int32_t GetStatus() const;
    // Number of re-checks the watcher has finished (after the first pass).
    unsigned int GetCompletedChecks() const;
    // Number of times the ports were relayed (first pass, a phone that
    // appeared, another phone in its place).
    unsigned int GetRelayCount() const;

    // The state callback handed to the plug-in: counts changes of the state.
    static int32_t OnRelayState(int32_t nState);
    // Number of state changes reported so far in this process.
    static uint32_t GetChangeCount();

private:
    class Watcher;

    static constexpr const char* kDeviceName = "[USB Device]";

    std::shared_ptr<Watcher> m_pWatcher; // shared with the watcher thread; null without a plug-in
    std::thread m_thread;
};
