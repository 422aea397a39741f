// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "FakeV4l2Io.h"

#include "sources/uvc/UvcDescriptorParser.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <thread>

namespace {
// Answers V4L2 system calls from tables and queues in memory, so that capture and control code can
// run without a camera. A test fills the tables, then pushes samples or triggers faults while the
// code under test opens nodes, sends ioctls and polls. A sample gets through once buffers are
// requested and queued and the stream is on; DQBUF then copies it into the memory that Mmap handed
// out. m_mutex guards the state shared with the capture thread; m_wake wakes Poll, and
// m_controlAnswer releases stalled control requests.
thread_local int t_nLastError = 0;
// Spaces the mmap offsets so that Mmap can divide an offset back into a buffer index: buffer 2
// gets 2 * 16777216 = 33554432. A buffer must not be larger than this step, or its range would run
// into the next one's.
constexpr long long kOffsetStep = 1 << 24;
}

// Returns -1 so that a call can set the error and leave in one statement. The thread-local copy
// keeps one thread's failure from replacing the error another thread is about to read.
int FakeV4l2Io::Fail(int nError)
{
    t_nLastError = nError;
    errno = nError;
    return -1;
}

// Success does not reset the value, so it means something only right after a failed call on the
// same thread.
int FakeV4l2Io::LastError()
{
    return t_nLastError;
}

// Takes no lock, so call it before other threads use the object. All nodes are linked to the same
// interface directory, so a second call replaces the descriptors of the first.
void FakeV4l2Io::AddExtensionUnit(const std::string& strNode, uint8_t nUnit, bool bVendorGuid)
{
    const std::string strInterface = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";
    m_links["/sys/class/video4linux/" + strNode + "/device"] = strInterface;
    m_files[strInterface + "/bInterfaceNumber"] = {'0', '0', '\n'};
    std::vector<uint8_t> desc = {0x09, 0x04, 0x00, 0x00, 0x01, 0x0E, 0x01, 0x00, 0x02, // VideoControl interface
                                 0x1A, 0x24, 0x06, nUnit};
    // An ordinary webcam has extension units too, of its own vendor's GUIDs.
    const uint8_t aOtherGuid[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                    0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
    const uint8_t* pGuid = bVendorGuid ? UvcDescriptorParser::kVendorUnitGuid : aOtherGuid;
    desc.insert(desc.end(), pGuid, pGuid + 16);
    // These six bytes complete the unit's stated length of 0x1A: 4 header bytes + 16 GUID bytes +
    // 6 = 26. Adding or removing a byte means changing that length too, or a parser loses its
    // place.
    desc.insert(desc.end(), {0x08, 0x01, 0x02, 0x01, 0xFF, 0x00});
    m_files[strInterface + "/../descriptors"] = desc;
}

// Samples may be pushed before the stream starts; they wait in m_pending, in order, until DQBUF
// takes them.
void FakeV4l2Io::PushSample(const std::vector<uint8_t>& vecSample, int64_t llMonotonicUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back({vecSample, 0, llMonotonicUs});
    m_wake.notify_all();
}

void FakeV4l2Io::PushFlaggedSample(const std::vector<uint8_t>& vecSample, uint32_t nFlags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The -1 means no time stamp, so DQBUF adds no flag of its own to nFlags.
    m_pending.push_back({vecSample, nFlags, -1});
    m_wake.notify_all();
}

// An empty path takes the first node, and an unknown path changes nothing. m_buffers stays as it
// is, so memory from Mmap can still be read after the camera has gone.
void FakeV4l2Io::Unplug(const std::string& strPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_vecNodes.begin(), m_vecNodes.end(),
                                 [&](const Node& n) { return strPath.empty() || n.strPath == strPath; });
    if (it == m_vecNodes.end())
        return;
    // The descriptors are marked dead but stay in m_openFds: the program must still close them,
    // and OpenDescriptors counts them until it does.
    for (const auto& fd : m_openFds) {
        if (fd.second == it->strPath)
            m_deadFds.insert(fd.first);
    }
    // The copy for Replug has to come before the erase, which invalidates the iterator.
    m_unplugged = *it;
    m_vecNodes.erase(it);
    m_pending.clear();
    m_bStreaming = false;
    // Wakes a waiting Poll at once, so that it reports the loss without sitting out its timeout.
    m_wake.notify_all();
}

// Needs an earlier Unplug, which stores the node. The node returns at the front, so it is listed
// first and is the one the next Unplug without a path takes. Descriptors from before stay dead
// even if the old path is used again.
void FakeV4l2Io::Replug(const std::string& strNewPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Node node = m_unplugged;
    node.strPath = strNewPath;
    m_vecNodes.insert(m_vecNodes.begin(), node);
}

