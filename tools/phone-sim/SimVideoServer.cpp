// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "tools/phone-sim/SimVideoServer.h"

#include "tools/phone-sim/SimLog.h"
#include "tools/phone-sim/SimPictureSource.h"
#include "tools/phone-sim/SimSocket.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Serves encoded pictures over TCP, one client after the other, on the thread that calls the run
// loop; listening must come first. Each connection opens its own encoder, then repeats a cycle at
// the set rate: look for a closed client, take a picture from the source, encode it and send what
// the encoder gives out. The source outlasts the connections and carries on where the last client
// left it. libx264 is preferred, with FFmpeg's default H.264 encoder as the fallback.
const AVCodec* FindEncoder()
{
    if (const AVCodec* pCodec = avcodec_find_encoder_by_name("libx264"))
        return pCodec;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

// Lowest byte first, whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void PutInt32(uint8_t* p, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(nValue >> (8 * i));
}

} // namespace

SimVideoServer::SimVideoServer(SimPictureSource& source, int nFramesPerSecond, const std::atomic<bool>& bStop)
    : m_source(source)
    , m_nFramesPerSecond(nFramesPerSecond)
    , m_bStop(bStop)
{
}

SimVideoServer::~SimVideoServer()
{
    if (m_nListener >= 0)
        ::close(m_nListener);
}

std::string SimVideoServer::EncoderName()
{
    const AVCodec* pCodec = FindEncoder();
    return pCodec ? pCodec->name : std::string();
}

int SimVideoServer::Listen(uint16_t nPort)
{
    return SimSocket::Listen(nPort, &m_nListener);
}

void SimVideoServer::Run()
{
    while (!m_bStop) {
        // The 100 ms limit lets the loop see the stop flag while no client comes.
        const int nClient = SimSocket::Accept(m_nListener, 100);
        if (nClient < 0)
            continue;
        SimLog::Line("video-client");
        Stream(nClient);
        ::close(nClient);
        SimLog::Line("video-closed");
    }
}

AVCodecContext* SimVideoServer::OpenEncoder()
{
    const AVCodec* pCodec = FindEncoder();
    if (!pCodec)
        return nullptr;
    AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
    if (!pContext)
        return nullptr;
    pContext->width = m_source.Width();
    pContext->height = m_source.Height();
    pContext->pix_fmt = AV_PIX_FMT_YUV420P;
    pContext->time_base = AVRational {1, m_nFramesPerSecond};
    pContext->framerate = AVRational {m_nFramesPerSecond, 1};
    pContext->gop_size = m_nFramesPerSecond; // a key picture every second
    // Without B-frames, packets leave in picture order and none has to wait for a later picture.
    pContext->max_b_frames = 0;
    pContext->bit_rate = 2000000;
    if (std::strcmp(pCodec->name, "libx264") == 0) {
        av_opt_set(pContext->priv_data, "preset", "veryfast", 0);
        av_opt_set(pContext->priv_data, "tune", "zerolatency", 0);
    }
    if (avcodec_open2(pContext, pCodec, nullptr) < 0)
        avcodec_free_context(&pContext);
    return pContext;
}

void SimVideoServer::Stream(int nClient)
{
    AVCodecContext* pEncoder = OpenEncoder();
    AVPacket* pPacket = av_packet_alloc();
    if (!pEncoder || !pPacket) {
        SimLog::Line("encoder-failed");
        avcodec_free_context(&pEncoder);
        av_packet_free(&pPacket);
        return;
    }
    // 20 pictures per second give 50000 microseconds; the rate must not be zero.
    const auto period = std::chrono::microseconds(1000000 / m_nFramesPerSecond);
    auto next = std::chrono::steady_clock::now();
    int64_t nPts = 0;
    uint32_t nSent = 0;
    bool bOpen = true;
    while (bOpen && !m_bStop) {
        // A desktop that has closed its end shows up as readable end of stream.
        pollfd entry {nClient, POLLIN, 0};
        // The zero time-out only looks and does not delay the picture. Bytes the client did send
        // are read and dropped.
        if (::poll(&entry, 1, 0) > 0) {
            uint8_t scratch[256];
            if (::recv(nClient, scratch, sizeof scratch, MSG_DONTWAIT) == 0)
                break;
        }
        AVFrame* pPicture = m_source.Next();
        if (!pPicture)
            break;
        // One tick of the encoder's time base is one picture, so the time goes up by one; it
        // restarts at 0 for each client.
        pPicture->pts = nPts++;
        if (avcodec_send_frame(pEncoder, pPicture) < 0)
            break;
        while (bOpen && avcodec_receive_packet(pEncoder, pPacket) >= 0) {
            uint8_t header[32] = {};
            // Bytes 0 to 3 hold the packet number, 4 to 7 the picture time and 16 to 19 the
            // payload size; the rest stay zero.
            PutInt32(header, nSent);
            PutInt32(header + 4, static_cast<uint32_t>(pPacket->pts));
            PutInt32(header + 16, static_cast<uint32_t>(pPacket->size));
            const uint8_t trailer[4] = {};
            bOpen = SimSocket::SendAll(nClient, header, sizeof header)
                    && SimSocket::SendAll(nClient, pPacket->data, static_cast<size_t>(pPacket->size))
                    && SimSocket::SendAll(nClient, trailer, sizeof trailer);
            if (bOpen)
                SimLog::Line("video-picture " + std::to_string(nSent));
            ++nSent;
            av_packet_unref(pPacket);
        }
        // Advancing a fixed schedule keeps the rate steady: with a 50 ms period, 12 ms of work
        // leaves 38 ms of sleep. After a late picture the sleeps shorten or vanish until the
        // schedule is met.
        next += period;
        std::this_thread::sleep_until(next);
    }
    SimLog::Line("video-sent " + std::to_string(nSent));
    avcodec_free_context(&pEncoder);
    av_packet_free(&pPacket);
}
