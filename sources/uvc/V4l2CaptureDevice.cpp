// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2CaptureDevice.h"

#include "sources/CameraLog.h"
#include "sources/CaptureClock.h"

#include "sources/uvc/UvcDescriptorParser.h"
#include "sources/uvc/V4l2Io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <algorithm>
#include <numeric>
#include <poll.h>

namespace {

constexpr unsigned kBufferCount = 4;

uint32_t DeviceCaps(const v4l2_capability& caps)
{
    return (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
}

// A node that can be a camera: video capture, and not the raw sensor node of
// a media-controller pipeline (those need the pipeline set up first).
bool IsCaptureNode(const v4l2_capability& caps)
{
    const uint32_t nCaps = DeviceCaps(caps);
    return (nCaps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (nCaps & V4L2_CAP_IO_MC) == 0;
}

std::string CardName(const v4l2_capability& caps)
{
    // The card field is a fixed array and need not be NUL-terminated.
    const char* p = reinterpret_cast<const char*>(caps.card);
    return std::string(p, strnlen(p, sizeof caps.card));
}

int64_t To100ns(const v4l2_fract& f)
{
    if (f.denominator == 0)
        return 0;
    return static_cast<int64_t>(f.numerator) * 10000000 / f.denominator;
}

CameraError FromErrno(int nError)
{
    switch (nError) {
    case EBUSY: return CameraError::Busy;
    case EACCES:
    case EPERM: return CameraError::NoPermission;
    case ENOSPC: return CameraError::NoBandwidth;
    case ENODEV:
    case ENOENT:
    case ENXIO: return CameraError::Gone;
    default: return CameraError::Failed;
    }
}

// "/dev/video3" -> "/sys/class/video4linux/video3"
std::string SysfsDir(const std::string& strPath)
{
    return "/sys/class/video4linux/" + strPath.substr(strPath.find_last_of('/') + 1);
}

std::string ReadText(V4l2Io& io, const std::string& strPath)
{
    std::vector<unsigned char> vecText;
    if (!io.ReadFile(strPath, vecText))
        return std::string();
    std::string strText(vecText.begin(), vecText.end());
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == '\0'))
        strText.pop_back();
    return strText;
}

v4l2_buffer CaptureBuffer(uint32_t nIndex = 0)
{
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = nIndex;
    return buf;
}

// The buffer's own time when the driver stamps it on the monotonic clock at
// capture (UVC does); otherwise the time it was taken from the driver.
int64_t CaptureTime(const v4l2_buffer& buf)
{
    const int64_t llStamp = static_cast<int64_t>(buf.timestamp.tv_sec) * 1000000 + buf.timestamp.tv_usec;
    const bool bMonotonic = (buf.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    const int64_t llNow = CaptureClock::NowUs();
    if (bMonotonic && llStamp > 0 && llStamp <= llNow)
        return llStamp;
    return llNow;
}

} // namespace

std::vector<V4l2CaptureDevice::NodeInfo> V4l2CaptureDevice::EnumerateNodes(V4l2Io& io)
{
    std::vector<NodeInfo> vecNodes;
    for (const std::string& strPath : io.ListVideoNodes()) {
        const int fd = io.Open(strPath, O_RDWR | O_NONBLOCK);
        v4l2_capability caps{};
        if (fd >= 0 && io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
            if (IsCaptureNode(caps))
                vecNodes.push_back({strPath, CardName(caps)});
        } else {
            // Not readable (no permission, or it does not answer): one entry
            // for the device, named by sysfs, so that the user sees which
            // camera it is. A USB camera's second node (metadata) has an
            // index above 0 there.
            const std::string strDir = SysfsDir(strPath);
            const std::string strIndex = ReadText(io, strDir + "/index");
            if (strIndex.empty() || std::atoi(strIndex.c_str()) == 0)
                vecNodes.push_back({strPath, ReadText(io, strDir + "/name")});
        }
        if (fd >= 0)
            io.Close(fd);
    }
    return vecNodes;
}

std::unique_ptr<V4l2CaptureDevice> V4l2CaptureDevice::OpenNode(const std::string& strPath, V4l2Io& io,
                                                               CameraError* pError)
{
    CameraError eError = CameraError::Failed;
    std::unique_ptr<V4l2CaptureDevice> pDevice;
    const int fd = io.Open(strPath, O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        eError = FromErrno(io.LastError());
    } else {
        v4l2_capability caps{};
        if (io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0)
            eError = FromErrno(io.LastError());
        else if (IsCaptureNode(caps) && (DeviceCaps(caps) & V4L2_CAP_STREAMING))
            pDevice.reset(new V4l2CaptureDevice(io, fd, strPath));
        if (!pDevice)
            io.Close(fd);
        else
            eError = CameraError::None;
    }
    if (pError)
        *pError = eError;
    return pDevice;
}

V4l2CaptureDevice::V4l2CaptureDevice(V4l2Io& io, int fd, std::string strPath)
    : m_io(io)
    , m_fd(fd)
    , m_strPath(std::move(strPath))
{
}

V4l2CaptureDevice::~V4l2CaptureDevice()
{
    Stop();
    if (m_fd >= 0)
        m_io.Close(m_fd);
}

std::vector<CaptureFormat> V4l2CaptureDevice::Formats()
{
    std::vector<uint32_t> vecOffered;
    for (uint32_t i = 0; i < 256; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_io.Ioctl(m_fd, VIDIOC_ENUM_FMT, &desc) < 0)
            break;
        vecOffered.push_back(desc.pixelformat);
    }
    // Motion-JPEG first, in the device's order; the uncompressed layouts only
    // at sizes no earlier layout has.
    std::vector<CaptureFormat> vecFormats;
    const std::pair<uint32_t, CaptureFormat::Pixels> aLayouts[] = {
        {V4L2_PIX_FMT_MJPEG, CaptureFormat::Pixels::Mjpeg},
        {V4L2_PIX_FMT_YUYV, CaptureFormat::Pixels::Yuyv},
        {V4L2_PIX_FMT_NV12, CaptureFormat::Pixels::Nv12},
    };
    for (const auto& [nFourcc, ePixels] : aLayouts) {
        if (std::find(vecOffered.begin(), vecOffered.end(), nFourcc) != vecOffered.end())
            AppendFormats(nFourcc, ePixels, vecFormats);
    }
    return vecFormats;
}

