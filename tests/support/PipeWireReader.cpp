// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PipeWireReader.h"

#include "sources/CaptureClock.h"

#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {
// Reads video from a PipeWire node as a client and keeps the frame count, arrival times and newest
// picture. The table pairs each PipeWire format with its libav counterpart, so the format that
// Start offers is also the one OnProcess decodes. Start builds loop, context, core and stream; the
// callbacks then run on the loop's thread, while the getters may be called from another. Size,
// picture and arrivals are guarded by m_mutex, and the simple counters and flags are atomic. Stop
// tears everything down and must come before another Start.
struct ReaderFormat
{
    const char* pszName;
    spa_video_format eSpa;
    AVPixelFormat eAv;
};
constexpr ReaderFormat kFormats[] = {
    {"YUY2", SPA_VIDEO_FORMAT_YUY2, AV_PIX_FMT_YUYV422}, {"I420", SPA_VIDEO_FORMAT_I420, AV_PIX_FMT_YUV420P},
    {"NV12", SPA_VIDEO_FORMAT_NV12, AV_PIX_FMT_NV12},    {"UYVY", SPA_VIDEO_FORMAT_UYVY, AV_PIX_FMT_UYVY422},
    {"BGRx", SPA_VIDEO_FORMAT_BGRx, AV_PIX_FMT_BGR0},    {"RGBx", SPA_VIDEO_FORMAT_RGBx, AV_PIX_FMT_RGB0},
    {"RGB", SPA_VIDEO_FORMAT_RGB, AV_PIX_FMT_RGB24},
};
} // namespace

PipeWireReader::PipeWireReader(const QString& strFormat, const QSize& size, bool bKeepPictures)
    : m_strFormat(strFormat)
    , m_szAsked(size)
    , m_bKeepPictures(bKeepPictures)
{
}

PipeWireReader::~PipeWireReader()
{
    Stop();
}

bool PipeWireReader::Start()
{
    const ReaderFormat* pFormat = nullptr;
    for (const ReaderFormat& format : kFormats)
        if (m_strFormat == QLatin1String(format.pszName))
            pFormat = &format;
    // An unknown format name fails before anything is created. A loop left by an earlier Start,
    // even a failed one, also refuses until Stop has run.
    if (!pFormat || m_pLoop)
        return false;
    pw_init(nullptr, nullptr);
    m_pLoop = pw_thread_loop_new("test-reader", nullptr);
    m_pContext = pw_context_new(pw_thread_loop_get_loop(m_pLoop), nullptr, 0);
    if (pw_thread_loop_start(m_pLoop) < 0)
        return false;
    // The loop's thread is running from here on, so PipeWire objects may be touched only under its
    // lock.
    pw_thread_loop_lock(m_pLoop);
    m_pCore = pw_context_connect(m_pContext, nullptr, 0);
    if (!m_pCore) {
        pw_thread_loop_unlock(m_pLoop);
        return false;
    }
    pw_properties* pProps = pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                              PW_KEY_MEDIA_ROLE, "Camera", PW_KEY_TARGET_OBJECT, "stagora", nullptr);
    m_pStream = pw_stream_new(m_pCore, "stagora-test-reader", pProps);
    // Static because the stream keeps a pointer to the table instead of a copy.
    static const pw_stream_events kEvents = [] {
        pw_stream_events events {};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = &PipeWireReader::OnStateChanged;
        events.param_changed = &PipeWireReader::OnParamChanged;
        events.process = &PipeWireReader::OnProcess;
        return events;
    }();
    pw_stream_add_listener(m_pStream, &m_listener, &kEvents, this);

    // The format description is built in this stack buffer and pParam points into it, so both must
    // last until the connect call.
    uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const spa_rectangle any = SPA_RECTANGLE(640, 480);
    const spa_rectangle minSize = SPA_RECTANGLE(1, 1);
    const spa_rectangle maxSize = SPA_RECTANGLE(8192, 8192);
    const spa_rectangle asked = SPA_RECTANGLE(uint32_t(m_szAsked.width()), uint32_t(m_szAsked.height()));
    const spa_fraction rate = SPA_FRACTION(30, 1);
    const spa_fraction minRate = SPA_FRACTION(0, 1);
    const spa_fraction maxRate = SPA_FRACTION(240, 1);
    const spa_pod* pParam;
    // Without a requested size the source may choose from 1 x 1 to 8192 x 8192, with 640 x 480
    // preferred; otherwise exactly one size is offered. The frame rate stays open in both cases.
    if (m_szAsked.isEmpty())
        pParam = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(pFormat->eSpa), SPA_FORMAT_VIDEO_size,
            SPA_POD_CHOICE_RANGE_Rectangle(&any, &minSize, &maxSize), SPA_FORMAT_VIDEO_framerate,
            SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
    else
        pParam = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(pFormat->eSpa), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&asked),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
    // Set under the loop lock before connecting, since OnProcess reads it without m_mutex.
    m_nAvFormat = pFormat->eAv;
    // Success means only that the request was accepted. Linking and format negotiation follow on
    // the loop's thread, and IsStreaming tells when they are done.
    const int nResult =
        pw_stream_connect(m_pStream, PW_DIRECTION_INPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &pParam, 1);
    pw_thread_loop_unlock(m_pLoop);
    return nResult >= 0;
}