// Pending samples are kept and are delivered once the stall ends. A sticky stall outlasts
// STREAMON.
void FakeV4l2Io::Stall(bool bSticky)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStalled = true;
    m_bStallSticky = bSticky;
}

int FakeV4l2Io::StreamOnCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStreamOnCalls;
}

void FakeV4l2Io::StallControls(int nTimeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bControlsStalled = true;
    m_nStallTimeoutMs = nTimeoutMs;
}

void FakeV4l2Io::AnswerControls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bControlsStalled = false;
    m_controlAnswer.notify_all();
}

int FakeV4l2Io::StalledRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStalledRequests;
}

int FakeV4l2Io::AnsweredRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nAnsweredRequests;
}

int FakeV4l2Io::OpenDescriptors()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_openFds.size());
}

// A path opened twice appears once here, while OpenDescriptors counts both.
std::set<std::string> FakeV4l2Io::OpenNodes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<std::string> nodes;
    for (const auto& fd : m_openFds)
        nodes.insert(fd.second);
    return nodes;
}

std::vector<FakeV4l2Io::XuQuery> FakeV4l2Io::XuQueries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_xuQueries;
}

std::vector<std::string> FakeV4l2Io::ListVideoNodes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
        // Numbers are never reused, so a descriptor kept after Close gets EBADF and cannot hit a
        // newer one by chance.
        const int fd = m_nNextFd++;
        m_openFds[fd] = strPath;
        return fd;
    }
    return Fail(ENOENT);
}

int FakeV4l2Io::Close(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deadFds.erase(fd);
    // erase returns how many entries it removed, so closing the same descriptor twice fails the
    // second time.
    return m_openFds.erase(fd) ? 0 : Fail(EBADF);
}

