// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// libFuzzer target: what the phone camera does with its video connection, end
// to end: the packet framing and the camera's own decoder (the wait for the
// first SPS, the picture size limit and H.264 decoding to BGRA with FFmpeg),
// with the input cut into reads of varying size. The first byte seeds the read sizes; its top bit makes the
// stream start over (as after a refused stream) halfway through.
#include "sources/phone/PhoneVideoDecoder.h"
#include "sources/phone/VideoPacketAssembler.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > 1 << 20)
        return 0;
    av_log_set_level(AV_LOG_QUIET);
    unsigned nSeed = pData[0];
    const bool bRestart = (pData[0] & 0x80) != 0;
    ++pData;
    --nSize;

    PhoneVideoDecoder decoder;
    if (!decoder.Open())
        std::abort();
    bool bRefused = false;
    std::vector<uint8_t> frame;
    VideoPacketAssembler assembler;
    auto fnPayload = [&](const uint8_t* pPayload, uint32_t nLength) {
        if (bRefused)
            return;
        const PhoneVideoDecoder::Result result = decoder.Feed(pPayload, nLength);
        if (result == PhoneVideoDecoder::Result::Refused)
            bRefused = true;
        if (result != PhoneVideoDecoder::Result::Picture)
            return;
        const int nBytes = decoder.PictureBytes();
        if (nBytes != decoder.Width() * decoder.Height() * 4
            || !H264Decoder::IsPictureSizeAllowed(decoder.Width(), decoder.Height()))
            std::abort();
        // What the camera does with each picture: a copy into its frame.
        if (frame.size() < static_cast<size_t>(nBytes))
            frame.resize(static_cast<size_t>(nBytes));
        std::memcpy(frame.data(), decoder.PictureBuffer(), static_cast<size_t>(nBytes));
    };
    size_t nPos = 0;
    bool bRestarted = false;
    while (nPos < nSize) {
        if (bRestart && !bRestarted && (nPos >= nSize / 2 || bRefused)) {
            // What the camera does with a refused stream: a new connection,
            // and decoding from the next SPS on.
            bRestarted = true;
            bRefused = false;
            decoder.Reset();
            assembler.Reset();
        }
        nSeed = nSeed * 1103515245u + 12345u;
        size_t nChunk = 1 + (nSeed >> 16) % 509;
        if (nChunk > nSize - nPos)
            nChunk = nSize - nPos;
        if (nChunk > static_cast<size_t>(assembler.Wanted()))
            nChunk = static_cast<size_t>(assembler.Wanted());
        std::memcpy(assembler.WritePointer(), pData + nPos, nChunk);
        nPos += nChunk;
        if (!assembler.Commit(static_cast<int>(nChunk), fnPayload))
            break; // the connection would be closed
    }
    decoder.Close();
    return 0;
}
