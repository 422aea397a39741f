// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// A relay plug-in that lacks GetDeviceName: the phone watcher must refuse it.
#include <stdint.h>

extern "C" {
typedef int32_t (*StateCallback)(int32_t);
__attribute__((visibility("default"))) int32_t AppInitialize(StateCallback, int32_t, int32_t)
{
    return 0;
}
__attribute__((visibility("default"))) int32_t RedirectTcpPort(int32_t, int32_t)
{
    return 1;
}
__attribute__((visibility("default"))) int32_t RedirectUdpPort(int32_t, int32_t)
{
    return 1;
}
__attribute__((visibility("default"))) int32_t RemovePort(int32_t)
{
    return 1;
}
__attribute__((visibility("default"))) void RemoveAll(void)
{
}
}
