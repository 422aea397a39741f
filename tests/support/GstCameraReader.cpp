// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/GstCameraReader.h"

#include "sources/CaptureClock.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstring>

// Runs a GStreamer pipeline on a PipeWire video node and records what arrives. Start builds the
// pipeline from a text description and hooks up the two static callbacks here, which turn
// GStreamer's C calls back into calls on the reader. Pictures go through NewSample to TakeSample
// on a streaming thread, and messages through BusMessage to Note on the thread that posts them.
// Both store their results under m_mutex, and the getters copy them out under the same lock. Stop
// must end the streaming before the object goes, since the callbacks hold a plain pointer to it;
// the destructor sees to that.
struct GstCameraReaderCallbacks
{
    static GstFlowReturn NewSample(GstAppSink* pSink, gpointer pUser)
    {
        static_cast<GstCameraReader*>(pUser)->TakeSample(pSink);
        return GST_FLOW_OK;
    }
    // Called synchronously in the posting thread, so an error is noted without a main loop.
    // GST_BUS_PASS leaves the message on the bus; Note only reads it and must not unref it.
    static GstBusSyncReply BusMessage(GstBus*, GstMessage* pMessage, gpointer pUser)
    {
        static_cast<GstCameraReader*>(pUser)->Note(pMessage);
        return GST_BUS_PASS;
    }
};

// Works without a reader or a pipeline, so it initialises GStreamer itself, which may be repeated.
// I420 at 640x480 gives strides 640, 320, 320, offsets 0, 307200, 384000 and a size of 460800.
GstCameraReader::Layout GstCameraReader::VideoInfoLayout(const QString& strFormat, const QSize& size)
{
    Layout layout;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return layout;
    const GstVideoFormat eFormat = gst_video_format_from_string(strFormat.toLatin1().constData());
    GstVideoInfo info;
    gst_video_info_init(&info);
    // An unknown name or a refused size returns the untouched layout, whose nPlanes of 0 tells the
    // caller.
    if (eFormat == GST_VIDEO_FORMAT_UNKNOWN
        || !gst_video_info_set_format(&info, eFormat, guint(size.width()), guint(size.height())))
        return layout;
    layout.nPlanes = int(GST_VIDEO_INFO_N_PLANES(&info));
    for (int i = 0; i < layout.nPlanes && i < 4; ++i) {
        layout.anStride[i] = GST_VIDEO_INFO_PLANE_STRIDE(&info, i);
        layout.allOffset[i] = qint64(GST_VIDEO_INFO_PLANE_OFFSET(&info, i));
    }
    layout.llSize = qint64(GST_VIDEO_INFO_SIZE(&info));
    return layout;
}

GstCameraReader::GstCameraReader(const QString& strFormat, const QSize& size, bool bKeepPictures)
    : m_strFormat(strFormat)
    , m_szAsked(size)
    , m_bKeepPictures(bKeepPictures)
{
}

GstCameraReader::~GstCameraReader()
{
    Stop();
}

bool GstCameraReader::Start()
{
    // One pipeline at a time: a second Start is refused until Stop has cleared the pointer, also
    // after a pipeline that was built but failed to play.
    if (m_pPipeline)
        return false;
    GError* pError = nullptr;
    if (!gst_init_check(nullptr, nullptr, &pError)) {
        m_strError = QStringLiteral("gst_init: ") + QString::fromUtf8(pError ? pError->message : "");
        g_clear_error(&pError);
        return false;
    }
    QString strCaps = QStringLiteral("video/x-raw,format=") + m_strFormat;
    // Without a size the caps leave width and height open to negotiation. NV12 at 640x480 becomes
    // "video/x-raw,format=NV12,width=640,height=480".
    if (!m_szAsked.isEmpty())
        strCaps += QStringLiteral(",width=%1,height=%2").arg(m_szAsked.width()).arg(m_szAsked.height());
    // Without pictures kept nothing is converted: the reader costs next to nothing.
    const QString strConvert =
        m_bKeepPictures ? QStringLiteral("videoconvert ! video/x-raw,format=BGRx ! ") : QString();
    // sync=false hands each picture over when it comes instead of waiting for its timestamp. With
    // drop=true a full queue of 4 loses its oldest picture rather than blocking the source.
    const QString strPipeline = QStringLiteral("pipewiresrc target-object=stagora client-name=stagora-test-gst ! %1 ! "
                                               "%2appsink name=sink sync=false max-buffers=4 drop=true")
                                    .arg(strCaps, strConvert);
    m_pPipeline = gst_parse_launch(strPipeline.toUtf8().constData(), &pError);
    // gst_parse_launch can return a pipeline and an error together, so either sign counts as
    // failure and a partial pipeline is released.
    if (!m_pPipeline || pError) {
        m_strError = QStringLiteral("gst_parse_launch: ") + QString::fromUtf8(pError ? pError->message : "");
        g_clear_error(&pError);
        if (m_pPipeline)
            gst_object_unref(m_pPipeline);
        m_pPipeline = nullptr;
        return false;
    }
    GstBus* pBus = gst_element_get_bus(m_pPipeline);
    // Installed before the state change below, so that errors posted while the pipeline starts are
    // caught too.
    gst_bus_set_sync_handler(pBus, &GstCameraReaderCallbacks::BusMessage, this, nullptr);
    gst_object_unref(pBus);
    GstElement* pSink = gst_bin_get_by_name(GST_BIN(m_pPipeline), "sink");
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = &GstCameraReaderCallbacks::NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(pSink), &callbacks, this, nullptr);
    gst_object_unref(pSink);
    if (gst_element_set_state(m_pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The streaming side may already be running, hence the lock. A message Note has stored
        // says more than the general text, so it is kept.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_strError.isEmpty())
            m_strError = QStringLiteral("the pipeline did not start");
        return false;
    }
    return true;
}