void V4l2CaptureDevice::AppendFormats(uint32_t nFourcc, CaptureFormat::Pixels ePixels,
                                      std::vector<CaptureFormat>& vecFormats)
{
    const std::vector<CaptureFormat> vecEarlier = vecFormats;
    auto sizeTaken = [&vecEarlier](uint32_t w, uint32_t h) {
        return std::any_of(vecEarlier.begin(), vecEarlier.end(), [w, h](const CaptureFormat& f) {
            return f.nWidth == int32_t(w) && f.nHeight == int32_t(h);
        });
    };
    for (uint32_t i = 0; i < 256; ++i) {
        v4l2_frmsizeenum size{};
        size.index = i;
        size.pixel_format = nFourcc;
        if (m_io.Ioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            break;
        uint32_t w, h;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            w = size.discrete.width;
            h = size.discrete.height;
        } else {
            // Stepwise or continuous: offer the largest size.
            w = size.stepwise.max_width;
            h = size.stepwise.max_height;
        }
        if (w > 0 && h > 0 && w <= 16384 && h <= 16384 && !sizeTaken(w, h)) {
            const size_t nBefore = vecFormats.size();
            for (uint32_t k = 0; k < 64; ++k) {
                v4l2_frmivalenum ival{};
                ival.index = k;
                ival.pixel_format = nFourcc;
                ival.width = w;
                ival.height = h;
                if (m_io.Ioctl(m_fd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) < 0)
                    break;
                if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                    vecFormats.push_back({int32_t(w), int32_t(h), To100ns(ival.discrete), ePixels});
                } else {
                    vecFormats.push_back({int32_t(w), int32_t(h), To100ns(ival.stepwise.min), ePixels});
                    break;
                }
            }
            if (vecFormats.size() == nBefore)
                vecFormats.push_back({int32_t(w), int32_t(h), 0, ePixels});
        }
        if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
            break;
    }
}

