// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/AndroidVideoChannel.h"

#include <cerrno>

AndroidVideoChannel::~AndroidVideoChannel()
{
    Stop();
}

bool AndroidVideoChannel::Connect(const char* pszHost, uint16_t nPort, DataFunction fnData,
                                  const std::atomic<bool>* pbCancel)
{
    if (!pszHost || !*pszHost || nPort == 0 || m_bConnected || m_thread.joinable())
        return false;
    m_strHost = pszHost;
    m_nPort = nPort;
    if (!m_socket.Connect(pszHost, nPort, TcpSocket::kConnectTimeoutMs, pbCancel))
        return false;
    m_assembler.Reset();
    m_bDropped = false;
    m_bConnected = true;
    m_bRunning = true;
    m_bReceiving = true;
    m_fnData = std::move(fnData);
    m_thread = std::thread(&AndroidVideoChannel::ReceiveLoop, this);
    return true;
}

void AndroidVideoChannel::Stop()
{
    if (m_thread.joinable()) {
        m_bRunning = false;
        // The receive thread then ends at its next read at the latest.
        m_socket.Shutdown();
        m_thread.join();
    }
    if (m_bConnected) {
        m_socket.Close();
        m_bConnected = false;
    }
    m_bReceiving = false;
}

void AndroidVideoChannel::Drop()
{
    m_bDropped = true;
    m_socket.Shutdown();
}

void AndroidVideoChannel::ReceiveLoop()
{
    while (m_bRunning) {
        if (!m_socket.WaitReadable(10))
            continue;
        const int nReceived = m_socket.Receive(m_assembler.WritePointer(), m_assembler.Wanted());
        if (nReceived < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (nReceived <= 0)
            break; // the phone closed the connection, or it failed
        if (!m_assembler.Commit(nReceived, m_fnData) || m_bDropped) {
            m_socket.Shutdown(); // unusable payload length: no way to find the next packet
            break;
        }
    }
    m_bReceiving = false;
}
