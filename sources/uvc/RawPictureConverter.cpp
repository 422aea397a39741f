// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/RawPictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace {

// Checks a raw camera sample against the byte count its layout and size need, then lays an AVFrame
// over the bytes and hands that to the BGRA converter. Motion-JPEG maps to AV_PIX_FMT_NONE, which
// makes SampleSize 0 and so makes Convert refuse it. The one frame is reused by each call.
AVPixelFormat LayoutOf(CaptureFormat::Pixels ePixels)
{
    switch (ePixels) {
    case CaptureFormat::Pixels::Yuyv:
        return AV_PIX_FMT_YUYV422;
    case CaptureFormat::Pixels::Nv12:
        return AV_PIX_FMT_NV12;
    case CaptureFormat::Pixels::Mjpeg:
        break;
    }
    return AV_PIX_FMT_NONE;
}

} // namespace

RawPictureConverter::RawPictureConverter()
    : m_pFrame(av_frame_alloc())
{
}

RawPictureConverter::~RawPictureConverter()
{
    av_frame_free(&m_pFrame);
}

size_t RawPictureConverter::SampleSize(CaptureFormat::Pixels ePixels, int nWidth, int nHeight)
{
    const AVPixelFormat eLayout = LayoutOf(ePixels);
    if (eLayout == AV_PIX_FMT_NONE || nWidth <= 0 || nHeight <= 0)
        return 0;
    // Alignment 1 means rows without padding: 640 x 480 takes 614400 bytes as YUYV and 460800 as
    // NV12.
    const int nSize = av_image_get_buffer_size(eLayout, nWidth, nHeight, 1);
    return nSize > 0 ? size_t(nSize) : 0;
}

bool RawPictureConverter::Convert(const uint8_t* pData, size_t nLength, CaptureFormat::Pixels ePixels, int nWidth,
                                  int nHeight)
{
    const size_t nNeeded = SampleSize(ePixels, nWidth, nHeight);
    if (!m_pFrame || !pData || nNeeded == 0 || nLength < nNeeded)
        return false;
    m_pFrame->format = LayoutOf(ePixels);
    m_pFrame->width = nWidth;
    m_pFrame->height = nHeight;
    m_pFrame->color_range = AVCOL_RANGE_MPEG;
    // Only sets pointers into pData, so the sample must stay in place until the conversion
    // returns.
    if (av_image_fill_arrays(m_pFrame->data, m_pFrame->linesize, pData, AVPixelFormat(m_pFrame->format), nWidth,
                             nHeight, 1)
        < 0)
        return false;
    return m_bgra.Convert(m_pFrame);
}
