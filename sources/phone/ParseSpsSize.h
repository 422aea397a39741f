// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// Reads the picture size from an H.264 sequence parameter set NAL unit (given
// without its start code; emulation-prevention bytes are read as they stand).
// The size is in whole macroblocks and map units: frame cropping and
// frame_mbs_only_flag are not applied, so 1080-line video reads as 1088.
// Returns false for another NAL type or when the bits run out.
bool ParseSpsSize(const uint8_t* pNal, int nLength, int* pnWidth, int* pnHeight);
