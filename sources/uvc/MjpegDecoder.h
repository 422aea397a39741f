// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/BgraConverter.h"

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

// Decodes one Motion-JPEG sample into a packed BGRA picture (4 bytes a pixel,
// rows top first, width * 4 bytes a row, alpha 255).
//
// libjpeg-turbo (TurboJPEG API) decodes straight into the BGRA buffer, with
// the accurate DCT and upsampling; 4:2:2, 4:2:0, 4:4:4 and grey samples, and
// samples without Huffman tables (the standard tables are used). A sample it
// refuses (a JPEG flavour it does not handle) goes to FFmpeg's decoder.
//
// Damaged samples are not handed out: a sample that does not end with the
// end-of-image marker (after trailing zero padding), one that libjpeg-turbo
// warns about (corrupt data, premature end) and one that FFmpeg flags with
// strict error recognition make Decode fail. With Buffering::KeepPrevious a
// failed Decode leaves the previous picture in Buffer() as it was
// (libjpeg-turbo decodes into a second buffer, which is handed out only when
// the sample decoded cleanly). With Buffering::Single libjpeg-turbo always
// decodes into the one buffer, which stays warm in the cache (about a fifth
// less time per picture), and a failed Decode may leave part of a picture
// there: for a caller that keeps its last good picture elsewhere.
//
// A sample may be decoded smaller than its size (DecodeAtLeast): libjpeg-turbo
// then computes the picture at 1/2, 1/4 or 1/8 of the size straight from the
// DCT coefficients, which takes a fraction of the time of a full decode. FFmpeg
// always decodes in full.
//
// Decoders, buffers and the BGRA converter are kept from one picture to the
// next; the buffer only grows.
class MjpegDecoder
{
public:
    // Which decoder is tried.
    enum class Engine {
        TurboJpegFirst, // libjpeg-turbo, FFmpeg for samples it refuses
        FFmpegOnly,     // FFmpeg alone (comparisons)
    };
    // Whether a failed Decode must leave the previous picture untouched.
    enum class Buffering {
        KeepPrevious, // two buffers, the previous picture kept on failure
        Single,       // one buffer, which a failure may spoil
    };
    // What became of the last sample given to Decode.
    enum class Outcome {
        None,             // no sample yet
        DecodedTurboJpeg, // decoded by libjpeg-turbo
        DecodedFFmpeg,    // decoded by FFmpeg
        Damaged,          // cut short or corrupt: dropped
        Undecodable,      // no decoder could make a picture of it
    };

    // The flags the libjpeg-turbo path passes to tjDecompress2.
    static int TurboFlags();

    explicit MjpegDecoder(Engine eEngine = Engine::TurboJpegFirst, Buffering eBuffering = Buffering::KeepPrevious);
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;

    bool Open();
    void Close();
    bool IsOpened() const { return m_bOpened; }

    // Decodes one sample in full. On success the picture is in Buffer(),
    // Width() x Height().
    bool Decode(const uint8_t* pData, size_t nLength);
    // Decodes one sample at the scale ScaleFor picks for a picture that is
    // shown at nMinWidth x nMinHeight; 0 x 0 decodes in full. FullWidth() x
    // FullHeight() is then the sample's own size.
    bool DecodeAtLeast(const uint8_t* pData, size_t nLength, int nMinWidth, int nMinHeight);
    // The denominator d (1, 2, 4 or 8) of the smallest of libjpeg-turbo's
    // fast scales 1/d at which a picture of nWidth x nHeight (sides rounded
    // up, as libjpeg-turbo does) is either exactly nMinWidth x nMinHeight or
    // at least kMinShrink times that on both sides; 1 when a wanted side is
    // 0 or less.
    static int ScaleFor(int nWidth, int nHeight, int nMinWidth, int nMinHeight);
    // How much larger than the shown size a scaled decode must be. The area
    // average that shrinks it the rest of the way is then as sharp as the
    // one from the full picture: the printed-page benchmark's SSIM drops by
    // 0.001 at a shrink of 1.55 but by 0.006 at 1.39 and 0.030 at 1.03
    // (the reduced DCT and a box of about one pixel blur twice).
    static constexpr double kMinShrink = 1.5;
    // A side of nSide pixels at scale 1/nDenominator, rounded up.
    static int ScaledSide(int nSide, int nDenominator) { return (nSide + nDenominator - 1) / nDenominator; }
    Outcome LastOutcome() const { return m_eOutcome; }

    // True when the sample's last bytes, trailing zero padding left out, are
    // the end-of-image marker FF D9.
    static bool EndsWithEndOfImage(const uint8_t* pData, size_t nLength);

    uint8_t* Buffer() const { return m_pBuffer; }
    int Capacity() const { return m_nCapacity; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The size of the last picture decoded, before any scaling.
    int FullWidth() const { return m_nFullWidth; }
    int FullHeight() const { return m_nFullHeight; }

private:
    enum class TurboResult { Decoded, Damaged, Refused };
    TurboResult DecodeTurbo(const uint8_t* pData, size_t nLength, int nMinWidth, int nMinHeight);
    Outcome DecodeFFmpeg(const uint8_t* pData, size_t nLength);
    bool OpenFFmpeg();
    // Makes turbo buffer nIndex hold at least llBytes.
    bool EnsureCapacity(int nIndex, int64_t llBytes);

    Engine m_eEngine;
    Buffering m_eBuffering;
    bool m_bOpened = false;
    Outcome m_eOutcome = Outcome::None;
    void* m_hTurbo = nullptr; // tjhandle
    AVCodecContext* m_pContext = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    BgraConverter m_bgra; // FFmpeg's pictures to BGRA
    // The picture handed out: libjpeg-turbo's buffer, or the converter's.
    uint8_t* m_pBuffer = nullptr;
    int m_nCapacity = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFullWidth = 0;
    int m_nFullHeight = 0;
    // libjpeg-turbo's buffers: one handed out, the other decoded into (only
    // the first with Buffering::Single).
    uint8_t* m_pTurboBuffer[2] = {nullptr, nullptr};
    int m_nTurboCapacity[2] = {0, 0};
};
