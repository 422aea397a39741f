// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "H264TestStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

// Bits of an RBSP, read and written most significant first.
struct BitReader
{
    // Only a reference: the array must outlive the reader.
    const QByteArray& bytes;
    int nPos = 0;
    bool bOk = true;
    unsigned Bit()
    {
        // Past the end each read gives 0 and bOk stays false, so a caller can read many fields and
        // check once.
        if (nPos >= bytes.size() * 8) {
            bOk = false;
            return 0;
        }
        const unsigned b = (static_cast<uint8_t>(bytes[nPos / 8]) >> (7 - nPos % 8)) & 1u;
        ++nPos;
        return b;
    }
    unsigned Bits(int n)
    {
        unsigned v = 0;
        while (n-- > 0)
            v = (v << 1) | Bit();
        return v;
    }
    // Exp-Golomb code: n zeros, a 1, then n more bits, worth 2^n - 1 plus those bits. For 00101
    // the loop counts two zeros and eats the 1, the rest is 01, and the result is 3 + 1 = 4. The
    // bOk test ends the loop when the data run out.
    unsigned Ue()
    {
        int nZeros = 0;
        while (bOk && Bit() == 0)
            ++nZeros;
        return (1u << nZeros) - 1 + Bits(nZeros);
    }
};

struct BitWriter
{
    QByteArray bytes;
    int nBits = 0;
    void Bit(unsigned b)
    {
        // A fresh zero byte is added at each byte boundary, so only the set bits need writing.
        if (nBits % 8 == 0)
            bytes.append('\0');
        if (b)
            bytes[nBits / 8] = static_cast<char>(bytes[nBits / 8] | (0x80 >> (nBits % 8)));
        ++nBits;
    }
    // The reverse of BitReader::Ue: for v = 4, x is 5 (binary 101) and nLength 2, so two zeros and
    // then 101 are written.
    void Ue(unsigned v)
    {
        const unsigned x = v + 1;
        int nLength = 0;
        while ((x >> nLength) > 1)
            ++nLength;
        for (int i = 0; i < nLength; ++i)
            Bit(0);
        for (int i = nLength; i >= 0; --i)
            Bit((x >> i) & 1u);
    }
};

// Takes out the 3 that H.264 puts after two zero bytes, so that fields can be read as a plain run
// of bits: 00 00 03 01 becomes 00 00 01.
QByteArray Unescape(const QByteArray& nal)
{
    QByteArray rbsp;
    int nZeros = 0;
    for (char c : nal) {
        if (nZeros >= 2 && c == 3) {
            nZeros = 0;
            continue;
        }
        nZeros = c == 0 ? nZeros + 1 : 0;
        rbsp.append(c);
    }
    return rbsp;
}

// Puts a 3 before any byte of 0 to 3 that follows two zeros, so the payload cannot look like a
// start code: 00 00 01 becomes 00 00 03 01. The count starts again after each insertion. The cast
// matters where char is signed, as bytes from 0x80 up would otherwise compare as less than 3.
QByteArray Escape(const QByteArray& rbsp)
{
    QByteArray nal;
    int nZeros = 0;
    for (char c : rbsp) {
        if (nZeros >= 2 && static_cast<uint8_t>(c) <= 3) {
            nal.append('\3');
            nZeros = 0;
        }
        nZeros = c == 0 ? nZeros + 1 : 0;
        nal.append(c);
    }
    return nal;
}

} // namespace

// The right and bottom halves begin at the halved size: in a 64x48 picture (31, 23) is red, (32,
// 23) green and (31, 24) blue.
unsigned H264TestStream::ColourAt(int x, int y, int nWidth, int nHeight)
{
    // Four quadrants: red, green, blue, white.
    const bool bRight = x >= nWidth / 2;
    const bool bBottom = y >= nHeight / 2;
    if (!bBottom)
        return bRight ? 0x00C000u : 0xC00000u;
    return bRight ? 0xE0E0E0u : 0x0000C0u;
}

