#pragma once

#include "sources/phone/IUsbRelay.h"

#include <atomic>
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
// phone's ports when a phone appears and drops them when it goes away.
//
// The watcher thread is the only writer of the ready flag and the port map;
// it publishes both together under a lock, so the GUI thread's readers always
// see a ready flag that belongs to the map they read.
class AndroidUsbDevices
{
public:
    // Phone ports and the first of the ten local ports tried for each, in the
    // order they are relayed.
    static constexpr uint16_t CommandPhonePort = 5000;
    static constexpr uint16_t VideoPhonePort = 5544;
    static constexpr int LocalPortsPerPhonePort = 10;
    struct PortRange
    {
        uint16_t nPhonePort;
        uint16_t nFirstLocalPort;
    };
    static constexpr PortRange RelayedPorts[] = {
        { CommandPhonePort, 15000 }, { VideoPhonePort, 25544 }, { 5545, 35545 }, { 8080, 48080 } };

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
    // Returns once the watcher's first pass is done (at once without a plug-in).
    void WaitFirstPass() const;
    // A new phone camera (owned by the caller, ended with Release) opened on
    // the local ports that reach the phone's command and video ports; nParam
    // is passed on. Null unless nIndex is 0 and a phone is ready, or when the
    // camera cannot be opened.
    ICamera* CreateCamera(unsigned int nIndex, int nParam) const;

    // The local ports that reach the phone's command and video ports, read
    // together. False (both set to 0) for an index other than 0 or when no
    // phone is ready; a port that could not be relayed reads as 0.
    bool GetCameraPorts(unsigned int nIndex, uint16_t* pnCommandPort, uint16_t* pnVideoPort) const;
    // The local port that reaches nPhonePort, or 0.
    uint16_t GetLocalPort(uint16_t nPhonePort) const;

    // A usable plug-in was found and the watcher runs.
    bool IsUsable() const { return m_relay != nullptr; }
    // Last status the plug-in returned (-5 before the first call).
    int32_t GetStatus() const { return m_nStatus.load(); }
    // Number of re-checks the watcher has finished (after the first pass).
    unsigned int GetCompletedChecks() const { return m_nCompletedChecks.load(); }

    // The state callback handed to the plug-in: counts changes of the state.
    static int32_t OnRelayState(int32_t nState);
    // Number of state changes reported so far in this process.
    static uint32_t GetChangeCount();

private:
    using PortMap = std::map<uint16_t, uint16_t>;

    void Start();
    void WatcherLoop();
    void FirstPass();
    void Recheck();
    PortMap RelayPorts();
    void Publish(bool bReady, PortMap ports);

    static constexpr const char* DeviceName = "[USB Device]";

    std::unique_ptr<IUsbRelay> m_relay;
    std::atomic<int32_t> m_nStatus{ -5 };
    std::atomic<unsigned int> m_nCompletedChecks{ 0 };
    uint32_t m_nLastSeenCount = 0; // watcher thread only

    mutable std::mutex m_stateMutex; // guards m_bReady and m_ports
    bool m_bReady = false;
    PortMap m_ports;

    std::thread m_watcher;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_bRunning{ false };
    std::atomic<bool> m_bFirstPassDone{ true };
};
