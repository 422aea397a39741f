// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "LoopbackRelay.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Answers redirect requests by looking up the local port in the kernel's socket tables under
// /proc/net. Status, redirects and the device name depend on IsAttached, which looks for the phone
// file on each call, and the redirects also reread its port list. Once AppInitialize has started
// the watcher, it polls Status every 50 ms, so creating or deleting the file reaches the state
// callback.
constexpr auto kStateInterval = std::chrono::milliseconds(50);
constexpr const char* kPhoneName = "Loopback Phone";

// One line of /proc/net/{tcp,udp}{,6}: "sl local:port remote:port st ...".
// The address is printed as 32-bit words in host order; ntohl gives the bytes.
bool LineBindsLoopback(const std::string& strLine, int nPort, int nWantedState, bool bV6)
{
    std::istringstream in(strLine);
    std::string strSlot, strLocal, strRemote, strState;
    if (!(in >> strSlot >> strLocal >> strRemote >> strState))
        return false;
    const size_t colon = strLocal.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string strAddress = strLocal.substr(0, colon);
    // Port and state are hexadecimal columns, so port 8080 appears as 1F90; parsing starts just
    // past the colon.
    if (std::strtol(strLocal.c_str() + colon + 1, nullptr, 16) != nPort
        || std::strtol(strState.c_str(), nullptr, 16) != nWantedState)
        return false;

    const size_t nWords = bV6 ? 4 : 1;
    if (strAddress.size() != nWords * 8)
        return false;
    uint32_t words[4] = {};
    for (size_t i = 0; i < nWords; ++i)
        words[i] = ntohl(static_cast<uint32_t>(std::strtoul(strAddress.substr(i * 8, 8).c_str(), nullptr, 16)));
    if (!bV6)
        return words[0] == 0 || words[0] == INADDR_LOOPBACK;
    if (words[0] != 0 || words[1] != 0)
        return false;
    if (words[2] == 0) // :: or ::1
        return words[3] == 0 || words[3] == 1;
    if (words[2] == 0x0000FFFF) // ::ffff:0.0.0.0 or ::ffff:127.0.0.1
        return words[3] == 0 || words[3] == INADDR_LOOPBACK;
    return false;
}

bool TableBinds(const char* pszTable, int nPort, int nWantedState, bool bV6)
{
    std::ifstream table(pszTable);
    std::string strLine;
    // A table that cannot be opened, such as the IPv6 one on a system without IPv6, fails both
    // reads and counts as no match.
    std::getline(table, strLine); // header
    while (std::getline(table, strLine)) {
        if (LineBindsLoopback(strLine, nPort, nWantedState, bV6))
            return true;
    }
    return false;
}

} // namespace

LoopbackRelay::LoopbackRelay()
    : m_watcher([this] { return Status(); }, kStateInterval)
{
    // The watcher's thread does not start before AppInitialize, so the path is set before the
    // first probe reads it.
    if (const char* pszFile = std::getenv(kPhoneFileVariable))
        m_strPhoneFile = pszFile;
}

LoopbackRelay::~LoopbackRelay()
{
    m_watcher.Stop();
}

bool LoopbackRelay::IsBound(int nPort, bool bUdp)
{
    // TCP_LISTEN is 0x0A; an unconnected UDP socket shows TCP_CLOSE (0x07).
    const int nState = bUdp ? 0x07 : 0x0A;
    // A dual-stack socket is listed only in the IPv6 table, so a miss in the IPv4 table is not
    // enough.
    if (bUdp)
        return TableBinds("/proc/net/udp", nPort, nState, false) || TableBinds("/proc/net/udp6", nPort, nState, true);
    return TableBinds("/proc/net/tcp", nPort, nState, false) || TableBinds("/proc/net/tcp6", nPort, nState, true);
}

bool LoopbackRelay::IsAttached() const
{
    if (m_strPhoneFile.empty())
        return true;
    struct stat st;
    return stat(m_strPhoneFile.c_str(), &st) == 0;
}

std::vector<int32_t> LoopbackRelay::PhonePorts() const
{
    std::vector<int32_t> ports;
    if (m_strPhoneFile.empty())
        return ports;
    std::ifstream file(m_strPhoneFile);
    int32_t nPort = 0;
    // Reading stops at the first token that is not a number. A missing file gives an empty list,
    // which IsPhonePort takes as no restriction, so the redirects check IsAttached first.
    while (file >> nPort)
        ports.push_back(nPort);
    return ports;
}

bool LoopbackRelay::IsPhonePort(int32_t nLocalPort) const
{
    const std::vector<int32_t> ports = PhonePorts();
    return ports.empty() || std::find(ports.begin(), ports.end(), nLocalPort) != ports.end();
}

int32_t LoopbackRelay::Status() const
{
    return IsAttached() ? USB_RELAY_STATUS_READY : USB_RELAY_STATUS_NO_PHONE;
}

int32_t LoopbackRelay::AppInitialize(UsbRelayStateCallback pfnState)
{
    return m_watcher.Initialize(pfnState);
}

int32_t LoopbackRelay::RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    // The phone port is only range-checked: redirecting 5000 to 7000 succeeds when 5000 is bound,
    // whatever 7000 is.
    if (!IsPort(nLocalPort) || !IsPort(nPhonePort) || !IsAttached() || !IsPhonePort(nLocalPort))
        return 0;
    return IsBound(nLocalPort, false) ? 1 : 0;
}

int32_t LoopbackRelay::RedirectUdpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    if (!IsPort(nLocalPort) || !IsPort(nPhonePort) || !IsAttached() || !IsPhonePort(nLocalPort))
        return 0;
    return IsBound(nLocalPort, true) ? 1 : 0;
}

int32_t LoopbackRelay::RemovePort(int32_t nLocalPort)
{
    // Nothing is forwarded, so there is nothing to remove.
    return IsPort(nLocalPort) ? 1 : 0;
}

int32_t LoopbackRelay::GetDeviceName(char* pszName, int32_t nSize)
{
    const int32_t nLength = static_cast<int32_t>(std::strlen(kPhoneName));
    // The name has 14 characters, so the buffer needs at least 15 bytes to hold the terminator
    // too.
    if (!pszName || nSize <= nLength || !IsAttached())
        return -1;
    std::memcpy(pszName, kPhoneName, static_cast<size_t>(nLength) + 1);
    return nLength;
}

RelayPlugin& TheRelayPlugin()
{
    static LoopbackRelay relay;
    return relay;
}