// Takes things down in the reverse order of Start and copes with one that failed halfway. Frames,
// arrivals and the last picture stay readable, and a later Start adds to them.
void PipeWireReader::Stop()
{
    if (!m_pLoop)
        return;
    pw_thread_loop_lock(m_pLoop);
    if (m_pStream) {
        // Unhooked first, so that destroying the stream calls back into this object no more.
        spa_hook_remove(&m_listener);
        pw_stream_destroy(m_pStream);
    }
    if (m_pCore)
        pw_core_disconnect(m_pCore);
    if (m_pContext)
        pw_context_destroy(m_pContext);
    pw_thread_loop_unlock(m_pLoop);
    // Stopping waits for the loop's thread, which needs the lock to finish, so it must be released
    // first.
    pw_thread_loop_stop(m_pLoop);
    pw_thread_loop_destroy(m_pLoop);
    m_pLoop = nullptr;
    m_pStream = nullptr;
    m_pCore = nullptr;
    m_pContext = nullptr;
    // With the listener gone, no state change would clear this.
    m_bStreaming = false;
}

void PipeWireReader::OnStateChanged(void* pData, pw_stream_state, pw_stream_state eState, const char*)
{
    static_cast<PipeWireReader*>(pData)->m_bStreaming = eState == PW_STREAM_STATE_STREAMING;
}

void PipeWireReader::OnParamChanged(void* pData, uint32_t nId, const spa_pod* pParam)
{
    auto* pThis = static_cast<PipeWireReader*>(pData);
    // A null parameter means the format was withdrawn; the last known size is kept.
    if (nId != SPA_PARAM_Format || !pParam)
        return;
    spa_video_info_raw info {};
    if (spa_format_video_raw_parse(pParam, &info) < 0)
        return;
    std::lock_guard<std::mutex> lock(pThis->m_mutex);
    pThis->m_size = QSize(int(info.size.width), int(info.size.height));
    // Whole frames per second, rounded down: 30000/1001 gives 29. A zero denominator gives 0.
    pThis->m_nRate = info.framerate.denom ? int(info.framerate.num / info.framerate.denom) : 0;
}

// Handles one buffer per call. It must be queued again on every path after the dequeue, or the
// stream would run out of buffers.
void PipeWireReader::OnProcess(void* pData)
{
    auto* pThis = static_cast<PipeWireReader*>(pData);
    pw_buffer* pBuffer = pw_stream_dequeue_buffer(pThis->m_pStream);
    if (!pBuffer)
        return;
    const spa_data& data = pBuffer->buffer->datas[0];
    // Taken before the conversion, so its cost does not shift the arrival time.
    const int64_t llArrival = CaptureClock::NowUs();
    QSize size;
    {
        // Copies the size so that the lock is not held during the conversion.
        std::lock_guard<std::mutex> lock(pThis->m_mutex);
        size = pThis->m_size;
    }
    QImage picture;
    if (pThis->m_bKeepPictures && data.data && data.chunk->size > 0 && !size.isEmpty()) {
        // The planes one after the other, the way a consumer lays out a
        // single-block picture.
        const auto eFormat = AVPixelFormat(pThis->m_nAvFormat);
        uint8_t* apPlanes[4] = {};
        int anLines[4] = {};
        const auto* pBytes = static_cast<const uint8_t*>(data.data) + data.chunk->offset;
        // Only points the planes into the buffer, with rows packed without padding. The chunk must
        // hold the whole picture: I420 at 640 x 480 needs 460800 bytes, and a shorter one is
        // counted but not converted.
        if (av_image_fill_arrays(apPlanes, anLines, pBytes, eFormat, size.width(), size.height(), 1) > 0
            && int(data.chunk->size) >= av_image_get_buffer_size(eFormat, size.width(), size.height(), 1)) {
            picture = QImage(size, QImage::Format_RGB32);
            // On little-endian machines RGB32 lies in memory as B, G, R, A. Input and output sizes
            // are equal, so SWS_POINT has nothing to scale.
            SwsContext* pSws = sws_getContext(size.width(), size.height(), eFormat, size.width(), size.height(),
                                              AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            uint8_t* apOut[4] = {picture.bits(), nullptr, nullptr, nullptr};
            const int anOut[4] = {int(picture.bytesPerLine()), 0, 0, 0};
            if (pSws)
                sws_scale(pSws, apPlanes, anLines, 0, size.height(), apOut, anOut);
            sws_freeContext(pSws);
        }
    }
    // Only now may the buffer go back, since the conversion read straight from its memory.
    pw_stream_queue_buffer(pThis->m_pStream, pBuffer);
    std::lock_guard<std::mutex> lock(pThis->m_mutex);
    if (!picture.isNull())
        pThis->m_last = picture;
    pThis->m_arrivals.push_back(llArrival);
    // Raised last, so whoever sees Frames() reach n also finds at least n arrivals.
    ++pThis->m_nFrames;
}

// The returned image shares its pixels with m_last; OnProcess replaces m_last instead of drawing
// into it, so the caller's picture stays unchanged.
QImage PipeWireReader::LastFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

std::vector<int64_t> PipeWireReader::ArrivalsUs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrivals;
}

QSize PipeWireReader::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

// The name passed to the constructor. It is the only format Start offers, so any agreed format is
// this one, and no lock is needed because it never changes.
QString PipeWireReader::Format() const
{
    return m_strFormat;
}
