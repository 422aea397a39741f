#pragma once

#include <cstdint>

// One IPv4 stream socket, left in blocking mode. Connect, wait until readable
// with a time-out, single receive and send calls, close. The channels build
// their packets from partial reads themselves; a send is one call, not retried.
// On failure the operations return false or -1 and leave the cause in errno.
class TcpSocket
{
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to a dotted IPv4 host and port; fails (keeping it) when a
    // connection is already open. A failed connect leaves no socket open.
    bool Connect(const char* pszHost, uint16_t nPort);
    // True when data or the end of the stream can be read now or within
    // nTimeoutMs. With no socket open: false and errno EINVAL.
    bool WaitReadable(uint32_t nTimeoutMs);
    // One recv: bytes read, 0 at the end of the stream, -1 on failure.
    int Receive(void* pBuffer, int nCount);
    // One send: bytes accepted or -1. A peer that has gone away gives -1
    // (EPIPE), never a signal.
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
