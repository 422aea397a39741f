#pragma once

#include <cstdint>

// One MJPEG capture format a device offers, in the order the device reports them.
struct CaptureFormat
{
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // Time between frames in 100-nanosecond units (400000 = 25 frames per second).
    int64_t llFrameInterval = 0;
};
