// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// The largest picture taken from any camera (USB formats, Motion-JPEG
// samples, the phone's H.264 stream): at most kMaxSide pixels a side and
// kMaxArea pixels in all. A larger picture would hold gigabytes; no camera
// the program serves sends one.
class PictureLimit
{
public:
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxArea = 40000000;

    static bool Allows(int64_t nWidth, int64_t nHeight)
    {
        return nWidth > 0 && nHeight > 0 && nWidth <= kMaxSide && nHeight <= kMaxSide && nWidth * nHeight <= kMaxArea;
    }
};