uint32_t V4l2CaptureDevice::Fourcc(CaptureFormat::Pixels ePixels)
{
    switch (ePixels) {
    case CaptureFormat::Pixels::Yuyv: return V4L2_PIX_FMT_YUYV;
    case CaptureFormat::Pixels::Nv12: return V4L2_PIX_FMT_NV12;
    case CaptureFormat::Pixels::Mjpeg: break;
    }
    return V4L2_PIX_FMT_MJPEG;
}

CameraError V4l2CaptureDevice::SetFormat(const CaptureFormat& format)
{
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<uint32_t>(format.nWidth);
    fmt.fmt.pix.height = static_cast<uint32_t>(format.nHeight);
    fmt.fmt.pix.pixelformat = Fourcc(format.ePixels);
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // Fails with EBUSY while another program streams from the camera.
    if (m_io.Ioctl(m_fd, VIDIOC_S_FMT, &fmt) < 0)
        return FromErrno(m_io.LastError());
    if (fmt.fmt.pix.pixelformat != Fourcc(format.ePixels))
        return CameraError::NoFormat;

    if (format.llFrameInterval > 0) {
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        int64_t llNum = format.llFrameInterval;
        int64_t llDen = 10000000;
        const int64_t llGcd = std::gcd(llNum, llDen);
        parm.parm.capture.timeperframe.numerator = static_cast<uint32_t>(llNum / llGcd);
        parm.parm.capture.timeperframe.denominator = static_cast<uint32_t>(llDen / llGcd);
        m_io.Ioctl(m_fd, VIDIOC_S_PARM, &parm); // the camera picks its nearest rate
    }
    return CameraError::None;
}

CameraError V4l2CaptureDevice::Start(const CaptureFormat& format, CaptureSinks sinks)
{
    if (m_bStreaming || m_fd < 0 || format.nWidth <= 0 || format.nHeight <= 0)
        return CameraError::Failed;
    CameraError eError = SetFormat(format);
    if (eError == CameraError::None)
        eError = MapBuffers();
    if (eError != CameraError::None)
        return eError;
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io.Ioctl(m_fd, VIDIOC_STREAMON, &nType) < 0) {
        const int nError = m_io.LastError();
        UnmapBuffers();
        // uvcvideo answers ENOSPC (some host controllers EIO) when the USB
        // bus cannot reserve the bandwidth this format needs.
        qCInfo(lcCamera) << "STREAMON failed on" << m_strPath.c_str() << "at" << format.nWidth << "x"
                         << format.nHeight << ":" << std::strerror(nError);
        return nError == ENOSPC || nError == EIO ? CameraError::NoBandwidth : FromErrno(nError);
    }
    m_format = format;
    m_bStreaming = true;
    m_bLost = false;
    m_sinks = std::move(sinks);
    m_bRun = true;
    m_thread = std::thread(&V4l2CaptureDevice::CaptureLoop, this);
    return CameraError::None;
}

CameraError V4l2CaptureDevice::MapBuffers()
{
    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (m_io.Ioctl(m_fd, VIDIOC_REQBUFS, &req) < 0)
        return FromErrno(m_io.LastError());
    if (req.count == 0)
        return CameraError::Failed;
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf = CaptureBuffer(i);
        void* p = nullptr;
        if (m_io.Ioctl(m_fd, VIDIOC_QUERYBUF, &buf) == 0)
            p = m_io.Mmap(buf.length, m_fd, buf.m.offset);
        if (p)
            m_vecBuffers.push_back({p, buf.length});
        if (!p || m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0) {
            const CameraError eError = FromErrno(m_io.LastError());
            UnmapBuffers();
            return eError == CameraError::None ? CameraError::Failed : eError;
        }
    }
    return CameraError::None;
}

