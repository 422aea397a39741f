// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/ImageEffects.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ImageEffects {

namespace {

// Copies, crops, turns, mirrors and pixelates pictures, mostly working directly on 32-bit pixels.
// The functions that write to dst first pass it through Prepare, so a caller that hands in the
// same image again avoids an allocation per picture. The others change the image they are given.
// Where SSE2 is available, blocks of four pixels are handled at once and plain loops finish the
// remainder, with the same result.
bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

// Gives dst the wanted size and format with pixels of its own, keeping its
// buffer when it already fits (the contents are then undefined).
void Prepare(QImage& dst, int nWidth, int nHeight, QImage::Format format)
{
    // A buffer shared with another QImage is replaced, not written: bits() would otherwise first
    // copy its old pixels, which are about to be overwritten.
    if (dst.width() != nWidth || dst.height() != nHeight || dst.format() != format || !dst.isDetached())
        dst = QImage(nWidth, nHeight, format);
}

// Tile edge for the rotations: a tile of source and destination rows stays in
// the cache while it is turned.
constexpr int kTile = 128;

} // namespace

void CopyOpaque(const QImage& src, QImage& dst)
{
    if (src.isNull()) {
        dst = QImage();
        return;
    }
    // RGB32 passes Is32Bit, so this calls itself only once.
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
    // Counted in pixels, not bytes: a packed 1920x1080 picture is one run of 2073600. Rows with
    // padding are run one by one.
    const qsizetype nRun = bPacked ? qsizetype(w) * h : w;
    const int nRuns = bPacked ? 1 : h;
    for (int r = 0; r < nRuns; ++r) {
        const auto* s = reinterpret_cast<const uint32_t*>(pSrc + r * srcStride);
        auto* d = reinterpret_cast<uint32_t*>(pDst + r * dstStride);
        qsizetype i = 0;
#ifdef __SSE2__
        // Setting the top byte makes each pixel opaque and leaves the stored colours as they are,
        // which is valid premultiplied data at alpha 255. Of 10 pixels, the vector loop takes 8
        // and the plain loop the last 2.
        const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
        for (; i + 4 <= nRun; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(v, alpha));
        }
#endif
        for (; i < nRun; ++i)
            d[i] = s[i] | 0xff000000u;
    }
}

void CopyInto(const QImage& src, QImage& dst)
{
    // A null source has size 0 x 0, so dst becomes null here as well.
    Prepare(dst, src.width(), src.height(), src.format());
    if (src.isNull())
        return;
    if (src.bytesPerLine() == dst.bytesPerLine()) {
        std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
        return;
    }
    // The row lengths can differ in their padding; the shorter one still holds all the pixels of a
    // row.
    const size_t nRow = size_t(std::min(src.bytesPerLine(), dst.bytesPerLine()));
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(dst.scanLine(y), src.constScanLine(y), nRow);
}

void CropInto(const QImage& src, const QRect& rcCrop, QImage& dst)
{
    // Parts of the crop outside the picture are cut off. If nothing is left, the whole picture is
    // copied instead.
    const QRect rcInside = rcCrop & src.rect();
    if (src.isNull() || rcInside.isEmpty() || rcInside == src.rect()) {
        CopyInto(src, dst);
        return;
    }
    Prepare(dst, src.width(), src.height(), src.format());
    QPainter painter(&dst);
    // Source mode overwrites dst. Blending would mix in the undefined contents left by Prepare.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(dst.rect()), src, QRectF(rcInside));
}

