// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// How the AAC stream of a recording is configured. The defaults are the
// recording's sound: 48 kHz stereo, 16-bit from the microphone, 48 kbit/s
// in the file; every reader of the sound format takes it from here.
struct AudioStreamSettings
{
    static constexpr int32_t kSampleRate = 48000; // Hz
    static constexpr int32_t kChannels = 2;
    static constexpr int32_t kBitRate = 48000; // bits per second

    int32_t nSampleRate = kSampleRate;
    int32_t nChannels = kChannels;
    int32_t nBitRate = kBitRate;
};