void V4l2CaptureDevice::UnmapBuffers()
{
    for (const MappedBuffer& b : m_vecBuffers)
        m_io.Munmap(b.pData, b.nLength);
    m_vecBuffers.clear();
    v4l2_requestbuffers req{};
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    m_io.Ioctl(m_fd, VIDIOC_REQBUFS, &req);
}

bool V4l2CaptureDevice::TakeBuffers(short nRevents, bool* pbGotGood)
{
    // A backlog collapses to the newest good sample: the older ones go back
    // to the driver at once, undecoded.
    v4l2_buffer newest{};
    bool bHaveNewest = false;
    bool bTookAny = false;
    for (;;) {
        v4l2_buffer buf = CaptureBuffer();
        if (m_io.Ioctl(m_fd, VIDIOC_DQBUF, &buf) < 0) {
            const int nError = m_io.LastError();
            // Nothing (more) to take. An error flag from poll without any
            // buffer means the stream is gone, so do not spin on it.
            if ((nError == EAGAIN || nError == EINTR)
                && (bTookAny || !(nRevents & (POLLERR | POLLHUP | POLLNVAL))))
                break;
            qCInfo(lcCamera) << "VIDIOC_DQBUF on" << m_strPath.c_str() << ":" << std::strerror(nError);
            return false; // ENODEV, EIO and the like: the camera is gone
        }
        bTookAny = true;
        const bool bGood = buf.index < m_vecBuffers.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.bytesused > 0;
        if (!bGood) {
            if (m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0)
                return false;
            continue;
        }
        if (bHaveNewest && m_io.Ioctl(m_fd, VIDIOC_QBUF, &newest) < 0)
            return false;
        newest = buf;
        bHaveNewest = true;
    }
    if (!bHaveNewest)
        return true;
    const MappedBuffer& mapped = m_vecBuffers[newest.index];
    CaptureSample sample;
    sample.pData = static_cast<const uint8_t*>(mapped.pData);
    sample.nLength = newest.bytesused < mapped.nLength ? newest.bytesused : mapped.nLength;
    sample.llTimestampUs = CaptureTime(newest);
    m_sinks.sample(sample);
    *pbGotGood = true;
    return m_io.Ioctl(m_fd, VIDIOC_QBUF, &newest) == 0;
}

bool V4l2CaptureDevice::RestartStream()
{
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io.Ioctl(m_fd, VIDIOC_STREAMOFF, &nType) < 0)
        return false;
    // STREAMOFF hands every buffer back: queue them all again.
    for (uint32_t i = 0; i < m_vecBuffers.size(); ++i) {
        v4l2_buffer buf = CaptureBuffer(i);
        if (m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0)
            return false;
    }
    return m_io.Ioctl(m_fd, VIDIOC_STREAMON, &nType) == 0;
}

bool V4l2CaptureDevice::ReopenNode()
{
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_io.Ioctl(m_fd, VIDIOC_STREAMOFF, &nType);
    UnmapBuffers();
    const int fd = m_io.Open(m_strPath, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false; // the node is gone: unplugged
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        m_io.Close(m_fd);
        m_fd = fd;
    }
    return SetFormat(m_format) == CameraError::None && MapBuffers() == CameraError::None
        && m_io.Ioctl(m_fd, VIDIOC_STREAMON, &nType) == 0;
}

