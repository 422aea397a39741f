// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <cstdint>

// One IPv4 stream socket. Connect (with a time-out), wait until readable or
// writable with a time-out, single receive and send calls, close. The channels
// build their packets from partial reads themselves. A send never waits: it
// takes what fits into the socket's buffer, so a peer that stops reading can
// never hold a sending thread. On failure the operations return false or -1
// and leave the cause in errno.
class TcpSocket
{
public:
    // A listener whose backlog is full lets a connect wait for minutes; past
    // this the connect is given up.
    static constexpr int kConnectTimeoutMs = 3000;

    enum WaitFlag : unsigned {
        Readable = 1u, // data or the end of the stream can be read
        Writable = 2u, // a send accepts bytes
    };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to a dotted IPv4 host and port; fails (keeping it) when a
    // connection is already open. Gives up after nTimeoutMs (errno ETIMEDOUT)
    // or soon after *pbCancel becomes true (errno ECANCELED). A failed connect
    // leaves no socket open.
    bool Connect(const char* pszHost, uint16_t nPort, int nTimeoutMs = kConnectTimeoutMs,
                 const std::atomic<bool>* pbCancel = nullptr);
    // True when data or the end of the stream can be read now or within
    // nTimeoutMs. With no socket open: false and errno EINVAL.
    bool WaitReadable(uint32_t nTimeoutMs);
    // Waits up to nTimeoutMs until the socket is readable or, with
    // bWantWritable, writable; returns the WaitFlag bits that hold (0 on time-out;
    // 0 and errno EINVAL with no socket open).
    unsigned Wait(uint32_t nTimeoutMs, bool bWantWritable);
    // One recv: bytes read, 0 at the end of the stream, -1 on failure.
    int Receive(void* pBuffer, int nCount);
    // One send that never waits: bytes accepted (possibly fewer than nCount),
    // or -1 (EAGAIN when the socket's buffer is full). A peer that has gone
    // away gives -1 (EPIPE), never a signal.
    int Send(const void* pData, int nCount);
    // Ends both directions of the connection without releasing the descriptor,
    // so that another thread still using it sees an error rather than a reused
    // descriptor. Returns -1 with no socket open.
    int Shutdown();
    // -1 with no socket open, otherwise the result of close().
    int Close();

    bool IsOpen() const { return m_nHandle >= 0; }

private:
    int m_nHandle = -1;
};
