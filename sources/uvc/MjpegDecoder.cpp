#include "sources/uvc/MjpegDecoder.h"

#include "sources/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

MjpegDecoder::MjpegDecoder()
{
    Open();
}

MjpegDecoder::~MjpegDecoder()
{
    Close();
}

bool MjpegDecoder::Open()
{
    if (m_bOpened)
        return true;
    FfmpegLog::Install();
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (pCodec)
        m_pContext = avcodec_alloc_context3(pCodec);
    if (m_pContext) {
        m_pContext->thread_count = 1;
        // A damaged sample fails instead of giving a picture with a broken part.
        m_pContext->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_EXPLODE;
        m_pPacket = av_packet_alloc();
        m_pFrame = av_frame_alloc();
    }
    if (!m_pContext || !m_pPacket || !m_pFrame || avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
        Close();
        return false;
    }
    m_bOpened = true;
    return true;
}

void MjpegDecoder::Close()
{
    avcodec_free_context(&m_pContext);
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    m_bgra.Reset();
    m_bOpened = false;
}

bool MjpegDecoder::Decode(const uint8_t* pData, size_t nLength)
{
    if (!m_bOpened || !pData || nLength == 0 || nLength > static_cast<size_t>(INT32_MAX))
        return false;

    // The packet points at the caller's bytes; the decoder copies what it keeps.
    m_pPacket->data = const_cast<uint8_t*>(pData);
    m_pPacket->size = static_cast<int>(nLength);
    int nResult = avcodec_send_packet(m_pContext, m_pPacket);
    m_pPacket->data = nullptr;
    m_pPacket->size = 0;
    if (nResult < 0) {
        // A decoder left in an odd state by a bad sample starts afresh.
        avcodec_flush_buffers(m_pContext);
        return false;
    }

    // One sample gives at most one picture; take it (and anything left over,
    // so that no stale picture is handed out with the next sample).
    bool bGot = false;
    while ((nResult = avcodec_receive_frame(m_pContext, m_pFrame)) >= 0) {
        // The decoder concealed damage it found: not a picture to show.
        const bool bDamaged = m_pFrame->decode_error_flags != 0 || (m_pFrame->flags & AV_FRAME_FLAG_CORRUPT);
        bGot = !bDamaged && m_bgra.Convert(m_pFrame);
        av_frame_unref(m_pFrame);
    }
    if (nResult != AVERROR(EAGAIN) && nResult != AVERROR_EOF)
        avcodec_flush_buffers(m_pContext);
    return bGot;
}
