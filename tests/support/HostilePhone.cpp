// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/HostilePhone.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A loopback listener on nPort with the given backlog; its port in *pnPort.
int Listen(uint16_t nPort, int nBacklog, int nReceiveBuffer, uint16_t* pnPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Lets a fixed port be bound again while old connections on it are still in TIME_WAIT.
    const int nOn = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    if (nReceiveBuffer > 0) // inherited by the accepted connections
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &nReceiveBuffer, sizeof nReceiveBuffer);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(nPort);
    socklen_t nSize = sizeof address;
    // With nPort 0 the kernel picks the port at bind, and getsockname reads back which one. On
    // failure *pnPort is left as it was.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, nBacklog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nSize) != 0) {
        ::close(fd);
        return -1;
    }
    *pnPort = ntohs(address.sin_port);
    return fd;
}

} // namespace

// Nothing here accepts a connection, so those that complete their handshake stay in the queue and
// keep it full for as long as the object lives.
FullBacklogListener::FullBacklogListener(uint16_t nPort)
{
    m_nListener = Listen(nPort, 0, 0, &m_nPort);
    if (m_nListener < 0)
        return;
    // A backlog of 0 holds one connection; these fill it and then some.
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_nPort);
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hold up the
        // constructor. The results of the connects are not needed.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(fd);
    }
    ::usleep(100 * 1000); // let the handshakes of the fillers complete
}

FullBacklogListener::~FullBacklogListener()
{
    for (int fd : m_fillers)
        ::close(fd);
    if (m_nListener >= 0)
        ::close(m_nListener);
}

// The thread starts only once the listener exists. Run never reads from its connections, so with
// the small receive buffer a peer that keeps sending soon stalls.
FloodingPhone::FloodingPhone(const QByteArray& repeated, uint16_t nPort)
    : m_repeated(repeated)
{
    m_nListener = Listen(nPort, 16, 4096, &m_nPort);
    if (m_nListener >= 0)
        m_thread = std::thread(&FloodingPhone::Run, this);
}

FloodingPhone::~FloodingPhone()
{
    // Run looks at the flag at least after each poll timeout of 20 ms. The join comes before the
    // close because the thread still polls the listener.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_nListener >= 0)
        ::close(m_nListener);
}

void FloodingPhone::Run()
{
    // connections and offsets run in parallel. A closed connection stays as -1, which poll
    // ignores, so the indexes do not move and connection i is always entry i + 1.
    std::vector<int> connections;
    std::vector<size_t> offsets;
    const size_t nSize = static_cast<size_t>(m_repeated.size());
    while (!m_bStop) {
        std::vector<pollfd> entries {{m_nListener, POLLIN, 0}};
        for (int fd : connections)
            entries.push_back({fd, POLLOUT, 0});
        if (::poll(entries.data(), entries.size(), 20) <= 0)
            continue;
        // Only the connections that were polled: one accepted below has no
        // entry yet (it is polled from the next round on).
        const size_t nPolled = entries.size() - 1;
        if (entries[0].revents & POLLIN) {
            const int fd = ::accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                connections.push_back(fd);
                offsets.push_back(0);
                ++m_nConnections;
            }
        }
        for (size_t i = 0; i < nPolled; ++i) {
            // With nothing to repeat, connections are accepted but get no data; this also keeps
            // the modulo below from dividing by zero.
            if (connections[i] < 0 || !(entries[i + 1].revents & (POLLOUT | POLLERR | POLLHUP)) || nSize == 0)
                continue;
            // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that
            // would end the process.
            const ssize_t n = ::send(connections[i], m_repeated.constData() + offsets[i], nSize - offsets[i],
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                // A partial send goes on where it stopped, and the end wraps to the start: with 10
                // bytes, offset 7 and 3 sent, the next offset is 0.
                offsets[i] = (offsets[i] + static_cast<size_t>(n)) % nSize;
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                ::close(connections[i]);
                connections[i] = -1;
                ++m_nEnded;
            }
        }
    }
    // Connections still open at the stop are closed here and do not count in m_nEnded.
    for (int fd : connections)
        if (fd >= 0)
            ::close(fd);
}
