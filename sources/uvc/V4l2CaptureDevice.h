#pragma once

#include "sources/uvc/ICaptureDevice.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class V4l2Io;

// A USB camera behind a V4L2 capture node, streaming MJPEG (or YUYV or NV12
// at sizes without MJPEG) through mmap buffers. The capture thread waits with a short poll time-out so that Stop()
// is seen quickly, hands each dequeued sample to the sink and re-queues the
// buffer at once. When the camera goes away (ENODEV, EIO) the thread ends
// quietly: no more samples, no busy loop.
class V4l2CaptureDevice : public ICaptureDevice
{
public:
    struct NodeInfo
    {
        std::string strPath;
        std::string strCard; // empty when the node could not be queried
    };

    // The capture nodes (device caps with V4L2_CAP_VIDEO_CAPTURE; metadata nodes
    // are skipped) in node order. A node that cannot be opened is still listed,
    // with an empty name.
    static std::vector<NodeInfo> EnumerateNodes(V4l2Io& io);
    // Opens a node; null when it cannot be opened or is not a capture node.
    static std::unique_ptr<V4l2CaptureDevice> OpenNode(const std::string& strPath, V4l2Io& io);

    ~V4l2CaptureDevice() override;

    std::vector<CaptureFormat> Formats() override;
    bool Start(const CaptureFormat& format, SampleSink sink) override;
    void Stop() override;
    bool WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength) override;
    bool HasExtensionUnit() override;
    std::vector<StandardControl> Controls() override;
    bool ReadControl(uint32_t nId, int32_t* pnValue) override;
    bool WriteControl(uint32_t nId, int32_t nValue) override;

    // The camera disappeared while streaming.
    bool IsLost() const { return m_bLost.load(); }

    // How long the capture thread waits for a sample before it looks at the stop flag.
    static constexpr int kPollTimeoutMs = 100;

    // The V4L2 pixel format of a capture layout.
    static uint32_t Fourcc(CaptureFormat::Pixels ePixels);

private:
    V4l2CaptureDevice(V4l2Io& io, int fd, std::string strPath);

    // Adds the sizes and rates of one pixel format, skipping sizes already listed.
    void AppendFormats(uint32_t nFourcc, CaptureFormat::Pixels ePixels, std::vector<CaptureFormat>& vecFormats);

    bool MapBuffers();
    void UnmapBuffers();
    void CaptureLoop();
    int ExtensionUnitId();

    struct MappedBuffer
    {
        void* pData = nullptr;
        size_t nLength = 0;
    };

    V4l2Io& m_io;
    int m_fd = -1;
    std::string m_strPath;
    std::vector<MappedBuffer> m_vecBuffers;
    SampleSink m_sink;
    std::thread m_thread;
    std::atomic<bool> m_bRun{false};
    std::atomic<bool> m_bLost{false};
    bool m_bStreaming = false;
    int m_nUnitId = -2; // -2: not looked up yet, -1: the camera has no extension unit
};
