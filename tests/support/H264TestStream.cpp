#include "H264TestStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <vector>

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
    pContext->time_base = AVRational{1, 20};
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
    for (int i = 0; i <= nPictures; ++i) {
        if (i < nPictures) {
            av_frame_make_writable(pFrame);
            sws_scale(pScaler, src, srcStride, 0, nHeight, pFrame->data, pFrame->linesize);
            pFrame->pts = i;
            avcodec_send_frame(pContext, pFrame);
        } else {
            avcodec_send_frame(pContext, nullptr);
        }
        while (avcodec_receive_packet(pContext, pPacket) >= 0) {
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
                --nEnd;   // the zero byte of a 4-byte start code
            return all.mid(nNal, nEnd - nNal);
        }
        nFrom = nNal;
    }
    return QByteArray();
}
