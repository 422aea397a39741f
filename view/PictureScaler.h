// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/AreaScaler.h"

#include <QImage>
#include <QSize>

// Scales the pictures that are saved (snapshots, the pictures of a
// recording) as well as the view shows them: shrunk by the view's exact area
// average, so small print stays as sharp as on screen, enlarged with a smooth
// (bilinear) filter. One instance per thread; its buffers are reused while
// the sizes stay the same.
class PictureScaler
{
public:
    // src at size: the same picture when the size is already right. Other
    // formats than 32-bit RGB are converted first; the result is Format_RGB32
    // (or src's own format when nothing had to be scaled).
    QImage Scale(const QImage& src, const QSize& size);
    // src scaled to the largest size of its shape inside a frame of
    // szFrame, centred on black: for a stream whose size was fixed before
    // the picture took another shape (turned during a recording).
    QImage Fit(const QImage& src, const QSize& szFrame);

private:
    AreaScaler m_area;
    QImage m_imgScaled;
    QImage m_imgFrame;
};
