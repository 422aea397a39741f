// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/UsbRelayLibrary.h"

#include "sources/ProgramFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <type_traits>
#include <vector>

// Finds the relay plug-in, binds its entry points and passes the IUsbRelay calls on through the
// resulting function pointers. PluginFolder turns the program's folder into the plug-in's folder,
// and Load yields an object only when each lookup succeeds, which is why the forwarding methods
// call their pointers without a null test. An empty string or null pointer reports failure at each
// stage.
std::string UsbRelayLibrary::ProgramFolder()
{
    return ::ProgramFolder::Running();
}

std::string UsbRelayLibrary::PluginFolder(const std::string& strProgramFolder)
{
    // Both candidates derive from this path, so a relative one is refused before it could be
    // resolved against the working directory.
    if (strProgramFolder.empty() || strProgramFolder[0] != '/')
        return std::string();
    const std::filesystem::path candidates[] = {strProgramFolder,
                                                ::ProgramFolder::Installed(strProgramFolder, STAGORA_PLUGIN_DIR)};
    // The program's own folder wins when both hold the file. With the error_code overload a
    // missing or unreadable folder counts as no match instead of throwing.
    for (const std::filesystem::path& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / kFileName, error))
            return folder.string();
    }
    return std::string();
}

std::unique_ptr<UsbRelayLibrary> UsbRelayLibrary::Load(const std::string& strFolder)
{
    // Only an absolute folder: a bare file name would make dlopen search the
    // library path, and a relative one would depend on the working directory.
    if (strFolder.empty() || strFolder[0] != '/')
        return nullptr;

    const std::string strFile = strFolder + "/" + kFileName;
    // RTLD_NOW makes unresolved functions fail here rather than at a first call later; RTLD_LOCAL
    // keeps the plug-in's names from resolving symbols of libraries loaded afterwards.
    void* handle = dlopen(strFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;

    std::unique_ptr<UsbRelayLibrary> lib(new UsbRelayLibrary());
    // Looked up in this order; the first missing one makes the library unusable
    // (it stays loaded all the same).
    auto find = [handle](const char* pszName, auto& pfn) {
        pfn = reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(dlsym(handle, pszName));
        return pfn != nullptr;
    };
    if (!find("AppInitialize", lib->m_pfnAppInitialize) || !find("RedirectTcpPort", lib->m_pfnRedirectTcpPort)
        || !find("RedirectUdpPort", lib->m_pfnRedirectUdpPort) || !find("RemovePort", lib->m_pfnRemovePort)
        || !find("RemoveAll", lib->m_pfnRemoveAll) || !find("GetDeviceName", lib->m_pfnGetDeviceName))
        return nullptr;
    return lib;
}

int32_t UsbRelayLibrary::AppInitialize(UsbRelayStateCallback pfnState, int32_t nReserved1, int32_t nReserved2)
{
    return m_pfnAppInitialize(pfnState, nReserved1, nReserved2);
}

int32_t UsbRelayLibrary::RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    return m_pfnRedirectTcpPort(nLocalPort, nPhonePort);
}

void UsbRelayLibrary::RemoveAll()
{
    m_pfnRemoveAll();
}

std::string UsbRelayLibrary::GetDeviceName()
{
    char szName[256] = {};
    const int32_t nLength = m_pfnGetDeviceName(szName, static_cast<int32_t>(sizeof szName));
    // The longest name accepted is 255 bytes, leaving room for the NUL. The test also has to
    // precede the cast, which would turn -1 into a huge size.
    if (nLength <= 0 || nLength >= static_cast<int32_t>(sizeof szName))
        return std::string();
    return std::string(szName, static_cast<size_t>(nLength));
}
