// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2Stream.h"

#include "sources/CameraLog.h"
#include "sources/CaptureClock.h"
#include "sources/uvc/V4l2Error.h"
#include "sources/uvc/V4l2Formats.h"
#include "sources/uvc/V4l2Io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>

namespace {

// Only a request: the driver may grant another number, so the code goes by the count it returns
// and by m_vecBuffers.
constexpr unsigned kBufferCount = 4;

v4l2_buffer CaptureBuffer(uint32_t nIndex = 0)
{
    v4l2_buffer buf {};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = nIndex;
    return buf;
}

// The buffer's own time when the driver stamps it on the monotonic clock at
// capture (UVC does); otherwise the time it was taken from the driver.
int64_t CaptureTime(const v4l2_buffer& buf)
{
    // Seconds and microseconds join into one microsecond count: 12 s and 345678 us give 12345678.
    const int64_t llStamp = static_cast<int64_t>(buf.timestamp.tv_sec) * 1000000 + buf.timestamp.tv_usec;
    const bool bMonotonic = (buf.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    const int64_t llNow = CaptureClock::NowUs();
    // A zero stamp or one later than now is not used, so a sample never carries a time in the
    // future.
    if (bMonotonic && llStamp > 0 && llStamp <= llNow)
        return llStamp;
    return llNow;
}

} // namespace

V4l2Stream::V4l2Stream(V4l2Io& io, int& fd, std::mutex& fdMutex, const std::string& strPath)
    : m_io(io)
    , m_fd(fd)
    , m_fdMutex(fdMutex)
    , m_strPath(strPath)
{
}

V4l2Stream::~V4l2Stream()
{
    Stop();
}

CameraError V4l2Stream::Start(const CaptureFormat& format, CaptureSinks sinks)
{
    // A stream that was lost still counts as streaming, so Stop() has to come before the next
    // Start().
    if (m_bStreaming || m_fd < 0 || format.nWidth <= 0 || format.nHeight <= 0)
        return CameraError::Failed;
    CameraError eError = V4l2Formats::Apply(m_io, m_fd, format);
    if (eError == CameraError::None)
        eError = MapBuffers();
    if (eError != CameraError::None)
        return eError;
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io.Ioctl(m_fd, VIDIOC_STREAMON, &nType) < 0) {
        // The error is saved first because UnmapBuffers() makes further calls that can overwrite
        // errno.
        const int nError = m_io.LastError();
        UnmapBuffers();
        // uvcvideo answers ENOSPC (some host controllers EIO) when the USB
        // bus cannot reserve the bandwidth this format needs.
        qCInfo(lcCamera) << "STREAMON failed on" << m_strPath.c_str() << "at" << format.nWidth << "x" << format.nHeight
                         << ":" << std::strerror(nError);
        return nError == ENOSPC || nError == EIO ? CameraError::NoBandwidth : V4l2Error::FromErrno(nError);
    }
    // Everything the capture thread reads is set before the thread starts, since m_format and
    // m_sinks have no lock. With m_bRun still false the loop would end at once.
    m_format = format;
    m_bStreaming = true;
    m_bLost = false;
    m_sinks = std::move(sinks);
    m_bRun = true;
    m_thread = std::thread(&V4l2Stream::CaptureLoop, this);
    return CameraError::None;
}

CameraError V4l2Stream::MapBuffers()
{
    v4l2_requestbuffers req {};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (m_io.Ioctl(m_fd, VIDIOC_REQBUFS, &req) < 0)
        return V4l2Error::FromErrno(m_io.LastError());
    if (req.count == 0)
        return CameraError::Failed;
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf = CaptureBuffer(i);
        void* p = nullptr;
        if (m_io.Ioctl(m_fd, VIDIOC_QUERYBUF, &buf) == 0)
            p = m_io.Mmap(buf.length, m_fd, buf.m.offset);
        // Recorded before the buffer is queued, so that UnmapBuffers() also releases this mapping
        // when VIDIOC_QBUF fails.
        if (p)
            m_vecBuffers.push_back({p, buf.length});
        if (!p || m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0) {
            const CameraError eError = V4l2Error::FromErrno(m_io.LastError());
            UnmapBuffers();
            // The failed step may have left no error that maps to a code; the caller must still
            // not take this for success.
            return eError == CameraError::None ? CameraError::Failed : eError;
        }
    }
    return CameraError::None;
}

void V4l2Stream::UnmapBuffers()
{
    // Mappings go before the request for 0 buffers, because a driver may refuse to free buffers
    // that are still mapped. That request matters too: a driver can reject a new format while
    // buffers are allocated.
    for (const MappedBuffer& b : m_vecBuffers)
        m_io.Munmap(b.pData, b.nLength);
    m_vecBuffers.clear();
    v4l2_requestbuffers req {};
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    m_io.Ioctl(m_fd, VIDIOC_REQBUFS, &req);
}