// A request passes through the scripted delay, then the control stall, then the descriptor checks,
// and only then reaches its own case. From the stall onwards m_mutex is held, except while waiting
// for the answer.
int FakeV4l2Io::Ioctl(int fd, unsigned long nRequest, void* pArg)
{
    const bool bStandardControl = nRequest == VIDIOC_QUERY_EXT_CTRL || nRequest == VIDIOC_QUERYMENU
                                  || nRequest == VIDIOC_G_EXT_CTRLS || nRequest == VIDIOC_S_EXT_CTRLS;
    // A control request takes its time outside the lock, as the kernel
    // does not hold up streaming for it.
    const int nDelay = nRequest == UVCIOC_CTRL_QUERY ? m_nXuDelayMs.load()
                       : bStandardControl            ? m_nControlDelayMs.load()
                                                     : 0;
    if (nDelay)
        std::this_thread::sleep_for(std::chrono::milliseconds(nDelay));
    std::unique_lock<std::mutex> lock(m_mutex);
    if (bStandardControl || nRequest == UVCIOC_CTRL_QUERY) {
        if (m_bControlsStalled) {
            ++m_nStalledRequests;
            // The wait releases m_mutex, so streaming calls and AnswerControls can go on
            // meanwhile. The result is false only if the camera is still stalled when the time is
            // up.
            const bool bAnswered = m_controlAnswer.wait_for(lock, std::chrono::milliseconds(m_nStallTimeoutMs),
                                                            [this] { return !m_bControlsStalled; });
            --m_nStalledRequests;
            if (!bAnswered)
                return Fail(ETIMEDOUT);
        }
        // Counted before the descriptor is checked, so requests that go on to fail with EBADF or
        // ENODEV are included, but those that timed out are not.
        ++m_nAnsweredRequests;
    }
    if (bStandardControl)
        m_controlThreads.insert(std::this_thread::get_id());
    // Looked up after the delay and the stall, so a camera unplugged during either answers ENODEV
    // here.
    const auto it = m_openFds.find(fd);
    if (it == m_openFds.end())
        return Fail(EBADF);
    if (m_deadFds.count(fd)) {
        // What is left of an unplugged camera: releasing it works, nothing else.
        if (nRequest == VIDIOC_REQBUFS)
            return 0;
        return Fail(ENODEV);
    }
    const auto itNode =
        std::find_if(m_vecNodes.begin(), m_vecNodes.end(), [&](const Node& n) { return n.strPath == it->second; });
    if (itNode == m_vecNodes.end())
        return Fail(ENODEV);
    const Node node = *itNode;

    switch (nRequest) {
    case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(pArg);
        std::memset(caps, 0, sizeof *caps);
        // The memset above pads a short name with zeros, and a name longer than the field is cut
        // to fit.
        std::memcpy(caps->card, node.strCard.data(), std::min(node.strCard.size(), sizeof caps->card));
        caps->device_caps = node.nDeviceCaps;
        caps->capabilities = node.nDeviceCaps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(pArg);
        // The index follows this order: YUYV is 0 and MJPEG 1, and NV12 is 2, or 1 when there is
        // no MJPEG. The first index past the end gives EINVAL, which ends the caller's
        // enumeration.
        std::vector<uint32_t> formats {V4L2_PIX_FMT_YUYV};
        if (m_bHasMjpeg)
            formats.push_back(V4L2_PIX_FMT_MJPEG);
        if (!m_vecNv12Sizes.empty())
            formats.push_back(V4L2_PIX_FMT_NV12);
        if (desc->index >= formats.size())
            return Fail(EINVAL);
        desc->pixelformat = formats[desc->index];
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(pArg);
        const std::vector<FrameSize>* pSizes = SizesOf(size->pixel_format);
        if (!pSizes || size->index >= pSizes->size())
            return Fail(EINVAL);
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = (*pSizes)[size->index].nWidth;
        size->discrete.height = (*pSizes)[size->index].nHeight;
        return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* ival = static_cast<v4l2_frmivalenum*>(pArg);
        const std::vector<FrameSize>* pSizes = SizesOf(ival->pixel_format);
        // A format without a table is treated as an empty list, so it ends in the same EINVAL as
        // an unknown size or an index past the last interval.
        for (const FrameSize& s : pSizes ? *pSizes : std::vector<FrameSize>()) {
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
        // The size is stored as asked for and not checked against the tables; STREAMON later
        // measures its pixel limit by it.
        m_nSetWidth = fmt->fmt.pix.width;
        m_nSetHeight = fmt->fmt.pix.height;
        // A format the camera does not have is replaced by one it has.
        if (!SizesOf(fmt->fmt.pix.pixelformat)
            || (fmt->fmt.pix.pixelformat == V4L2_PIX_FMT_NV12 && m_vecNv12Sizes.empty()))
            fmt->fmt.pix.pixelformat = m_bHasMjpeg ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV;
        m_nSetPixelFormat = fmt->fmt.pix.pixelformat;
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
        // Grants at most three buffers, so a request for 4 gets 3, and the caller must use the
        // count written back. A count of 0 frees them all. Pointers from earlier Mmap calls must
        // not be used after this.
        m_buffers.assign(req->count ? std::min<uint32_t>(req->count, 3) : 0, std::vector<uint8_t>(m_nBufferSize));
        req->count = uint32_t(m_buffers.size());
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto* buf = static_cast<v4l2_buffer*>(pArg);
        if (buf->index >= m_buffers.size())
            return Fail(EINVAL);
        buf->length = uint32_t(m_nBufferSize);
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
        // The same conditions as ready in Poll; keep the two in step, or Poll would announce
        // samples that cannot be fetched.
        if (m_pending.empty() || m_queued.empty() || !m_bStreaming || m_bStalled)
            return Fail(EAGAIN);
        auto* buf = static_cast<v4l2_buffer*>(pArg);
        // Buffers are filled in the order they were queued, and each stays with the program until
        // it is queued again.
        buf->index = m_queued.front();
        m_queued.pop_front();
        const Pending& sample = m_pending.front();
        // A sample larger than the buffer is cut, as the driver would.
        const size_t nUsed = std::min(sample.vecData.size(), m_buffers[buf->index].size());
        std::copy(sample.vecData.begin(), sample.vecData.begin() + nUsed, m_buffers[buf->index].begin());
        buf->bytesused = uint32_t(nUsed);
        buf->flags = sample.nFlags;
        // Splits microseconds into seconds and the rest: 1500000 becomes 1 s and 500000 us.
        // Without a stamp the caller's timestamp field is left untouched.
        if (sample.llMonotonicUs >= 0) {
            buf->flags |= V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
            buf->timestamp.tv_sec = sample.llMonotonicUs / 1000000;
            buf->timestamp.tv_usec = sample.llMonotonicUs % 1000000;
        }
        m_pending.pop_front();
        return 0;
    }
    case VIDIOC_STREAMON:
        // Counts refused attempts too.
        ++m_nStreamOnCalls;
        // The product is taken in 64 bits so that large sizes cannot wrap. The limit itself still
        // passes: with 921600, 1280x720 starts and 1920x1080 (2073600) is refused.
        if (m_nStreamOnErrno && uint64_t(m_nSetWidth) * m_nSetHeight > m_nStreamOnMaxPixels)
            return Fail(m_nStreamOnErrno);
        m_bStreaming = true;
        if (!m_bStallSticky)
            m_bStalled = false; // the driver submits its USB transfers afresh
        return 0;
    case VIDIOC_STREAMOFF:
        // Samples in m_pending survive a stop and are delivered after the next start, once buffers
        // have been queued again.
        m_bStreaming = false;
        m_queued.clear(); // every buffer goes back to the program
        return 0;
    case VIDIOC_QUERY_EXT_CTRL:
    case VIDIOC_QUERYMENU:
    case VIDIOC_G_EXT_CTRLS:
    case VIDIOC_S_EXT_CTRLS:
        return ControlIoctl(nRequest, pArg);
    case UVCIOC_CTRL_QUERY: {
        auto* q = static_cast<uvc_xu_control_query*>(pArg);
        // Logged before the scripted error is applied, so XuQueries shows refused queries as well.
        // The bytes are copied because the caller's buffer may not outlive the call.
        m_xuQueries.push_back({q->unit, q->selector, q->query, std::vector<uint8_t>(q->data, q->data + q->size)});
        if (const int nError = m_nXuErrno.load())
            return Fail(nError);
        // The caller's data is not written, so a query that reads from the unit finds its buffer
        // unchanged.
        return 0;
    }
    default:
        return Fail(ENOTTY);
    }
}

