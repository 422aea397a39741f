// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// How the AAC stream of a recording is configured.
struct AudioStreamSettings
{
    int32_t nSampleRate = 48000; // Hz
    int32_t nChannels = 2;
    int32_t nBitRate = 48000;    // bits per second
};
