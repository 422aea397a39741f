// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/IUsbRelay.h"

#include <memory>
#include <string>

// The relay plug-in "libUsbRelay.so" loaded with dlopen. A library once
// loaded stays loaded until the process ends (its threads may still call the
// state callback), so this object never unloads it.
class UsbRelayLibrary : public IUsbRelay
{
public:
    static constexpr const char* kFileName = "libUsbRelay.so";

    // Folder holding the running program (ProgramFolder::Running).
    static std::string ProgramFolder();
    // The folder to load the plug-in from for a program in strProgramFolder:
    // that folder itself when the plug-in lies there (the build folder, a
    // portable copy), else the installed plug-in folder beside it
    // (<prefix>/lib/stagora for <prefix>/bin) when it lies there, else empty.
    // Nothing else is searched: not the working folder, not the library path.
    static std::string PluginFolder(const std::string& strProgramFolder);

    // Loads kFileName from strFolder and looks up the six entry points. Null
    // when the folder is empty or not absolute, the file cannot be loaded, or
    // an entry point is missing.
    static std::unique_ptr<UsbRelayLibrary> Load(const std::string& strFolder);

    int32_t AppInitialize(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2) override;
    int32_t RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort) override;
    void RemoveAll() override;
    std::string GetDeviceName() override;

private:
    UsbRelayLibrary() = default;

    UsbRelayAppInitializeFn m_pfnAppInitialize = nullptr;
    UsbRelayRedirectTcpPortFn m_pfnRedirectTcpPort = nullptr;
    UsbRelayRedirectUdpPortFn m_pfnRedirectUdpPort = nullptr;
    UsbRelayRemovePortFn m_pfnRemovePort = nullptr;
    UsbRelayRemoveAllFn m_pfnRemoveAll = nullptr;
    UsbRelayGetDeviceNameFn m_pfnGetDeviceName = nullptr;
};
