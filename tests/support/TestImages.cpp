// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/TestImages.h"

#include <QRandomGenerator>

namespace TestImages {

// Builds pictures pixel by pixel from plain arithmetic, so that the expected value at a position
// can be worked out without the code under test. Each function returns a new image and keeps no
// state between calls; Pixelated reads its source and leaves it unchanged.
QImage Noise(int nWidth, int nHeight, quint32 nSeed)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    QRandomGenerator random(nSeed);
    for (int y = 0; y < nHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Numbers are drawn row by row, so the width as well as the seed decides which value lands
        // where. The OR forces alpha to 255.
        for (int x = 0; x < nWidth; ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    return image;
}

QImage Pixelated(const QImage& image, int nBlock)
{
    QImage result(image.size(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        // Integer division rounds down to the block's corner: with nBlock 10, pixel (27, 13) takes
        // the value at (20, 10). Blocks cut off by the right or bottom edge work alike. nBlock
        // must not be 0.
        for (int x = 0; x < image.width(); ++x)
            result.setPixel(x, y, image.pixel(x / nBlock * nBlock, y / nBlock * nBlock));
    }
    return result;
}

QImage Columns(int nWidth, int nHeight)
{
    QImage result(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x)
            result.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    return result;
}

} // namespace TestImages
