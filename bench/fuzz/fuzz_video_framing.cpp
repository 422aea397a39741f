// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// libFuzzer target: the video connection's packet framing, with the input cut
// into reads of varying size, and the SPS check the phone camera runs on each
// payload.
#include "sources/phone/ParseSpsSize.h"
#include "sources/phone/VideoPacketAssembler.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    unsigned nSeed = pData[0];
    ++pData;
    --nSize;

    // Kept across inputs like the channel keeps it across packets, so that a
    // large payload buffer is allocated once.
    static VideoPacketAssembler assembler;
    assembler.Reset();
    unsigned nSum = 0;
    auto fnPayload = [&](const uint8_t* pPayload, uint32_t nLength) {
        if (nLength > static_cast<uint32_t>(assembler.PayloadCapacity()))
            std::abort();
        for (uint32_t i = 0; i < nLength; ++i)
            nSum += pPayload[i];
        int nWidth = 0, nHeight = 0;
        if (nLength > 4 && ParseSpsSize(pPayload + 4, static_cast<int>(nLength - 4), &nWidth, &nHeight)
            && (nWidth <= 0 || nHeight <= 0))
            std::abort();
    };
    size_t nPos = 0;
    while (nPos < nSize) {
        nSeed = nSeed * 1103515245u + 12345u;
        size_t nChunk = 1 + (nSeed >> 16) % 61;
        if (nChunk > nSize - nPos)
            nChunk = nSize - nPos;
        if (nChunk > static_cast<size_t>(assembler.Wanted()))
            nChunk = static_cast<size_t>(assembler.Wanted());
        if (nChunk == 0)
            std::abort(); // the assembler always wants bytes unless broken
        std::memcpy(assembler.WritePointer(), pData + nPos, nChunk);
        nPos += nChunk;
        if (!assembler.Commit(static_cast<int>(nChunk), fnPayload))
            assembler.Reset();
    }
    return static_cast<int>(nSum & 0);
}
