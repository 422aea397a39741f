#include "tools/phone-sim/SimVideoServer.h"

#include "tools/phone-sim/SimLog.h"
#include "tools/phone-sim/SimPictureSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const AVCodec* FindEncoder()
{
    if (const AVCodec* pCodec = avcodec_find_encoder_by_name("libx264"))
        return pCodec;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

bool SendAll(int nSocket, const uint8_t* pData, size_t nLength)
{
    while (nLength > 0) {
        const ssize_t n = ::send(nSocket, pData, nLength, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nLength -= static_cast<size_t>(n);
    }
    return true;
}

void PutInt32(uint8_t* p, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(nValue >> (8 * i));
}

} // namespace

SimVideoServer::SimVideoServer(SimPictureSource& source, int nFramesPerSecond, const std::atomic<bool>& bStop)
    : m_source(source), m_nFramesPerSecond(nFramesPerSecond), m_bStop(bStop)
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
    m_nListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListener < 0)
        return -1;
    const int nOn = 1;
    ::setsockopt(m_nListener, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(nPort);
    socklen_t nSize = sizeof address;
    if (::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_nListener, 4) != 0
        || ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &nSize) != 0)
        return -1;
    return ntohs(address.sin_port);
}

void SimVideoServer::Run()
{
    while (!m_bStop) {
        pollfd entry{m_nListener, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        const int nClient = ::accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC);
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
    pContext->time_base = AVRational{1, m_nFramesPerSecond};
    pContext->framerate = AVRational{m_nFramesPerSecond, 1};
    pContext->gop_size = m_nFramesPerSecond;   // a key picture every second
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
    const auto period = std::chrono::microseconds(1000000 / m_nFramesPerSecond);
    auto next = std::chrono::steady_clock::now();
    int64_t nPts = 0;
    uint32_t nSent = 0;
    bool bOpen = true;
    while (bOpen && !m_bStop) {
        // A desktop that has closed its end shows up as readable end of stream.
        pollfd entry{nClient, POLLIN, 0};
        if (::poll(&entry, 1, 0) > 0) {
            uint8_t scratch[256];
            if (::recv(nClient, scratch, sizeof scratch, MSG_DONTWAIT) == 0)
                break;
        }
        AVFrame* pPicture = m_source.Next();
        if (!pPicture)
            break;
        pPicture->pts = nPts++;
        if (avcodec_send_frame(pEncoder, pPicture) < 0)
            break;
        while (bOpen && avcodec_receive_packet(pEncoder, pPacket) >= 0) {
            uint8_t header[32] = {};
            PutInt32(header, nSent);
            PutInt32(header + 4, static_cast<uint32_t>(pPacket->pts));
            PutInt32(header + 16, static_cast<uint32_t>(pPacket->size));
            const uint8_t trailer[4] = {};
            bOpen = SendAll(nClient, header, sizeof header)
                    && SendAll(nClient, pPacket->data, static_cast<size_t>(pPacket->size))
                    && SendAll(nClient, trailer, sizeof trailer);
            ++nSent;
            av_packet_unref(pPacket);
        }
        next += period;
        std::this_thread::sleep_until(next);
    }
    SimLog::Line("video-sent " + std::to_string(nSent));
    avcodec_free_context(&pEncoder);
    av_packet_free(&pPacket);
}
