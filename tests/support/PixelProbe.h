// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

class RemarkLayer;

// Pixel checks on remark layers and composed pictures.
class PixelProbe
{
public:
    // True when some pixel within the square of the given radius around p has
    // a non-zero alpha (layers) / differs from the background (pictures).
    static bool Inked(const QImage& img, QPoint p, int radius = 1);
    static bool Differs(const QImage& img, QPoint p, QColor background, int radius = 1);
    // Bounding box of every pixel with a non-zero alpha (null when none).
    static QRect InkBounds(const QImage& img);
    // Number of pixels with a non-zero alpha.
    static int InkCount(const QImage& img);
    // A plain opaque picture of the layer's size with the layer composed over
    // it, as the renderer composes each frame.
    static QImage Composed(const RemarkLayer& layer, QColor background = Qt::white);
};
