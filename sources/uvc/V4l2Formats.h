// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"
#include "sources/uvc/CaptureFormat.h"

#include <cstdint>
#include <vector>

class V4l2Io;

// Format negotiation with a V4L2 capture node: the sizes and rates it
// offers, and setting one of them.
class V4l2Formats
{
public:
    // The formats the node on fd offers: Motion-JPEG first, in the device's
    // order; the uncompressed layouts only at sizes no earlier layout has.
    static std::vector<CaptureFormat> List(V4l2Io& io, int fd);
    // Sets format on the node (the camera picks its nearest rate). NoFormat
    // when the node answers with another pixel layout.
    static CameraError Apply(V4l2Io& io, int fd, const CaptureFormat& format);
    // The V4L2 pixel format of a capture layout.
    static uint32_t Fourcc(CaptureFormat::Pixels ePixels);

private:
    // Adds the sizes and rates of one pixel format, skipping sizes already listed.
    static void Append(V4l2Io& io, int fd, uint32_t nFourcc, CaptureFormat::Pixels ePixels,
                       std::vector<CaptureFormat>& vecFormats);
};
