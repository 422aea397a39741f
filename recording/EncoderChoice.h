// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <string>

struct AVCodec;

// Which FFmpeg encoder a recording uses. Hardware encoders are never chosen.
class EncoderChoice
{
public:
    // The H.264 encoder named strName when it is a usable software one
    // (4:2:0 input), otherwise the first such encoder FFmpeg has; null when
    // there is none.
    static const AVCodec* H264(const std::string& strName);
    // FFmpeg's audio encoder named strName ("aac"); null when there is no
    // such audio encoder.
    static const AVCodec* Audio(const std::string& strName);
    // True for encoders that run on dedicated hardware (QSV, NVENC, VAAPI, ...).
    static bool IsHardwareEncoder(const AVCodec* pCodec);
    // The H.264 profile number for a profile name ("main" → 77, unknown → 100).
    static int ProfileFromName(const std::string& strProfile);
    // Whether the encoder offers the profile nProfile.
    static bool OffersProfile(const AVCodec* pCodec, int nProfile);
};
