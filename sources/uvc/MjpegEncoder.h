// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;

// Encodes packed BGRA pictures as baseline JPEG (YUV 4:2:2 by default, full
// range, the layout most USB document cameras send; or 4:2:0). Used by the
// demo camera, the tests and the benchmarks. Contexts are kept while the size
// stays the same.
class MjpegEncoder
{
public:
    enum class Chroma { Yuv422, Yuv420 };
    // nQuality is the JPEG quantiser scale: 2 (finest) to 31 (coarsest).
    explicit MjpegEncoder(int nQuality = 4, Chroma eChroma = Chroma::Yuv422);
    ~MjpegEncoder();
    MjpegEncoder(const MjpegEncoder&) = delete;
    MjpegEncoder& operator=(const MjpegEncoder&) = delete;

    // Encodes a w x h BGRA picture with nStride bytes a row into vecOut.
    bool Encode(const uint8_t* pBgra, int w, int h, int nStride, std::vector<uint8_t>& vecOut);

private:
    bool Prepare(int w, int h);
    void Free();

    int m_nQuality;
    Chroma m_eChroma;
    AVCodecContext* m_pContext = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    SwsContext* m_pSws = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int64_t m_llPts = 0;
};
