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
// the ports. Without adb on PATH there is no phone.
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
    int32_t QueryDevices();
    int Adb(std::vector<std::string> args, std::string* pstrOutput = nullptr);
    // adb with "-s SERIAL" in front while a phone is known.
    int AdbOnPhone(std::vector<std::string> args);

    std::mutex m_mutex; // guards m_strSerial
    std::string m_strSerial;
    std::atomic<bool> m_bStopping{ false };
    // Declared last: its thread stops before the rest goes away.
    RelayStateWatcher m_watcher;
};
