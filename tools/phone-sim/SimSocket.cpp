// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "tools/phone-sim/SimSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Wraps the TCP calls for listening on the loopback address, accepting with a time limit and
// sending a whole buffer. The listening socket is handed over even when binding fails, so the
// caller owns it and must close it.
int SimSocket::Listen(uint16_t nPort, int* pnListener)
{
    const int nListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    *pnListener = nListener;
    if (nListener < 0)
        return -1;
    const int nOn = 1;
    ::setsockopt(nListener, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(nPort);
    socklen_t nSize = sizeof address;
    if (::bind(nListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(nListener, 4) != 0
        || ::getsockname(nListener, reinterpret_cast<sockaddr*>(&address), &nSize) != 0)
        return -1;
    // getsockname has filled in the port really bound, which is how port 0 turns into a usable
    // number.
    return ntohs(address.sin_port);
}

int SimSocket::Accept(int nListener, int nTimeoutMs)
{
    pollfd entry {nListener, POLLIN, 0};
    // A time-out and a poll cut short by a signal both come back as -1.
    if (::poll(&entry, 1, nTimeoutMs) <= 0)
        return -1;
    return ::accept4(nListener, nullptr, nullptr, SOCK_CLOEXEC);
}

bool SimSocket::SendAll(int nSocket, const uint8_t* pData, size_t nLength)
{
    while (nLength > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(nSocket, pData, nLength, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nLength -= static_cast<size_t>(n);
    }
    return true;
}
