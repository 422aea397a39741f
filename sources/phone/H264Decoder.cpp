// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/H264Decoder.h"

#include "sources/PictureLimit.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
// What the parser is given first after it was reset at a start code.
const uint8_t kStartCode[4 + AV_INPUT_BUFFER_PADDING_SIZE] = {0, 0, 0, 1};
}

bool H264Decoder::IsPictureSizeAllowed(int64_t nWidth, int64_t nHeight)
{
    return PictureLimit::Allows(nWidth, nHeight);
}

H264Decoder::H264Decoder() = default;

H264Decoder::~H264Decoder()
{
    Close();
}

bool H264Decoder::Open()
{
    if (m_pContext && m_pCodec && m_pPacket && m_pParser)
        Close();
    if (!m_pCodec) {
        m_pCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
        if (!m_pCodec)
            return false;
    }
    if (!m_pContext) {
        m_pContext = avcodec_alloc_context3(m_pCodec);
        if (!m_pContext)
            return false;
    }
    if (!m_pParser) {
        m_pParser = av_parser_init(AV_CODEC_ID_H264);
        if (!m_pParser)
            return false;
    }
    // The decoder's own guard, for a parameter set the parser did not see whole.
    m_pContext->max_pixels = PictureLimit::kMaxArea;
    if (avcodec_open2(m_pContext, m_pCodec, nullptr) < 0) {
        Close();
        return false;
    }
    m_pContext->flags |= AV_CODEC_FLAG_GRAY | AV_CODEC_FLAG_LOW_DELAY;

    if (!m_pPacket)
        m_pPacket = av_packet_alloc();
    if (!m_pFrame)
        m_pFrame = av_frame_alloc();
    m_nUnitBytes = 0;
    m_bSkipToStartCode = false;
    m_nZeros = 0;
    return m_pPacket && m_pFrame;
}

bool H264Decoder::ConvertPicture(int* pnWidth, int* pnHeight)
{
    // A picture the converter cannot take is not counted: the buffer would
    // hold nothing of it.
    if (!m_bgra.Convert(m_pFrame))
        return false;
    *pnWidth = m_bgra.Width();
    *pnHeight = m_bgra.Height();
    return true;
}

int H264Decoder::DecodePacket(int* pnWidth, int* pnHeight)
{
    // The parser has read the frame's parameter sets: refuse a picture too
    // large before the decoder allocates anything for it.
    if ((m_pParser->coded_width > 0 || m_pParser->coded_height > 0)
        && !IsPictureSizeAllowed(m_pParser->coded_width, m_pParser->coded_height))
        return kRefused;
    // Every picture is taken out after each packet, so the decoder always
    // has room for the next one; a packet it cannot decode gives nothing.
    int nPictures = 0;
    int nResult = avcodec_send_packet(m_pContext, m_pPacket);
    while (nResult >= 0) {
        nResult = avcodec_receive_frame(m_pContext, m_pFrame);
        if (nResult < 0)
            break; // EAGAIN: wants the next packet; or a damaged picture
        if (ConvertPicture(pnWidth, pnHeight))
            ++nPictures;
        av_frame_unref(m_pFrame);
    }
    return nPictures;
}

int H264Decoder::FindStartCode(const uint8_t* pData, int nLength)
{
    for (int i = 0; i < nLength; ++i) {
        if (pData[i] == 0) {
            ++m_nZeros;
        } else {
            const bool bFound = pData[i] == 1 && m_nZeros >= 2;
            m_nZeros = 0;
            if (bFound)
                return i + 1;
        }
    }
    return -1;
}

bool H264Decoder::ResetParser()
{
    if (m_pParser)
        av_parser_close(m_pParser);
    m_pParser = av_parser_init(AV_CODEC_ID_H264);
    m_nUnitBytes = 0;
    m_nZeros = 0;
    return m_pParser != nullptr;
}

void H264Decoder::Reset()
{
    if (!m_pContext)
        return;
    ResetParser();
    m_bSkipToStartCode = false;
    avcodec_flush_buffers(m_pContext);
}

int H264Decoder::Decode(const uint8_t* pData, int nLength, int* pnWidth, int* pnHeight)
{
    if (!m_pContext || !m_pParser || !m_pPacket || !m_pFrame || !pData || !pnWidth || !pnHeight)
        return 0;
    if (nLength <= 0)
        return 0;
    // FFmpeg's parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the
    // end of its input, so the bytes are decoded from a zero-padded copy.
    const size_t nPadded = static_cast<size_t>(nLength) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (m_input.size() < nPadded)
        m_input.resize(nPadded);
    std::memcpy(m_input.data(), pData, static_cast<size_t>(nLength));
    std::memset(m_input.data() + nLength, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    pData = m_input.data();

    int nPictures = 0;
    while (nLength > 0) {
        if (m_bSkipToStartCode) {
            // After a unit that never ended: nothing until the next start
            // code, which the parser then gets whole.
            const int nStart = FindStartCode(pData, nLength);
            if (nStart < 0)
                break;
            pData += nStart;
            nLength -= nStart;
            m_bSkipToStartCode = false;
            uint8_t* pNone = nullptr;
            int nNone = 0;
            av_parser_parse2(m_pParser, m_pContext, &pNone, &nNone, kStartCode, 4, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            m_nUnitBytes = 4;
            continue;
        }
        const int nUsed = av_parser_parse2(m_pParser, m_pContext, &m_pPacket->data, &m_pPacket->size, pData, nLength,
                                           AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (nUsed < 0)
            break;
        pData += nUsed;
        nLength -= nUsed;
        if (m_pPacket->size > 0) {
            m_nUnitBytes = 0;
            const int nDecoded = DecodePacket(pnWidth, pnHeight);
            if (nDecoded == kRefused)
                return kRefused;
            nPictures += nDecoded;
        } else if ((m_nUnitBytes += nUsed) > kMaxUnitBytes) {
            // A unit this long is not H.264 from a phone: let go of it.
            ++m_nUnitOverflows;
            if (!ResetParser())
                break;
            m_bSkipToStartCode = true;
        } else if (nUsed == 0) {
            break;
        }
    }
    return nPictures;
}

bool H264Decoder::Close()
{
    avcodec_free_context(&m_pContext);
    m_pCodec = nullptr;
    av_packet_free(&m_pPacket);
    if (m_pParser) {
        av_parser_close(m_pParser);
        m_pParser = nullptr;
    }
    av_frame_free(&m_pFrame);
    m_bgra.Free();
    return true;
}
