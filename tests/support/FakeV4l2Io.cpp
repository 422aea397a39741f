#include "FakeV4l2Io.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>

namespace {
thread_local int t_nLastError = 0;
constexpr size_t kBufferSize = 1 << 20;
constexpr long long kOffsetStep = 1 << 24;
}

int FakeV4l2Io::Fail(int nError)
{
    t_nLastError = nError;
    errno = nError;
    return -1;
}

int FakeV4l2Io::LastError()
{
    return t_nLastError;
}

void FakeV4l2Io::PushSample(const std::vector<uint8_t>& vecSample, int64_t llMonotonicUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(vecSample);
    m_pendingTimes.push_back(llMonotonicUs);
    m_wake.notify_all();
}

void FakeV4l2Io::Unplug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bUnplugged = true;
    m_wake.notify_all();
}

int FakeV4l2Io::OpenDescriptors()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_openFds.size());
}

std::vector<FakeV4l2Io::XuQuery> FakeV4l2Io::XuQueries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_xuQueries;
}

std::vector<std::string> FakeV4l2Io::ListVideoNodes()
{
    std::vector<std::string> vecPaths;
    for (const Node& node : m_vecNodes)
        vecPaths.push_back(node.strPath);
    return vecPaths;
}

int FakeV4l2Io::Open(const std::string& strPath, int)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_vecNodes.size(); ++i) {
        if (m_vecNodes[i].strPath != strPath)
            continue;
        if (!m_vecNodes[i].bOpenable)
            return Fail(EACCES);
        const int fd = m_nNextFd++;
        m_openFds[fd] = i;
        return fd;
    }
    return Fail(ENOENT);
}

int FakeV4l2Io::Close(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openFds.erase(fd) ? 0 : Fail(EBADF);
}

