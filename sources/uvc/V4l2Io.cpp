// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2Io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

int V4l2Io::Open(const std::string& strPath, int nFlags)
{
    // O_CLOEXEC keeps the descriptor from passing to a program the process starts with exec, which
    // would otherwise hold the camera node open.
    return ::open(strPath.c_str(), nFlags | O_CLOEXEC);
}

int V4l2Io::Close(int fd)
{
    return ::close(fd);
}

int V4l2Io::Ioctl(int fd, unsigned long nRequest, void* pArg)
{
    int nResult;
    do {
        // A signal can interrupt the call before it has done its work, so EINTR repeats it. Any
        // other failure returns with errno untouched for LastError().
        nResult = ::ioctl(fd, nRequest, pArg);
    } while (nResult < 0 && errno == EINTR);
    return nResult;
}

int V4l2Io::Poll(pollfd* pFds, unsigned long nCount, int nTimeoutMs)
{
    // Unlike Ioctl(), this passes EINTR on; V4l2Stream::CaptureLoop() handles it by testing its
    // stop flag and polling again.
    return ::poll(pFds, static_cast<nfds_t>(nCount), nTimeoutMs);
}

void* V4l2Io::Mmap(size_t nLength, int fd, long long llOffset)
{
    void* p = ::mmap(nullptr, nLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(llOffset));
    // mmap reports failure with MAP_FAILED, which is not null, so it is converted here and callers
    // can test the pointer alone.
    return p == MAP_FAILED ? nullptr : p;
}

int V4l2Io::Munmap(void* p, size_t nLength)
{
    return ::munmap(p, nLength);
}

std::vector<std::string> V4l2Io::ListVideoNodes()
{
    std::vector<std::pair<long, std::string>> vecNodes;
    if (DIR* pDir = ::opendir("/dev")) {
        while (dirent* pEntry = ::readdir(pDir)) {
            const char* pszName = pEntry->d_name;
            if (std::strncmp(pszName, "video", 5) != 0)
                continue;
            char* pEnd = nullptr;
            const long nNumber = std::strtol(pszName + 5, &pEnd, 10);
            // Rejects a bare "video" and names with a tail such as "video0x". The number is kept
            // as the sort key because sorting the names as text would put video10 before video2.
            if (pEnd == pszName + 5 || *pEnd != '\0')
                continue;
            vecNodes.emplace_back(nNumber, std::string("/dev/") + pszName);
        }
        ::closedir(pDir);
    }
    std::sort(vecNodes.begin(), vecNodes.end());
    std::vector<std::string> vecPaths;
    for (auto& node : vecNodes)
        vecPaths.push_back(node.second);
    return vecPaths;
}

bool V4l2Io::ReadFile(const std::string& strPath, std::vector<unsigned char>& vecOut)
{
    vecOut.clear();
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char aChunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, aChunk, sizeof aChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            // A read of 0 bytes is the end of the file, so an empty file succeeds with an empty
            // vecOut. After a failure vecOut may still hold the part read so far.
            return n == 0;
        }
        vecOut.insert(vecOut.end(), aChunk, aChunk + n);
        if (vecOut.size() > (1u << 20)) { // no USB descriptor set is this large
            ::close(fd);
            return false;
        }
    }
}

std::string V4l2Io::RealPath(const std::string& strPath)
{
    char aResolved[PATH_MAX];
    if (!::realpath(strPath.c_str(), aResolved))
        return std::string();
    return aResolved;
}

int V4l2Io::LastError()
{
    return errno;
}

V4l2Io& V4l2Io::System()
{
    static V4l2Io io;
    return io;
}
