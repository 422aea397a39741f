// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/FrameLayout.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>

FrameLayout FrameLayout::For(AVPixelFormat eFormat, int nWidth, int nHeight)
{
    FrameLayout layout;
    const AVPixFmtDescriptor* pDesc = av_pix_fmt_desc_get(eFormat);
    if (nWidth <= 0 || nHeight <= 0 || !pDesc)
        return layout;
    int anLines[4] = {};
    if (av_image_fill_linesizes(anLines, eFormat, nWidth) < 0)
        return layout;
    // Rows padded to whole 4-byte words; the first plane of a format with
    // vertically halved chroma has an even number of rows, so that the next
    // plane starts where GStreamer's video info puts it for an odd height.
    const int nPlaneCount = av_pix_fmt_count_planes(eFormat);
    const int nChromaRows = -((-nHeight) >> pDesc->log2_chroma_h); // rounded up
    int64_t llOffset = 0;
    for (int i = 0; i < nPlaneCount && i < 4; ++i) {
        const bool bChroma = (i == 1 || i == 2) && nPlaneCount > 1;
        const int nRows = bChroma ? nChromaRows : nChromaRows << pDesc->log2_chroma_h;
        layout.anStride[i] = (anLines[i] + 3) & ~3;
        layout.allOffset[i] = llOffset;
        llOffset += int64_t(layout.anStride[i]) * (nPlaneCount > 1 ? nRows : nHeight);
        layout.nPlanes = i + 1;
    }
    if (layout.nPlanes == 0)
        return layout;
    layout.eFormat = eFormat;
    layout.nWidth = nWidth;
    layout.nHeight = nHeight;
    layout.llSize = llOffset;
    return layout;
}

QRect FrameLayout::FitRect(const QSize& szPicture, const QSize& szFrame)
{
    if (szPicture.isEmpty() || szFrame.isEmpty())
        return QRect();
    const QSize szFit = szPicture.scaled(szFrame, Qt::KeepAspectRatio);
    const int w = std::max(2, szFit.width() & ~1);
    const int h = std::max(2, szFit.height() & ~1);
    const int x = ((szFrame.width() - w) / 2) & ~1;
    const int y = ((szFrame.height() - h) / 2) & ~1;
    return QRect(x, y, std::min(w, szFrame.width()), std::min(h, szFrame.height()));
}