void V4l2CaptureDevice::CaptureLoop()
{
    using Clock = std::chrono::steady_clock;
    // A stream counts as stalled after the stall limit or ten frame
    // intervals without a good sample, whichever is longer.
    const auto stallLimit = std::max(std::chrono::milliseconds(m_nStallLimitMs),
                                     std::chrono::milliseconds(m_format.llFrameInterval / 1000));
    auto lastGood = Clock::now();
    int nFailedRestarts = 0;
    bool bGone = false;
    while (m_bRun.load() && !bGone) {
        pollfd pfd{};
        pfd.fd = m_fd;
        pfd.events = POLLIN;
        const int nReady = m_io.Poll(&pfd, 1, kPollTimeoutMs);
        if (nReady < 0) {
            if (m_io.LastError() == EINTR)
                continue;
            bGone = true;
            break;
        }
        if (nReady > 0) {
            bool bGotGood = false;
            if (!TakeBuffers(pfd.revents, &bGotGood)) {
                bGone = true;
                break;
            }
            if (bGotGood) {
                lastGood = Clock::now();
                nFailedRestarts = 0;
                continue;
            }
        }
        if (Clock::now() - lastGood < stallLimit)
            continue;
        // No good sample for a while, yet the node is there: uvcvideo stops a
        // stream whose USB transfers ended in errors (a marginal cable or hub).
        if (nFailedRestarts >= kMaxRestarts) {
            qCWarning(lcCamera) << "no picture from" << m_strPath.c_str() << "after" << kMaxRestarts
                                << "restarts: the camera counts as lost";
            bGone = true;
            break;
        }
        ++nFailedRestarts;
        ++m_nRestarts;
        qCWarning(lcCamera) << "no picture from" << m_strPath.c_str() << "for"
                            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastGood).count()
                            << "ms: restarting the stream";
        if (!RestartStream() && !ReopenNode()) {
            bGone = true;
            break;
        }
        lastGood = Clock::now();
    }
    if (bGone && m_bRun.load()) {
        m_bLost = true;
        if (m_sinks.lost)
            m_sinks.lost();
    }
}

void V4l2CaptureDevice::Stop()
{
    m_bRun = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_bStreaming) {
        int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_io.Ioctl(m_fd, VIDIOC_STREAMOFF, &nType);
        UnmapBuffers();
        m_bStreaming = false;
    }
    m_sinks = CaptureSinks();
}

int V4l2CaptureDevice::ExtensionUnitId()
{
    if (m_nUnitId != -2)
        return m_nUnitId;
    m_nUnitId = -1;
    // /sys/class/video4linux/videoN/device is the VideoControl interface the
    // uvcvideo driver is bound to; its parent USB device has the descriptors.
    std::string strNode = m_io.RealPath(m_strPath);
    if (strNode.empty())
        strNode = m_strPath;
    const std::string strName = strNode.substr(strNode.find_last_of('/') + 1);
    const std::string strInterface = m_io.RealPath("/sys/class/video4linux/" + strName + "/device");
    if (strInterface.empty())
        return m_nUnitId;

    int nInterfaceNumber = -1;
    std::vector<unsigned char> vecText;
    if (m_io.ReadFile(strInterface + "/bInterfaceNumber", vecText) && !vecText.empty()) {
        const std::string strText(vecText.begin(), vecText.end());
        char* pEnd = nullptr;
        const long n = std::strtol(strText.c_str(), &pEnd, 16);
        if (pEnd != strText.c_str() && n >= 0 && n < 256)
            nInterfaceNumber = static_cast<int>(n);
    }
    std::vector<unsigned char> vecDescriptors;
    if (m_io.ReadFile(strInterface + "/../descriptors", vecDescriptors))
        m_nUnitId = UvcDescriptorParser::FindExtensionUnit(vecDescriptors.data(), vecDescriptors.size(),
                                                           nInterfaceNumber);
    return m_nUnitId;
}

void V4l2CaptureDevice::LogWriteFailure(int nError, int nUnit, uint8_t nSelector)
{
    if (!m_loggedFailures.insert({nError, nUnit, nSelector}).second)
        return;
    if (nUnit < 0)
        qCInfo(lcCamera) << m_strPath.c_str() << "has no vendor extension unit: camera commands are not sent";
    else
        qCWarning(lcCamera) << "control write to" << m_strPath.c_str() << "unit" << nUnit << "selector"
                            << nSelector << "failed:" << std::strerror(nError);
}

