#include "sources/uvc/V4l2CaptureDevice.h"

#include "sources/uvc/UvcDescriptorParser.h"
#include "sources/uvc/V4l2Io.h"

#include <cerrno>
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

bool IsCaptureNode(const v4l2_capability& caps)
{
    const uint32_t nCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (nCaps & V4L2_CAP_VIDEO_CAPTURE) != 0;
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

} // namespace

std::vector<V4l2CaptureDevice::NodeInfo> V4l2CaptureDevice::EnumerateNodes(V4l2Io& io)
{
    std::vector<NodeInfo> vecNodes;
    for (const std::string& strPath : io.ListVideoNodes()) {
        const int fd = io.Open(strPath, O_RDWR | O_NONBLOCK);
        if (fd < 0) {
            vecNodes.push_back({strPath, std::string()});
            continue;
        }
        v4l2_capability caps{};
        if (io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0)
            vecNodes.push_back({strPath, std::string()});
        else if (IsCaptureNode(caps))
            vecNodes.push_back({strPath, CardName(caps)});
        io.Close(fd);
    }
    return vecNodes;
}

std::unique_ptr<V4l2CaptureDevice> V4l2CaptureDevice::OpenNode(const std::string& strPath, V4l2Io& io)
{
    const int fd = io.Open(strPath, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    v4l2_capability caps{};
    if (io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0 || !IsCaptureNode(caps)
        || !((caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities) & V4L2_CAP_STREAMING)) {
        io.Close(fd);
        return nullptr;
    }
    return std::unique_ptr<V4l2CaptureDevice>(new V4l2CaptureDevice(io, fd, strPath));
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

bool V4l2CaptureDevice::Start(const CaptureFormat& format, SampleSink sink)
{
    if (m_bStreaming || m_fd < 0 || format.nWidth <= 0 || format.nHeight <= 0)
        return false;

    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<uint32_t>(format.nWidth);
    fmt.fmt.pix.height = static_cast<uint32_t>(format.nHeight);
    fmt.fmt.pix.pixelformat = Fourcc(format.ePixels);
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // Fails with EBUSY while another program streams from the camera.
    if (m_io.Ioctl(m_fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != Fourcc(format.ePixels))
        return false;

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

    if (!MapBuffers())
        return false;
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io.Ioctl(m_fd, VIDIOC_STREAMON, &nType) < 0) {
        UnmapBuffers();
        return false;
    }
    m_bStreaming = true;
    m_bLost = false;
    m_sink = std::move(sink);
    m_bRun = true;
    m_thread = std::thread(&V4l2CaptureDevice::CaptureLoop, this);
    return true;
}

bool V4l2CaptureDevice::MapBuffers()
{
    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (m_io.Ioctl(m_fd, VIDIOC_REQBUFS, &req) < 0 || req.count == 0)
        return false;
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        void* p = nullptr;
        if (m_io.Ioctl(m_fd, VIDIOC_QUERYBUF, &buf) == 0)
            p = m_io.Mmap(buf.length, m_fd, buf.m.offset);
        if (!p) {
            UnmapBuffers();
            return false;
        }
        m_vecBuffers.push_back({p, buf.length});
        if (m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0) {
            UnmapBuffers();
            return false;
        }
    }
    return true;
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

void V4l2CaptureDevice::CaptureLoop()
{
    while (m_bRun.load()) {
        pollfd pfd{};
        pfd.fd = m_fd;
        pfd.events = POLLIN;
        const int nReady = m_io.Poll(&pfd, 1, kPollTimeoutMs);
        if (nReady < 0) {
            if (m_io.LastError() == EINTR)
                continue;
            break;
        }
        if (nReady == 0)
            continue;

        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (m_io.Ioctl(m_fd, VIDIOC_DQBUF, &buf) < 0) {
            const int nError = m_io.LastError();
            // Nothing to take after all; an error flag from poll without a
            // sample means the stream is gone, so do not spin on it.
            if ((nError == EAGAIN || nError == EINTR) && !(pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            break; // ENODEV, EIO and the like: the camera is gone
        }
        if (buf.index < m_vecBuffers.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.bytesused > 0) {
            const MappedBuffer& mapped = m_vecBuffers[buf.index];
            const size_t nUsed = buf.bytesused < mapped.nLength ? buf.bytesused : mapped.nLength;
            m_sink(static_cast<const uint8_t*>(mapped.pData), nUsed);
        }
        if (m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0)
            break;
    }
    if (m_bRun.load())
        m_bLost = true;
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
    m_sink = nullptr;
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

bool V4l2CaptureDevice::WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    if (m_fd < 0 || !pData || nLength == 0)
        return false;
    const int nUnit = ExtensionUnitId();
    if (nUnit < 0)
        return false;
    std::vector<uint8_t> vecPayload(pData, pData + nLength);
    uvc_xu_control_query query{};
    query.unit = static_cast<uint8_t>(nUnit);
    query.selector = nSelector;
    query.query = UVC_SET_CUR;
    query.size = nLength;
    query.data = vecPayload.data();
    return m_io.Ioctl(m_fd, UVCIOC_CTRL_QUERY, &query) == 0;
}

bool V4l2CaptureDevice::HasExtensionUnit()
{
    return m_fd >= 0 && ExtensionUnitId() >= 0;
}

std::vector<StandardControl> V4l2CaptureDevice::Controls()
{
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
            && ReadControl(query.id, &nValue))
            control.llValue = nValue;
        vecControls.push_back(std::move(control));
    }
    return vecControls;
}

bool V4l2CaptureDevice::ReadControl(uint32_t nId, int32_t* pnValue)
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
