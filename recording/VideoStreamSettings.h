#pragma once

#include <cstdint>
#include <string>

// How the H.264 stream of a recording is configured.
struct VideoStreamSettings
{
    std::string strProfile = "main"; // "baseline", "main", "high", ...
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nFrameRate = 20;   // frames per second
    int32_t nThreadLimit = 2;  // encoder threads at most
    int32_t nBitRate = 1024;   // kilobits per second
};
