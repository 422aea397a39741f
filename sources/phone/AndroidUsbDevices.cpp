// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/AndroidUsbDevices.h"

#include "sources/phone/AndroidCamera.h"
#include "sources/phone/PhoneLog.h"
#include "sources/phone/UsbRelayLibrary.h"

#include <chrono>
#include <cstring>

namespace {

// Shared with the plug-in's state callback, which has no context argument.
std::atomic<int32_t> g_nLastRelayState {-1};
std::atomic<uint32_t> g_nRelayChangeCount {0};

constexpr auto kWatchInterval = std::chrono::milliseconds(100);
// How often ports that could not be relayed are tried again.
constexpr auto kRelayRetryInterval = std::chrono::seconds(1);

} // namespace

// What the watcher thread works on. Shared between the list and the thread,
// so that a thread the plug-in still holds when the list goes away uses
// nothing that is gone.
class AndroidUsbDevices::Watcher
{
public:
    using PortMap = std::map<uint16_t, uint16_t>;
    using Clock = std::chrono::steady_clock;

    explicit Watcher(std::unique_ptr<IUsbRelay> relay)
        : m_relay(std::move(relay))
        , m_firstPassDeadline(Clock::now() + std::chrono::milliseconds(kFirstPassWaitMs))
    {
    }

    void Run();
    // Asks the thread to end; true when it has within the time given.
    bool Stop(std::chrono::milliseconds wait);
    bool WaitFirstPass();

    bool Ready() const
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        return m_bReady;
    }
    bool ReadyPorts(uint16_t* pnCommandPort, uint16_t* pnVideoPort) const;
    uint16_t LocalPort(uint16_t nPhonePort) const;

    std::atomic<int32_t> m_nStatus {-5};
    std::atomic<unsigned int> m_nCompletedChecks {0};
    std::atomic<unsigned int> m_nRelays {0};

private:
    void FirstPass();
    void Recheck();
    // Drops the old forwardings and relays the phone's ports, as strName.
    void Relay(const std::string& strName);
    PortMap RelayPorts();
    void Publish(bool bReady, PortMap ports);
    // Ready, yet a port of the phone is not relayed (nothing answered there
    // when the phone was attached: its camera service had not started).
    bool MissesPorts() const;

    std::unique_ptr<IUsbRelay> m_relay;
    const Clock::time_point m_firstPassDeadline;
    uint32_t m_nLastSeenCount = 0; // watcher thread only
    std::string m_strRelayedName;  // watcher thread only: the phone the ports lead to
    Clock::time_point m_lastRelay; // watcher thread only

    mutable std::mutex m_stateMutex; // guards m_bReady and m_ports
    bool m_bReady = false;
    PortMap m_ports;

    std::mutex m_wakeMutex; // guards the three below
    std::condition_variable m_wake;
    bool m_bRunning = true;
    bool m_bFirstPassDone = false;
    bool m_bFinished = false;
};

void AndroidUsbDevices::Watcher::Run()
{
    // Changes reported before this pass are covered by the pass itself.
    m_nLastSeenCount = g_nRelayChangeCount.load();
    FirstPass();
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_bFirstPassDone = true;
    }
    m_wake.notify_all();

    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            if (!m_bRunning)
                break;
            if (g_nRelayChangeCount.load() == m_nLastSeenCount)
                m_wake.wait_for(lock, kWatchInterval, [this] { return !m_bRunning; });
            if (!m_bRunning)
                break;
        }
        const uint32_t nCount = g_nRelayChangeCount.load();
        if (nCount != m_nLastSeenCount) {
            m_nLastSeenCount = nCount;
            Recheck();
            m_nCompletedChecks.fetch_add(1);
        } else if (MissesPorts() && Clock::now() - m_lastRelay >= kRelayRetryInterval) {
            // The phone's service may be listening by now; without this the
            // phone could not be opened until it was plugged in again.
            m_lastRelay = Clock::now();
            Publish(true, RelayPorts());
        }
    }

    // The program ends: take back the forwardings made for it.
    if (Ready()) {
        m_relay->RemoveAll();
        Publish(false, PortMap());
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_bFinished = true;
    }
    m_wake.notify_all();
}

bool AndroidUsbDevices::Watcher::Stop(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    m_bRunning = false;
    m_wake.notify_all();
    return m_wake.wait_for(lock, wait, [this] { return m_bFinished; });
}

bool AndroidUsbDevices::Watcher::WaitFirstPass()
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    return m_wake.wait_until(lock, m_firstPassDeadline, [this] { return m_bFirstPassDone; });
}

void AndroidUsbDevices::Watcher::FirstPass()
{
    Publish(false, PortMap());
    const int32_t nStatus = m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0);
    m_nStatus = nStatus;
    if (nStatus != USB_RELAY_STATUS_READY)
        return;
    Relay(m_relay->GetDeviceName());
}

void AndroidUsbDevices::Watcher::Recheck()
{
    const int32_t nStatus = m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0);
    m_nStatus = nStatus;

    const bool bReady = Ready();
    if (nStatus == USB_RELAY_STATUS_NO_PHONE || nStatus == USB_RELAY_STATUS_NO_LINK) {
        if (bReady) {
            m_relay->RemoveAll();
            Publish(false, PortMap());
        }
    } else if (nStatus == USB_RELAY_STATUS_READY) {
        const std::string strName = m_relay->GetDeviceName();
        if (!bReady) {
            Relay(strName);
        } else if (strName != m_strRelayedName) {
            // Another phone took the place of the one the ports lead to,
            // between two looks of the plug-in.
            qCInfo(lcPhone) << "another phone is attached; relaying its ports";
            Relay(strName);
        }
    }
    // Any other status changes nothing; the next reported change checks again.
}

