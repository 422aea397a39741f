// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/MjpegDecoder.h"

#include "sources/PictureLimit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

#include <turbojpeg.h>

#include <cstring>
#include <initializer_list>

namespace {

// Accurate DCT and upsampling (libjpeg-turbo's defaults, no fast flags); stop
// at the first warning, which means the sample is damaged; bound the work a
// hostile progressive sample can cause.
constexpr int kTurboFlags = TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// libswscale reads the decoded planes in whole vector blocks: slack after
// each plane keeps that inside its buffer.
constexpr size_t kPlaneSlack = 256;

tjhandle Turbo(void* h)
{
    return static_cast<tjhandle>(h);
}

} // namespace

int MjpegDecoder::TurboFlags()
{
    return kTurboFlags;
}

MjpegDecoder::MjpegDecoder(Engine eEngine, Buffering eBuffering)
    : m_eEngine(eEngine)
    , m_eBuffering(eBuffering)
{
    Open();
}

MjpegDecoder::~MjpegDecoder()
{
    Close();
    av_freep(&m_pTurboBuffer[0]);
    av_freep(&m_pTurboBuffer[1]);
}

bool MjpegDecoder::Open()
{
    if (m_bOpened)
        return true;
    if (m_eEngine == Engine::TurboJpegFirst)
        m_hTurbo = tjInitDecompress(); // without it every sample goes to FFmpeg
    if (!OpenFFmpeg() && !m_hTurbo) {
        Close();
        return false;
    }
    m_bOpened = true;
    return true;
}

bool MjpegDecoder::OpenFFmpeg()
{
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (pCodec)
        m_pContext = avcodec_alloc_context3(pCodec);
    if (m_pContext) {
        m_pContext->thread_count = 1;
        // A damaged scan is an error, not a picture with a concealed part.
        m_pContext->err_recognition = AV_EF_EXPLODE | AV_EF_BUFFER | AV_EF_CRCCHECK;
        m_pPacket = av_packet_alloc();
        m_pFrame = av_frame_alloc();
    }
    if (!m_pContext || !m_pPacket || !m_pFrame || avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
        avcodec_free_context(&m_pContext);
        av_packet_free(&m_pPacket);
        av_frame_free(&m_pFrame);
        return false;
    }
    return true;
}

void MjpegDecoder::Close()
{
    if (m_hTurbo)
        tjDestroy(Turbo(m_hTurbo));
    m_hTurbo = nullptr;
    avcodec_free_context(&m_pContext);
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    m_bgra.Reset();
    m_bOpened = false;
}

bool MjpegDecoder::EndsWithEndOfImage(const uint8_t* pData, size_t nLength)
{
    if (!pData)
        return false;
    // Some cameras pad a sample with zeros up to the transfer size.
    while (nLength > 0 && pData[nLength - 1] == 0x00)
        --nLength;
    return nLength >= 4 && pData[nLength - 2] == 0xFF && pData[nLength - 1] == 0xD9;
}

int MjpegDecoder::ScaleFor(int nWidth, int nHeight, int nMinWidth, int nMinHeight)
{
    if (nMinWidth <= 0 || nMinHeight <= 0)
        return 1;
    int nDenominator = 1;
    for (const int d : {2, 4, 8}) {
        const int w = ScaledSide(nWidth, d);
        const int h = ScaledSide(nHeight, d);
        if (w < nMinWidth || h < nMinHeight)
            break;
        if ((w == nMinWidth && h == nMinHeight) || (w >= kMinShrink * nMinWidth && h >= kMinShrink * nMinHeight))
            nDenominator = d;
    }
    return nDenominator;
}

bool MjpegDecoder::Decode(const uint8_t* pData, size_t nLength)
{
    return DecodeAtLeast(pData, nLength, 0, 0);
}

bool MjpegDecoder::DecodeAtLeast(const uint8_t* pData, size_t nLength, int nMinWidth, int nMinHeight)
{
    return DecodeSample(pData, nLength, nMinWidth, nMinHeight, false);
}

bool MjpegDecoder::DecodeToSize(const uint8_t* pData, size_t nLength, int nWidth, int nHeight)
{
    return DecodeSample(pData, nLength, nWidth, nHeight, true);
}

