// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <string>

// How the H.264 stream of a recording is configured.
struct VideoStreamSettings
{
    std::string strProfile = "main"; // "baseline", "main", "high", ...
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nFrameRate = 20;  // frames per second
    int32_t nThreadLimit = 2; // encoder threads at most
    int32_t nBitRate = 1024;  // kilobits per second
    // Pictures the rate control looks ahead; -1 keeps what the low-latency
    // tuning chooses (none). Every picture of look-ahead is held back in the
    // encoder (about 3 MB each at 1920x1080) and encoded when the file closes.
    int32_t nLookahead = -1;
};
