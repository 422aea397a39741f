#include "sources/uvc/MjpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

// JPEG pictures are full range; the old "J" layouts say so by name. The
// converter wants the plain layout plus an explicit full-range flag.
AVPixelFormat PlainLayout(AVPixelFormat eFormat, bool* pbFullRange)
{
    switch (eFormat) {
    case AV_PIX_FMT_YUVJ420P: *pbFullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *pbFullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *pbFullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *pbFullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: *pbFullRange = true; return AV_PIX_FMT_YUV411P;
    default: return eFormat;
    }
}

constexpr int kSlack = 1024;

} // namespace

MjpegDecoder::MjpegDecoder()
{
    Open();
}

MjpegDecoder::~MjpegDecoder()
{
    Close();
    av_free(m_pBuffer);
}

bool MjpegDecoder::Open()
{
    if (m_bOpened)
        return true;
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (pCodec)
        m_pContext = avcodec_alloc_context3(pCodec);
    if (m_pContext) {
        m_pContext->thread_count = 1;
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
    sws_freeContext(m_pSws);
    m_pSws = nullptr;
    m_nSwsWidth = m_nSwsHeight = 0;
    m_nSwsFormat = -1;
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
        bGot = ConvertToBgra(m_pFrame);
        av_frame_unref(m_pFrame);
    }
    if (nResult != AVERROR(EAGAIN) && nResult != AVERROR_EOF)
        avcodec_flush_buffers(m_pContext);
    return bGot;
}

bool MjpegDecoder::ConvertToBgra(const AVFrame* pFrame)
{
    const int w = pFrame->width;
    const int h = pFrame->height;
    if (w <= 0 || h <= 0 || pFrame->format < 0)
        return false;

    bool bFullRange = pFrame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat eSource = PlainLayout(static_cast<AVPixelFormat>(pFrame->format), &bFullRange);
    if (!m_pSws || w != m_nSwsWidth || h != m_nSwsHeight || eSource != m_nSwsFormat) {
        sws_freeContext(m_pSws);
        m_pSws = sws_getContext(w, h, eSource, w, h, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_pSws) {
            m_nSwsWidth = m_nSwsHeight = 0;
            m_nSwsFormat = -1;
            return false;
        }
        const int* pCoefficients = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(m_pSws, pCoefficients, bFullRange ? 1 : 0, pCoefficients, 1, 0, 1 << 16, 1 << 16);
        m_nSwsWidth = w;
        m_nSwsHeight = h;
        m_nSwsFormat = eSource;
    }

    // libswscale's vector code writes whole blocks and may run up to a few
    // dozen bytes past the end of the last row; the slack keeps that inside
    // the buffer.
    const int nPicture = av_image_get_buffer_size(AV_PIX_FMT_BGRA, w, h, 1);
    if (nPicture <= 0 || nPicture > INT32_MAX - kSlack)
        return false;
    const int nNeeded = nPicture + kSlack;
    if (m_nCapacity < nNeeded) {
        uint8_t* pNew = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(nNeeded)));
        if (!pNew)
            return false;
        av_free(m_pBuffer);
        m_pBuffer = pNew;
        m_nCapacity = nNeeded;
    }

    uint8_t* apDst[4] = {m_pBuffer, nullptr, nullptr, nullptr};
    int anDstStride[4] = {w * 4, 0, 0, 0};
    if (sws_scale(m_pSws, pFrame->data, pFrame->linesize, 0, h, apDst, anDstStride) != h)
        return false;
    m_nWidth = w;
    m_nHeight = h;
    return true;
}
