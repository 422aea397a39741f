// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/ICaptureDevice.h"
#include "sources/uvc/UvcExtensionUnit.h"
#include "sources/uvc/V4l2NodeList.h"
#include "sources/uvc/V4l2Stream.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class V4l2Io;

// A USB camera behind a V4L2 capture node, streaming MJPEG (or YUYV or NV12
// at sizes without MJPEG) through its V4l2Stream, driven through its vendor
// extension unit or its standard controls. Owns the node's descriptor,
// which the stream replaces when it reopens the node.
class V4l2CaptureDevice : public ICaptureDevice
{
public:
    using NodeInfo = V4l2NodeList::NodeInfo;

    // The nodes that can be a camera (see V4l2NodeList::Enumerate).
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
    bool IsLost() const { return m_stream.IsLost(); }
    // Times the stream was restarted after it stalled.
    int Restarts() const { return m_stream.Restarts(); }
    // Shortest time without a good sample after which the stream is
    // restarted (it is at least ten frame intervals); tests shorten it.
    void SetStallLimitMs(int nMs) { m_stream.SetStallLimitMs(nMs); }

    static constexpr int kPollTimeoutMs = V4l2Stream::kPollTimeoutMs;
    static constexpr int kStallLimitMs = V4l2Stream::kStallLimitMs;
    static constexpr int kMaxRestarts = V4l2Stream::kMaxRestarts;

    // The V4L2 pixel format of a capture layout.
    static uint32_t Fourcc(CaptureFormat::Pixels ePixels);

private:
    V4l2CaptureDevice(V4l2Io& io, int fd, std::string strPath);

    V4l2Io& m_io;
    const std::string m_strPath;
    // The node's descriptor; replaced only by the stream's reopen, under
    // m_fdMutex, which control requests hold too.
    int m_fd = -1;
    std::mutex m_fdMutex;
    V4l2Stream m_stream;
    UvcExtensionUnit m_extensionUnit; // under m_fdMutex
};