void AndroidUsbDevices::Watcher::Relay(const std::string& strName)
{
    m_relay->RemoveAll();
    // Ready even when some port could not be relayed: the camera then fails
    // to open until a later try relays it.
    m_lastRelay = Clock::now();
    Publish(true, RelayPorts());
    m_strRelayedName = strName;
    m_nRelays.fetch_add(1);
}

AndroidUsbDevices::Watcher::PortMap AndroidUsbDevices::Watcher::RelayPorts()
{
    PortMap ports;
    for (const PortRange& range : kRelayedPorts) {
        for (int i = 0; i < kLocalPortsPerPhonePort; ++i) {
            const int nLocal = range.nFirstLocalPort + i;
            if (m_relay->RedirectTcpPort(nLocal, range.nPhonePort) != 0) {
                ports[range.nPhonePort] = static_cast<uint16_t>(nLocal);
                break;
            }
        }
    }
    return ports;
}

void AndroidUsbDevices::Watcher::Publish(bool bReady, PortMap ports)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_bReady = bReady;
    m_ports = std::move(ports);
}

bool AndroidUsbDevices::Watcher::MissesPorts() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!m_bReady)
        return false;
    for (const PortRange& range : kRelayedPorts) {
        if (m_ports.find(range.nPhonePort) == m_ports.end())
            return true;
    }
    return false;
}

bool AndroidUsbDevices::Watcher::ReadyPorts(uint16_t* pnCommandPort, uint16_t* pnVideoPort) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!m_bReady)
        return false;
    const auto command = m_ports.find(kCommandPhonePort);
    const auto video = m_ports.find(kVideoPhonePort);
    *pnCommandPort = command != m_ports.end() ? command->second : 0;
    *pnVideoPort = video != m_ports.end() ? video->second : 0;
    return true;
}

uint16_t AndroidUsbDevices::Watcher::LocalPort(uint16_t nPhonePort) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const auto it = m_ports.find(nPhonePort);
    return it != m_ports.end() ? it->second : 0;
}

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
{
    // No plug-in: nothing to wait for, the list stays empty.
    if (!relay)
        return;
    m_pWatcher = std::make_shared<Watcher>(std::move(relay));
    m_thread = std::thread([pWatcher = m_pWatcher] { pWatcher->Run(); });
}

AndroidUsbDevices::~AndroidUsbDevices()
{
    if (!m_pWatcher)
        return;
    if (m_pWatcher->Stop(std::chrono::milliseconds(kExitWaitMs))) {
        m_thread.join();
    } else {
        qCWarning(lcPhone) << "the USB relay plug-in does not answer; not waiting for it";
        m_thread.detach();
    }
}

bool AndroidUsbDevices::IsUsable() const
{
    return m_pWatcher != nullptr;
}

int32_t AndroidUsbDevices::GetStatus() const
{
    return m_pWatcher ? m_pWatcher->m_nStatus.load() : -5;
}

unsigned int AndroidUsbDevices::GetCompletedChecks() const
{
    return m_pWatcher ? m_pWatcher->m_nCompletedChecks.load() : 0;
}

unsigned int AndroidUsbDevices::GetRelayCount() const
{
    return m_pWatcher ? m_pWatcher->m_nRelays.load() : 0;
}

int AndroidUsbDevices::GetCount() const
{
    return m_pWatcher && m_pWatcher->Ready() ? 1 : 0;
}

const char* AndroidUsbDevices::GetName(unsigned int nIndex) const
{
    // The name never changes, so handing out the pointer is safe.
    return (nIndex == 0 && GetCount() == 1) ? kDeviceName : nullptr;
}

int AndroidUsbDevices::Find(const char* pszName) const
{
    if (!pszName)
        return -1;
    return (GetCount() == 1 && std::strcmp(pszName, kDeviceName) == 0) ? 0 : -1;
}

bool AndroidUsbDevices::WaitFirstPass() const
{
    return !m_pWatcher || m_pWatcher->WaitFirstPass();
}

ICamera* AndroidUsbDevices::CreateCamera(unsigned int nIndex, int nParam) const
{
    // Both ports come from one consistent look at the list.
    uint16_t nCommandPort = 0, nVideoPort = 0;
    if (!GetCameraPorts(nIndex, &nCommandPort, &nVideoPort))
        return nullptr;
    return OpenCamera(nCommandPort, nVideoPort, nParam);
}

ICamera* AndroidUsbDevices::OpenCamera(uint16_t nCommandPort, uint16_t nVideoPort, int nParam,
                                       const std::atomic<bool>* pbCancel)
{
    auto* pCamera = new AndroidCamera();
    if (!pCamera->Open(nCommandPort, nVideoPort, nParam, pbCancel)) {
        pCamera->Release();
        return nullptr;
    }
    return pCamera;
}

bool AndroidUsbDevices::GetCameraPorts(unsigned int nIndex, uint16_t* pnCommandPort, uint16_t* pnVideoPort) const
{
    *pnCommandPort = 0;
    *pnVideoPort = 0;
    if (nIndex != 0 || !m_pWatcher)
        return false;
    return m_pWatcher->ReadyPorts(pnCommandPort, pnVideoPort);
}

uint16_t AndroidUsbDevices::GetLocalPort(uint16_t nPhonePort) const
{
    return m_pWatcher ? m_pWatcher->LocalPort(nPhonePort) : 0;
}
