// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/CommandStreamSplitter.h"
#include "sources/phone/PhoneStateMachine.h"
#include "sources/phone/TcpSocket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The desktop end of the phone's control connection: sends the greeting, the
// state packets and the camera control packets, and runs one receive thread
// that splits the incoming stream, answers the phone's state packets and calls
// the ready callback whenever the phone reaches group 1.
//
// Sending never waits for the phone: every packet, from any thread, is queued
// whole and the receive thread writes the queue out as the socket takes it, so
// that a phone which stops reading holds up neither the window nor the reading
// of its own replies. When the phone takes no byte of waiting output for
// kSendStallLimitMs, or more than kMaxQueuedBytes pile up, the connection counts
// as broken and is shut down.
//
// The ready callback runs at most once per kReadyIntervalMs: a phone flooding
// the desktop with ready reports restarts the video connection once a second,
// and a report that falls inside the second is delivered when it is over.
//
// The receive thread ends by itself when the phone closes the connection, on a
// socket error, when the stream carries a length that can never frame a packet
// and when the connection breaks as above (the connection is then shut down).
// Sends fail from then on; Stop is still needed to join the thread and release
// the socket.
class AndroidCommandChannel
{
public:
    using ReadyFunction = std::function<void()>;
    using EndedFunction = std::function<void()>;

    static constexpr int kSendStallLimitMs = 2000;
    static constexpr size_t kMaxQueuedBytes = 1024 * 1024;
    static constexpr int kReadyIntervalMs = 1000;

    AndroidCommandChannel();
    ~AndroidCommandChannel();
    AndroidCommandChannel(const AndroidCommandChannel&) = delete;
    AndroidCommandChannel& operator=(const AndroidCommandChannel&) = delete;

    // fnEnded runs on the receive thread when the connection ends without
    // Stop: the phone closed it, it failed or it broke. The connect gives up
    // soon after *pbCancel turns true (when given).
    bool Connect(const char* pszHost, uint16_t nPort, ReadyFunction fnReady, EndedFunction fnEnded = {},
                 const std::atomic<bool>* pbCancel = nullptr);
    bool SendHello(const std::string& strClientId, const std::string& strSecondId);
    void SendStateQuery();
    // True when the packet was queued on a working connection.
    bool SendControl(int32_t nCode, int32_t nArgument);
    void SendStateAck();
    void SendStateRequest(int32_t nTargetGroup);
    void Stop();

    bool IsConnected() const { return m_bConnected; }
    // The receive thread is still reading from the phone: false once the
    // phone closed the connection or the connection broke.
    bool IsReceiving() const { return m_bReceiving; }

private:
    using Clock = std::chrono::steady_clock;

    // Queues one whole packet; nLength, or -1 when the connection is closed or broken.
    int SendPacket(const uint8_t* pPacket, int nLength);
    void ReceiveLoop();
    // Writes what the socket takes of the queued output; false when the connection is broken.
    bool WriteQueued(bool bWritable);
    void OnReady();

    TcpSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bConnected {false};
    std::atomic<bool> m_bRunning {false};
    std::atomic<bool> m_bReceiving {false};
    std::mutex m_queueLock;        // guards the three below, never held while waiting
    std::vector<uint8_t> m_queued; // whole packets waiting for the receive thread
    bool m_bOpenForSends = false;
    bool m_bBroken = false;
    ReadyFunction m_fnReady;          // receive thread only (while it runs)
    EndedFunction m_fnEnded;          // receive thread only (while it runs)
    std::vector<uint8_t> m_sending;   // receive thread only: output being written
    size_t m_nSent = 0;               // receive thread only
    Clock::time_point m_waitingSince; // receive thread only: last progress of the output
    bool m_bReadyCalled = false;      // receive thread only
    bool m_bReadyPending = false;     // receive thread only
    Clock::time_point m_lastReady;    // receive thread only
    CommandStreamSplitter m_splitter; // receive thread only
    PhoneStateMachine m_state;        // receive thread only (while it runs)
};
