// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "tools/phone-sim/SimPictureSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {

// Makes YUV 4:2:0 pictures, drawn or decoded, in one picture buffer of fixed even size. An open
// call sets the size and allocates the buffer, and later requests refill it; whether a decoder
// exists decides between the two kinds. A file runs through demuxer, decoder and scaler, and its
// first picture is decoded while opening, so a file that yields none is refused there. The
// allocator below returns null on failure because av_frame_free also clears the pointer.
AVFrame* AllocPicture(int nWidth, int nHeight)
{
    AVFrame* pFrame = av_frame_alloc();
    if (!pFrame)
        return nullptr;
    pFrame->format = AV_PIX_FMT_YUV420P;
    pFrame->width = nWidth;
    pFrame->height = nHeight;
    if (av_frame_get_buffer(pFrame, 0) < 0)
        av_frame_free(&pFrame);
    return pFrame;
}

} // namespace

// The free calls accept pointers that are still null, so a source never opened, or opened only
// halfway, is released the same way.
SimPictureSource::~SimPictureSource()
{
    av_frame_free(&m_pPicture);
    av_frame_free(&m_pDecoded);
    av_packet_free(&m_pPacket);
    avcodec_free_context(&m_pDecoder);
    avformat_close_input(&m_pFormat);
    sws_freeContext(m_pScaler);
}

bool SimPictureSource::OpenPattern(int nWidth, int nHeight)
{
    if (nWidth < 16 || nHeight < 16 || nWidth > 8192 || nHeight > 8192)
        return false;
    // Clearing the lowest bit rounds down to even, 641 to 640, because each chroma sample covers
    // two luma columns and two rows.
    m_nWidth = nWidth & ~1;
    m_nHeight = nHeight & ~1;
    m_pPicture = AllocPicture(m_nWidth, m_nHeight);
    return m_pPicture != nullptr;
}

bool SimPictureSource::OpenFile(const std::string& strPath, std::string* pstrError)
{
    auto fail = [pstrError](const std::string& strWhy) {
        if (pstrError)
            *pstrError = strWhy;
        return false;
    };
    if (avformat_open_input(&m_pFormat, strPath.c_str(), nullptr, nullptr) < 0)
        return fail("cannot open " + strPath);
    if (avformat_find_stream_info(m_pFormat, nullptr) < 0)
        return fail("cannot read stream information of " + strPath);
    const AVCodec* pCodec = nullptr;
    m_nStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pCodec, 0);
    if (m_nStream < 0 || !pCodec)
        return fail("no decodable video stream in " + strPath);
    m_pDecoder = avcodec_alloc_context3(pCodec);
    if (!m_pDecoder || avcodec_parameters_to_context(m_pDecoder, m_pFormat->streams[m_nStream]->codecpar) < 0
        || avcodec_open2(m_pDecoder, pCodec, nullptr) < 0)
        return fail("cannot open the video decoder for " + strPath);
    m_nWidth = m_pDecoder->width & ~1;
    m_nHeight = m_pDecoder->height & ~1;
    if (m_nWidth < 2 || m_nHeight < 2)
        return fail("video of unusable size in " + strPath);
    m_pPacket = av_packet_alloc();
    m_pDecoded = av_frame_alloc();
    m_pPicture = AllocPicture(m_nWidth, m_nHeight);
    if (!m_pPacket || !m_pDecoded || !m_pPicture)
        return fail("out of memory");
    if (!ReadFileFrame())
        return fail("no picture could be decoded from " + strPath);
    m_nIndex = -1; // the first picture is already in place
    return true;
}