bool H264TestStream::Encode(int nWidth, int nHeight, int nPictures, const QString& strProfile)
{
    // Cleared first, so a failed call does not leave the units of an earlier one behind.
    m_units.clear();
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* pCodec = avcodec_find_encoder_by_name("libx264");
    if (!pCodec)
        pCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!pCodec) {
        m_strError = "no H.264 encoder";
        return false;
    }
    AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
    pContext->width = nWidth;
    pContext->height = nHeight;
    pContext->pix_fmt = AV_PIX_FMT_YUV420P;
    pContext->time_base = AVRational {1, 20};
    // Without B-frames the packets come out in picture order.
    pContext->max_b_frames = 0;
    pContext->gop_size = 10;
    // ultrafast turns off what the main and high profiles add, so a named
    // profile gets a preset that keeps them.
    av_opt_set(pContext->priv_data, "preset", strProfile.isEmpty() ? "ultrafast" : "veryfast", 0);
    av_opt_set(pContext->priv_data, "tune", "zerolatency", 0);
    if (!strProfile.isEmpty())
        av_opt_set(pContext->priv_data, "profile", strProfile.toLatin1().constData(), 0);
    if (avcodec_open2(pContext, pCodec, nullptr) < 0) {
        avcodec_free_context(&pContext);
        m_strError = "cannot open the encoder";
        return false;
    }

    std::vector<uint8_t> rgb(static_cast<size_t>(nWidth) * nHeight * 3);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const unsigned c = ColourAt(x, y, nWidth, nHeight);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * nWidth + x) * 3];
            p[0] = c >> 16;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
    AVFrame* pFrame = av_frame_alloc();
    pFrame->format = AV_PIX_FMT_YUV420P;
    pFrame->width = nWidth;
    pFrame->height = nHeight;
    av_frame_get_buffer(pFrame, 0);
    SwsContext* pScaler = sws_getContext(nWidth, nHeight, AV_PIX_FMT_RGB24, nWidth, nHeight, AV_PIX_FMT_YUV420P,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* src[1] = {rgb.data()};
    const int srcStride[1] = {nWidth * 3};
    AVPacket* pPacket = av_packet_alloc();
    // One round more than there are pictures: with nPictures 3, rounds 0 to 2 send pictures and
    // round 3 sends the null frame that makes the encoder give out what it still holds.
    for (int i = 0; i <= nPictures; ++i) {
        if (i < nPictures) {
            // The encoder may still refer to the buffer of the last picture; this gives the frame
            // a new one in that case, so scaling does not overwrite it.
            av_frame_make_writable(pFrame);
            sws_scale(pScaler, src, srcStride, 0, nHeight, pFrame->data, pFrame->linesize);
            pFrame->pts = i;
            avcodec_send_frame(pContext, pFrame);
        } else {
            avcodec_send_frame(pContext, nullptr);
        }
        // A negative result means either that more input is needed or that the stream has ended;
        // both end this loop.
        while (avcodec_receive_packet(pContext, pPacket) >= 0) {
            // The bytes are copied, because the packet's data are released right after.
            m_units.append(QByteArray(reinterpret_cast<const char*>(pPacket->data), pPacket->size));
            av_packet_unref(pPacket);
        }
    }
    av_packet_free(&pPacket);
    sws_freeContext(pScaler);
    av_frame_free(&pFrame);
    avcodec_free_context(&pContext);
    if (m_units.isEmpty())
        m_strError = "the encoder produced nothing";
    return !m_units.isEmpty();
}

QByteArray H264TestStream::All() const
{
    QByteArray all;
    for (const QByteArray& unit : m_units)
        all += unit;
    return all;
}

