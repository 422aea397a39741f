// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "virtualcamera/FrameLayout.h"

#include <QImage>
#include <QRect>

struct SwsContext;

// Turns an output picture (32-bit, blue green red alpha bytes, opaque) into
// one stream picture of another format and size with libswscale: scaled
// with its shape kept into the middle of the frame, black bars around it.
// One conversion, written straight into the destination buffer. Not
// thread-safe: one converter per sending thread.
class PictureConverter
{
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Writes picture into pDest laid out as layout (layout.llSize bytes).
    // False for a null picture, an invalid layout or a format swscale cannot
    // write.
    bool Convert(const QImage& picture, const FrameLayout& layout, uint8_t* pDest);
    // Makes the whole frame black (a reader is never handed an empty picture).
    static bool Black(const FrameLayout& layout, uint8_t* pDest);

private:
    SwsContext* m_pSws = nullptr;
};
