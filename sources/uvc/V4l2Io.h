// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct pollfd;

// The system calls the V4L2 capture device makes. The real ones go to the
// kernel; tests put a scripted device behind the same calls.
class V4l2Io
{
public:
    virtual ~V4l2Io() = default;

    virtual int Open(const std::string& strPath, int nFlags);
    virtual int Close(int fd);
    virtual int Ioctl(int fd, unsigned long nRequest, void* pArg);
    virtual int Poll(pollfd* pFds, unsigned long nCount, int nTimeoutMs);
    virtual void* Mmap(size_t nLength, int fd, long long llOffset);
    virtual int Munmap(void* p, size_t nLength);
    // The /dev/video* nodes, in node-number order.
    virtual std::vector<std::string> ListVideoNodes();
    // Whole contents of a (sysfs) file; false when it cannot be read.
    virtual bool ReadFile(const std::string& strPath, std::vector<unsigned char>& vecOut);
    // Canonical path with links resolved; empty when it does not exist.
    virtual std::string RealPath(const std::string& strPath);

    // errno of the last failed call (the real calls leave it in errno).
    virtual int LastError();

    // The process-wide real implementation.
    static V4l2Io& System();
};
