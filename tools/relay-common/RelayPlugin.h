// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/UsbRelayApi.h"

// What a relay plug-in does behind the six C entry points (RelayPluginExports.cpp
// forwards each call to the plug-in's one instance, TheRelayPlugin()).
class RelayPlugin
{
public:
    virtual ~RelayPlugin() = default;

    virtual int32_t AppInitialize(UsbRelayStateCallback pfnState) = 0;
    virtual int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort) = 0;
    virtual int32_t RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort) = 0;
    virtual int32_t RemovePort(int32_t nLocalPort) = 0;
    virtual void RemoveAll() = 0;
    virtual int32_t GetDeviceName(char* pszName, int32_t nSize) = 0;

    // 1 to 65535.
    static bool IsPort(int32_t nPort) { return nPort > 0 && nPort <= 65535; }
};

// Defined by each plug-in: its one instance, made on first use and destroyed
// (threads stopped) when the library is unloaded or the process ends.
RelayPlugin& TheRelayPlugin();
