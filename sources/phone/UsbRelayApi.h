// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#ifndef STAGORA_USB_RELAY_API_H
#define STAGORA_USB_RELAY_API_H

/*
 * C ABI of the USB relay plug-in "libUsbRelay.so".
 *
 * Stagora loads the plug-in with dlopen from the folder that holds its own
 * executable or else from the installed plug-in folder beside it
 * (<prefix>/lib/stagora for <prefix>/bin; never from anywhere else), and
 * looks up these six functions by name with dlsym. A plug-in that lacks any
 * of them is not used at all.
 *
 * Calling convention: the platform's C convention (System V AMD64 on x86-64
 * Linux); every integer is a 32-bit signed value. Texts are NUL-terminated
 * UTF-8 byte strings.
 *
 *   int32_t AppInitialize(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2)
 *       Checks for an attached phone and answers with a status:
 *         USB_RELAY_STATUS_READY (0)       a phone is attached and ports can be relayed
 *         USB_RELAY_STATUS_NO_PHONE (-4)   no phone is attached
 *         USB_RELAY_STATUS_NO_LINK (-5)    the relay cannot reach phones at all
 *       Other values are allowed and mean "nothing to act on".
 *       Stagora passes 0 for both reserved arguments. The plug-in keeps pfnState
 *       and calls it, on any thread of its own, whenever the phone's state
 *       differs from the last state it reported or returned (with the same
 *       values as the status): a phone that goes away and comes back between
 *       two looks of the plug-in must still be reported once it is back. The callback only
 *       records the state and returns it; it never calls back into the plug-in.
 *       Stagora calls AppInitialize again after each state change to find
 *       out what to do.
 *
 *   int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
 *       Makes 127.0.0.1:nLocalPort reach TCP port nPhonePort on the phone.
 *       Non-zero on success, 0 when this local port cannot be used.
 *
 *   int32_t RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort)
 *       The same for UDP. Non-zero on success. (Stagora does not call it.)
 *
 *   int32_t RemovePort(int32_t nLocalPort)
 *       Removes the forwarding of one local port. Non-zero on success.
 *       (Stagora does not call it.)
 *
 *   void RemoveAll(void)
 *       Removes every forwarding set up before.
 *
 *   int32_t GetDeviceName(char* pszName, int32_t nSize)
 *       Writes the attached phone's name (at most nSize bytes including the
 *       NUL) and returns its length, or -1 when there is no phone or no room.
 *       Stagora calls it whenever AppInitialize answers READY: a name other
 *       than that of the phone its ports lead to means another phone took
 *       its place, and the ports are relayed again, to the new phone.
 *
 * A plug-in stays loaded until the process ends; threads it starts must be
 * stopped by its own static destructors.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define USB_RELAY_STATUS_READY 0
#define USB_RELAY_STATUS_NO_PHONE (-4)
#define USB_RELAY_STATUS_NO_LINK (-5)

typedef int32_t (*UsbRelayStateCallback)(int32_t nState);

typedef int32_t (*UsbRelayAppInitializeFn)(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2);
typedef int32_t (*UsbRelayRedirectTcpPortFn)(int32_t nLocalPort, int32_t nPhonePort);
typedef int32_t (*UsbRelayRedirectUdpPortFn)(int32_t nLocalPort, int32_t nPhonePort);
typedef int32_t (*UsbRelayRemovePortFn)(int32_t nLocalPort);
typedef void (*UsbRelayRemoveAllFn)(void);
typedef int32_t (*UsbRelayGetDeviceNameFn)(char* pszName, int32_t nSize);

#if defined(USB_RELAY_BUILDING_PLUGIN)
#define USB_RELAY_EXPORT __attribute__((visibility("default")))
int32_t USB_RELAY_EXPORT AppInitialize(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2);
int32_t USB_RELAY_EXPORT RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort);
int32_t USB_RELAY_EXPORT RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort);
int32_t USB_RELAY_EXPORT RemovePort(int32_t nLocalPort);
void USB_RELAY_EXPORT RemoveAll(void);
int32_t USB_RELAY_EXPORT GetDeviceName(char* pszName, int32_t nSize);
#endif

#ifdef __cplusplus
}
#endif

#endif
