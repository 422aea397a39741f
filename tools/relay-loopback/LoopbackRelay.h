// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "RelayPlugin.h"
#include "RelayStateWatcher.h"

#include <cstdint>
#include <string>
#include <vector>

// The loopback relay: no forwarding at all. A program listening on
// 127.0.0.1 (for example the phone simulator) plays the phone, so a local port
// "forwards" exactly when something listens on it.
//
// The phone counts as attached unless STAGORA_LOOPBACK_PHONE_FILE names a
// file; then the phone is attached while that file exists, so a test or a
// demo can unplug (delete the file) and plug (create it) the phone. When the
// file lists port numbers (separated by white space), only those local ports
// are the phone's: a redirect to any other port is refused, as adb refuses a
// port another program holds, so a test can run its simulator on free ports.
class LoopbackRelay : public RelayPlugin
{
public:
    static constexpr const char* kPhoneFileVariable = "STAGORA_LOOPBACK_PHONE_FILE";

    LoopbackRelay();
    ~LoopbackRelay();

    int32_t AppInitialize(UsbRelayStateCallback pfnState) override;
    int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort) override;
    int32_t RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort) override;
    int32_t RemovePort(int32_t nLocalPort) override;
    // Nothing is forwarded, so there is nothing to remove.
    void RemoveAll() override { }
    int32_t GetDeviceName(char* pszName, int32_t nSize) override;

    // The process's network tables list a socket bound to 127.0.0.1 (or any
    // address) on nPort: a TCP listener, or for bUdp a UDP socket.
    static bool IsBound(int nPort, bool bUdp);

private:
    bool IsAttached() const;
    // The local ports the phone file lists (empty: any bound port).
    std::vector<int32_t> PhonePorts() const;
    bool IsPhonePort(int32_t nLocalPort) const;
    int32_t Status() const;

    std::string m_strPhoneFile;
    // Declared last: its thread stops before the rest goes away.
    RelayStateWatcher m_watcher;
};