int FakeV4l2Io::Ioctl(int fd, unsigned long nRequest, void* pArg)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto it = m_openFds.find(fd);
    if (it == m_openFds.end())
        return Fail(EBADF);
    const Node& node = m_vecNodes[it->second];
    if (m_bUnplugged && nRequest != VIDIOC_STREAMOFF && nRequest != VIDIOC_REQBUFS)
        return Fail(ENODEV);

    switch (nRequest) {
    case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(pArg);
        std::memset(caps, 0, sizeof *caps);
        std::memcpy(caps->card, node.strCard.data(), std::min(node.strCard.size(), sizeof caps->card));
        caps->device_caps = node.nDeviceCaps;
        caps->capabilities = node.nDeviceCaps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(pArg);
        const std::vector<uint32_t> formats = m_bHasMjpeg ? std::vector<uint32_t>{V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}
                                                          : std::vector<uint32_t>{V4L2_PIX_FMT_YUYV};
        if (desc->index >= formats.size())
            return Fail(EINVAL);
        desc->pixelformat = formats[desc->index];
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(pArg);
        if (size->pixel_format != V4L2_PIX_FMT_MJPEG || size->index >= m_vecSizes.size())
            return Fail(EINVAL);
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = m_vecSizes[size->index].nWidth;
        size->discrete.height = m_vecSizes[size->index].nHeight;
        return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* ival = static_cast<v4l2_frmivalenum*>(pArg);
        for (const FrameSize& s : m_vecSizes) {
            if (s.nWidth == ival->width && s.nHeight == ival->height && ival->index < s.vecIntervals.size()) {
                ival->type = V4L2_FRMIVAL_TYPE_DISCRETE;
                ival->discrete.numerator = s.vecIntervals[ival->index].first;
                ival->discrete.denominator = s.vecIntervals[ival->index].second;
                return 0;
            }
        }
        return Fail(EINVAL);
    }
    case VIDIOC_S_FMT: {
        if (m_bBusy)
            return Fail(EBUSY);
        auto* fmt = static_cast<v4l2_format*>(pArg);
        m_nSetWidth = fmt->fmt.pix.width;
        m_nSetHeight = fmt->fmt.pix.height;
        fmt->fmt.pix.pixelformat = m_bHasMjpeg ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV;
        return 0;
    }
    case VIDIOC_S_PARM: {
        auto* parm = static_cast<v4l2_streamparm*>(pArg);
        m_nSetNumerator = parm->parm.capture.timeperframe.numerator;
        m_nSetDenominator = parm->parm.capture.timeperframe.denominator;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* req = static_cast<v4l2_requestbuffers*>(pArg);
        if (m_bBusy)
            return Fail(EBUSY);
        m_queued.clear();
        m_buffers.assign(req->count ? std::min<uint32_t>(req->count, 3) : 0, std::vector<uint8_t>(kBufferSize));
        req->count = uint32_t(m_buffers.size());
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto* buf = static_cast<v4l2_buffer*>(pArg);
        if (buf->index >= m_buffers.size())
            return Fail(EINVAL);
        buf->length = kBufferSize;
        buf->m.offset = uint32_t(buf->index * kOffsetStep);
        return 0;
    }
    case VIDIOC_QBUF: {
        auto* buf = static_cast<v4l2_buffer*>(pArg);
        if (buf->index >= m_buffers.size())
            return Fail(EINVAL);
        m_queued.push_back(buf->index);
        return 0;
    }
    case VIDIOC_DQBUF: {
        if (m_pending.empty() || m_queued.empty() || !m_bStreaming)
            return Fail(EAGAIN);
        auto* buf = static_cast<v4l2_buffer*>(pArg);
        buf->index = m_queued.front();
        m_queued.pop_front();
        const std::vector<uint8_t>& sample = m_pending.front();
        std::copy(sample.begin(), sample.end(), m_buffers[buf->index].begin());
        buf->bytesused = uint32_t(sample.size());
        buf->flags = 0;
        const int64_t llTime = m_pendingTimes.front();
        if (llTime >= 0) {
            buf->flags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
            buf->timestamp.tv_sec = llTime / 1000000;
            buf->timestamp.tv_usec = llTime % 1000000;
        }
        m_pending.pop_front();
        m_pendingTimes.pop_front();
        return 0;
    }
    case VIDIOC_STREAMON:
        m_bStreaming = true;
        return 0;
    case VIDIOC_STREAMOFF:
        m_bStreaming = false;
        return m_bUnplugged ? Fail(ENODEV) : 0;
    case UVCIOC_CTRL_QUERY: {
        auto* q = static_cast<uvc_xu_control_query*>(pArg);
        m_xuQueries.push_back({q->unit, q->selector, q->query, std::vector<uint8_t>(q->data, q->data + q->size)});
        return 0;
    }
    default:
        return Fail(ENOTTY);
    }
}

int FakeV4l2Io::Poll(pollfd* pFds, unsigned long, int nTimeoutMs)
{
    ++m_nPollCalls;
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return m_bUnplugged || (!m_pending.empty() && !m_queued.empty()); };
    m_wake.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), ready);
    pFds->revents = 0;
    if (m_bUnplugged)
        pFds->revents = POLLERR | POLLHUP; // what a disconnected uvcvideo node reports
    else if (ready())
        pFds->revents = POLLIN;
    return pFds->revents ? 1 : 0;
}

void* FakeV4l2Io::Mmap(size_t nLength, int, long long llOffset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t nIndex = size_t(llOffset / kOffsetStep);
    if (nIndex >= m_buffers.size() || nLength > kBufferSize)
        return nullptr;
    return m_buffers[nIndex].data();
}

int FakeV4l2Io::Munmap(void*, size_t)
{
    return 0;
}

bool FakeV4l2Io::ReadFile(const std::string& strPath, std::vector<unsigned char>& vecOut)
{
    const auto it = m_files.find(strPath);
    if (it == m_files.end())
        return false;
    vecOut.assign(it->second.begin(), it->second.end());
    return true;
}

std::string FakeV4l2Io::RealPath(const std::string& strPath)
{
    const auto it = m_links.find(strPath);
    return it == m_links.end() ? std::string() : it->second;
}
