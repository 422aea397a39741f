#include "AdbRelay.h"

#include "AdbProcess.h"

#include <cstring>
#include <sstream>

namespace {

constexpr auto StateInterval = std::chrono::milliseconds(1000);
// The first adb call may start the adb server, which takes a few seconds.
constexpr int AdbTimeoutMs = 10000;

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
    : m_watcher([this] { return QueryDevices(); }, StateInterval)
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
    if (Adb({ "devices" }, &strOutput) == 0)
        nStatus = ParseDevices(strOutput, &strSerial);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strSerial = strSerial;
    return nStatus;
}

int AdbRelay::Adb(std::vector<std::string> args, std::string* pstrOutput)
{
    return AdbProcess::Run(args, pstrOutput, AdbTimeoutMs, &m_bStopping);
}

int AdbRelay::AdbOnPhone(std::vector<std::string> args)
{
    // Naming the phone keeps forwardings working with more than one attached.
    std::string strSerial;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        strSerial = m_strSerial;
    }
    if (!strSerial.empty())
        args.insert(args.begin(), { "-s", strSerial });
    return Adb(std::move(args));
}

int32_t AdbRelay::AppInitialize(UsbRelayStateCallback pfnState)
{
    return m_watcher.Initialize(pfnState);
}

int32_t AdbRelay::RedirectTcpPort(int32_t nLocalPort, int32_t nPhonePort)
{
    if (!IsPort(nLocalPort) || !IsPort(nPhonePort))
        return 0;
    return AdbOnPhone({ "forward", "tcp:" + std::to_string(nLocalPort), "tcp:" + std::to_string(nPhonePort) }) == 0
               ? 1 : 0;
}

int32_t AdbRelay::RedirectUdpPort(int32_t, int32_t)
{
    return 0;
}

int32_t AdbRelay::RemovePort(int32_t nLocalPort)
{
    if (!IsPort(nLocalPort))
        return 0;
    return AdbOnPhone({ "forward", "--remove", "tcp:" + std::to_string(nLocalPort) }) == 0 ? 1 : 0;
}

void AdbRelay::RemoveAll()
{
    AdbOnPhone({ "forward", "--remove-all" });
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