void Rotate(const QImage& src, int nAngle, QImage& dst)
{
    // Every other angle, 0 included, and every other format gives an unturned copy.
    if (src.isNull() || !Is32Bit(src.format()) || (nAngle != 90 && nAngle != 180 && nAngle != 270)) {
        CopyInto(src, dst);
        return;
    }
    const int w = src.width();
    const int h = src.height();
    const bool bSwap = nAngle != 180;
    // A quarter turn swaps the sides. src and dst must be different images, since pixels would
    // otherwise be overwritten before they are read.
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
            // Starts at the last pixel of the opposite row and writes backwards, which reverses
            // both axes in one pass.
            uint32_t* d = dstRow(h - 1 - y) + (w - 1);
            for (int x = 0; x < w; ++x)
                *d-- = s[x];
        }
        return;
    }
    // 90: source (x, y) goes to (h - 1 - y, x); 270: to (y, w - 1 - x).
    // Tiles keep a few source and destination rows (and their pages) hot.
    const bool b90 = nAngle == 90;
    // Moves a single pixel, for the edges that do not fill a 4 x 4 block. In a 4 x 3 picture,
    // pixel (0, 0) goes to (2, 0) at 90, the top right corner, and to (0, 3) at 270, the bottom
    // left.
    auto put = [&](int x, int y, uint32_t px) {
        if (b90)
            dstRow(x)[h - 1 - y] = px;
        else
            dstRow(w - 1 - x)[y] = px;
    };
    for (int ty = 0; ty < h; ty += kTile) {
        const int yEnd = std::min(ty + kTile, h);
        for (int tx = 0; tx < w; tx += kTile) {
            const int xEnd = std::min(tx + kTile, w);
            int y = ty;
#ifdef __SSE2__
            // Blocks of 4 x 4 pixels: four source rows, transposed, give four
            // destination row pieces.
            const int x4End = tx + (xEnd - tx) / 4 * 4;
            for (; y + 4 <= yEnd; y += 4) {
                int x = tx;
                for (; x < x4End; x += 4) {
                    __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow(y) + x));
                    __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow(y + 1) + x));
                    __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow(y + 2) + x));
                    __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow(y + 3) + x));
                    // Pairs the rows first, then the pairs: t0 holds r0[0], r1[0], r0[1], r1[1]
                    // and t1 the same from r2 and r3, so their low halves joined give column 0 of
                    // all four rows.
                    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
                    const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
                    const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
                    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
                    __m128i c[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                                    _mm_unpackhi_epi64(t2, t3)};
                    // c[k] holds column x + k, rows y .. y + 3.
                    for (int k = 0; k < 4; ++k) {
                        // At 90 the destination column falls as y rises, so the four pixels are
                        // stored reversed and start at h - 4 - y; with h = 8 and y = 0 they fill
                        // columns 4 to 7. At 270 the column is y itself and the order stays.
                        if (b90)
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(dstRow(x + k) + (h - 4 - y)),
                                             _mm_shuffle_epi32(c[k], _MM_SHUFFLE(0, 1, 2, 3)));
                        else
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(dstRow(w - 1 - x - k) + y), c[k]);
                    }
                }
                // Up to three columns at the right edge of the picture remain for these four rows.
                for (; x < xEnd; ++x)
                    for (int yy = y; yy < y + 4; ++yy)
                        put(x, yy, srcRow(yy)[x]);
            }
#endif
            // Takes the last rows that do not make up four, or the whole tile without SSE2.
            for (; y < yEnd; ++y)
                for (int x = tx; x < xEnd; ++x)
                    put(x, y, srcRow(y)[x]);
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
        // The part still to be mirrored runs from left up to, but not including, right.
        int left = 0;
        int right = w;
#ifdef __SSE2__
        // Four pixels from each end at a time, each group reversed.
        for (; right - left >= 8; left += 4, right -= 4) {
            auto* pLeft = reinterpret_cast<__m128i*>(row + left);
            auto* pRight = reinterpret_cast<__m128i*>(row + right - 4);
            // Both groups are read before either is written, as each goes to the other's place. At
            // least 8 pixels must remain so that the groups do not overlap.
            const __m128i l = _mm_loadu_si128(pLeft);
            const __m128i r = _mm_loadu_si128(pRight);
            _mm_storeu_si128(pLeft, _mm_shuffle_epi32(r, _MM_SHUFFLE(0, 1, 2, 3)));
            _mm_storeu_si128(pRight, _mm_shuffle_epi32(l, _MM_SHUFFLE(0, 1, 2, 3)));
        }
#endif
        // Finishes the middle: at a width of 10, one vector step swaps pixels 0-3 with 6-9 and
        // this swaps 4 and 5.
        std::reverse(row + left, row + right);
    }
}

void MosaicInPlace(QImage& image)
{
    if (image.isNull() || !Is32Bit(image.format()))
        return;
    const int w = image.width();
    const int h = image.height();
    const size_t nRowBytes = size_t(w) * 4;
    for (int top = 0; top < h; top += kMosaicBlock) {
        // Turn the block row's first line into the block colours, then repeat
        // it over the other lines of the block row.
        auto* first = reinterpret_cast<uint32_t*>(image.scanLine(top));
        // Each block takes the colour of its top left pixel. The fill value refers to the first
        // pixel being filled, which is harmless because that pixel is rewritten with its own
        // colour. Blocks at the right edge may be narrower.
        for (int left = 0; left < w; left += kMosaicBlock)
            std::fill(first + left, first + std::min(left + kMosaicBlock, w), first[left]);
        const int bottom = std::min(top + kMosaicBlock, h);
        // The pointer first stays valid here: the earlier scanLine call already gave the image
        // pixels of its own, so this one does not move them.
        for (int y = top + 1; y < bottom; ++y)
            std::memcpy(image.scanLine(y), first, nRowBytes);
    }
}

} // namespace ImageEffects
