#pragma once

#include "sources/uvc/StandardControl.h"
#include "sources/uvc/V4l2Io.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A scripted kernel behind the V4L2 system calls: video nodes with their
// capabilities, an MJPEG frame-size and frame-interval table, mmap buffers fed
// from a queue of samples, a "busy" camera, an unplug, sysfs files and a log
// of the extension-unit queries.
class FakeV4l2Io : public V4l2Io
{
public:
    struct Node
    {
        std::string strPath;
        std::string strCard;        // copied into the 32-byte card field
        uint32_t nDeviceCaps = 0;   // e.g. V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING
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
    std::vector<FrameSize> m_vecSizes;     // MJPEG
    std::vector<FrameSize> m_vecYuyvSizes; // YUYV is always listed, with these sizes
    std::vector<FrameSize> m_vecNv12Sizes; // NV12 is listed when it has sizes
    bool m_bBusy = false;                               // S_FMT and REQBUFS fail with EBUSY
    std::map<std::string, std::vector<uint8_t>> m_files; // sysfs
    std::map<std::string, std::string> m_links;          // RealPath answers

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
    int32_t ControlValue(uint32_t nId);

    // Streaming side, shared with the capture thread.
    void PushSample(const std::vector<uint8_t>& vecSample);
    void Unplug();
    int PollCalls() const { return m_nPollCalls.load(); }
    int OpenDescriptors();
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
    std::deque<std::vector<uint8_t>> m_pending;
    std::deque<uint32_t> m_queued;
    std::vector<std::vector<uint8_t>> m_buffers;
    bool m_bUnplugged = false;
    std::atomic<int> m_nPollCalls{0};
    std::map<int, size_t> m_openFds; // fd -> node index
    int m_nNextFd = 100;
    std::vector<XuQuery> m_xuQueries;
    std::vector<ControlWrite> m_controlWrites;
};
