// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/PageQuad.h"

#include <QImage>

// Finds the sheet lying on the desk in a camera picture: the largest convex
// four-cornered outline that is plausibly a page (its sides run along edges
// of the picture, its corners are not too sharp, it covers a good part of the
// picture). Works on a small copy of the picture, then places each side on
// the picture's own edge at full size. When nothing qualifies the whole
// picture is the page (PageQuad::IsFound() is false).
class PageFinder
{
public:
    // Longer side of the working copy, in pixels.
    static constexpr int kWorkSize = 640;
    // Smallest page, as a share of the picture's area.
    static constexpr double kMinAreaShare = 0.08;

    static PageQuad Find(const QImage& picture);
};