// Looks at the first entry only. The wait releases m_mutex, so samples can be pushed and the
// camera unplugged meanwhile. A lost camera takes precedence over a ready sample, and 0 means the
// time ran out.
int FakeV4l2Io::Poll(pollfd* pFds, unsigned long, int nTimeoutMs)
{
    ++m_nPollCalls;
    std::unique_lock<std::mutex> lock(m_mutex);
    const int fd = pFds->fd;
    auto dead = [this, fd] { return m_deadFds.count(fd) != 0; };
    auto ready = [this] { return !m_bStalled && m_bStreaming && !m_pending.empty() && !m_queued.empty(); };
    m_wake.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return dead() || ready(); });
    pFds->revents = 0;
    if (dead())
        pFds->revents = POLLERR | POLLHUP; // what a disconnected uvcvideo node reports
    else if (ready())
        pFds->revents = POLLIN;
    return pFds->revents ? 1 : 0;
}

// Hands out the buffer's own storage, the same bytes DQBUF fills, so there is no real mapping and
// Munmap has nothing to undo. An unknown offset or a length beyond the buffer gives null.
void* FakeV4l2Io::Mmap(size_t nLength, int, long long llOffset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t nIndex = size_t(llOffset / kOffsetStep);
    if (nIndex >= m_buffers.size() || nLength > m_nBufferSize)
        return nullptr;
    return m_buffers[nIndex].data();
}

int FakeV4l2Io::Munmap(void*, size_t)
{
    return 0;
}

// Paths are compared as plain text and "/../" is not resolved, so a file must be registered
// exactly as the reader spells it.
bool FakeV4l2Io::ReadFile(const std::string& strPath, std::vector<unsigned char>& vecOut)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_files.find(strPath);
    if (it == m_files.end())
        return false;
    vecOut.assign(it->second.begin(), it->second.end());
    return true;
}

// A path without a registered link gives an empty string.
std::string FakeV4l2Io::RealPath(const std::string& strPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_links.find(strPath);
    return it == m_links.end() ? std::string() : it->second;
}

// Null means the camera does not offer the format, while an empty table means it is known but has
// no sizes.
const std::vector<FakeV4l2Io::FrameSize>* FakeV4l2Io::SizesOf(uint32_t nPixelFormat) const
{
    switch (nPixelFormat) {
    case V4L2_PIX_FMT_MJPEG:
        return m_bHasMjpeg ? &m_vecSizes : nullptr;
    case V4L2_PIX_FMT_YUYV:
        return &m_vecYuyvSizes;
    case V4L2_PIX_FMT_NV12:
        return &m_vecNv12Sizes;
    default:
        return nullptr;
    }
}

std::vector<FakeV4l2Io::ControlWrite> FakeV4l2Io::ControlWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controlWrites;
}

std::set<std::thread::id> FakeV4l2Io::ControlThreads()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controlThreads;
}

void FakeV4l2Io::ClearControlWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_controlWrites.clear();
}

// An unknown control also gives 0, the same as a control whose value is 0.
int32_t FakeV4l2Io::ControlValue(uint32_t nId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const StandardControl* pControl = FindControl(nId);
    return pControl ? int32_t(pControl->llValue) : 0;
}