void GstCameraReader::Stop()
{
    if (!m_pPipeline)
        return;
    // Joins GStreamer's streaming threads: no callback after this.
    gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    GstBus* pBus = gst_element_get_bus(m_pPipeline);
    // The bus may outlive the pipeline if someone else holds a reference; without this it would
    // keep a pointer to this reader.
    gst_bus_set_sync_handler(pBus, nullptr, nullptr, nullptr);
    gst_object_unref(pBus);
    gst_object_unref(m_pPipeline);
    m_pPipeline = nullptr;
}

void GstCameraReader::TakeSample(GstAppSink* pSink)
{
    // Taken first, so that mapping and copying the picture do not add to the arrival time.
    const int64_t llArrival = CaptureClock::NowUs();
    GstSample* pSample = gst_app_sink_pull_sample(pSink);
    if (!pSample)
        return;
    GstBuffer* pBuffer = gst_sample_get_buffer(pSample);
    GstVideoInfo info;
    // The picture is built in a local without the lock; the getters then wait only for the short
    // assignments at the end.
    QImage picture;
    QSize size;
    if (pBuffer && gst_video_info_from_caps(&info, gst_sample_get_caps(pSample))) {
        size = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
        GstVideoFrame frame;
        if (m_bKeepPictures && gst_video_frame_map(&frame, &info, pBuffer, GST_MAP_READ)) {
            picture = QImage(size, QImage::Format_RGB32);
            const auto* pBytes = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
            const int nStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
            for (int y = 0; y < size.height(); ++y) {
                auto* pRow = reinterpret_cast<QRgb*>(picture.scanLine(y));
                // Row by row, because the stride of either side may be larger than width * 4. On a
                // little-endian machine the bytes B, G, R, x are a QRgb as it stands, apart from
                // the alpha that the loop below sets.
                std::memcpy(pRow, pBytes + size_t(y) * nStride, size_t(size.width()) * 4);
                for (int x = 0; x < size.width(); ++x)
                    pRow[x] |= 0xff000000u; // the x byte is padding
            }
            gst_video_frame_unmap(&frame);
        }
    }
    const uint64_t nSequence = pBuffer ? GST_BUFFER_OFFSET(pBuffer) : 0;
    gst_sample_unref(pSample);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A picture that was not kept or could not be mapped leaves the previous one in place.
    if (!picture.isNull())
        m_last = picture;
    if (!size.isEmpty())
        m_size = size;
    // Recorded even when the picture could not be read, so the list and the frame count grow
    // together.
    m_arrivals.push_back({nSequence, llArrival});
    ++m_nFrames;
}

void GstCameraReader::Note(GstMessage* pMessage)
{
    const GstMessageType eType = GST_MESSAGE_TYPE(pMessage);
    if (eType != GST_MESSAGE_ERROR && eType != GST_MESSAGE_WARNING)
        return;
    GError* pError = nullptr;
    gchar* pszDebug = nullptr;
    if (eType == GST_MESSAGE_ERROR)
        gst_message_parse_error(pMessage, &pError, &pszDebug);
    else
        gst_message_parse_warning(pMessage, &pError, &pszDebug);
    const QString strText =
        QStringLiteral("%1: %2 (%3)")
            .arg(QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(pMessage))),
                 QString::fromUtf8(pError ? pError->message : ""), QString::fromUtf8(pszDebug ? pszDebug : ""));
    g_clear_error(&pError);
    g_free(pszDebug);
    // Only the first error or warning is stored. Later ones are dropped, as they often just follow
    // from it.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_strError.isEmpty())
        m_strError = strText;
}

QImage GstCameraReader::LastFrame() const
{
    // The copy shares its pixels with m_last, but TakeSample replaces that image instead of
    // painting into it, so the caller's picture does not change.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

QSize GstCameraReader::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

QString GstCameraReader::Error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strError;
}

std::vector<GstCameraReader::Arrival> GstCameraReader::Arrivals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrivals;
}
