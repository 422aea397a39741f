// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/PipeWireCamera.h"

#include "sources/CaptureClock.h"
#include "virtualcamera/OfferedSizes.h"
#include "virtualcamera/VirtualCameraLog.h"

#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <QVersionNumber>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

namespace {

// The raw formats offered, the first preferred: what browsers (WebRTC), OBS
// and V4L2 programs through pw-v4l2 take.
struct FormatEntry
{
    // The id negotiated with PipeWire, paired with the FFmpeg format that FrameLayout and
    // PictureConverter work in.
    spa_video_format eSpa;
    AVPixelFormat eAv;
    const char* pszName;
};
constexpr FormatEntry kFormats[] = {
    {SPA_VIDEO_FORMAT_YUY2, AV_PIX_FMT_YUYV422, "YUY2"}, {SPA_VIDEO_FORMAT_I420, AV_PIX_FMT_YUV420P, "I420"},
    {SPA_VIDEO_FORMAT_NV12, AV_PIX_FMT_NV12, "NV12"},    {SPA_VIDEO_FORMAT_UYVY, AV_PIX_FMT_UYVY422, "UYVY"},
    {SPA_VIDEO_FORMAT_BGRx, AV_PIX_FMT_BGR0, "BGRx"},    {SPA_VIDEO_FORMAT_RGBx, AV_PIX_FMT_RGB0, "RGBx"},
    {SPA_VIDEO_FORMAT_RGB, AV_PIX_FMT_RGB24, "RGB"},
};

// The result points into the constant table, so it stays valid; null means a format that was not
// offered.
const FormatEntry* FindFormat(uint32_t eSpa)
{
    for (const FormatEntry& entry : kFormats)
        if (entry.eSpa == eSpa)
            return &entry;
    return nullptr;
}

constexpr int kMaxRate = 120;

// One format choice: every format offered, at one size (or, with bAny, any
// size, szDefault preferred), at the camera's rate or any other up to kMaxRate.
const spa_pod* BuildEnumFormat(spa_pod_builder& builder, const QSize& szDefault, bool bAny, int nRate)
{
    spa_pod_frame object {};
    spa_pod_frame choice {};
    spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
    spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_builder_push_choice(&builder, &choice, SPA_CHOICE_Enum, 0);
    // An Enum choice takes its first value as the default and the following ones as the
    // alternatives, so the first format is written twice.
    spa_pod_builder_id(&builder, kFormats[0].eSpa); // the default
    for (const FormatEntry& entry : kFormats)
        spa_pod_builder_id(&builder, entry.eSpa);
    spa_pod_builder_pop(&builder, &choice);
    const spa_rectangle size = SPA_RECTANGLE(uint32_t(szDefault.width()), uint32_t(szDefault.height()));
    const spa_rectangle minSize = SPA_RECTANGLE(2, 2);
    const spa_rectangle maxSize = SPA_RECTANGLE(OfferedSizes::kMaxSide, OfferedSizes::kMaxSide);
    const spa_fraction rate = SPA_FRACTION(uint32_t(nRate), 1);
    // A rate of 0/1 stands for a variable rate, so readers that ask for no fixed rate match too.
    const spa_fraction minRate = SPA_FRACTION(0, 1);
    const spa_fraction maxRate = SPA_FRACTION(kMaxRate, 1);
    if (bAny)
        spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
                            0);
    else
        spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), 0);
    spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate),
                        0);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object));
}

// What is offered, the first choice preferred: the camera's own size, the
// common sizes, then any size (a program that asks for one it likes gets
// the picture letterboxed into it). Readers take the first that suits them.
struct EnumFormats
{
    // The pods are built in here and apParams points into it, so the object must stay alive, and
    // must not be copied, until the call that takes the parameters has returned.
    uint8_t abBuffer[8192];
    const spa_pod* apParams[8] = {};
    uint32_t nParams = 0;