bool MjpegDecoder::DecodeSample(const uint8_t* pData, size_t nLength, int nMinWidth, int nMinHeight, bool bExact)
{
    m_eOutcome = Outcome::Undecodable;
    if (!m_bOpened || !pData || nLength == 0 || nLength > static_cast<size_t>(INT32_MAX))
        return false;
    if (!EndsWithEndOfImage(pData, nLength)) {
        // Cut short (a lost USB transfer, the first sample after the stream
        // started): the lower part would be grey or green.
        m_eOutcome = Outcome::Damaged;
        return false;
    }
    if (m_hTurbo) {
        const TurboResult eResult = DecodeTurbo(pData, nLength, nMinWidth, nMinHeight, bExact);
        if (eResult != TurboResult::Decoded) {
            // libjpeg-turbo can be left mid-way in a picture after an error,
            // and then refuses every later one: start afresh.
            tjDestroy(Turbo(m_hTurbo));
            m_hTurbo = tjInitDecompress();
        }
        switch (eResult) {
        case TurboResult::Decoded:
            m_eOutcome = Outcome::DecodedTurboJpeg;
            return true;
        case TurboResult::Damaged:
            m_eOutcome = Outcome::Damaged;
            return false;
        case TurboResult::Refused:
            break; // FFmpeg may know this flavour
        }
    }
    m_eOutcome = DecodeFFmpeg(pData, nLength);
    return m_eOutcome == Outcome::DecodedFFmpeg;
}

bool MjpegDecoder::EnsureCapacity(int nIndex, int64_t llBytes)
{
    if (llBytes <= m_nTurboCapacity[nIndex])
        return true;
    if (llBytes > INT32_MAX)
        return false;
    uint8_t* pNew = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(llBytes)));
    if (!pNew)
        return false;
    av_free(m_pTurboBuffer[nIndex]);
    m_pTurboBuffer[nIndex] = pNew;
    m_nTurboCapacity[nIndex] = static_cast<int>(llBytes);
    return true;
}

MjpegDecoder::TurboResult MjpegDecoder::DecodeTurbo(const uint8_t* pData, size_t nLength, int nMinWidth, int nMinHeight,
                                                    bool bExact)
{
    tjhandle h = Turbo(m_hTurbo);
    const unsigned long ulLength = static_cast<unsigned long>(nLength);
    int w = 0, hgt = 0, nSubsamp = 0, nColorspace = 0;
    if (tjDecompressHeader3(h, pData, ulLength, &w, &hgt, &nSubsamp, &nColorspace) != 0)
        return TurboResult::Refused;
    if (!PictureLimit::Allows(w, hgt))
        return TurboResult::Refused;
    // CMYK and YCCK pictures are left to FFmpeg.
    if (nColorspace == TJCS_CMYK || nColorspace == TJCS_YCCK)
        return TurboResult::Refused;
    // libjpeg-turbo computes the smaller picture straight from the DCT
    // coefficients when asked for one of its scaled sizes.
    const int nDenominator = ScaleFor(w, hgt, nMinWidth, nMinHeight);
    const int sw = ScaledSide(w, nDenominator);
    const int sh = ScaledSide(hgt, nDenominator);
    // Unless the caller keeps its own last picture, never the buffer handed
    // out: a damaged sample must not spoil it.
    const int nTarget = m_eBuffering == Buffering::Single || m_pBuffer != m_pTurboBuffer[0] ? 0 : 1;
    // Shrunk the rest of the way on the planes, when asked for a size that
    // is smaller on both sides.
    const bool bPlanes = bExact && nMinWidth > 0 && nMinHeight > 0 && nMinWidth <= sw && nMinHeight <= sh
                         && (nMinWidth < sw || nMinHeight < sh);
    const int nOutWidth = bPlanes ? nMinWidth : sw;
    const int nOutHeight = bPlanes ? nMinHeight : sh;
    if (!EnsureCapacity(nTarget, int64_t(nOutWidth) * nOutHeight * 4))
        return TurboResult::Refused;
    if (bPlanes) {
        const TurboResult eResult =
            DecodePlanes(pData, ulLength, nSubsamp, sw, sh, nOutWidth, nOutHeight, m_pTurboBuffer[nTarget]);
        if (eResult != TurboResult::Decoded)
            return eResult;
    } else if (tjDecompress2(h, pData, ulLength, m_pTurboBuffer[nTarget], sw, sw * 4, sh, TJPF_BGRA, kTurboFlags)
               != 0) {
        // A warning (corrupt data, premature end) means a damaged sample; a
        // fatal error may be a flavour libjpeg-turbo does not decode.
        return tjGetErrorCode(h) == TJERR_WARNING ? TurboResult::Damaged : TurboResult::Refused;
    }
    m_pBuffer = m_pTurboBuffer[nTarget];
    m_nCapacity = m_nTurboCapacity[nTarget];
    m_nWidth = nOutWidth;
    m_nHeight = nOutHeight;
    m_nFullWidth = w;
    m_nFullHeight = hgt;
    return TurboResult::Decoded;
}

