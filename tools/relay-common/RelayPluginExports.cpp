// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The C entry points of a relay plug-in (see sources/phone/UsbRelayApi.h).
#include "RelayPlugin.h"

extern "C" {

int32_t AppInitialize(UsbRelayStateCallback pfnState, int32_t, int32_t)
{
    return TheRelayPlugin().AppInitialize(pfnState);
}

int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    return TheRelayPlugin().RedirectTcpPort(nLocalPort, nPhonePort);
}

int32_t RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    return TheRelayPlugin().RedirectUdpPort(nLocalPort, nPhonePort);
}

int32_t RemovePort(int32_t nLocalPort)
{
    return TheRelayPlugin().RemovePort(nLocalPort);
}

void RemoveAll(void)
{
    TheRelayPlugin().RemoveAll();
}

int32_t GetDeviceName(char* pszName, int32_t nSize)
{
    return TheRelayPlugin().GetDeviceName(pszName, nSize);
}

} // extern "C"
