// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/AudioStreamSettings.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct EncodedStream;

// The sound of a recording: an AAC encoder (HE-AAC when it offers it) fed
// with the capture's interleaved 16-bit samples, converted to the encoder's
// own sample format.
class AacEncoder
{
public:
    // Opens FFmpeg's audio encoder named strEncoder ("aac") and adds its
    // stream to pFormat, into output.
    // *pnFrameBytes: bytes of one encoder frame of interleaved 16-bit input.
    // False when it cannot; output is then left empty.
    static bool Open(AVFormatContext* pFormat, const AudioStreamSettings& settings, const std::string& strEncoder,
                     EncodedStream& output, int* pnFrameBytes);
    // Converts one encoder frame of interleaved 16-bit samples into
    // output's frame.
    static bool Fill(EncodedStream& output, const uint8_t* pData);
};
