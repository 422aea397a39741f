// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/VideoStreamSettings.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct EncodedStream;

// The pictures of a recording: a software H.264 encoder at a constant bit
// rate, fed with 32-bit pixels scaled to the stream's size in 4:2:0.
class H264Encoder
{
public:
    // Opens the encoder (EncoderChoice::H264 of strEncoder) and adds its
    // stream to pFormat, into output. False when it cannot; output is then
    // left empty.
    static bool Open(AVFormatContext* pFormat, const VideoStreamSettings& settings, const std::string& strEncoder,
                     EncodedStream& output);
    // Scales one picture of 32-bit pixels (blue, green, red, ignored), rows
    // packed, into output's frame.
    static bool Fill(EncodedStream& output, const uint8_t* pPixels, int nWidth, int nHeight);
};
