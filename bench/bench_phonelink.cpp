// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Throughput of the phone link's receive side: the command stream splitter
// with the state handshake, the video framing, and H.264 decoding to BGRA of a
// 1920x1080 stream made with FFmpeg's encoder.
#include "sources/phone/CommandStreamSplitter.h"
#include "sources/phone/H264Decoder.h"
#include "sources/phone/PacketWriter.h"
#include "sources/phone/PhonePackets.h"
#include "sources/phone/PhoneStateMachine.h"
#include "sources/phone/VideoPacketAssembler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Measures how fast the receiving code handles input that is built in memory before the clock
// starts. Three benchmarks run one after the other and share no state: packets go through the
// splitter into the state machine, framed video goes through the assembler in socket-sized reads,
// and encoded pictures go through the decoder and one copy. The decode benchmark gets its input
// from EncodeStream and prints a skip line when no encoder or decoder is available. All times come
// from the steady clock, so they are wall time.
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns one byte vector per packet the encoder gives out, in output order. The result is empty
// when no encoder is found or it cannot be opened, which BenchDecode takes as the sign to skip.
std::vector<std::vector<uint8_t>> EncodeStream(int nWidth, int nHeight, int nPictures)
{
    std::vector<std::vector<uint8_t>> units;
    const AVCodec* pCodec = avcodec_find_encoder_by_name("libx264");
    if (!pCodec)
        pCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!pCodec)
        return units;
    AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
    pContext->width = nWidth;
    pContext->height = nHeight;
    pContext->pix_fmt = AV_PIX_FMT_YUV420P;
    // One pts step is 1/20 s, so 60 pictures last 3 s. At that rate 4,000,000 bit/s aims at 25,000
    // bytes per picture, and a new group starts at the latest after 20 pictures.
    pContext->time_base = AVRational {1, 20};
    pContext->max_b_frames = 0;
    pContext->gop_size = 20;
    pContext->bit_rate = 4000000;
    av_opt_set(pContext->priv_data, "preset", "veryfast", 0);
    av_opt_set(pContext->priv_data, "tune", "zerolatency", 0);
    if (avcodec_open2(pContext, pCodec, nullptr) < 0) {
        avcodec_free_context(&pContext);
        return units;
    }
    AVFrame* pFrame = av_frame_alloc();
    pFrame->format = AV_PIX_FMT_YUV420P;
    pFrame->width = nWidth;
    pFrame->height = nHeight;
    av_frame_get_buffer(pFrame, 0);
    AVPacket* pPacket = av_packet_alloc();
    // Runs one pass more than there are pictures: the last one sends a null frame, which makes the
    // encoder give out the packets it still holds.
    for (int i = 0; i <= nPictures; ++i) {
        if (i < nPictures) {
            // The encoder may still hold a reference to the buffers of the picture before, so they
            // must not be overwritten in place.
            av_frame_make_writable(pFrame);
            // A diagonal ramp that moves by 4 levels per picture and wraps at 256: x = 200, y =
            // 100, i = 0 gives 300, stored as 44.
            for (int y = 0; y < nHeight; ++y)
                for (int x = 0; x < nWidth; ++x)
                    pFrame->data[0][y * pFrame->linesize[0] + x] = static_cast<uint8_t>(x + y + 4 * i);
            for (int p = 1; p < 3; ++p)
                for (int y = 0; y < nHeight / 2; ++y)
                    std::memset(pFrame->data[p] + y * pFrame->linesize[p], p == 1 ? 90 + y / 8 : 160,
                                size_t(nWidth / 2));
            pFrame->pts = i;
        }
        avcodec_send_frame(pContext, i < nPictures ? pFrame : nullptr);
        // A negative result means either that more input is needed or that the flush is finished;
        // both end the loop.
        while (avcodec_receive_packet(pContext, pPacket) >= 0) {
            // The bytes are copied out because the unref below gives up the packet's data.
            units.emplace_back(pPacket->data, pPacket->data + pPacket->size);
            av_packet_unref(pPacket);
        }
    }
    av_packet_free(&pPacket);
    av_frame_free(&pFrame);
    avcodec_free_context(&pContext);
    return units;
}

