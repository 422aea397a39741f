// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "LoopbackPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Listens on a loopback port the kernel picks and holds at most one accepted connection for raw
// sending and reading. Accept has to succeed before Send, Read or WaitClosedByDesktop has a peer
// to work with. The two reading methods take from the same incoming stream, so replies that matter
// must be read before waiting for the close. Their time-outs are fixed deadlines, turned here into
// what is left for poll; the result stops at 0 because a negative value would make poll wait
// without limit.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

LoopbackPeer::LoopbackPeer()
{
    m_nListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nSize = sizeof address;
    // m_nPort stays 0 if any of these steps fails.
    if (m_nListener >= 0 && ::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::listen(m_nListener, 128) == 0
        && ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &nSize) == 0)
        m_nPort = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer()
{
    CloseConnection();
    StopListening();
}

bool LoopbackPeer::Accept(int nTimeoutMs)
{
    pollfd entry {m_nListener, POLLIN, 0};
    if (m_nListener < 0 || ::poll(&entry, 1, nTimeoutMs) <= 0)
        return false;
    // The earlier connection is dropped only once a new one is waiting, so a time-out leaves it
    // usable.
    CloseConnection();
    m_nConnection = ::accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC);
    return m_nConnection >= 0;
}

bool LoopbackPeer::Send(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    size_t nLeft = static_cast<size_t>(bytes.size());
    while (nLeft > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would end the test process. The call has no time-out and blocks while the peer's buffers
        // are full.
        const ssize_t n = ::send(m_nConnection, p, nLeft, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    return true;
}

QByteArray LoopbackPeer::Read(int nCount, int nTimeoutMs)
{
    QByteArray result;
    // One deadline covers all chunks, so a slow trickle of bytes cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    char buffer[4096];
    while (result.size() < nCount) {
        pollfd entry {m_nConnection, POLLIN, 0};
        if (::poll(&entry, 1, MillisecondsLeft(deadline)) <= 0)
            break;
        // Never asks for more than is missing, so later bytes stay queued for the next Read: for
        // nCount = 5000, at most 4096 and then the rest.
        const ssize_t n = ::recv(m_nConnection, buffer,
                                 std::min<size_t>(sizeof buffer, static_cast<size_t>(nCount - result.size())), 0);
        if (n <= 0)
            break;
        result.append(buffer, static_cast<int>(n));
    }
    return result;
}

bool LoopbackPeer::WaitClosedByDesktop(int nTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    char buffer[4096];
    for (;;) {
        pollfd entry {m_nConnection, POLLIN, 0};
        if (::poll(&entry, 1, MillisecondsLeft(deadline)) <= 0)
            return false;
        const ssize_t n = ::recv(m_nConnection, buffer, sizeof buffer, 0);
        // Pending data is discarded until recv reports an orderly end (0) or an error such as a
        // reset; both count as closed.
        if (n <= 0)
            return true;
    }
}

void LoopbackPeer::CloseConnection()
{
    if (m_nConnection >= 0)
        ::close(m_nConnection);
    m_nConnection = -1;
}

void LoopbackPeer::StopListening()
{
    if (m_nListener >= 0)
        ::close(m_nListener);
    m_nListener = -1;
}
