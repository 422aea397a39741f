// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/TcpSocket.h"
#include "sources/phone/VideoPacketAssembler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// The desktop end of the phone's video connection: one receive thread cuts the
// stream into video packets and hands each payload (without the 4 trailing
// bytes) to the data callback, on that thread.
//
// The receive thread ends by itself when the phone closes the connection, on a
// socket error, when a packet announces a negative or oversized payload and
// when the data callback drops the stream (the connection is then shut down).
// Stop joins it and releases the socket.
class AndroidVideoChannel
{
public:
    using DataFunction = std::function<void(const uint8_t*, uint32_t)>;

    AndroidVideoChannel() = default;
    ~AndroidVideoChannel();
    AndroidVideoChannel(const AndroidVideoChannel&) = delete;
    AndroidVideoChannel& operator=(const AndroidVideoChannel&) = delete;

    // Gives up after TcpSocket::kConnectTimeoutMs, or soon after *pbCancel
    // becomes true.
    bool Connect(const char* pszHost, uint16_t nPort, DataFunction fnData, const std::atomic<bool>* pbCancel = nullptr);
    // Shuts the connection down and joins the receive thread (which ends at
    // its next read, or when the data callback returns).
    void Stop();
    // Ends the connection from inside the data callback, for a stream that
    // cannot be used: the receive thread ends after the callback returns.
    void Drop();

    bool IsConnected() const { return m_bConnected; }
    bool IsReceiving() const { return m_bReceiving; }

private:
    void ReceiveLoop();

    std::string m_strHost;
    uint16_t m_nPort = 0;
    TcpSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bConnected {false};
    std::atomic<bool> m_bRunning {false};
    std::atomic<bool> m_bReceiving {false};
    DataFunction m_fnData;
    bool m_bDropped = false;          // receive thread only (while it runs)
    VideoPacketAssembler m_assembler; // receive thread only
};