void BenchSplitter()
{
    // A stream of state reports with a few parameters each.
    std::vector<uint8_t> stream;
    for (int i = 0; i < 20000; ++i) {
        uint8_t packet[128] = {};
        PacketWriter writer(packet, sizeof packet);
        PhonePackets::Begin(writer, PhonePackets::kStateKind);
        for (int32_t v : {1, i, i % 2 ? 1 : 3, 2, 4, 5, 6, 7, 1, 2, 3, 4})
            writer.WriteInt32(v);
        const int n = PhonePackets::Finish(writer, PhonePackets::kStateKind);
        // Finish returns the packet's length, so the unused rest of the 128-byte buffer stays out
        // of the stream.
        stream.insert(stream.end(), packet, packet + n);
    }
    int nReady = 0;
    // This callback only returns the length it is given, so no socket work enters the figures.
    PhoneStateMachine machine([](const uint8_t*, int n) { return n; });
    machine.SetReadyCallback([&nReady] { ++nReady; });
    CommandStreamSplitter splitter;
    const auto start = std::chrono::steady_clock::now();
    const int nRounds = 20;
    // The stream ends on a packet boundary and is passed whole, so no packet is cut between two
    // calls. The machine is kept across the rounds, and nReady adds up over all 400,000 packets.
    for (int r = 0; r < nRounds; ++r)
        splitter.Append(stream.data(), int(stream.size()),
                        [&machine](const uint8_t* p, int n) { machine.HandleStatePacket(p, n); });
    const double s = Seconds(start);
    std::printf("command stream: %.1f MB/s, %.2f million state packets/s (%d ready reports)\n",
                nRounds * stream.size() / s / 1e6, nRounds * 20000 / s / 1e6, nReady);
}

void BenchFraming()
{
    std::vector<uint8_t> stream;
    // Each packet is a 32-byte header with the payload length at offset 16 in host byte order,
    // then the payload and 4 more bytes. The first takes 32 + 20000 + 4 = 20036 bytes. The lengths
    // add up to 5,930,300 per round, or 296,515,000 over 50 rounds, to compare with the printed
    // count.
    for (int i = 0; i < 200; ++i) {
        const int32_t nLength = 20000 + 97 * i;
        uint8_t header[32] = {};
        std::memcpy(header + 16, &nLength, 4);
        stream.insert(stream.end(), header, header + 32);
        stream.resize(stream.size() + size_t(nLength) + 4, uint8_t(i));
    }
    VideoPacketAssembler assembler;
    size_t nPayload = 0;
    const auto start = std::chrono::steady_clock::now();
    const int nRounds = 50;
    for (int r = 0; r < nRounds; ++r) {
        // Reads of at most 64 KiB, like a socket would return.
        for (size_t i = 0; i < stream.size();) {
            // Never copies more than the assembler asks for or the stream still has. The loop
            // moves on only while Wanted() is above zero.
            const int n = std::min<int>({65536, assembler.Wanted(), int(stream.size() - i)});
            std::memcpy(assembler.WritePointer(), stream.data() + i, size_t(n));
            // Commit comes after the copy, as it reports bytes already placed at WritePointer().
            assembler.Commit(n, [&nPayload](const uint8_t*, uint32_t nLength) { nPayload += nLength; });
            i += size_t(n);
        }
    }
    const double s = Seconds(start);
    std::printf("video framing: %.0f MB/s (%zu payload bytes)\n", nRounds * stream.size() / s / 1e6, nPayload);
}

void BenchDecode()
{
    const int nPictures = 60;
    const auto units = EncodeStream(1920, 1080, nPictures);
    if (units.empty()) {
        std::printf("decode: no H.264 encoder, skipped\n");
        return;
    }
    size_t nBytes = 0;
    for (const auto& unit : units)
        nBytes += unit.size();
    H264Decoder decoder;
    if (!decoder.Open()) {
        std::printf("decode: no H.264 decoder, skipped\n");
        return;
    }
    std::vector<uint8_t> frame;
    int nWidth = 0, nHeight = 0, nDecoded = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& unit : units) {
        // Only calls that give a picture are counted, and nothing is drained after the last unit,
        // so the count can be lower than the number of units.
        if (decoder.Decode(unit.data(), int(unit.size()), &nWidth, &nHeight) > 0) {
            // The copy into the camera's frame buffer.
            frame.resize(size_t(decoder.GetBgraSize()));
            std::memcpy(frame.data(), decoder.GetBgraBuffer(), frame.size());
            ++nDecoded;
        }
    }
    const double s = Seconds(start);
    // The picture rate uses the decoded count, but the mean size divides by the number of encoded
    // units.
    std::printf("decode 1920x1080 to BGRA with copy: %d pictures in %.3f s = %.1f pictures/s (%.0f kB per picture)\n",
                nDecoded, s, nDecoded / s, nBytes / 1024.0 / units.size());
}

} // namespace

int main()
{
    // Keeps the encoder's informational messages out of the printed results.
    av_log_set_level(AV_LOG_ERROR);
    BenchSplitter();
    BenchFraming();
    BenchDecode();
    return 0;
}
