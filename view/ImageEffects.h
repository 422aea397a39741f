// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

class QImage;
class QRect;

// Pixel operations of the renderer's software effects, on 32-bit images
// (Format_RGB32, Format_ARGB32, Format_ARGB32_Premultiplied). They write into
// buffers the caller keeps, so a frame costs no allocation.
namespace ImageEffects {

// Side length of a mosaic block in pixels.
constexpr int kMosaicBlock = 10;

// Copies a 32-bit picture into dst as Format_ARGB32_Premultiplied with every
// alpha byte set to 255: camera pictures are opaque, whatever their alpha
// bytes say. Other formats are converted first. dst is reallocated only when
// its size or format differs or its pixels are shared.
void CopyOpaque(const QImage& src, QImage& dst);

// Copies a picture into dst of the same size and format, reusing dst's pixels
// when they are not shared.
void CopyInto(const QImage& src, QImage& dst);

// dst = the rcCrop part of src enlarged to src's whole size (bilinear), in
// src's format; a crop that is the whole picture (or empty) is a plain copy.
void CropInto(const QImage& src, const QRect& rcCrop, QImage& dst);

// dst = src turned clockwise by nAngle (0, 90, 180 or 270) degrees, the same
// pixels QImage::transformed gives with a rotation and Qt::FastTransformation.
// dst gets src's format; its buffer is reused when possible.
void Rotate(const QImage& src, int nAngle, QImage& dst);

// Exchanges left and right in place.
void MirrorInPlace(QImage& image);

// Cuts the image into kMosaicBlock square blocks from the top-left corner
// (blocks at the right and bottom edges are cut short) and sets every pixel
// of a block to the value of its top-left pixel. Other formats stay as they are.
void MosaicInPlace(QImage& image);

} // namespace ImageEffects