bool V4l2Stream::TakeBuffers(short nRevents, bool* pbGotGood)
{
    // A backlog collapses to the newest good sample: the older ones go back
    // to the driver at once, undecoded.
    v4l2_buffer newest {};
    bool bHaveNewest = false;
    bool bTookAny = false;
    for (;;) {
        v4l2_buffer buf = CaptureBuffer();
        if (m_io.Ioctl(m_fd, VIDIOC_DQBUF, &buf) < 0) {
            const int nError = m_io.LastError();
            // Nothing (more) to take. An error flag from poll without any
            // buffer means the stream is gone, so do not spin on it.
            if ((nError == EAGAIN || nError == EINTR) && (bTookAny || !(nRevents & (POLLERR | POLLHUP | POLLNVAL))))
                break;
            qCInfo(lcCamera) << "VIDIOC_DQBUF on" << m_strPath.c_str() << ":" << std::strerror(nError);
            return false; // ENODEV, EIO and the like: the camera is gone
        }
        bTookAny = true;
        // The index is checked here because it later selects the mapping in m_vecBuffers. A buffer
        // flagged as damaged or holding no bytes goes straight back to the driver and does not
        // count as a good sample.
        const bool bGood = buf.index < m_vecBuffers.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.bytesused > 0;
        if (!bGood) {
            if (m_io.Ioctl(m_fd, VIDIOC_QBUF, &buf) < 0)
                return false;
            continue;
        }
        // With buffers 0, 1 and 2 finished, taking 1 re-queues 0 and taking 2 re-queues 1, so only
        // 2 reaches the sink.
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
    // Limits the length to the mapping, so the sink is never told of more bytes than are mapped.
    sample.nLength = newest.bytesused < mapped.nLength ? newest.bytesused : mapped.nLength;
    sample.llTimestampUs = CaptureTime(newest);
    m_sinks.sample(sample);
    *pbGotGood = true;
    // Re-queued only after the sink has returned: the sample points straight into the mapped
    // buffer, which the driver may refill from here on. A sink that needs the data longer must
    // copy it.
    return m_io.Ioctl(m_fd, VIDIOC_QBUF, &newest) == 0;
}

bool V4l2Stream::RestartStream()
{
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The lighter of the two recoveries: descriptor, format and mappings all stay, and only the
    // queue is rebuilt. On failure CaptureLoop() goes on to ReopenNode().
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

bool V4l2Stream::ReopenNode()
{
    int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The result is ignored, since the node may already have stopped answering and is about to be
    // replaced.
    m_io.Ioctl(m_fd, VIDIOC_STREAMOFF, &nType);
    UnmapBuffers();
    const int fd = m_io.Open(m_strPath, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false; // the node is gone: unplugged
    {
        // Closing and replacing happen under one lock, so a control request holding fdMutex never
        // sees a descriptor that is already closed.
        std::lock_guard<std::mutex> lock(m_fdMutex);
        m_io.Close(m_fd);
        m_fd = fd;
    }
    // Repeats the steps of Start() with the saved format. The order matters: the format fixes the
    // buffer size, and the buffers must be queued before streaming starts.
    return V4l2Formats::Apply(m_io, m_fd, m_format) == CameraError::None && MapBuffers() == CameraError::None
           && m_io.Ioctl(m_fd, VIDIOC_STREAMON, &nType) == 0;
}

void V4l2Stream::CaptureLoop()
{
    using Clock = std::chrono::steady_clock;
    // A stream counts as stalled after the stall limit or ten frame
    // intervals without a good sample, whichever is longer.
    const auto stallLimit = std::max(std::chrono::milliseconds(m_nStallLimitMs),
                                     std::chrono::milliseconds(m_format.llFrameInterval / 1000));
    // Counting from here gives the first sample the full stall limit too.
    auto lastGood = Clock::now();
    int nFailedRestarts = 0;
    bool bGone = false;
    while (m_bRun.load() && !bGone) {
        pollfd pfd {};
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
                // Only a good sample skips the stall check. A poll time-out, or a wake-up that
                // brought nothing but damaged buffers, falls through to it.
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
        // With the default limit of 2000 ms and no picture at all, restarts come after about 2, 4
        // and 6 seconds and the camera is given up after about 8, plus the time the restarts take.
        ++nFailedRestarts;
        ++m_nRestarts;
        qCWarning(lcCamera) << "no picture from" << m_strPath.c_str() << "for"
                            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastGood).count()
                            << "ms: restarting the stream";
        if (!RestartStream() && !ReopenNode()) {
            bGone = true;
            break;
        }
        // Gives the restarted stream a full stall limit; otherwise the next pass could count it as
        // stalled at once.
        lastGood = Clock::now();
    }
    // An error that turns up while Stop() is ending the loop is not reported as a lost camera.
    if (bGone && m_bRun.load()) {
        m_bLost = true;
        if (m_sinks.lost)
            m_sinks.lost();
    }
}

void V4l2Stream::Stop()
{
    // The flag is cleared and the thread joined before anything is released, because the thread
    // uses the descriptor and the mappings. It must not be called from a sink on the capture
    // thread, which would then join itself.
    m_bRun = false;
    if (m_thread.joinable())
        m_thread.join();
    // Still true after a loss, so the buffers are released here in that case as well. A second
    // call finds nothing left to do.
    if (m_bStreaming) {
        int nType = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_io.Ioctl(m_fd, VIDIOC_STREAMOFF, &nType);
        UnmapBuffers();
        m_bStreaming = false;
    }
    m_sinks = CaptureSinks();
}
