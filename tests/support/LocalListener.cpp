// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/LocalListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// Binds a TCP socket over IPv4 or IPv6 and listens on it, which keeps the port taken until Close
// or destruction. A failure at any step before that leaves m_fd at -1, which IsListening reports
// as false. FirstFreePort probes ports by building short-lived listeners the same way.
LocalListener::LocalListener(Address address, uint16_t nPort)
{
    const bool bV6 = address == LoopbackV6 || address == AnyV6;
    m_fd = socket(bV6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    const int nOn = 1;
    // Lets bind succeed while old connections on the port linger in TIME_WAIT; on Linux a live
    // listener there still makes it fail.
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_storage storage;
    std::memset(&storage, 0, sizeof storage);
    socklen_t nLength;
    if (bV6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(nPort);
        a->sin6_addr = address == LoopbackV6 ? in6addr_loopback : in6addr_any;
        nLength = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(nPort);
        a->sin_addr.s_addr = htonl(address == LoopbackV4 ? INADDR_LOOPBACK : INADDR_ANY);
        nLength = sizeof *a;
    }
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&storage), nLength) != 0 || listen(m_fd, 4) != 0) {
        Close();
        return;
    }
    // getsockname needs the full capacity on entry; it supplies the real port when nPort was 0.
    nLength = sizeof storage;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&storage), &nLength);
    m_nPort = ntohs(bV6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                        : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

uint16_t LocalListener::FirstFreePort(uint16_t nFirst, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        const auto nPort = static_cast<uint16_t>(nFirst + i);
        // The temporary listener is destroyed at the end of this condition, so the returned port
        // is free again and not reserved.
        if (LocalListener(AnyV4, nPort).IsListening())
            return nPort;
    }
    return 0;
}

LocalListener::~LocalListener()
{
    Close();
}

void LocalListener::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // Resetting to -1 makes a second Close, such as the destructor's, do nothing.
    m_fd = -1;
}