// The pointer leads into m_vecControls and lets ControlIoctl change the value in place; adding or
// removing controls invalidates it.
StandardControl* FakeV4l2Io::FindControl(uint32_t nId)
{
    for (StandardControl& control : m_vecControls) {
        if (control.nId == nId)
            return &control;
    }
    return nullptr;
}

// Worked out anew on each call, so switching autofocus off makes the focus position writable at
// once, without touching the stored flags.
uint32_t FakeV4l2Io::ControlFlags(const StandardControl& control)
{
    uint32_t nFlags = control.nFlags;
    if (control.nId == V4L2_CID_FOCUS_ABSOLUTE) {
        const StandardControl* pAuto = FindControl(V4L2_CID_FOCUS_AUTO);
        if (pAuto && pAuto->llValue != 0)
            nFlags |= V4L2_CTRL_FLAG_INACTIVE;
    }
    return nFlags;
}

// Called with m_mutex held.
int FakeV4l2Io::ControlIoctl(unsigned long nRequest, void* pArg)
{
    switch (nRequest) {
    case VIDIOC_QUERY_EXT_CTRL: {
        auto* q = static_cast<v4l2_query_ext_ctrl*>(pArg);
        const StandardControl* pFound = nullptr;
        // Finds the smallest id above the given one, so m_vecControls need not be sorted: with ids
        // 5, 9 and 7, asking after 5 gives 7, then 9, then EINVAL as the end of the list.
        if (q->id & V4L2_CTRL_FLAG_NEXT_CTRL) {
            const uint32_t nAfter = q->id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
            for (const StandardControl& c : m_vecControls) {
                if (c.nId > nAfter && (!pFound || c.nId < pFound->nId))
                    pFound = &c;
            }
        } else {
            pFound = FindControl(q->id);
        }
        if (!pFound)
            return Fail(EINVAL);
        // Clears the request only after its id has been read above, so that no field keeps a value
        // from the caller.
        std::memset(q, 0, sizeof *q);
        q->id = pFound->nId;
        q->type = pFound->nType;
        q->minimum = pFound->llMinimum;
        q->maximum = pFound->llMaximum;
        q->step = uint64_t(pFound->llStep);
        q->default_value = pFound->llDefault;
        q->flags = ControlFlags(*pFound);
        q->elems = 1;
        q->elem_size = 4;
        return 0;
    }
    case VIDIOC_QUERYMENU: {
        auto* m = static_cast<v4l2_querymenu*>(pArg);
        const StandardControl* pControl = FindControl(m->id);
        if (!pControl
            || std::find(pControl->vecMenu.begin(), pControl->vecMenu.end(), int64_t(m->index))
                   == pControl->vecMenu.end())
            return Fail(EINVAL);
        std::snprintf(reinterpret_cast<char*>(m->name), sizeof m->name, "Item %u", m->index);
        return 0;
    }
    case VIDIOC_G_EXT_CTRLS:
    case VIDIOC_S_EXT_CTRLS: {
        auto* cs = static_cast<v4l2_ext_controls*>(pArg);
        // One control per request is supported; a batch is refused as a whole.
        if (cs->count != 1 || !cs->controls)
            return Fail(EINVAL);
        v4l2_ext_control& c = cs->controls[0];
        StandardControl* pControl = FindControl(c.id);
        if (!pControl)
            return Fail(EINVAL);
        const uint32_t nFlags = ControlFlags(*pControl);
        if (nRequest == VIDIOC_G_EXT_CTRLS) {
            if (nFlags & V4L2_CTRL_FLAG_WRITE_ONLY)
                return Fail(EACCES);
            c.value = int32_t(pControl->llValue);
            return 0;
        }
        // A scripted error comes before the flag and range checks, so it wins over EACCES and
        // ERANGE. Reads have returned by now and are not affected.
        const auto error = m_controlErrors.find(c.id);
        if (error != m_controlErrors.end())
            return Fail(error->second);
        if (nFlags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_DISABLED))
            return Fail(EACCES);
        // Buttons skip the range check because their range is 0..0 and would refuse any other
        // value.
        if (pControl->nType != V4L2_CTRL_TYPE_BUTTON
            && (c.value < pControl->llMinimum || c.value > pControl->llMaximum))
            return Fail(ERANGE);
        // Reached only by accepted writes, so refused ones do not show up in ControlWrites.
        m_controlWrites.push_back({c.id, c.value});
        // A button or write-only control triggers an action and has no state to keep, so its write
        // is logged but llValue stays as it was.
        if (pControl->nType != V4L2_CTRL_TYPE_BUTTON && !(nFlags & V4L2_CTRL_FLAG_WRITE_ONLY))
            pControl->llValue = c.value;
        return 0;
    }
    default:
        return Fail(ENOTTY);
    }
}
