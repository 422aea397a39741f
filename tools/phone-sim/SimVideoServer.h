// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct AVCodecContext;
class SimPictureSource;

// The phone's video port: accepts one desktop at a time and streams H.264 to
// it at a fixed rate, each encoded picture framed as a video packet (32-byte
// header with the payload length at offset 16, the Annex B payload, 4 bytes).
// Every connection gets a fresh encoder, so it starts with SPS, PPS and an
// IDR picture.
class SimVideoServer
{
public:
    SimVideoServer(SimPictureSource& source, int nFramesPerSecond, const std::atomic<bool>& bStop);
    ~SimVideoServer();

    int Listen(uint16_t nPort);
    void Run();
    // Name of the encoder that will be used, or empty when there is none.
    static std::string EncoderName();

private:
    void Stream(int nClient);
    AVCodecContext* OpenEncoder();

    SimPictureSource& m_source;
    int m_nFramesPerSecond;
    const std::atomic<bool>& m_bStop;
    int m_nListener = -1;
};
