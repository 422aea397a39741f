// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "AdbRelay.h"

#include "AdbProcess.h"

#include <cstring>
#include <sstream>

namespace {

constexpr auto kStateInterval = std::chrono::milliseconds(1000);
// "adb devices" may start the adb server, which takes a few seconds; the
// forwarding calls find it running.
constexpr int kDevicesTimeoutMs = 10000;
constexpr int kForwardTimeoutMs = 3000;

bool IsPlainSerial(const std::string& strSerial)
{
    if (strSerial.empty() || strSerial[0] == '-' || strSerial.size() > 256)
        return false;
    for (unsigned char c : strSerial) {
        if (c <= ' ' || c >= 0x7F)
            return false;
    }
    return true;
}

} // namespace

AdbRelay::AdbRelay()
    : m_watcher([this] { return QueryDevices(); }, kStateInterval)
{
}

AdbRelay::~AdbRelay()
{
    m_bStopping = true; // cuts short an adb call in progress
    m_watcher.Stop();
}

int32_t AdbRelay::ParseDevices(const std::string& strOutput, std::string* pstrSerial)
{
    std::istringstream in(strOutput);
    std::string strLine;
    while (std::getline(in, strLine)) {
        std::istringstream fields(strLine);
        std::string strSerial, strState;
        if (!(fields >> strSerial >> strState))
            continue;
        // "List of devices attached", "* daemon started ..." and phones that
        // are "offline" or "unauthorized" (debugging not yet allowed) are not phones to use.
        if (strState != "device" || !IsPlainSerial(strSerial))
            continue;
        if (pstrSerial)
            *pstrSerial = strSerial;
        return USB_RELAY_STATUS_READY;
    }
    if (pstrSerial)
        pstrSerial->clear();
    return USB_RELAY_STATUS_NO_PHONE;
}

int32_t AdbRelay::QueryDevices()
{
    std::string strOutput;
    std::string strSerial;
    int32_t nStatus = USB_RELAY_STATUS_NO_LINK;
    if (AdbProcess::Run({"devices"}, &strOutput, kDevicesTimeoutMs, &m_bStopping) == 0) {
        nStatus = ParseDevices(strOutput, &strSerial);
        m_bAdbHung = false; // adb answers again
    }
    bool bSwapped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bSwapped = !m_strSerial.empty() && !strSerial.empty() && strSerial != m_strSerial;
        m_strSerial = strSerial;
    }
    // Another phone in place of the one before, between two looks: the phone
    // went away and one came, even though "no phone" was never seen. Said so,
    // so that Stagora asks again and relays the ports to the new phone.
    if (bSwapped)
        m_watcher.Report(USB_RELAY_STATUS_NO_PHONE);
    return nStatus;
}

int AdbRelay::AdbOnPhone(std::vector<std::string> args, const std::string& strSerial)
{
    // adb that timed out once is not asked again until "adb devices" answers:
    // a hung adb must cost one time-out, not one per port tried.
    if (m_bAdbHung)
        return AdbProcess::kNotRun;
    // Naming the phone keeps forwardings working with more than one attached.
    if (!strSerial.empty())
        args.insert(args.begin(), {"-s", strSerial});
    bool bTimedOut = false;
    const int nResult = AdbProcess::Run(args, nullptr, kForwardTimeoutMs, &m_bStopping, &bTimedOut);
    if (bTimedOut)
        m_bAdbHung = true;
    return nResult;
}

std::string AdbRelay::Serial()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strSerial;
}

int32_t AdbRelay::AppInitialize(UsbRelayStateCallback pfnState)
{
    return m_watcher.Initialize(pfnState);
}

int32_t AdbRelay::RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    if (!IsPort(nLocalPort) || !IsPort(nPhonePort))
        return 0;
    const std::string strSerial = Serial();
    if (AdbOnPhone({"forward", "tcp:" + std::to_string(nLocalPort), "tcp:" + std::to_string(nPhonePort)}, strSerial)
        != 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_forwards.push_back({strSerial, nLocalPort});
    return 1;
}

int32_t AdbRelay::RedirectUdpPort(int32_t, int32_t)
{
    return 0;
}

int32_t AdbRelay::RemovePort(int32_t nLocalPort)
{
    if (!IsPort(nLocalPort))
        return 0;
    std::string strSerial = Serial();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_forwards.begin(); it != m_forwards.end(); ++it) {
            if (it->nLocalPort == nLocalPort) {
                strSerial = it->strSerial;
                m_forwards.erase(it);
                break;
            }
        }
    }
    return AdbOnPhone({"forward", "--remove", "tcp:" + std::to_string(nLocalPort)}, strSerial) == 0 ? 1 : 0;
}

void AdbRelay::RemoveAll()
{
    // Only what this relay forwarded, each on the phone it was made for:
    // "forward --remove-all" would take other programs' forwardings too.
    std::vector<Forward> forwards;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        forwards.swap(m_forwards);
    }
    for (const Forward& forward : forwards)
        AdbOnPhone({"forward", "--remove", "tcp:" + std::to_string(forward.nLocalPort)}, forward.strSerial);
}

int32_t AdbRelay::GetDeviceName(char* pszName, int32_t nSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int32_t nLength = static_cast<int32_t>(m_strSerial.size());
    if (!pszName || m_strSerial.empty() || nSize <= nLength)
        return -1;
    std::memcpy(pszName, m_strSerial.c_str(), static_cast<size_t>(nLength) + 1);
    return nLength;
}

RelayPlugin& TheRelayPlugin()
{
    static AdbRelay relay;
    return relay;
}