MjpegDecoder::TurboResult MjpegDecoder::DecodePlanes(const uint8_t* pData, unsigned long ulLength, int nSubsamp, int sw,
                                                     int sh, int nWidth, int nHeight, uint8_t* pTarget)
{
    tjhandle h = Turbo(m_hTurbo);
    if (nSubsamp < 0 || nSubsamp >= TJ_NUMSAMP)
        return TurboResult::Refused;
    const bool bGrey = nSubsamp == TJSAMP_GRAY;
    unsigned char* apPlanes[3] = {nullptr, nullptr, nullptr};
    int anStrides[3] = {0, 0, 0};
    for (int i = 0; i < (bGrey ? 1 : 3); ++i) {
        anStrides[i] = tjPlaneWidth(i, sw, nSubsamp);
        const unsigned long ulSize = tjPlaneSizeYUV(i, sw, 0, sh, nSubsamp);
        if (anStrides[i] <= 0 || ulSize == static_cast<unsigned long>(-1))
            return TurboResult::Refused;
        m_vecPlanes[i].resize(ulSize + kPlaneSlack);
        apPlanes[i] = m_vecPlanes[i].data();
    }
    if (tjDecompressToYUVPlanes(h, pData, ulLength, apPlanes, sw, anStrides, sh, kTurboFlags) != 0)
        return tjGetErrorCode(h) == TJERR_WARNING ? TurboResult::Damaged : TurboResult::Refused;
    const uint8_t* const apDecoded[3] = {apPlanes[0], apPlanes[1], apPlanes[2]};
    if (!m_planeScaler.Scale(apDecoded, anStrides, nSubsamp, sw, sh, nWidth, nHeight))
        return TurboResult::Refused;
    // Only the small picture is converted (its chroma upsampled as a full
    // decode does).
    const unsigned char* apSmall[3] = {m_planeScaler.Planes()[0], m_planeScaler.Planes()[1], m_planeScaler.Planes()[2]};
    if (tjDecodeYUVPlanes(h, apSmall, m_planeScaler.Strides(), nSubsamp, pTarget, nWidth, nWidth * 4, nHeight,
                          TJPF_BGRA, kTurboFlags)
        != 0)
        return TurboResult::Refused;
    return TurboResult::Decoded;
}

MjpegDecoder::Outcome MjpegDecoder::DecodeFFmpeg(const uint8_t* pData, size_t nLength)
{
    if (!m_pContext)
        return Outcome::Undecodable;
    // The packet points at the caller's bytes; the decoder copies what it keeps.
    m_pPacket->data = const_cast<uint8_t*>(pData);
    m_pPacket->size = static_cast<int>(nLength);
    int nResult = avcodec_send_packet(m_pContext, m_pPacket);
    m_pPacket->data = nullptr;
    m_pPacket->size = 0;
    if (nResult < 0) {
        // A decoder left in an odd state by a bad sample starts afresh.
        avcodec_flush_buffers(m_pContext);
        return nResult == AVERROR_INVALIDDATA ? Outcome::Damaged : Outcome::Undecodable;
    }

    // One sample gives at most one picture; take it (and anything left over,
    // so that no stale picture is handed out with the next sample).
    Outcome eOutcome = Outcome::Undecodable;
    while ((nResult = avcodec_receive_frame(m_pContext, m_pFrame)) >= 0) {
        if (m_pFrame->decode_error_flags != 0 || (m_pFrame->flags & AV_FRAME_FLAG_CORRUPT))
            eOutcome = Outcome::Damaged;
        else if (!PictureLimit::Allows(m_pFrame->width, m_pFrame->height) || !m_bgra.Convert(m_pFrame))
            eOutcome = Outcome::Undecodable;
        else
            eOutcome = Outcome::DecodedFFmpeg;
        av_frame_unref(m_pFrame);
    }
    if (nResult != AVERROR(EAGAIN) && nResult != AVERROR_EOF)
        avcodec_flush_buffers(m_pContext);
    if (eOutcome == Outcome::DecodedFFmpeg) {
        m_pBuffer = m_bgra.Buffer();
        m_nCapacity = m_bgra.Capacity();
        m_nWidth = m_nFullWidth = m_bgra.Width();
        m_nHeight = m_nFullHeight = m_bgra.Height();
    }
    return eOutcome;
}
