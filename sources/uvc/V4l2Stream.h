// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/ICaptureDevice.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class V4l2Io;

// The stream of a V4L2 capture node through mmap buffers. The capture thread
// waits with a short poll time-out so that Stop() is seen quickly, takes
// every finished buffer, hands the newest good one to the sink and re-queues
// them all. A stream that stops delivering while the node stays (uvcvideo
// does not resubmit a USB transfer that ended in an error) is restarted, the
// node reopened if need be; a camera that went away (ENODEV, EIO) or cannot
// be restarted is reported lost.
class V4l2Stream
{
public:
    // How long the capture thread waits for a sample before it looks at the stop flag.
    static constexpr int kPollTimeoutMs = 100;
    static constexpr int kStallLimitMs = 2000;
    // Restarts in a row without a good sample before the camera counts as lost.
    static constexpr int kMaxRestarts = 3;

    // fd is the node's descriptor, owned by the caller; a reopen replaces it
    // under fdMutex, which the caller's control requests hold too.
    V4l2Stream(V4l2Io& io, int& fd, std::mutex& fdMutex, const std::string& strPath);
    ~V4l2Stream();

    CameraError Start(const CaptureFormat& format, CaptureSinks sinks);
    void Stop();

    bool IsLost() const { return m_bLost.load(); }
    int Restarts() const { return m_nRestarts.load(); }
    void SetStallLimitMs(int nMs) { m_nStallLimitMs = nMs; }

private:
    CameraError MapBuffers();
    void UnmapBuffers();
    void CaptureLoop();
    // Takes every finished buffer; false when the camera is gone.
    bool TakeBuffers(short nRevents, bool* pbGotGood);
    bool RestartStream();
    bool ReopenNode();

    struct MappedBuffer
    {
        void* pData = nullptr;
        size_t nLength = 0;
    };

    V4l2Io& m_io;
    int& m_fd;
    std::mutex& m_fdMutex;
    const std::string& m_strPath;
    CaptureFormat m_format;
    std::vector<MappedBuffer> m_vecBuffers;
    CaptureSinks m_sinks;
    std::thread m_thread;
    std::atomic<bool> m_bRun {false};
    std::atomic<bool> m_bLost {false};
    std::atomic<int> m_nRestarts {0};
    int m_nStallLimitMs = kStallLimitMs;
    bool m_bStreaming = false;
};
