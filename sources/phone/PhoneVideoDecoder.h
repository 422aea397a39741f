// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/phone/H264Decoder.h"

#include <cstdint>

// The phone's video connection from payloads to pictures: each payload (one
// H.264 unit after its 4-byte start code) goes to the decoder once the first
// sequence parameter set has come, and a stream whose picture is above the
// size limit is refused. Plain C++ and FFmpeg, so that the fuzz target drives
// exactly what the phone camera runs.
class PhoneVideoDecoder
{
public:
    enum class Result {
        Nothing, // no new picture
        Picture, // a new picture is in PictureBuffer()
        Refused, // the stream is broken: drop the connection, then Reset()
    };

    bool Open() { return m_decoder.Open(); }
    void Close() { m_decoder.Close(); }

    Result Feed(const uint8_t* pData, uint32_t nLength);
    // A new stream: decoding starts again at its first sequence parameter set.
    void Reset();

    // The last picture, 32-bit BGRA rows top first; valid until the next Feed.
    const uint8_t* PictureBuffer() const { return m_decoder.GetBgraBuffer(); }
    int PictureBytes() const { return m_decoder.GetBgraSize(); }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    H264Decoder m_decoder;
    bool m_bSpsSeen = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
