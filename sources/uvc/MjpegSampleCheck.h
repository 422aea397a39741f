#pragma once

#include <cstddef>
#include <cstdint>

// Checks on a Motion-JPEG sample before it is decoded.
class MjpegSampleCheck
{
public:
    // True when the sample starts with the JPEG start-of-image marker and
    // ends, after any zero padding, with the end-of-image marker: a sample
    // cut short in transfer lacks the latter.
    static bool IsComplete(const uint8_t* pData, size_t nLength);
};
