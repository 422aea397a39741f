#include "sources/phone/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Connect(const char* pszHost, uint16_t nPort)
{
    if (m_nHandle >= 0 || !pszHost)
        return false;
    const int nHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nHandle < 0)
        return false;

    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(0);
    if (::bind(nHandle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(nHandle);
        return false;
    }

    sockaddr_in remote;
    std::memset(&remote, 0, sizeof remote);
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = inet_addr(pszHost);
    remote.sin_port = htons(nPort);
    int nResult;
    do {
        nResult = ::connect(nHandle, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    } while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        const int nError = errno;
        ::close(nHandle);
        errno = nError;
        return false;
    }
    m_nHandle = nHandle;
    return true;
}

bool TcpSocket::WaitReadable(uint32_t nTimeoutMs)
{
    if (m_nHandle < 0) {
        errno = EINVAL;
        return false;
    }
    // poll rather than select: select cannot take a descriptor at or above
    // FD_SETSIZE, which a busy process can reach.
    pollfd entry;
    entry.fd = m_nHandle;
    entry.events = POLLIN;
    entry.revents = 0;
    const int nTimeout = nTimeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(nTimeoutMs);
    const int nResult = ::poll(&entry, 1, nTimeout);
    return nResult > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int TcpSocket::Receive(void* pBuffer, int nCount)
{
    if (nCount < 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::recv(m_nHandle, pBuffer, static_cast<size_t>(nCount), 0));
}

int TcpSocket::Send(const void* pData, int nCount)
{
    if (nCount < 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::send(m_nHandle, pData, static_cast<size_t>(nCount), MSG_NOSIGNAL));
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
    m_nHandle = -1;
    return nResult;
}