    EnumFormats(const QSize& szCamera, int nRate)
    {
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(abBuffer, sizeof(abBuffer));
        const std::vector<QSize> sizes = OfferedSizes::For(szCamera);
        // The test keeps the last slot free for the any-size entry. At most 7 sizes come in (the
        // camera's own, 3 wide, 3 of 4:3), which fill slots 0 to 6.
        for (const QSize& size : sizes)
            if (nParams + 1 < std::size(apParams))
                apParams[nParams++] = BuildEnumFormat(builder, size, false, nRate);
        apParams[nParams++] = BuildEnumFormat(builder, sizes.front(), true, nRate);
    }
};

// Carries only the version; Connect copies it and adds the handlers.
const pw_stream_events kStreamEvents = [] {
    pw_stream_events events {};
    events.version = PW_VERSION_STREAM_EVENTS;
    return events;
}();

// A timer set to zero is disarmed instead of firing at once, so the delay is at least 1
// microsecond. 1500000 becomes 1 s and 500000000 ns.
void TimespecFromUs(int64_t llUs, timespec& ts)
{
    llUs = std::max<int64_t>(llUs, 1);
    ts.tv_sec = time_t(llUs / 1000000);
    ts.tv_nsec = long(llUs % 1000000) * 1000;
}

} // namespace

PipeWireCamera::PipeWireCamera(PictureHandOver& handOver, Listener fnListener)
    : m_handOver(handOver)
    , m_fnListener(std::move(fnListener))
{
}

PipeWireCamera::~PipeWireCamera()
{
    Stop();
}

// Tries a connection on a loop of its own that is never run, then takes everything down again, so
// a running stream is not touched. The detail is the version found for OldLibrary, or the system's
// error text when connecting fails.
VirtualCameraProblem PipeWireCamera::Probe(QString* pstrDetail)
{
    pw_init(nullptr, nullptr);
    const QString strVersion = QString::fromLatin1(pw_get_library_version());
    // Compared number by number: as text, 0.3.9 would wrongly rank above 0.3.10.
    if (QVersionNumber::fromString(strVersion) < QVersionNumber(kMinVersion[0], kMinVersion[1], kMinVersion[2])) {
        if (pstrDetail)
            *pstrDetail = strVersion;
        return VirtualCameraProblem::OldLibrary;
    }
    pw_loop* pLoop = pw_loop_new(nullptr);
    if (!pLoop)
        return VirtualCameraProblem::NoDaemon;
    VirtualCameraProblem eProblem = VirtualCameraProblem::None;
    pw_context* pContext = pw_context_new(pLoop, nullptr, 0);
    pw_core* pCore = pContext ? pw_context_connect(pContext, nullptr, 0) : nullptr;
    if (!pCore) {
        eProblem = VirtualCameraProblem::NoDaemon;
        if (pstrDetail)
            *pstrDetail = QString::fromLocal8Bit(strerror(errno));
    } else {
        pw_core_disconnect(pCore);
    }
    if (pContext)
        pw_context_destroy(pContext);
    pw_loop_destroy(pLoop);
    return eProblem;
}

// Returns before the connection exists; the outcome arrives through the listener. Failures to set
// up the thread are reported on the caller's thread, later ones on the stream's. After a failed
// connection the thread loop remains, so Stop has to come before another Start.
void PipeWireCamera::Start(const QSize& szOffered, int nRate)
{
    if (m_pThreadLoop)
        return;
    pw_init(nullptr, nullptr);
    m_bStopping = false;
    m_bEnded = false;
    m_bPublished = false;
    m_pThreadLoop = pw_thread_loop_new("stagora-camera", nullptr);
    if (!m_pThreadLoop) {
        Report(Event::Failed, VirtualCameraProblem::Refused, QStringLiteral("no thread loop"));
        return;
    }
    pw_loop* pLoop = pw_thread_loop_get_loop(m_pThreadLoop);
    pw_thread_loop_lock(m_pThreadLoop);
    // Both sources are made before the thread runs, so every later step on that thread can count
    // on them.
    m_pPictureEvent = pw_loop_add_event(pLoop, &PipeWireCamera::OnPictureEvent, this);
    m_pTimer = pw_loop_add_timer(pLoop, &PipeWireCamera::OnTimer, this);
    pw_thread_loop_unlock(m_pThreadLoop);
    if (pw_thread_loop_start(m_pThreadLoop) < 0) {
        // Stop comes first so that the listener finds everything released when it hears of the
        // failure.
        Stop();
        Report(Event::Failed, VirtualCameraProblem::Refused, QStringLiteral("no thread"));
        return;
    }
    // The connection is made on the stream's thread, not the caller's.
    const Offer offer {std::max(2, szOffered.width()), std::max(2, szOffered.height()), std::clamp(nRate, 1, kMaxRate)};
    pw_thread_loop_lock(m_pThreadLoop);
    // Does not wait for the call to run. The offer is a local variable, so its size is passed
    // along for the loop to queue a copy.
    pw_loop_invoke(pLoop, &PipeWireCamera::InvokeConnect, 0, &offer, sizeof(offer), false, this);
    pw_thread_loop_unlock(m_pThreadLoop);
}

