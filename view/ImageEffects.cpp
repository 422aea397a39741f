#include "view/ImageEffects.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ImageEffects {

namespace {

bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Gives dst the wanted size and format with pixels of its own, keeping its
// buffer when it already fits (the contents are then undefined).
void Prepare(QImage& dst, int nWidth, int nHeight, QImage::Format format)
{
    if (dst.width() != nWidth || dst.height() != nHeight || dst.format() != format || !dst.isDetached())
        dst = QImage(nWidth, nHeight, format);
}

// Tile edge for the rotations: a tile of source and destination rows stays in
// the cache while it is turned.
constexpr int TILE = 32;

} // namespace

void CopyOpaque(const QImage& src, QImage& dst)
{
    if (src.isNull()) {
        dst = QImage();
        return;
    }
    if (!Is32Bit(src.format())) {
        CopyOpaque(src.convertToFormat(QImage::Format_RGB32), dst);
        return;
    }
    const int w = src.width();
    const int h = src.height();
    Prepare(dst, w, h, QImage::Format_ARGB32_Premultiplied);
    const qsizetype srcStride = src.bytesPerLine();
    const qsizetype dstStride = dst.bytesPerLine();
    const uchar* pSrc = src.constBits();
    uchar* pDst = dst.bits();
    // Packed rows on both sides: one run over the whole picture.
    const bool bPacked = srcStride == dstStride && srcStride == qsizetype(w) * 4;
    const qsizetype nRun = bPacked ? qsizetype(w) * h : w;
    const int nRuns = bPacked ? 1 : h;
    for (int r = 0; r < nRuns; ++r) {
        const auto* s = reinterpret_cast<const uint32_t*>(pSrc + r * srcStride);
        auto* d = reinterpret_cast<uint32_t*>(pDst + r * dstStride);
        for (qsizetype i = 0; i < nRun; ++i)
            d[i] = s[i] | 0xff000000u;
    }
}

void CopyInto(const QImage& src, QImage& dst)
{
    Prepare(dst, src.width(), src.height(), src.format());
    if (src.isNull())
        return;
    if (src.bytesPerLine() == dst.bytesPerLine()) {
        std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
        return;
    }
    const size_t nRow = size_t(std::min(src.bytesPerLine(), dst.bytesPerLine()));
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(dst.scanLine(y), src.constScanLine(y), nRow);
}

void Rotate(const QImage& src, int nAngle, QImage& dst)
{
    if (src.isNull() || !Is32Bit(src.format()) || (nAngle != 90 && nAngle != 180 && nAngle != 270)) {
        CopyInto(src, dst);
        return;
    }
    const int w = src.width();
    const int h = src.height();
    const bool bSwap = nAngle != 180;
    Prepare(dst, bSwap ? h : w, bSwap ? w : h, src.format());
    const uchar* pSrc = src.constBits();
    uchar* pDst = dst.bits();
    const qsizetype srcStride = src.bytesPerLine();
    const qsizetype dstStride = dst.bytesPerLine();
    auto srcRow = [&](int y) { return reinterpret_cast<const uint32_t*>(pSrc + y * srcStride); };
    auto dstRow = [&](int y) { return reinterpret_cast<uint32_t*>(pDst + y * dstStride); };

    if (nAngle == 180) {
        for (int y = 0; y < h; ++y) {
            const uint32_t* s = srcRow(y);
            uint32_t* d = dstRow(h - 1 - y) + (w - 1);
            for (int x = 0; x < w; ++x)
                *d-- = s[x];
        }
        return;
    }
    // 90: source (x, y) goes to (h - 1 - y, x); 270: to (y, w - 1 - x).
    for (int ty = 0; ty < h; ty += TILE) {
        const int yEnd = std::min(ty + TILE, h);
        for (int tx = 0; tx < w; tx += TILE) {
            const int xEnd = std::min(tx + TILE, w);
            for (int x = tx; x < xEnd; ++x) {
                uint32_t* d = nAngle == 90 ? dstRow(x) : dstRow(w - 1 - x);
                if (nAngle == 90) {
                    for (int y = ty; y < yEnd; ++y)
                        d[h - 1 - y] = srcRow(y)[x];
                } else {
                    for (int y = ty; y < yEnd; ++y)
                        d[y] = srcRow(y)[x];
                }
            }
        }
    }
}

void MirrorInPlace(QImage& image)
{
    if (image.isNull())
        return;
    if (!Is32Bit(image.format())) {
        image = image.mirrored(true, false);
        return;
    }
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::reverse(row, row + w);
    }
}

void MosaicInPlace(QImage& image)
{
    if (image.isNull() || !Is32Bit(image.format()))
        return;
    const int w = image.width();
    const int h = image.height();
    const size_t nRowBytes = size_t(w) * 4;
    for (int top = 0; top < h; top += MOSAIC_BLOCK) {
        // Turn the block row's first line into the block colours, then repeat
        // it over the other lines of the block row.
        auto* first = reinterpret_cast<uint32_t*>(image.scanLine(top));
        for (int left = 0; left < w; left += MOSAIC_BLOCK)
            std::fill(first + left, first + std::min(left + MOSAIC_BLOCK, w), first[left]);
        const int bottom = std::min(top + MOSAIC_BLOCK, h);
        for (int y = top + 1; y < bottom; ++y)
            std::memcpy(image.scanLine(y), first, nRowBytes);
    }
}

} // namespace ImageEffects
