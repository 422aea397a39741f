// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/BgraConverter.h"

#include <cstdint>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

// Decodes an H.264 Annex B byte stream: FFmpeg's parser cuts it into frames,
// the decoder decodes them and libswscale converts each picture to 32-bit
// BGRA (rows top first, no padding) at the decoded size.
//
// The stream comes from the phone and is not trusted:
// - A frame whose sequence parameter set announces a picture above the size
//   limit is refused before the decoder sees it (so nothing is allocated for
//   it): Decode returns kRefused, and the owner treats the stream as broken.
// - The parser holds the bytes of a unit until the unit ends. Past
//   kMaxUnitBytes without an end it is reset, and bytes are passed over until
//   the next start code.
class H264Decoder
{
public:
    // The largest video packet the phone may send.
    static constexpr int kMaxUnitBytes = 16 * 1024 * 1024;
    // Decode's result for a stream with a picture above the limit.
    static constexpr int kRefused = -1;

    // Within PictureLimit (a phone sends at most 4K).
    static bool IsPictureSizeAllowed(int64_t nWidth, int64_t nHeight);

    H264Decoder();
    ~H264Decoder();
    H264Decoder(const H264Decoder&) = delete;
    H264Decoder& operator=(const H264Decoder&) = delete;

    bool Open();
    // Feeds nLength bytes through parser, decoder and converter. Returns the
    // number of pictures decoded and converted from them, or kRefused (the rest
    // of the bytes are not looked at); *pnWidth and *pnHeight are set to the
    // decoded size when it differs (the BGRA buffer is then reallocated).
    int Decode(const uint8_t* pData, int nLength, int* pnWidth, int* pnHeight);
    // Forgets the stream so far: the parser's held bytes and the decoder's
    // reference pictures. The last converted picture stays.
    void Reset();
    bool Close();

    uint8_t* GetBgraBuffer() const { return m_bgra.Buffer(); }
    // Bytes of the picture in the buffer: width * height * 4, 0 before the first.
    int GetBgraSize() const { return m_bgra.Buffer() ? m_bgra.Width() * m_bgra.Height() * 4 : 0; }
    // Times the parser was reset because a unit did not end.
    int GetUnitOverflows() const { return m_nUnitOverflows; }

private:
    // Sends the frame the parser cut (in m_pPacket) to the decoder and
    // converts the pictures it gives back; their number, or kRefused.
    int DecodePacket(int* pnWidth, int* pnHeight);
    // Converts m_pFrame into the BGRA buffer; false when it could not.
    bool ConvertPicture(int* pnWidth, int* pnHeight);
    // Index in pData[0..nLength) just past the end of the next start code,
    // or -1; m_nZeros carries zero bytes over from the previous call.
    int FindStartCode(const uint8_t* pData, int nLength);
    bool ResetParser();

    AVCodecContext* m_pContext = nullptr;
    const AVCodec* m_pCodec = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVCodecParserContext* m_pParser = nullptr;
    AVFrame* m_pFrame = nullptr;
    BgraConverter m_bgra;
    std::vector<uint8_t> m_input; // padded copy of the bytes being parsed; grows, never shrinks
    int64_t m_nUnitBytes = 0;     // bytes given to the parser since it last completed a frame
    bool m_bSkipToStartCode = false;
    int m_nZeros = 0;
    int m_nUnitOverflows = 0;
};