int PipeWireCamera::InvokeConnect(spa_loop*, bool, uint32_t, const void* pData, size_t, void* pUser)
{
    auto* pThis = static_cast<PipeWireCamera*>(pUser);
    // A queued call can still run after Stop has released the lock and before the thread ends;
    // connecting then would create objects that Stop has already passed by.
    if (!pThis->m_bStopping)
        pThis->Connect(*static_cast<const Offer*>(pData));
    return 0;
}

// Builds context, core and stream in that order on the stream's thread. On failure it returns with
// the objects made so far still in the members, and Stop destroys them.
void PipeWireCamera::Connect(const Offer& offer)
{
    pw_loop* pLoop = pw_thread_loop_get_loop(m_pThreadLoop);
    m_pContext = pw_context_new(pLoop, nullptr, 0);
    if (!m_pContext) {
        Fail(VirtualCameraProblem::NoDaemon, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_pCore = pw_context_connect(m_pContext, nullptr, 0);
    if (!m_pCore) {
        Fail(VirtualCameraProblem::NoDaemon, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    // PipeWire keeps a pointer to the event table, not a copy, so the table has to outlive the
    // listener; the same holds for the stream's table below.
    static const pw_core_events kCoreEvents = [] {
        pw_core_events events {};
        events.version = PW_VERSION_CORE_EVENTS;
        events.error = &PipeWireCamera::OnCoreError;
        return events;
    }();
    pw_core_add_listener(m_pCore, &m_coreListener, &kCoreEvents, this);

    // The media class is what lists this node among the cameras. pw_stream_new takes ownership of
    // the properties, even when it fails, so they are not freed here.
    pw_properties* pProps =
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Camera", PW_KEY_MEDIA_TYPE, "Video",
                          PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_NODE_NAME, kNodeName, PW_KEY_NODE_DESCRIPTION,
                          kNodeDescription, nullptr);
    m_pStream = pw_stream_new(m_pCore, kNodeDescription, pProps);
    if (!m_pStream) {
        Fail(VirtualCameraProblem::Refused, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    static const pw_stream_events kEvents = [] {
        pw_stream_events events = kStreamEvents;
        events.state_changed = &PipeWireCamera::OnStateChanged;
        events.param_changed = &PipeWireCamera::OnParamChanged;
        events.process = &PipeWireCamera::OnProcess;
        return events;
    }();
    pw_stream_add_listener(m_pStream, &m_streamListener, &kEvents, this);

    EnumFormats formats(QSize(offer.nWidth, offer.nHeight), offer.nRate);
    // The driver: the graph runs when this stream has a picture.
    const int nResult = pw_stream_connect(m_pStream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                                          formats.apParams, formats.nParams);
    if (nResult < 0)
        Fail(VirtualCameraProblem::Refused, QString::fromLocal8Bit(strerror(-nResult)));
}

// Reports only the first failure, since a lost daemon can show up both as a core error and as a
// stream state. m_bEnded then stops all sending, but the PipeWire objects stay until Stop.
void PipeWireCamera::Fail(VirtualCameraProblem eProblem, const QString& strDetail)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_bStreaming = false;
    qCDebug(lcVirtualCamera) << "stream failed:" << int(eProblem) << strDetail;
    Report(eProblem == VirtualCameraProblem::DaemonGone ? Event::Ended : Event::Failed, eProblem, strDetail);
}

// Runs on the thread of whoever calls it, often the stream's. A listener must not call Stop from
// there, because Stop waits for that very thread to finish.
void PipeWireCamera::Report(Event eEvent, VirtualCameraProblem eProblem, const QString& strDetail)
{
    if (m_fnListener)
        m_fnListener(eEvent, eProblem, strDetail);
}

// Does nothing when not started, so it can be called repeatedly. The loop lock keeps callbacks out
// while stream, core and context go in the reverse order of their making, each depending on the
// next.
void PipeWireCamera::Stop()
{
    if (!m_pThreadLoop)
        return;
    pw_thread_loop_lock(m_pThreadLoop);
    m_bStopping = true;
    m_bStreaming = false;
    if (m_pStream) {
        // Removed before the stream is destroyed, so that the state changes of the teardown do not
        // reach OnStateChanged.
        spa_hook_remove(&m_streamListener);
        pw_stream_destroy(m_pStream);
        m_pStream = nullptr;
    }
    if (m_pCore) {
        spa_hook_remove(&m_coreListener);
        pw_core_disconnect(m_pCore);
        m_pCore = nullptr;
    }
    if (m_pContext) {
        pw_context_destroy(m_pContext);
        m_pContext = nullptr;
    }
    pw_loop* pLoop = pw_thread_loop_get_loop(m_pThreadLoop);
    if (m_pPictureEvent)
        pw_loop_destroy_source(pLoop, m_pPictureEvent);
    if (m_pTimer)
        pw_loop_destroy_source(pLoop, m_pTimer);
    m_pPictureEvent = nullptr;
    m_pTimer = nullptr;
    // The thread needs this lock to leave its loop, so waiting for it with the lock held would
    // hang.
    pw_thread_loop_unlock(m_pThreadLoop);
    pw_thread_loop_stop(m_pThreadLoop);
    pw_thread_loop_destroy(m_pThreadLoop);
    m_pThreadLoop = nullptr;
    // The thread has ended by now, so the layout needs no lock; the statistics do, as
    // TakeStatistics may be called from elsewhere.
    m_layout = FrameLayout();
    std::lock_guard<std::mutex> lock(m_statsMutex);
    // The counts are left alone, so the last pictures sent can still be collected after the stop.
    m_stats.strFormat.clear();
    m_stats.size = QSize();
}

// Carries no picture: that has to be in the hand-over already when this is called. Several signals
// may merge into one wake-up, which loses nothing because only the newest picture is sent.
void PipeWireCamera::PictureReady()
{
    // Wakes the stream's thread (an eventfd write); nothing happens there
    // while nobody reads the stream.
    if (m_pThreadLoop && m_pPictureEvent && m_bStreaming)
        pw_loop_signal_event(pw_thread_loop_get_loop(m_pThreadLoop), m_pPictureEvent);
}

void PipeWireCamera::Reoffer(const QSize& szOffered, int nRate)
{
    if (!m_pThreadLoop)
        return;
    // A rate of 0, which FrameRateEstimate gives while it knows none, becomes 1 here.
    const Offer offer {std::max(2, szOffered.width()), std::max(2, szOffered.height()), std::clamp(nRate, 1, kMaxRate)};
    pw_thread_loop_lock(m_pThreadLoop);
    pw_loop_invoke(pw_thread_loop_get_loop(m_pThreadLoop), &PipeWireCamera::InvokeReoffer, 0, &offer, sizeof(offer),
                   false, this);
    pw_thread_loop_unlock(m_pThreadLoop);
}

int PipeWireCamera::InvokeReoffer(spa_loop*, bool, uint32_t, const void* pData, size_t, void* pUser)
{
    auto* pThis = static_cast<PipeWireCamera*>(pUser);
    if (pThis->m_bStopping || pThis->m_bEnded || !pThis->m_pStream)
        return 0;
    // A consumer reading now keeps its format: offering another mid-stream
    // makes PipeWire negotiate the link again, and GStreamer's pipewiresrc
    // (PipeWire 0.3.65) goes on reading the new pictures with its old size,
    // garbled. The offer waits until the last consumer has left.
    pThis->m_pendingOffer = *static_cast<const Offer*>(pData);
    // Set even when the offer is applied at once, as ApplyOffer reads the pending one and clears
    // the mark. A later offer overwrites one still waiting.
    pThis->m_bOfferPending = true;
    if (!pThis->m_bStreaming)
        pThis->ApplyOffer();
    return 0;
}

// Needs a live m_pStream and the stream's thread. Called from InvokeReoffer while nobody reads, or
// from OnStateChanged when reading ends.
void PipeWireCamera::ApplyOffer()
{
    m_bOfferPending = false;
    EnumFormats formats(QSize(m_pendingOffer.nWidth, m_pendingOffer.nHeight), m_pendingOffer.nRate);
    pw_stream_update_params(m_pStream, formats.apParams, formats.nParams);
}

void PipeWireCamera::SetIntervalUs(int64_t llIntervalUs)
{
    // An unknown interval (0) keeps the last known one. SendSoon passes the value to the pacer, so
    // a change takes effect at the next scheduling.
    if (llIntervalUs > 0)
        m_llIntervalUs = llIntervalUs;
}

StreamStatistics PipeWireCamera::TakeStatistics()
{
    std::lock_guard<std::mutex> lock(m_statsMutex);
    StreamStatistics stats = m_stats;
    // Each call starts a new counting period; format and size describe the current stream and
    // stay.
    m_stats.nSent = 0;
    m_stats.nNewSent = 0;
    m_stats.vecNew.clear();
    return stats;
}

// Turns PipeWire's states into the listener's events. The first pause means that the node has been
// published; later ones count only after streaming, as the sign that reading has ended.
void PipeWireCamera::OnStateChanged(void* pData, pw_stream_state, pw_stream_state eState, const char* pszError)
{
    auto* pThis = static_cast<PipeWireCamera*>(pData);
    qCDebug(lcVirtualCamera) << "stream state" << pw_stream_state_as_string(eState);
    switch (eState) {
    case PW_STREAM_STATE_PAUSED:
        if (!pThis->m_bPublished) {
            pThis->m_bPublished = true;
            pThis->Report(Event::Published);
        } else if (pThis->m_bStreaming) {
            // Cleared before the waiting offer is applied, so the new formats go out only when no
            // consumer is reading.
            pThis->m_bStreaming = false;
            if (pThis->m_bOfferPending)
                pThis->ApplyOffer();
            pThis->Report(Event::Paused);
        }
        break;
    case PW_STREAM_STATE_STREAMING:
        // Has to be set before SendSoon, which returns at once while it is false.
        pThis->m_bStreaming = true;
        pThis->m_pacer.Reset();
        pThis->Report(Event::Streaming);
        pThis->SendSoon(true); // the newest picture at once, even a still one
        break;
    case PW_STREAM_STATE_ERROR:
        // The same state means two things: before publication the stream was turned down,
        // afterwards a working one was lost.
        pThis->Fail(pThis->m_bPublished ? VirtualCameraProblem::DaemonGone : VirtualCameraProblem::Refused,
                    QString::fromUtf8(pszError ? pszError : ""));
        break;
    case PW_STREAM_STATE_UNCONNECTED:
        // Unconnected is also the state before the first connection and during Stop, and neither
        // of those is a lost daemon.
        if (pThis->m_bPublished && !pThis->m_bStopping)
            pThis->Fail(VirtualCameraProblem::DaemonGone, QString());
        break;
    default:
        break;
    }
}

void PipeWireCamera::OnCoreError(void* pData, uint32_t nId, int, int nRes, const char* pszMessage)
{
    auto* pThis = static_cast<PipeWireCamera*>(pData);
    qCDebug(lcVirtualCamera) << "core error" << nId << nRes << pszMessage;
    // Only a broken pipe on the core object means that the connection itself is gone; other errors
    // are just logged here.
    if (nId == PW_ID_CORE && nRes == -EPIPE)
        pThis->Fail(pThis->m_bPublished ? VirtualCameraProblem::DaemonGone : VirtualCameraProblem::NoDaemon,
                    QString::fromUtf8(pszMessage ? pszMessage : ""));
}

void PipeWireCamera::OnParamChanged(void* pData, uint32_t nId, const spa_pod* pParam)
{
    auto* pThis = static_cast<PipeWireCamera*>(pData);
    if (nId != SPA_PARAM_Format)
        return;
    // Cleared first, so that Send stays idle until a valid format is set. A null parameter means
    // that the format was withdrawn, and the layout stays invalid.
    pThis->m_layout = FrameLayout();
    if (!pParam)
        return;
    spa_video_info_raw info {};
    const FormatEntry* pFormat = nullptr;
    if (spa_format_video_raw_parse(pParam, &info) >= 0)
        pFormat = FindFormat(info.format);
    qCDebug(lcVirtualCamera) << "format" << (pFormat ? pFormat->pszName : "?") << info.size.width << info.size.height;
    if (pFormat)
        pThis->m_layout = FrameLayout::For(pFormat->eAv, int(info.size.width), int(info.size.height));
    // Catches a failed parse, a format not in the table and an unusable size alike. Past this
    // point pFormat cannot be null, because only a found format gives a valid layout.
    if (!pThis->m_layout.IsValid()) {
        // Puts the stream into its error state, which comes back through OnStateChanged and ends
        // in Fail.
        pw_stream_set_error(pThis->m_pStream, -EINVAL, "unsupported format");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pThis->m_statsMutex);
        pThis->m_stats.strFormat = QString::fromLatin1(pFormat->pszName);
        pThis->m_stats.size = QSize(pThis->m_layout.nWidth, pThis->m_layout.nHeight);
    }
    uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const spa_pod* apParams[2];
    // Asks for 4 buffers, accepting 2 to 8, each a single block for all planes. For YUY2 at
    // 1280x720 the stride is 2560 and the size 2560 * 720 = 1843200 bytes; for I420 the stride is
    // 1280, the first plane's, and the size 1382400.
    apParams[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
        SPA_POD_Int(int(pThis->m_layout.llSize)), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(pThis->m_layout.anStride[0]),
        SPA_PARAM_BUFFERS_align, SPA_POD_Int(16), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    // Send fills in time and sequence number only where a buffer has this header, so it has to be
    // requested here.
    apParams[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    pw_stream_update_params(pThis->m_pStream, apParams, 2);
}

void PipeWireCamera::OnPictureEvent(void* pData, uint64_t)
{
    static_cast<PipeWireCamera*>(pData)->SendSoon(true);
}

// The waiting was settled when the timer was armed, so the pacer is not asked again. The picture
// need not be new: Send repeats the last one.
void PipeWireCamera::OnTimer(void* pData, uint64_t)
{
    auto* pThis = static_cast<PipeWireCamera*>(pData);
    if (pThis->m_bStreaming && !pThis->m_bEnded)
        pw_stream_trigger_process(pThis->m_pStream);
}

// Asks the pacer when the next picture may go, then either triggers it now or arms the timer. Both
// ways lead through OnProcess to Send.
void PipeWireCamera::SendSoon(bool bNew)
{
    if (!m_bStreaming || m_bEnded || !m_pStream)
        return;
    m_pacer.SetIntervalUs(m_llIntervalUs);
    const int64_t llNow = CaptureClock::NowUs();
    const int64_t llAt = m_pacer.SendAtUs(llNow, bNew);
    if (llAt <= llNow) {
        pw_stream_trigger_process(m_pStream);
        return;
    }
    ArmTimer(llAt - llNow);
}

// A single shot, relative to now. There is one timer, so arming it replaces the previous deadline:
// a new picture can bring a planned repeat forward.
void PipeWireCamera::ArmTimer(int64_t llDelayUs)
{
    timespec value {};
    TimespecFromUs(llDelayUs, value);
    pw_loop_update_timer(pw_thread_loop_get_loop(m_pThreadLoop), m_pTimer, &value, nullptr, false);
}

void PipeWireCamera::OnProcess(void* pData)
{
    static_cast<PipeWireCamera*>(pData)->Send();
}

void PipeWireCamera::Send()
{
    // All reasons for not sending are checked before a buffer is dequeued, because from then on
    // every path has to queue it again or the stream would run out of buffers.
    if (!m_bStreaming || m_bEnded || !m_layout.IsValid() || !m_handOver.HasPicture())
        return;
    pw_buffer* pBuffer = pw_stream_dequeue_buffer(m_pStream);
    if (!pBuffer) {
        // Every buffer is still with the consumer: the picture waits a little.
        ArmTimer(m_pacer.IntervalUs() / 4);
        return;
    }
    // Taken only once there is a buffer; taking it earlier would clear its new mark without
    // sending it. Should Clear come in between, the image is null, Convert fails and the frame
    // goes out black.
    const PictureHandOver::Picture picture = m_handOver.Take();
    spa_buffer* pSpa = pBuffer->buffer;
    spa_data& data = pSpa->datas[0];
    // Only the first data block matters, as one block per buffer was requested. Its real size is
    // checked because the conversion writes llSize bytes without looking.
    const bool bFits = data.data && int64_t(data.maxsize) >= m_layout.llSize;
    // One block holds every plane at the offsets GStreamer's video info
    // gives; the chunk says where the picture is and the first plane's stride.
    data.chunk->offset = 0;
    data.chunk->stride = m_layout.anStride[0];
    auto* pDest = static_cast<uint8_t*>(data.data);
    // A picture that cannot be converted goes out black: a reader handed an
    // empty buffer may stop (GStreamer does).
    if (bFits && (m_converter.Convert(picture.image, m_layout, pDest) || PictureConverter::Black(m_layout, pDest))) {
        data.chunk->size = uint32_t(m_layout.llSize);
        data.chunk->flags = 0;
    } else {
        qCDebug(lcVirtualCamera) << "picture not converted: buffer" << data.maxsize << "of" << m_layout.llSize;
        // The buffer still goes back to the stream, marked as holding nothing usable.
        data.chunk->size = 0;
        data.chunk->flags = SPA_CHUNK_FLAG_CORRUPTED;
    }
    const int64_t llNow = CaptureClock::NowUs();
    // Counts repeats and corrupted buffers too. The same number goes into the header and the
    // statistics, so the two can be matched.
    const uint64_t nSequence = m_nSequence++;
    if (auto* pHeader =
            static_cast<spa_meta_header*>(spa_buffer_find_meta_data(pSpa, SPA_META_Header, sizeof(spa_meta_header)))) {
        pHeader->flags = 0;
        pHeader->offset = 0;
        // Microseconds to the nanoseconds of the header. This is the time of sending, not of
        // capture, so repeats of a still picture also move forward in time.
        pHeader->pts = llNow * 1000;
        pHeader->dts_offset = 0;
        pHeader->seq = nSequence;
    }
    // From here the buffer belongs to the stream again; pBuffer, pSpa and data must not be used
    // below.
    pw_stream_queue_buffer(m_pStream, pBuffer);
    const int64_t llQueued = CaptureClock::NowUs();
    {
        std::lock_guard<std::mutex> lock(m_statsMutex);
        ++m_stats.nSent;
        // A repeat counts as sent but adds no timing record, as its old capture time would look
        // like a growing delay.
        if (picture.bNew) {
            ++m_stats.nNewSent;
            m_stats.AddNew({nSequence, picture.llCaptureUs, picture.llPutUs, llQueued});
        }
    }
    // Must come before the next SendAtUs, which plans from the last send. The time is the one from
    // before queueing, the same as in the header.
    m_pacer.Sent(llNow, picture.bNew);
    // The same picture again if no new one comes; a new one re-arms this.
    ArmTimer(m_pacer.SendAtUs(llNow, false) - llNow);
    // A picture that arrived while this one was converted goes out in turn.
    if (m_handOver.HasNew())
        SendSoon(true);
}
