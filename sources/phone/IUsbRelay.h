// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/UsbRelayApi.h"

#include <string>

// The operations of the relay plug-in that the phone watcher calls. The
// program's implementation is UsbRelayLibrary (the loaded libUsbRelay.so);
// tests drive the watcher with scripted ones.
class IUsbRelay
{
public:
    virtual ~IUsbRelay() = default;

    // Status of the phone (USB_RELAY_STATUS_*); pfnState is kept by the relay
    // and called on state changes.
    virtual int32_t AppInitialize(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2) = 0;
    // Non-zero when 127.0.0.1:nLocalPort now reaches the phone's nPhonePort.
    virtual int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort) = 0;
    // Removes every forwarding this program set up.
    virtual void RemoveAll() = 0;
    // The attached phone's name as the relay knows it (a serial number, say);
    // empty when there is none. Another name means another phone.
    virtual std::string GetDeviceName() = 0;
};