bool SimPictureSource::ReadFileFrame()
{
    // A pass takes a picture, reads a packet or rewinds. The second end of stream within one call
    // gives up, so a file without a decodable picture does not keep the loop going.
    for (int nRewinds = 0; nRewinds < 2;) {
        const int nReceived = avcodec_receive_frame(m_pDecoder, m_pDecoded);
        if (nReceived >= 0) {
            m_pScaler = sws_getCachedContext(m_pScaler, m_pDecoded->width, m_pDecoded->height,
                                             static_cast<AVPixelFormat>(m_pDecoded->format), m_nWidth, m_nHeight,
                                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (m_pScaler && av_frame_make_writable(m_pPicture) >= 0)
                sws_scale(m_pScaler, m_pDecoded->data, m_pDecoded->linesize, 0, m_pDecoded->height, m_pPicture->data,
                          m_pPicture->linesize);
            av_frame_unref(m_pDecoded);
            return true;
        }
        if (nReceived == AVERROR_EOF) {
            // End of the file: start again from the beginning.
            avcodec_flush_buffers(m_pDecoder);
            av_seek_frame(m_pFormat, m_nStream, 0, AVSEEK_FLAG_BACKWARD);
            ++nRewinds;
            continue;
        }
        const int nRead = av_read_frame(m_pFormat, m_pPacket);
        if (nRead < 0) {
            // A null packet starts draining: the decoder hands out the pictures it still holds,
            // then reports the end of stream that triggers the rewind above.
            avcodec_send_packet(m_pDecoder, nullptr);
            continue;
        }
        if (m_pPacket->stream_index == m_nStream)
            avcodec_send_packet(m_pDecoder, m_pPacket);
        av_packet_unref(m_pPacket);
    }
    return false;
}

void SimPictureSource::DrawPattern()
{
    static const uint8_t bars[8][3] = {
        {235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
        {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128},
    };
    // The encoder may still hold a reference to the last picture, so the buffer is made private
    // before it is drawn over.
    if (av_frame_make_writable(m_pPicture) < 0)
        return;
    const int nBlock = m_nWidth / 8;
    // The block enters from beyond the left edge and leaves past the right one. At width 640 it is
    // 80 wide: index 1 gives -72, index 10 gives 0, index 89 gives 632 and index 90 starts over at
    // -80.
    const int nBlockX = static_cast<int>((m_nIndex * 8) % (m_nWidth + nBlock)) - nBlock;
    const int nBlockY = m_nHeight / 3;
    for (int y = 0; y < m_nHeight; ++y) {
        uint8_t* pY = m_pPicture->data[0] + y * m_pPicture->linesize[0];
        for (int x = 0; x < m_nWidth; ++x) {
            uint8_t nLuma = bars[x * 8 / m_nWidth][0];
            if (x >= nBlockX && x < nBlockX + nBlock && y >= nBlockY && y < nBlockY + nBlock)
                nLuma = 250;
            pY[x] = nLuma;
        }
    }
    for (int y = 0; y < m_nHeight / 2; ++y) {
        uint8_t* pU = m_pPicture->data[1] + y * m_pPicture->linesize[1];
        uint8_t* pV = m_pPicture->data[2] + y * m_pPicture->linesize[2];
        for (int x = 0; x < m_nWidth / 2; ++x) {
            // Chroma has half the columns, so 16 replaces 8: at width 640, column 40 gives bar 1,
            // just as luma column 80 does.
            pU[x] = bars[x * 16 / m_nWidth][1];
            pV[x] = bars[x * 16 / m_nWidth][2];
        }
    }
    // The frame counter as 16 black or white squares along the bottom.
    const int nCell = m_nWidth / 16;
    for (int b = 0; b < 16; ++b) {
        // The highest of the low 16 bits comes first: index 5 lights cells 13 and 15, and the
        // count repeats after 65536 pictures.
        const uint8_t nLuma = (m_nIndex >> (15 - b)) & 1 ? 235 : 16;
        for (int y = m_nHeight - nCell / 2; y < m_nHeight; ++y)
            std::memset(m_pPicture->data[0] + y * m_pPicture->linesize[0] + b * nCell, nLuma,
                        static_cast<size_t>(nCell));
    }
}

AVFrame* SimPictureSource::Next()
{
    if (!m_pPicture)
        return nullptr;
    ++m_nIndex;
    if (m_pDecoder) {
        // For a file the first call raises the index from -1 to 0 and returns the picture decoded
        // on opening; from 1 on, each call decodes another.
        if (m_nIndex > 0 && !ReadFileFrame())
            return nullptr;
    } else {
        DrawPattern();
    }
    return m_pPicture;
}
