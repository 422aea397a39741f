// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QRect>
#include <QSize>

#include <cstdint>

// Where the planes of one picture of a format lie in one stream buffer, laid
// out as GStreamer's video info and PipeWire's examples compute it: every
// row padded to a whole number of 4-byte words, the planes one after the
// other (the first plane's rows rounded up to the chroma's). A consumer that
// is given one block and the first plane's stride finds every plane where
// it expects it: this is the layout GStreamer's pipewiresrc and pw-v4l2 read.
struct FrameLayout
{
    AVPixelFormat eFormat = AV_PIX_FMT_NONE;
    int nWidth = 0;
    int nHeight = 0;
    int nPlanes = 0;
    int anStride[4] = {};
    int64_t allOffset[4] = {};
    int64_t llSize = 0; // bytes of the whole picture

    // Invalid (llSize 0) for a format FFmpeg does not know or an empty size.
    static FrameLayout For(AVPixelFormat eFormat, int nWidth, int nHeight);
    bool IsValid() const { return llSize > 0; }

    // The rectangle of a picture of szPicture shown whole in szFrame with its
    // shape kept: as large as fits, centred, black bars left and right or
    // above and below. Origin and size are even, so that it starts and ends
    // on whole chroma samples.
    static QRect FitRect(const QSize& szPicture, const QSize& szFrame);
};
