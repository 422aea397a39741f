// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/BgraConverter.h"
#include "sources/uvc/CaptureFormat.h"

#include <cstddef>
#include <cstdint>

struct AVFrame;

// Converts one uncompressed camera sample (YUYV or NV12, rows packed, limited
// range BT.601 as USB cameras send them) into a packed BGRA picture, the
// counterpart of MjpegDecoder for cameras that do not send Motion-JPEG at a size.
class RawPictureConverter
{
public:
    RawPictureConverter();
    ~RawPictureConverter();
    RawPictureConverter(const RawPictureConverter&) = delete;
    RawPictureConverter& operator=(const RawPictureConverter&) = delete;

    // Bytes one sample of this layout and size takes; 0 for Motion-JPEG or a bad size.
    static size_t SampleSize(CaptureFormat::Pixels ePixels, int nWidth, int nHeight);

    // Converts a sample of the given layout and size. False when the sample
    // is shorter than a whole picture (a truncated frame) or the layout is
    // not an uncompressed one.
    bool Convert(const uint8_t* pData, size_t nLength, CaptureFormat::Pixels ePixels, int nWidth, int nHeight);

    uint8_t* Buffer() const { return m_bgra.Buffer(); }
    int Capacity() const { return m_bgra.Capacity(); }
    int Width() const { return m_bgra.Width(); }
    int Height() const { return m_bgra.Height(); }

private:
    AVFrame* m_pFrame = nullptr;
    BgraConverter m_bgra;
};
