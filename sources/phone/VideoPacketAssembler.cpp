// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/VideoPacketAssembler.h"

#include <algorithm>
#include <cstring>

// Cuts a byte stream into payloads with a two-phase state machine: m_nPayloadExpected is 0 while
// the header is collected and non-zero while payload and trailer are. The caller asks Wanted,
// writes at most that many bytes at WritePointer and reports them to Commit, which moves between
// the phases; Append runs the same cycle over bytes already in memory. Reset returns to the header
// phase and clears the broken state, but keeps the payload buffer for reuse.
void VideoPacketAssembler::Reset()
{
    m_nHeaderCount = 0;
    m_nPayloadCount = 0;
    m_nPayloadExpected = 0;
    m_bBroken = false;
}

uint8_t* VideoPacketAssembler::WritePointer()
{
    if (m_nPayloadExpected == 0)
        return m_header + m_nHeaderCount;
    return m_payload.data() + m_nPayloadCount;
}

int VideoPacketAssembler::Wanted() const
{
    if (m_bBroken)
        return 0;
    if (m_nPayloadExpected == 0)
        return kHeaderSize - m_nHeaderCount;
    return m_nPayloadExpected - m_nPayloadCount;
}

bool VideoPacketAssembler::Commit(int nBytes, const PayloadFunction& fnPayload)
{
    // A count above Wanted would mean bytes beyond the current header or payload; it is refused
    // with the state unchanged.
    if (m_bBroken || nBytes < 0 || nBytes > Wanted())
        return false;
    if (nBytes == 0)
        return true;
    if (m_nPayloadExpected == 0) {
        m_nHeaderCount += nBytes;
        if (m_nHeaderCount < kHeaderSize)
            return true;
        // Assembled byte by byte, so the host's byte order does not matter: 00 01 00 00 gives 256,
        // and 260 bytes are then expected with the trailer.
        const uint8_t* p = m_header + kLengthOffset;
        const int32_t nLength =
            static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
                                 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
        if (nLength < 0 || nLength > kMaxPayload) {
            m_bBroken = true;
            return false;
        }
        // Even an empty payload makes this 4, so it cannot be mistaken for the header phase.
        m_nPayloadExpected = nLength + kTrailerSize;
        if (m_payload.size() < static_cast<size_t>(m_nPayloadExpected)) {
            // Replace rather than grow: the old contents are not needed.
            std::vector<uint8_t>().swap(m_payload);
            m_payload.resize(static_cast<size_t>(m_nPayloadExpected));
        }
        m_nPayloadCount = 0;
        m_nHeaderCount = 0;
        return true;
    }
    m_nPayloadCount += nBytes;
    if (m_nPayloadCount == m_nPayloadExpected) {
        const uint32_t nLength = static_cast<uint32_t>(m_nPayloadExpected - kTrailerSize);
        // The header phase is restored before the callback runs, hence the length saved above. The
        // callback gets a pointer into m_payload, which later packets overwrite, so it must copy
        // what it wants to keep.
        m_nPayloadExpected = 0;
        m_nHeaderCount = 0;
        if (fnPayload)
            fnPayload(m_payload.data(), nLength);
    }
    return true;
}

bool VideoPacketAssembler::Append(const uint8_t* pData, int nLength, const PayloadFunction& fnPayload)
{
    while (nLength > 0) {
        // A chunk never crosses a phase boundary: 40 bytes on a fresh assembler go in as 32 header
        // bytes, then up to 8 of payload and trailer. Once broken, Wanted is 0 and the loop ends
        // with false.
        const int nChunk = std::min(nLength, Wanted());
        if (nChunk <= 0)
            return false;
        std::memcpy(WritePointer(), pData, static_cast<size_t>(nChunk));
        if (!Commit(nChunk, fnPayload))
            return false;
        pData += nChunk;
        nLength -= nChunk;
    }
    return !m_bBroken;
}
