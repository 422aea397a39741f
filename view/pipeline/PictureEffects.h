// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QRectF>

// The software effects applied to a picture before it reaches any output:
// the turn, the mirror, the mosaic and the digital zoom's crop.
struct PictureEffects
{
    int nAngle = 0; // 0, 90, 180 or 270 degrees
    bool bMirror = false;
    bool bMosaic = false;
    QRectF rcCrop {0, 0, 1, 1}; // digital zoom, a share of the picture

    // Whether the effects change the picture at all.
    bool IsPlain() const { return nAngle == 0 && !bMirror && !bMosaic && rcCrop == QRectF(0, 0, 1, 1); }
};
