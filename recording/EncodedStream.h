// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

// One stream of a recording file and what encodes into it: the encoder, its
// input frame, the packet it gives back, the converter that fills the
// frame, and the next timestamp. Frees what it holds.
struct EncodedStream
{
    EncodedStream() = default;
    ~EncodedStream();
    EncodedStream(const EncodedStream&) = delete;
    EncodedStream& operator=(const EncodedStream&) = delete;

    AVStream* pStream = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr; // one encoder input in the encoder's format
    AVPacket* pPacket = nullptr;
    SwsContext* pScaler = nullptr;    // video: kept while the input size stays the same
    SwrContext* pResampler = nullptr; // audio: 16-bit interleaved to the encoder's format
    // Pictures or samples so far, the next frame's timestamp (read by
    // other threads for progress).
    std::atomic<int64_t> llNextPts {0};
};
