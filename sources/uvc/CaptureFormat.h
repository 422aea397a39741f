// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// One capture format a device offers, in the order the device reports them.
struct CaptureFormat
{
    // How the samples are coded: Motion-JPEG, or uncompressed YUV 4:2:2
    // (YUYV, packed) or 4:2:0 (NV12, a luma plane then interleaved chroma).
    enum class Pixels { Mjpeg, Yuyv, Nv12 };

    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // Time between frames in 100-nanosecond units (400000 = 25 frames per second).
    int64_t llFrameInterval = 0;
    Pixels ePixels = Pixels::Mjpeg;
};
