// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PixelProbe.h"

#include "annotation/RemarkLayer.h"

#include <QPainter>

#include <algorithm>

namespace {

// Reads an image pixel by pixel to tell whether something was drawn near a point, where and how
// much. Inked() and Differs() each hand a predicate to one scan that stops at the first match and
// clips its square to the image: around (0, 5) with radius 1 it reads x 0 to 1 and y 4 to 6.
// Composed() makes the pictures that Differs() can be used on.
template <typename Pred> bool AnyAround(const QImage& img, QPoint p, int radius, Pred pred)
{
    for (int y = std::max(0, p.y() - radius); y <= std::min(img.height() - 1, p.y() + radius); ++y)
        for (int x = std::max(0, p.x() - radius); x <= std::min(img.width() - 1, p.x() + radius); ++x)
            if (pred(img.pixel(x, y)))
                return true;
    return false;
}

} // namespace

bool PixelProbe::Inked(const QImage& img, QPoint p, int radius)
{
    return AnyAround(img, p, radius, [](QRgb c) { return qAlpha(c) != 0; });
}

bool PixelProbe::Differs(const QImage& img, QPoint p, QColor background, int radius)
{
    // The comparison is exact and includes alpha, so one step in one channel counts.
    const QRgb bg = background.rgba();
    return AnyAround(img, p, radius, [bg](QRgb c) { return c != bg; });
}

QRect PixelProbe::InkBounds(const QImage& img)
{
    // Uniting a null rectangle with another gives the other, so the first inked pixel sets the
    // box.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

int PixelProbe::InkCount(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) != 0;
    return n;
}

QImage PixelProbe::Composed(const RemarkLayer& layer, QColor background)
{
    QImage out(layer.Layer().size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(background);
    QPainter painter(&out);
    layer.Compose(painter);
    painter.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}