bool V4l2CaptureDevice::WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd < 0 || !pData || nLength == 0)
        return false;
    const int nUnit = ExtensionUnitId();
    if (nUnit < 0) {
        LogWriteFailure(0, nUnit, nSelector);
        return false;
    }
    std::vector<uint8_t> vecPayload(pData, pData + nLength);
    uvc_xu_control_query query{};
    query.unit = static_cast<uint8_t>(nUnit);
    query.selector = nSelector;
    query.query = UVC_SET_CUR;
    query.size = nLength;
    query.data = vecPayload.data();
    if (m_io.Ioctl(m_fd, UVCIOC_CTRL_QUERY, &query) == 0)
        return true;
    LogWriteFailure(m_io.LastError(), nUnit, nSelector);
    return false;
}

bool V4l2CaptureDevice::HasExtensionUnit()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return m_fd >= 0 && ExtensionUnitId() >= 0;
}

std::vector<StandardControl> V4l2CaptureDevice::Controls()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    std::vector<StandardControl> vecControls;
    if (m_fd < 0)
        return vecControls;
    uint32_t nNext = V4L2_CTRL_FLAG_NEXT_CTRL;
    for (int nGuard = 0; nGuard < 1024; ++nGuard) {
        v4l2_query_ext_ctrl query{};
        query.id = nNext;
        if (m_io.Ioctl(m_fd, VIDIOC_QUERY_EXT_CTRL, &query) < 0)
            break; // EINVAL after the last control
        nNext = query.id | V4L2_CTRL_FLAG_NEXT_CTRL;
        switch (query.type) {
        case V4L2_CTRL_TYPE_INTEGER:
        case V4L2_CTRL_TYPE_BOOLEAN:
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU:
        case V4L2_CTRL_TYPE_BUTTON:
            break;
        default:
            continue; // class headings, strings, compound controls
        }
        StandardControl control;
        control.nId = query.id;
        control.nType = query.type;
        control.llMinimum = query.minimum;
        control.llMaximum = query.maximum;
        control.llStep = static_cast<int64_t>(query.step);
        control.llDefault = query.default_value;
        control.nFlags = query.flags;
        if (query.type == V4L2_CTRL_TYPE_MENU || query.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
            // A menu may leave gaps: only the indexes the driver answers are offered.
            for (int64_t i = std::max<int64_t>(query.minimum, 0); i <= query.maximum && i < 64; ++i) {
                v4l2_querymenu item{};
                item.id = query.id;
                item.index = static_cast<uint32_t>(i);
                if (m_io.Ioctl(m_fd, VIDIOC_QUERYMENU, &item) == 0)
                    control.vecMenu.push_back(i);
            }
        }
        int32_t nValue = 0;
        if (!(query.flags & V4L2_CTRL_FLAG_WRITE_ONLY) && query.type != V4L2_CTRL_TYPE_BUTTON
            && ReadControlLocked(query.id, &nValue))
            control.llValue = nValue;
        vecControls.push_back(std::move(control));
    }
    return vecControls;
}

bool V4l2CaptureDevice::ReadControl(uint32_t nId, int32_t* pnValue)
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return ReadControlLocked(nId, pnValue);
}

bool V4l2CaptureDevice::ReadControlLocked(uint32_t nId, int32_t* pnValue)
{
    if (m_fd < 0 || !pnValue)
        return false;
    v4l2_ext_control control{};
    control.id = nId;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    if (m_io.Ioctl(m_fd, VIDIOC_G_EXT_CTRLS, &controls) < 0)
        return false;
    *pnValue = control.value;
    return true;
}

bool V4l2CaptureDevice::WriteControl(uint32_t nId, int32_t nValue)
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd < 0)
        return false;
    v4l2_ext_control control{};
    control.id = nId;
    control.value = nValue;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    return m_io.Ioctl(m_fd, VIDIOC_S_EXT_CTRLS, &controls) == 0;
}
