// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/FrameLayout.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>

FrameLayout FrameLayout::For(AVPixelFormat eFormat, int nWidth, int nHeight)
{
    FrameLayout layout;
    if (nWidth <= 0 || nHeight <= 0)
        return layout;
    int anLines[4] = {};
    if (av_image_fill_linesizes(anLines, eFormat, nWidth) < 0)
        return layout;
    ptrdiff_t anLinesP[4] = {anLines[0], anLines[1], anLines[2], anLines[3]};
    size_t anPlaneSizes[4] = {};
    if (av_image_fill_plane_sizes(anPlaneSizes, eFormat, nHeight, anLinesP) < 0)
        return layout;
    layout.eFormat = eFormat;
    layout.nWidth = nWidth;
    layout.nHeight = nHeight;
    int64_t llOffset = 0;
    for (int i = 0; i < 4 && anPlaneSizes[i] > 0; ++i) {
        layout.anStride[i] = anLines[i];
        layout.allOffset[i] = llOffset;
        llOffset += int64_t(anPlaneSizes[i]);
        layout.nPlanes = i + 1;
    }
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