// Looks for the 3-byte start code, which also finds the 4-byte form, and takes the first NAL unit
// whose type (the low five bits) is 7. The result still has its escape bytes, so FirstUnitClaiming
// can find it unchanged inside the unit.
QByteArray H264TestStream::Sps() const
{
    const QByteArray all = All();
    const QByteArray startCode("\0\0\1", 3);
    int nFrom = 0;
    while ((nFrom = all.indexOf(startCode, nFrom)) >= 0) {
        const int nNal = nFrom + 3;
        if (nNal < all.size() && (all[nNal] & 0x1F) == 7) {
            int nEnd = all.indexOf(startCode, nNal);
            if (nEnd < 0)
                nEnd = all.size();
            else if (nEnd > 0 && all[nEnd - 1] == 0)
                --nEnd; // the zero byte of a 4-byte start code
            return all.mid(nNal, nEnd - nNal);
        }
        nFrom = nNal;
    }
    return QByteArray();
}

// Copies the SPS bit by bit up to the size fields, writes the new sizes, and copies the rest. The
// codes vary in length, so what follows may move by some bits and cannot be patched in place.
QByteArray H264TestStream::FirstUnitClaiming(int nWidth, int nHeight) const
{
    if (m_units.isEmpty())
        return QByteArray();
    const QByteArray unit = m_units.first();
    const QByteArray sps = Sps();
    const int nAt = unit.indexOf(sps);
    if (sps.isEmpty() || nAt < 0)
        return QByteArray();

    // Walk the SPS up to the two size fields.
    const QByteArray rbsp = Unescape(sps);
    BitReader in {rbsp};
    in.Bits(8); // NAL header
    const unsigned nProfile = in.Bits(8);
    in.Bits(16); // constraint flags, reserved bits, level
    in.Ue();     // seq_parameter_set_id
    // Only some profiles carry the chroma and bit depth fields. Reading them for "baseline" or
    // "main", or skipping them for "high", would put each later field at the wrong bit.
    if (nProfile == 100 || nProfile == 110 || nProfile == 122 || nProfile == 144) {
        if (in.Ue() == 3)
            in.Bit();
        in.Ue();
        in.Ue();
        in.Bit();
        if (in.Bit())
            return QByteArray(); // scaling lists: not rewritten
    }
    in.Ue(); // log2_max_frame_num_minus4
    const unsigned nPocType = in.Ue();
    if (nPocType == 0)
        in.Ue();
    else if (nPocType == 1)
        return QByteArray();
    in.Ue();  // max_num_ref_frames
    in.Bit(); // gaps_in_frame_num_value_allowed_flag
    const int nSizeStart = in.nPos;
    in.Ue();
    in.Ue();
    const int nSizeEnd = in.nPos;
    // The last set bit of the RBSP is its stop bit.
    int nStop = rbsp.size() * 8 - 1;
    while (nStop >= 0 && !((static_cast<uint8_t>(rbsp[nStop / 8]) >> (7 - nStop % 8)) & 1u))
        --nStop;
    // One check for the whole walk: an SPS that ended early, or one with no stop bit after the
    // size fields, is refused.
    if (!in.bOk || nStop < nSizeEnd)
        return QByteArray();

    BitWriter out;
    BitReader copy {rbsp};
    for (int i = 0; i < nSizeStart; ++i)
        out.Bit(copy.Bit());
    // Sizes are stored as 16-pixel blocks less one: 1280x720 is written as 79 and 44.
    out.Ue(static_cast<unsigned>(nWidth / 16 - 1));
    out.Ue(static_cast<unsigned>(nHeight / 16 - 1));
    copy.nPos = nSizeEnd;
    // Ends before the old stop bit. A new one is written below, followed by zeros up to the byte
    // boundary, since the old padding may no longer fit.
    for (int i = nSizeEnd; i < nStop; ++i)
        out.Bit(copy.Bit());
    out.Bit(1);
    while (out.nBits % 8)
        out.Bit(0);
    QByteArray result = unit;
    // Replaces the old SPS by its escaped length. The new one is escaped again because the shifted
    // bits can form other byte patterns.
    result.replace(nAt, sps.size(), Escape(out.bytes));
    return result;
}
