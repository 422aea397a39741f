// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/MjpegEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

// Turns BGRA pictures into JPEG bytes with libswscale and libavcodec. Each Encode call has Prepare
// match the codec context, frame and scaler to the picture size, converts the picture into the
// frame's planes, sends the frame and copies the packet out. Free drops all of these and zeroes
// the size, so a Prepare that fails leaves nothing half built and the next call starts afresh.
MjpegEncoder::MjpegEncoder(int nQuality, Chroma eChroma)
    : m_nQuality(nQuality < 2 ? 2 : (nQuality > 31 ? 31 : nQuality))
    , m_eChroma(eChroma)
{
}

MjpegEncoder::~MjpegEncoder()
{
    Free();
}

// Runs on partly built state too, as each of these calls accepts null. The av_ functions null the
// pointer themselves; sws_freeContext does not.
void MjpegEncoder::Free()
{
    avcodec_free_context(&m_pContext);
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    sws_freeContext(m_pSws);
    m_pSws = nullptr;
    m_nWidth = m_nHeight = 0;
}

bool MjpegEncoder::Prepare(int w, int h)
{
    // Every failure below calls Free, so a context that is still set here is a fully opened one.
    if (m_pContext && w == m_nWidth && h == m_nHeight)
        return true;
    Free();
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!pCodec)
        return false;
    m_pContext = avcodec_alloc_context3(pCodec);
    m_pPacket = av_packet_alloc();
    m_pFrame = av_frame_alloc();
    if (!m_pContext || !m_pPacket || !m_pFrame) {
        Free();
        return false;
    }
    m_pContext->width = w;
    m_pContext->height = h;
    const bool b420 = m_eChroma == Chroma::Yuv420;
    m_pContext->pix_fmt = b420 ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUVJ422P;
    m_pContext->color_range = AVCOL_RANGE_JPEG;
    m_pContext->time_base = AVRational {1, 25};
    // With one thread no frame is held back, so Encode can fetch the packet right after sending.
    m_pContext->thread_count = 1;
    m_pContext->flags |= AV_CODEC_FLAG_QSCALE;
    // The encoder takes quality in lambda units of 118 per quantiser step: 4 becomes 472.
    m_pContext->global_quality = FF_QP2LAMBDA * m_nQuality;
    if (avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
        Free();
        return false;
    }
    m_pFrame->format = m_pContext->pix_fmt;
    m_pFrame->width = w;
    m_pFrame->height = h;
    m_pFrame->color_range = AVCOL_RANGE_JPEG;
    if (av_frame_get_buffer(m_pFrame, 0) < 0) {
        Free();
        return false;
    }
    m_pSws = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, b420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P, SWS_BICUBIC,
                            nullptr, nullptr, nullptr);
    if (!m_pSws) {
        Free();
        return false;
    }
    const int* pCoefficients = sws_getCoefficients(SWS_CS_ITU601);
    // Both ones mean full range in and out, which the plain YUV formats given to the scaler do not
    // say.
    sws_setColorspaceDetails(m_pSws, pCoefficients, 1, pCoefficients, 1, 0, 1 << 16, 1 << 16);
    m_nWidth = w;
    m_nHeight = h;
    return true;
}

bool MjpegEncoder::Encode(const uint8_t* pBgra, int w, int h, int nStride, std::vector<uint8_t>& vecOut)
{
    if (!pBgra || w <= 0 || h <= 0 || nStride < w * 4 || !Prepare(w, h))
        return false;
    // The encoder may still hold a reference to the last frame's planes; they are copied then.
    if (av_frame_make_writable(m_pFrame) < 0)
        return false;
    const uint8_t* apSrc[4] = {pBgra, nullptr, nullptr, nullptr};
    const int anSrcStride[4] = {nStride, 0, 0, 0};
    sws_scale(m_pSws, apSrc, anSrcStride, 0, h, m_pFrame->data, m_pFrame->linesize);
    m_pFrame->pts = m_llPts++;
    m_pFrame->quality = m_pContext->global_quality;

    if (avcodec_send_frame(m_pContext, m_pFrame) < 0)
        return false;
    const int nResult = avcodec_receive_packet(m_pContext, m_pPacket);
    if (nResult < 0)
        return false;
    vecOut.assign(m_pPacket->data, m_pPacket->data + m_pPacket->size);
    av_packet_unref(m_pPacket);
    return true;
}
