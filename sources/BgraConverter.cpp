// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/BgraConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstdint>

namespace {

// JPEG pictures are full range; the old "J" layouts say so by name. The
// converter wants the plain layout plus an explicit full-range flag.
AVPixelFormat PlainLayout(AVPixelFormat eFormat, bool* pbFullRange)
{
    switch (eFormat) {
    case AV_PIX_FMT_YUVJ420P:
        *pbFullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        *pbFullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        *pbFullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        *pbFullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        *pbFullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return eFormat;
    }
}

// libswscale's vector code writes whole blocks and may run up to a few dozen
// bytes past the end of the last row; the slack keeps that inside the buffer.
constexpr int kSlack = 1024;

} // namespace

BgraConverter::~BgraConverter()
{
    Free();
}

void BgraConverter::Free()
{
    Reset();
    av_freep(&m_pBuffer);
    m_nCapacity = 0;
    m_nWidth = m_nHeight = 0;
}

void BgraConverter::Reset()
{
    sws_freeContext(m_pSws);
    m_pSws = nullptr;
    m_nSwsWidth = m_nSwsHeight = 0;
    m_nSwsFormat = -1;
}

bool BgraConverter::Convert(const AVFrame* pFrame)
{
    const int w = pFrame->width;
    const int h = pFrame->height;
    if (w <= 0 || h <= 0 || pFrame->format < 0)
        return false;

    bool bFullRange = pFrame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat eSource = PlainLayout(static_cast<AVPixelFormat>(pFrame->format), &bFullRange);
    if (!m_pSws || w != m_nSwsWidth || h != m_nSwsHeight || eSource != m_nSwsFormat) {
        Reset();
        m_pSws = sws_getContext(w, h, eSource, w, h, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_pSws)
            return false;
        const int* pCoefficients = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(m_pSws, pCoefficients, bFullRange ? 1 : 0, pCoefficients, 1, 0, 1 << 16, 1 << 16);
        m_nSwsWidth = w;
        m_nSwsHeight = h;
        m_nSwsFormat = eSource;
    }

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
