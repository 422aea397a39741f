#include "sources/phone/AndroidUsbDevices.h"

#include "sources/phone/AndroidCamera.h"
#include "sources/phone/UsbRelayLibrary.h"

#include <chrono>
#include <cstring>

namespace {

// Shared with the plug-in's state callback, which has no context argument.
std::atomic<int32_t> g_nLastRelayState{ -1 };
std::atomic<uint32_t> g_nRelayChangeCount{ 0 };

constexpr auto WatchInterval = std::chrono::milliseconds(100);
constexpr auto FirstPassPollInterval = std::chrono::milliseconds(10);

} // namespace

int32_t AndroidUsbDevices::OnRelayState(int32_t nState)
{
    // exchange keeps two reports racing on different threads from both
    // counting the same change.
    if (g_nLastRelayState.exchange(nState) != nState)
        g_nRelayChangeCount.fetch_add(1);
    return nState;
}

uint32_t AndroidUsbDevices::GetChangeCount()
{
    return g_nRelayChangeCount.load();
}

AndroidUsbDevices::AndroidUsbDevices()
    : AndroidUsbDevices(UsbRelayLibrary::Load(UsbRelayLibrary::PluginFolder(UsbRelayLibrary::ProgramFolder())))
{
}

AndroidUsbDevices::AndroidUsbDevices(const std::string& strPluginFolder)
    : AndroidUsbDevices(UsbRelayLibrary::Load(strPluginFolder))
{
}

AndroidUsbDevices::AndroidUsbDevices(std::unique_ptr<IUsbRelay> relay)
    : m_relay(std::move(relay))
{
    Start();
}

AndroidUsbDevices::~AndroidUsbDevices()
{
    if (m_bRunning.load()) {
        {
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            m_bRunning = false;
        }
        m_wake.notify_all();
    }
    if (m_watcher.joinable())
        m_watcher.join();
    Publish(false, PortMap());
}

void AndroidUsbDevices::Start()
{
    if (!m_relay) {
        // No plug-in: nothing to wait for, the list stays empty.
        m_bRunning = false;
        m_bFirstPassDone = true;
        return;
    }
    m_bRunning = true;
    m_bFirstPassDone = false;
    m_watcher = std::thread(&AndroidUsbDevices::WatcherLoop, this);
}

void AndroidUsbDevices::WatcherLoop()
{
    // Changes reported before this pass are covered by the pass itself.
    m_nLastSeenCount = g_nRelayChangeCount.load();
    FirstPass();
    m_bFirstPassDone = true;

    while (m_bRunning.load()) {
        const uint32_t nCount = g_nRelayChangeCount.load();
        if (nCount != m_nLastSeenCount) {
            m_nLastSeenCount = nCount;
            Recheck();
            m_nCompletedChecks.fetch_add(1);
            continue;
        }
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait_for(lock, WatchInterval, [this] { return !m_bRunning.load(); });
    }
}

void AndroidUsbDevices::FirstPass()
{
    Publish(false, PortMap());
    const int32_t nStatus = m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0);
    m_nStatus = nStatus;
    if (nStatus != USB_RELAY_STATUS_READY)
        return;
    m_relay->RemoveAll();
    // Ready even when some port could not be relayed: the camera then fails to open.
    Publish(true, RelayPorts());
}

void AndroidUsbDevices::Recheck()
{
    const int32_t nStatus = m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0);
    m_nStatus = nStatus;

    bool bReady;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        bReady = m_bReady;
    }
    if (nStatus == USB_RELAY_STATUS_NO_PHONE || nStatus == USB_RELAY_STATUS_NO_LINK) {
        if (bReady) {
            m_relay->RemoveAll();
            Publish(false, PortMap());
        }
    } else if (nStatus == USB_RELAY_STATUS_READY) {
        if (!bReady) {
            m_relay->RemoveAll();
            Publish(true, RelayPorts());
        }
    }
    // Any other status changes nothing; the next reported change checks again.
}

AndroidUsbDevices::PortMap AndroidUsbDevices::RelayPorts()
{
    PortMap ports;
    for (const PortRange& range : RelayedPorts) {
        for (int i = 0; i < LocalPortsPerPhonePort; ++i) {
            const int nLocal = range.nFirstLocalPort + i;
            if (m_relay->RedirectTcpPort(nLocal, range.nPhonePort) != 0) {
                ports[range.nPhonePort] = static_cast<uint16_t>(nLocal);
                break;
            }
        }
    }
    return ports;
}

void AndroidUsbDevices::Publish(bool bReady, PortMap ports)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_bReady = bReady;
    m_ports = std::move(ports);
}

int AndroidUsbDevices::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_bReady ? 1 : 0;
}

const char* AndroidUsbDevices::GetName(unsigned int nIndex) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // The name never changes, so handing out the pointer is safe.
    return (nIndex == 0 && m_bReady) ? DeviceName : nullptr;
}

int AndroidUsbDevices::Find(const char* pszName) const
{
    if (!pszName)
        return -1;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return (m_bReady && std::strcmp(pszName, DeviceName) == 0) ? 0 : -1;
}

void AndroidUsbDevices::WaitFirstPass() const
{
    while (!m_bFirstPassDone.load())
        std::this_thread::sleep_for(FirstPassPollInterval);
}

ICamera* AndroidUsbDevices::CreateCamera(unsigned int nIndex, int nParam) const
{
    // Both ports come from one consistent look at the list.
    uint16_t nCommandPort = 0, nVideoPort = 0;
    if (!GetCameraPorts(nIndex, &nCommandPort, &nVideoPort))
        return nullptr;
    auto* pCamera = new AndroidCamera();
    if (!pCamera->Open(nCommandPort, nVideoPort, nParam)) {
        pCamera->Release();
        return nullptr;
    }
    return pCamera;
}

bool AndroidUsbDevices::GetCameraPorts(unsigned int nIndex, uint16_t* pnCommandPort, uint16_t* pnVideoPort) const
{
    *pnCommandPort = 0;
    *pnVideoPort = 0;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (nIndex != 0 || !m_bReady)
        return false;
    const auto command = m_ports.find(CommandPhonePort);
    const auto video = m_ports.find(VideoPhonePort);
    *pnCommandPort = command != m_ports.end() ? command->second : 0;
    *pnVideoPort = video != m_ports.end() ? video->second : 0;
    return true;
}

uint16_t AndroidUsbDevices::GetLocalPort(uint16_t nPhonePort) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const auto it = m_ports.find(nPhonePort);
    return it != m_ports.end() ? it->second : 0;
}
