#include "sources/phone/AndroidCommandChannel.h"

#include "sources/phone/PhonePackets.h"

#include <cerrno>

AndroidCommandChannel::AndroidCommandChannel()
    : m_state([this](const uint8_t* pPacket, int nLength) { return SendPacket(pPacket, nLength); })
{
}

AndroidCommandChannel::~AndroidCommandChannel()
{
    Stop();
}

bool AndroidCommandChannel::Connect(const char* pszHost, uint16_t nPort, ReadyFunction fnReady)
{
    if (!pszHost || !*pszHost || nPort == 0 || m_bConnected || m_thread.joinable())
        return false;
    if (!m_socket.Connect(pszHost, nPort))
        return false;
    m_state.SetReadyCallback(std::move(fnReady));
    m_splitter.Reset();
    m_bConnected = true;
    m_bRunning = true;
    m_bReceiving = true;
    m_thread = std::thread(&AndroidCommandChannel::ReceiveLoop, this);
    return true;
}

int AndroidCommandChannel::SendPacket(const uint8_t* pPacket, int nLength)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (nLength <= 0)
        return -1;
    return m_socket.Send(pPacket, nLength);
}

bool AndroidCommandChannel::SendHello(const std::string& strClientId, const std::string& strSecondId)
{
    uint8_t buffer[PhonePackets::HelloBufferSize] = {};
    SendPacket(buffer, PhonePackets::BuildHello(buffer, sizeof buffer, strClientId, strSecondId));
    return true;
}

void AndroidCommandChannel::SendStateQuery()
{
    uint8_t buffer[PhonePackets::FixedBufferSize] = {};
    SendPacket(buffer, PhonePackets::BuildStateQuery(buffer, sizeof buffer));
}

bool AndroidCommandChannel::SendControl(int32_t nCode, int32_t nArgument)
{
    uint8_t buffer[PhonePackets::FixedBufferSize] = {};
    const int nSize = PhonePackets::BuildControl(buffer, sizeof buffer, nCode, nArgument);
    return SendPacket(buffer, nSize) == nSize;
}

void AndroidCommandChannel::SendStateAck()
{
    m_state.SendStateAck();
}

void AndroidCommandChannel::SendStateRequest(int32_t nTargetGroup)
{
    m_state.SendStateRequest(nTargetGroup);
}

void AndroidCommandChannel::Stop()
{
    if (m_thread.joinable()) {
        m_bRunning = false;
        m_thread.join();
    }
    if (m_bConnected) {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_socket.Close();
        m_bConnected = false;
    }
    m_bReceiving = false;
}

void AndroidCommandChannel::ReceiveLoop()
{
    const auto fnPacket = [this](const uint8_t* pPacket, int nLength) { m_state.HandleStatePacket(pPacket, nLength); };
    while (m_bRunning) {
        if (!m_socket.WaitReadable(10))
            continue;
        const int nReceived = m_socket.Receive(m_splitter.FreeSpace(), m_splitter.FreeCount());
        if (nReceived < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (nReceived <= 0)
            break;   // the phone closed the connection, or it failed: nothing more will come
        if (!m_splitter.Commit(nReceived, fnPacket)) {
            m_socket.Shutdown();   // no way to find the next packet
            break;
        }
    }
    m_bReceiving = false;
}
