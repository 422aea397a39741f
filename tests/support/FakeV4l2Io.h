// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/StandardControl.h"
#include "sources/uvc/V4l2Io.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A scripted kernel behind the V4L2 system calls: video nodes with their
// capabilities, an MJPEG frame-size and frame-interval table, mmap buffers fed
// from a queue of samples (optionally flagged as damaged), a "busy" camera,
// STREAMON refused for large formats, a stalled stream, an unplug and a
// re-plug under a new path, sysfs files, and extension-unit queries that are
// logged, refused, slow or stalled.
class FakeV4l2Io : public V4l2Io
{
public:
    struct Node
    {
        std::string strPath;
        std::string strCard;      // copied into the 32-byte card field
        uint32_t nDeviceCaps = 0; // e.g. V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING
        bool bOpenable = true;
    };
    struct FrameSize
    {
        uint32_t nWidth, nHeight;
        std::vector<std::pair<uint32_t, uint32_t>> vecIntervals; // numerator, denominator
    };
    struct XuQuery
    {
        uint8_t nUnit, nSelector, nQuery;
        std::vector<uint8_t> vecData;
    };

    std::vector<Node> m_vecNodes;
    bool m_bHasMjpeg = true;
    std::vector<FrameSize> m_vecSizes;                   // MJPEG
    std::vector<FrameSize> m_vecYuyvSizes;               // YUYV is always listed, with these sizes
    std::vector<FrameSize> m_vecNv12Sizes;               // NV12 is listed when it has sizes
    bool m_bBusy = false;                                // S_FMT and REQBUFS fail with EBUSY
    size_t m_nBufferSize = 1 << 20;                      // bytes of each mmap buffer
    std::map<std::string, std::vector<uint8_t>> m_files; // sysfs
    std::map<std::string, std::string> m_links;          // RealPath answers

    // STREAMON fails with this errno (0: never) for formats of more pixels than m_nStreamOnMaxPixels.
    int m_nStreamOnErrno = 0;
    uint32_t m_nStreamOnMaxPixels = 0;
    // Extension-unit queries fail with this errno (0: they succeed) and take this long.
    std::atomic<int> m_nXuErrno {0};
    std::atomic<int> m_nXuDelayMs {0};
    // Standard controls, answered through VIDIOC_QUERY_EXT_CTRL (in id order),
    // VIDIOC_QUERYMENU (the vecMenu indexes) and VIDIOC_G_/S_EXT_CTRLS; llValue
    // is the current value. Like uvcvideo, the focus position is inactive
    // while V4L2_CID_FOCUS_AUTO is on; writing a read-only or inactive control
    // fails with EACCES, a value outside the range with ERANGE, and a control
    // listed in m_controlErrors with that errno.
    std::vector<StandardControl> m_vecControls;
    std::map<uint32_t, int> m_controlErrors;
    struct ControlWrite
    {
        uint32_t nId;
        int32_t nValue;
        bool operator==(const ControlWrite& o) const { return nId == o.nId && nValue == o.nValue; }
    };
    std::vector<ControlWrite> ControlWrites();
    void ClearControlWrites();
    // Every standard control request (query, read, write) takes this long.
    std::atomic<int> m_nControlDelayMs {0};
    // A stalled camera: from now on every control request (extension unit
    // or standard) waits until AnswerControls(), or until nTimeoutMs have
    // passed and then fails with ETIMEDOUT, as uvcvideo's do (after 5 s).
    void StallControls(int nTimeoutMs);
    // The camera answers again: the requests waiting go on, and new ones are
    // answered at once.
    void AnswerControls();
    // Control requests waiting for the stalled camera now, and the control
    // requests answered so far (stalled or not).
    int StalledRequests();
    int AnsweredRequests();
    // The threads that made standard control requests.
    std::set<std::thread::id> ControlThreads();
    int32_t ControlValue(uint32_t nId);

    // The sysfs files that lead from node strNode ("video0") to a USB
    // interface whose descriptors have extension unit nUnit, with the vendor
    // command unit's GUID or else another vendor's (an ordinary webcam's).
    void AddExtensionUnit(const std::string& strNode, uint8_t nUnit, bool bVendorGuid);

    // Streaming side, shared with the capture thread.
    // A sample the driver stamps at llMonotonicUs (V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC),
    // or without such a stamp when llMonotonicUs is negative.
    void PushSample(const std::vector<uint8_t>& vecSample, int64_t llMonotonicUs = -1);
    // A sample the next DQBUF returns with these buffer flags (V4L2_BUF_FLAG_ERROR).
    void PushFlaggedSample(const std::vector<uint8_t>& vecSample, uint32_t nFlags);
    // The camera goes away (its node, the first one unless strPath names
    // another): every descriptor open on it answers ENODEV.
    void Unplug(const std::string& strPath = std::string());
    // The unplugged camera comes back as strNewPath.
    void Replug(const std::string& strNewPath);
    // The stream stops delivering while the node stays (uvcvideo after USB
    // transfer errors); a STREAMOFF/STREAMON ends it unless bSticky.
    void Stall(bool bSticky = false);
    int StreamOnCalls();
    int PollCalls() const { return m_nPollCalls.load(); }
    int OpenDescriptors();
    // The node paths with a descriptor open on them.
    std::set<std::string> OpenNodes();
    std::vector<XuQuery> XuQueries();
    uint32_t m_nSetWidth = 0, m_nSetHeight = 0, m_nSetNumerator = 0, m_nSetDenominator = 0;
    uint32_t m_nSetPixelFormat = 0;
    bool m_bStreaming = false;

    int Open(const std::string& strPath, int nFlags) override;
    int Close(int fd) override;
    int Ioctl(int fd, unsigned long nRequest, void* pArg) override;
    int Poll(pollfd* pFds, unsigned long nCount, int nTimeoutMs) override;
    void* Mmap(size_t nLength, int fd, long long llOffset) override;
    int Munmap(void* p, size_t nLength) override;
    std::vector<std::string> ListVideoNodes() override;
    bool ReadFile(const std::string& strPath, std::vector<unsigned char>& vecOut) override;
    std::string RealPath(const std::string& strPath) override;
    int LastError() override;

private:
    int Fail(int nError);
    StandardControl* FindControl(uint32_t nId);
    uint32_t ControlFlags(const StandardControl& control);
    int ControlIoctl(unsigned long nRequest, void* pArg);
    const std::vector<FrameSize>* SizesOf(uint32_t nPixelFormat) const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Pending
    {
        std::vector<uint8_t> vecData;
        uint32_t nFlags;
        int64_t llMonotonicUs; // negative: no time stamp
    };
    std::deque<Pending> m_pending;
    bool m_bStalled = false;
    bool m_bStallSticky = false;
    int m_nStreamOnCalls = 0;
    Node m_unplugged;
    std::set<int> m_deadFds;
    std::deque<uint32_t> m_queued;
    std::vector<std::vector<uint8_t>> m_buffers;
    std::atomic<int> m_nPollCalls {0};
    std::map<int, std::string> m_openFds; // fd -> node path
    int m_nNextFd = 100;
    std::vector<XuQuery> m_xuQueries;
    std::vector<ControlWrite> m_controlWrites;
    std::condition_variable m_controlAnswer; // the stalled camera answers
    bool m_bControlsStalled = false;
    int m_nStallTimeoutMs = 0;
    int m_nStalledRequests = 0;
    int m_nAnsweredRequests = 0;
    std::set<std::thread::id> m_controlThreads;
};
