// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/TcpSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Wraps one IPv4 TCP descriptor, kept in m_nHandle and negative when there is none. Connect waits
// within a time limit and stores the descriptor only once every step has succeeded. The socket
// then blocks on Receive, so callers that must not hang call Wait or WaitReadable first, while
// Send returns at once. Shutdown stops traffic but keeps the descriptor; Close gives it up, after
// which Connect works again.
TcpSocket::~TcpSocket()
{
    Close();
}

namespace {

// Milliseconds from now until deadline, at least 0.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    // The cast truncates, so 0.6 ms left counts as 0 and the wait is over.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A cancel flag is looked at this often while a connect is in progress.
constexpr int kConnectPollStepMs = 20;

} // namespace

bool TcpSocket::Connect(const char* pszHost, uint16_t nPort, int nTimeoutMs, const std::atomic<bool>* pbCancel)
{
    if (m_nHandle >= 0 || !pszHost)
        return false;
    // Non-blocking while connecting, so that the wait has a bound.
    const int nHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (nHandle < 0)
        return false;
    // close may change errno, so the error is passed in by value and set again afterwards.
    auto fail = [nHandle](int nError) {
        ::close(nHandle);
        errno = nError;
        return false;
    };

    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system choose a free local port.
    local.sin_port = htons(0);
    if (::bind(nHandle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return fail(errno);

    sockaddr_in remote;
    std::memset(&remote, 0, sizeof remote);
    remote.sin_family = AF_INET;
    // The host has to be a numeric IPv4 address; names are not looked up.
    remote.sin_addr.s_addr = inet_addr(pszHost);
    remote.sin_port = htons(nPort);
    if (::connect(nHandle, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect, and after EINTR the attempt
        // also carries on in the background. A connect that succeeds at once skips the wait.
        if (errno != EINPROGRESS && errno != EINTR)
            return fail(errno);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs > 0 ? nTimeoutMs : 0);
        for (;;) {
            if (pbCancel && pbCancel->load())
                return fail(ECANCELED);
            const int nLeft = MillisecondsUntil(deadline);
            // A timeout of 0 or less ends here on the first pass.
            if (nLeft <= 0)
                return fail(ETIMEDOUT);
            pollfd entry {nHandle, POLLOUT, 0};
            // With a cancel flag the wait is cut into 20 ms steps so that the flag is seen soon; a
            // step that runs out just loops. Without one, a single poll covers all the time left.
            const int nReady = ::poll(&entry, 1, pbCancel ? std::min(nLeft, kConnectPollStepMs) : nLeft);
            if (nReady < 0 && errno != EINTR)
                return fail(errno);
            if (nReady > 0)
                break;
        }
        // Writable means only that the attempt has ended. SO_ERROR tells how, for example with
        // ECONNREFUSED.
        int nError = 0;
        socklen_t nSize = sizeof nError;
        if (::getsockopt(nHandle, SOL_SOCKET, SO_ERROR, &nError, &nSize) != 0)
            return fail(errno);
        if (nError != 0)
            return fail(nError);
    }
    // Blocking again for reads; sends pass MSG_DONTWAIT themselves.
    const int nFlags = ::fcntl(nHandle, F_GETFL);
    if (nFlags < 0 || ::fcntl(nHandle, F_SETFL, nFlags & ~O_NONBLOCK) != 0)
        return fail(errno);
    m_nHandle = nHandle;
    return true;
}

bool TcpSocket::WaitReadable(uint32_t nTimeoutMs)
{
    if (m_nHandle < 0) {
        errno = EINVAL;
        return false;
    }
    return (Wait(nTimeoutMs, false) & Readable) != 0;
}

unsigned TcpSocket::Wait(uint32_t nTimeoutMs, bool bWantWritable)
{
    if (m_nHandle < 0) {
        errno = EINVAL;
        return 0;
    }
    // poll rather than select: select cannot take a descriptor at or above
    // FD_SETSIZE, which a busy process can reach.
    pollfd entry;
    entry.fd = m_nHandle;
    entry.events = static_cast<short>(POLLIN | (bWantWritable ? POLLOUT : 0));
    entry.revents = 0;
    // poll takes a negative timeout as no limit, so 0xFFFFFFFF must not become -1; it is capped at
    // 0x7FFFFFFF ms, about 24 days.
    const int nTimeout = nTimeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(nTimeoutMs);
    // Timeout, error and interruption by a signal all give 0.
    if (::poll(&entry, 1, nTimeout) <= 0)
        return 0;
    unsigned nFlags = 0;
    // An error or hang-up shows as readable: the receive then reports it.
    if (entry.revents & (POLLIN | POLLHUP | POLLERR))
        nFlags |= Readable;
    if (bWantWritable && (entry.revents & (POLLOUT | POLLERR)))
        nFlags |= Writable;
    return nFlags;
}

int TcpSocket::Receive(void* pBuffer, int nCount)
{
    if (nCount < 0) {
        errno = EINVAL;
        return -1;
    }
    // 0 means that the peer closed its side, -1 an error in errno.
    return static_cast<int>(::recv(m_nHandle, pBuffer, static_cast<size_t>(nCount), 0));
}

int TcpSocket::Send(const void* pData, int nCount)
{
    if (nCount < 0) {
        errno = EINVAL;
        return -1;
    }
    // MSG_NOSIGNAL turns the SIGPIPE of a closed connection into an EPIPE error. The call may take
    // fewer than nCount bytes, or fail with EAGAIN when the send buffer is full, so the caller has
    // to look at the result.
    return static_cast<int>(::send(m_nHandle, pData, static_cast<size_t>(nCount), MSG_NOSIGNAL | MSG_DONTWAIT));
}

int TcpSocket::Shutdown()
{
    if (m_nHandle < 0)
        return -1;
    return ::shutdown(m_nHandle, SHUT_RDWR);
}

int TcpSocket::Close()
{
    if (m_nHandle < 0)
        return -1;
    const int nResult = ::close(m_nHandle);
    // Cleared even when close fails: Linux has released the descriptor by then, and a second close
    // could hit a number already in use elsewhere.
    m_nHandle = -1;
    return nResult;
}
