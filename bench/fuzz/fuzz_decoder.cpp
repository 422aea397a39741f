// libFuzzer target: what the phone camera does with its video connection, end
// to end: the packet framing, the wait for the first SPS, the picture size
// limit and H.264 decoding to BGRA with FFmpeg, with the input cut into reads
// of varying size. The first byte seeds the read sizes; its top bit makes the
// stream start over (as after a refused stream) halfway through.
#include "sources/phone/H264Decoder.h"
#include "sources/phone/ParseSpsSize.h"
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

    H264Decoder decoder;
    if (!decoder.Open())
        std::abort();
    bool bSpsSeen = false;
    bool bRefused = false;
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> frame;
    VideoPacketAssembler assembler;
    auto fnPayload = [&](const uint8_t* pPayload, uint32_t nLength) {
        const int n = static_cast<int>(nLength);
        if (bRefused)
            return;
        if (!bSpsSeen) {
            if (n <= 4 || !ParseSpsSize(pPayload + 4, n - 4, &nWidth, &nHeight))
                return;
            if (!H264Decoder::IsPictureSizeAllowed(nWidth, nHeight)) {
                bRefused = true;
                return;
            }
            bSpsSeen = true;
            if (decoder.Decode(pPayload, n, &nWidth, &nHeight) == H264Decoder::kRefused)
                bRefused = true;
            return;
        }
        const int nPictures = decoder.Decode(pPayload, n, &nWidth, &nHeight);
        if (nPictures == H264Decoder::kRefused) {
            bRefused = true;
            return;
        }
        if (nPictures < 1 || decoder.GetBgraSize() <= 0)
            return;
        if (decoder.GetBgraSize() != nWidth * nHeight * 4 || !H264Decoder::IsPictureSizeAllowed(nWidth, nHeight))
            std::abort();
        if (frame.size() < static_cast<size_t>(decoder.GetBgraSize()))
            frame.resize(static_cast<size_t>(decoder.GetBgraSize()));
        std::memcpy(frame.data(), decoder.GetBgraBuffer(), static_cast<size_t>(decoder.GetBgraSize()));
    };
    size_t nPos = 0;
    bool bRestarted = false;
    while (nPos < nSize) {
        if (bRestart && !bRestarted && (nPos >= nSize / 2 || bRefused)) {
            // What the camera does with a refused stream: a new connection,
            // and decoding from the next SPS on.
            bRestarted = true;
            bRefused = false;
            bSpsSeen = false;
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
            break;   // the connection would be closed
    }
    decoder.Close();
    return 0;
}
