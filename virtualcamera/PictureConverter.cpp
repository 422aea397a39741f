// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/PictureConverter.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_pSws);
}

bool PictureConverter::Black(const FrameLayout& layout, uint8_t* pDest)
{
    if (!layout.IsValid() || !pDest)
        return false;
    uint8_t* apFrame[4] = {};
    ptrdiff_t anFrameStride[4] = {};
    for (int i = 0; i < layout.nPlanes; ++i) {
        apFrame[i] = pDest + layout.allOffset[i];
        anFrameStride[i] = layout.anStride[i];
    }
    return av_image_fill_black(apFrame, anFrameStride, layout.eFormat, AVCOL_RANGE_MPEG, layout.nWidth, layout.nHeight)
           >= 0;
}

bool PictureConverter::Convert(const QImage& picture, const FrameLayout& layout, uint8_t* pDest)
{
    if (picture.isNull() || !layout.IsValid() || !pDest)
        return false;
    QImage source = picture;
    if (source.format() != QImage::Format_ARGB32_Premultiplied && source.format() != QImage::Format_ARGB32
        && source.format() != QImage::Format_RGB32)
        source = source.convertToFormat(QImage::Format_RGB32);
    const QRect rcFit = FrameLayout::FitRect(source.size(), QSize(layout.nWidth, layout.nHeight));
    if (rcFit.isEmpty())
        return false;
    const AVPixFmtDescriptor* pDesc = av_pix_fmt_desc_get(layout.eFormat);
    if (!pDesc)
        return false;
    // Shrinking by area keeps small print readable. At the same size nothing
    // is scaled: the fast setting takes swscale's unscaled converters (a
    // plain copy for BGRx, a seventh of the time of the bilinear setting).
    const int nFlags = rcFit.width() < source.width()  ? SWS_AREA
                       : rcFit.size() == source.size() ? SWS_FAST_BILINEAR
                                                       : SWS_BILINEAR;
    m_pSws = sws_getCachedContext(m_pSws, source.width(), source.height(), AV_PIX_FMT_BGR0, rcFit.width(),
                                  rcFit.height(), layout.eFormat, nFlags, nullptr, nullptr, nullptr);
    if (!m_pSws)
        return false;

    uint8_t* apFrame[4] = {};
    for (int i = 0; i < layout.nPlanes; ++i)
        apFrame[i] = pDest + layout.allOffset[i];
    // The bars: the whole frame is made black when the picture does not
    // cover it (the buffers of a stream take turns, so every one needs them).
    if (rcFit.size() != QSize(layout.nWidth, layout.nHeight) && !Black(layout, pDest))
        return false;

    // Plane starts of the fitted rectangle: its left edge in bytes per plane
    // is the line size of a picture rcFit.x() pixels wide.
    int anLeft[4] = {};
    if (rcFit.x() > 0 && av_image_fill_linesizes(anLeft, layout.eFormat, rcFit.x()) < 0)
        return false;
    uint8_t* apDest[4] = {};
    int anDestStride[4] = {};
    for (int i = 0; i < layout.nPlanes; ++i) {
        const bool bChroma = (i == 1 || i == 2) && !(pDesc->flags & AV_PIX_FMT_FLAG_RGB);
        const int nTop = bChroma ? rcFit.y() >> pDesc->log2_chroma_h : rcFit.y();
        apDest[i] = apFrame[i] + int64_t(nTop) * layout.anStride[i] + anLeft[i];
        anDestStride[i] = layout.anStride[i];
    }
    const uint8_t* apSource[4] = {source.constBits(), nullptr, nullptr, nullptr};
    const int anSourceStride[4] = {int(source.bytesPerLine()), 0, 0, 0};
    const int nRows = sws_scale(m_pSws, apSource, anSourceStride, 0, source.height(), apDest, anDestStride);
    return nRows > 0;
}
