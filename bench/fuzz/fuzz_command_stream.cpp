// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// libFuzzer target: the command connection's stream splitter feeding the state
// packet handler, with the input cut into reads of varying size.
#include "sources/phone/CommandStreamSplitter.h"
#include "sources/phone/PacketReader.h"
#include "sources/phone/PhonePackets.h"
#include "sources/phone/PhoneStateMachine.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    // The first byte picks the read sizes, the rest is the stream.
    unsigned nSeed = pData[0];
    ++pData;
    --nSize;

    int nSent = 0;
    PhoneStateMachine machine([&nSent](const uint8_t* pPacket, int nLength) {
        // Everything the desktop answers must be a well-formed state packet.
        PacketReader reader(pPacket, nLength);
        if (nLength < PhonePackets::kMinLength || nLength > PhoneStateMachine::kMaxStateRequestLength
            || !PhonePackets::Validate(reader, nLength, nullptr))
            std::abort();
        ++nSent;
        return nLength;
    });
    int nReady = 0;
    machine.SetReadyCallback([&nReady] { ++nReady; });

    static CommandStreamSplitter splitter;
    splitter.Reset();
    auto fnPacket = [&machine](const uint8_t* pPacket, int nLength) {
        if (nLength < PhonePackets::kMinLength || nLength > CommandStreamSplitter::kBufferSize)
            std::abort();
        machine.HandleStatePacket(pPacket, nLength);
        if (machine.GetCurrentGroup() < 0 || machine.GetCurrentGroup() >= PhoneStateMachine::kGroupCount)
            std::abort();
    };
    size_t nPos = 0;
    while (nPos < nSize) {
        nSeed = nSeed * 1103515245u + 12345u;
        size_t nChunk = 1 + (nSeed >> 16) % 97;
        if (nChunk > nSize - nPos)
            nChunk = nSize - nPos;
        if (nChunk > static_cast<size_t>(splitter.FreeCount()))
            nChunk = static_cast<size_t>(splitter.FreeCount());
        if (nChunk == 0)
            std::abort(); // the splitter must always have room unless broken
        std::memcpy(splitter.FreeSpace(), pData + nPos, nChunk);
        nPos += nChunk;
        if (!splitter.Commit(static_cast<int>(nChunk), fnPacket))
            splitter.Reset(); // the connection would be closed; carry on as a new one
    }
    return 0;
}
