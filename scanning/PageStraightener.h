// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/PageQuad.h"

#include <QImage>
#include <QSizeF>

// Maps the page's four corners onto an upright rectangle (a perspective
// transform). The rectangle's shape is the page's own: from its side lengths,
// with the foreshortening of a camera that looks at the desk at a slant taken
// out (the camera's focal length is worked out from the outline itself, with
// the picture's centre as the point the camera looks at). A shape within
// 3 % of a usual paper size is taken as that size.
class PageStraightener
{
public:
    // Longest side of a straightened page, in pixels (A4 at 300 dpi).
    static constexpr int kMaxSide = 3508;

    // Focal length assumed when the outline cannot tell it, in picture diagonals.
    static constexpr double kAssumedFocal = 0.8;
    // A measured shape this close to a paper size is taken as that size.
    static constexpr double kPaperSnap = 0.03;

    // Width : height of the page the outline shows (> 0), in the orientation
    // the outline lies in.
    static double AspectRatio(const PageQuad& quad, const QSize& pictureSize);
    // The shape of A-series, Letter or Legal paper (upright or lying) when
    // dAspect is within kPaperSnap of it; otherwise dAspect.
    static double PaperShape(double dAspect);
    // The size in pixels of the straightened page: as large as the outline's
    // longer sides, with the page's shape, at most kMaxSide.
    static QSize OutputSize(const PageQuad& quad, const QSize& pictureSize);
    // The straightened page (Format_RGB888); a null image for an empty outline.
    static QImage Straighten(const QImage& picture, const PageQuad& quad);
};
