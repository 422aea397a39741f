// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/AndroidCommandChannel.h"

#include "sources/phone/PhonePackets.h"

#include <cerrno>

namespace {
// The receive thread looks at its stop flag and the queued output this often.
constexpr uint32_t kPollIntervalMs = 10;
}

AndroidCommandChannel::AndroidCommandChannel()
    : m_state([this](const uint8_t* pPacket, int nLength) { return SendPacket(pPacket, nLength); })
{
}

AndroidCommandChannel::~AndroidCommandChannel()
{
    Stop();
}

bool AndroidCommandChannel::Connect(const char* pszHost, uint16_t nPort, ReadyFunction fnReady, EndedFunction fnEnded,
                                    const std::atomic<bool>* pbCancel)
{
    if (!pszHost || !*pszHost || nPort == 0 || m_bConnected || m_thread.joinable())
        return false;
    if (!m_socket.Connect(pszHost, nPort, TcpSocket::kConnectTimeoutMs, pbCancel))
        return false;
    m_fnReady = std::move(fnReady);
    m_fnEnded = std::move(fnEnded);
    m_state.SetReadyCallback([this] { OnReady(); });
    m_splitter.Reset();
    m_sending.clear();
    m_nSent = 0;
    m_bReadyCalled = false;
    m_bReadyPending = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queued.clear();
        m_bOpenForSends = true;
        m_bBroken = false;
    }
    m_bConnected = true;
    m_bRunning = true;
    m_bReceiving = true;
    m_thread = std::thread(&AndroidCommandChannel::ReceiveLoop, this);
    return true;
}

int AndroidCommandChannel::SendPacket(const uint8_t* pPacket, int nLength)
{
    if (nLength <= 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (!m_bOpenForSends || m_bBroken)
        return -1;
    if (m_queued.size() + static_cast<size_t>(nLength) > kMaxQueuedBytes) {
        m_bBroken = true; // the phone reads nothing: the receive thread ends the connection
        return -1;
    }
    m_queued.insert(m_queued.end(), pPacket, pPacket + nLength);
    return nLength;
}

bool AndroidCommandChannel::SendHello(const std::string& strClientId, const std::string& strSecondId)
{
    uint8_t buffer[PhonePackets::kHelloBufferSize] = {};
    SendPacket(buffer, PhonePackets::BuildHello(buffer, sizeof buffer, strClientId, strSecondId));
    return true;
}

void AndroidCommandChannel::SendStateQuery()
{
    uint8_t buffer[PhonePackets::kFixedBufferSize] = {};
    SendPacket(buffer, PhonePackets::BuildStateQuery(buffer, sizeof buffer));
}

bool AndroidCommandChannel::SendControl(int32_t nCode, int32_t nArgument)
{
    uint8_t buffer[PhonePackets::kFixedBufferSize] = {};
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
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_bOpenForSends = false;
    }
    // The receive thread never waits longer than one poll interval, except
    // inside the ready callback, which bounds its own waits.
    if (m_thread.joinable()) {
        m_bRunning = false;
        m_thread.join();
    }
    if (m_bConnected) {
        m_socket.Close();
        m_bConnected = false;
    }
    m_bReceiving = false;
}

void AndroidCommandChannel::OnReady()
{
    const Clock::time_point now = Clock::now();
    if (m_bReadyCalled && now - m_lastReady < std::chrono::milliseconds(kReadyIntervalMs)) {
        m_bReadyPending = true; // delivered when the interval is over
        return;
    }
    m_bReadyCalled = true;
    m_bReadyPending = false;
    m_lastReady = now;
    if (m_fnReady)
        m_fnReady();
}

bool AndroidCommandChannel::WriteQueued(bool bWritable)
{
    if (m_nSent == m_sending.size()) {
        m_sending.clear();
        m_nSent = 0;
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_bBroken)
            return false;
        m_sending.swap(m_queued);
        if (m_sending.empty())
            return true;
        m_waitingSince = Clock::now();
    }
    if (bWritable) {
        const int nWritten = m_socket.Send(m_sending.data() + m_nSent, static_cast<int>(m_sending.size() - m_nSent));
        if (nWritten > 0) {
            m_nSent += static_cast<size_t>(nWritten);
            m_waitingSince = Clock::now();
        } else if (nWritten < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
    }
    // A phone that takes nothing for this long is not coming back.
    return Clock::now() - m_waitingSince < std::chrono::milliseconds(kSendStallLimitMs);
}

void AndroidCommandChannel::ReceiveLoop()
{
    const auto fnPacket = [this](const uint8_t* pPacket, int nLength) { m_state.HandleStatePacket(pPacket, nLength); };
    bool bShutDown = false;
    while (m_bRunning) {
        if (!WriteQueued(false)) {
            bShutDown = true;
            break;
        }
        const bool bOutput = m_nSent < m_sending.size();
        const unsigned nReady = m_socket.Wait(kPollIntervalMs, bOutput);
        if (bOutput && !WriteQueued((nReady & TcpSocket::Writable) != 0)) {
            bShutDown = true;
            break;
        }
        if (m_bReadyPending && Clock::now() - m_lastReady >= std::chrono::milliseconds(kReadyIntervalMs))
            OnReady();
        if (!(nReady & TcpSocket::Readable))
            continue;
        const int nReceived = m_socket.Receive(m_splitter.FreeSpace(), m_splitter.FreeCount());
        if (nReceived < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (nReceived <= 0)
            break; // the phone closed the connection, or it failed: nothing more will come
        if (!m_splitter.Commit(nReceived, fnPacket)) {
            bShutDown = true; // no way to find the next packet
            break;
        }
    }
    if (m_bRunning) {
        // Ended by the phone or by a broken connection: no more sends.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_bBroken = true;
        m_queued.clear();
    } else {
        // Stopped by the owner: hand over what is queued as far as the socket takes it now.
        WriteQueued(false);
        if (m_nSent < m_sending.size())
            WriteQueued(true);
    }
    if (bShutDown)
        m_socket.Shutdown();
    m_bReceiving = false;
    if (m_bRunning && m_fnEnded)
        m_fnEnded();
}
