// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/ICaptureDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class V4l2Io;

// A USB camera behind a V4L2 capture node, streaming MJPEG (or YUYV or NV12 at
// sizes without MJPEG) through mmap buffers. The capture thread waits with a short poll time-out so that Stop()
// is seen quickly, takes every finished buffer, hands the newest good one to
// the sink and re-queues them all. A stream that stops delivering while the
// node stays (uvcvideo does not resubmit a USB transfer that ended in an
// error) is restarted, the node reopened if need be; a camera that went away
// (ENODEV, EIO) or cannot be restarted is reported lost.
class V4l2CaptureDevice : public ICaptureDevice
{
public:
    struct NodeInfo
    {
        std::string strPath;
        std::string strCard; // the driver's name, or sysfs's for a node that cannot be opened
    };

    // The nodes that can be a camera, in node order: device caps with
    // V4L2_CAP_VIDEO_CAPTURE and without V4L2_CAP_IO_MC (metadata nodes and
    // the raw sensor nodes of media-controller laptops are skipped). A node
    // that cannot be opened is listed once, named from sysfs; its metadata
    // twin (sysfs index above 0) is not.
    static std::vector<NodeInfo> EnumerateNodes(V4l2Io& io);
    // Opens a node; null when it cannot be opened or is not a capture node,
    // *pError then says why.
    static std::unique_ptr<V4l2CaptureDevice> OpenNode(const std::string& strPath, V4l2Io& io,
                                                       CameraError* pError = nullptr);

    ~V4l2CaptureDevice() override;

    std::vector<CaptureFormat> Formats() override;
    CameraError Start(const CaptureFormat& format, CaptureSinks sinks) override;
    void Stop() override;
    bool WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength) override;
    bool HasExtensionUnit() override;
    std::vector<StandardControl> Controls() override;
    bool ReadControl(uint32_t nId, int32_t* pnValue) override;
    bool WriteControl(uint32_t nId, int32_t nValue) override;

    // The camera disappeared while streaming.
    bool IsLost() const { return m_bLost.load(); }
    // Times the stream was restarted after it stalled.
    int Restarts() const { return m_nRestarts.load(); }
    // Shortest time without a good sample after which the stream is
    // restarted (it is at least ten frame intervals); tests shorten it.
    void SetStallLimitMs(int nMs) { m_nStallLimitMs = nMs; }

    // How long the capture thread waits for a sample before it looks at the stop flag.
    static constexpr int kPollTimeoutMs = 100;
    static constexpr int kStallLimitMs = 2000;
    // Restarts in a row without a good sample before the camera counts as lost.
    static constexpr int kMaxRestarts = 3;

    // The V4L2 pixel format of a capture layout.
    static uint32_t Fourcc(CaptureFormat::Pixels ePixels);

private:
    V4l2CaptureDevice(V4l2Io& io, int fd, std::string strPath);

    CameraError SetFormat(const CaptureFormat& format);
    CameraError MapBuffers();
    // Adds the sizes and rates of one pixel format, skipping sizes already listed.
    void AppendFormats(uint32_t nFourcc, CaptureFormat::Pixels ePixels, std::vector<CaptureFormat>& vecFormats);
    void UnmapBuffers();
    void CaptureLoop();
    // Takes every finished buffer; false when the camera is gone.
    bool TakeBuffers(short nRevents, bool* pbGotGood);
    bool RestartStream();
    bool ReopenNode();
    int ExtensionUnitId();
    bool ReadControlLocked(uint32_t nId, int32_t* pnValue); // m_fdMutex held
    // Logs a failed control write once for each (errno, unit, selector).
    void LogWriteFailure(int nError, int nUnit, uint8_t nSelector);

    struct MappedBuffer
    {
        void* pData = nullptr;
        size_t nLength = 0;
    };

    V4l2Io& m_io;
    // The node's descriptor; replaced only by the capture thread's reopen,
    // under m_fdMutex, which control requests hold too.
    int m_fd = -1;
    std::mutex m_fdMutex;
    std::string m_strPath;
    CaptureFormat m_format;
    std::vector<MappedBuffer> m_vecBuffers;
    CaptureSinks m_sinks;
    std::thread m_thread;
    std::atomic<bool> m_bRun{false};
    std::atomic<bool> m_bLost{false};
    std::atomic<int> m_nRestarts{0};
    int m_nStallLimitMs = kStallLimitMs;
    bool m_bStreaming = false;
    int m_nUnitId = -2; // -2: not looked up yet, -1: the camera has no vendor unit
    std::set<std::tuple<int, int, int>> m_loggedFailures; // under m_fdMutex
};
