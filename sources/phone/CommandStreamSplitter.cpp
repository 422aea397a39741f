// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/CommandStreamSplitter.h"

#include "sources/phone/PhonePackets.h"

#include <algorithm>
#include <cstring>

namespace {

// Assembles the value little-endian, lowest byte first. The bytes are widened to unsigned before
// shifting, so a top byte of 0x80 or more doesn't shift into a sign bit.
int32_t LoadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
                                | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void CommandStreamSplitter::Reset()
{
    m_nHeld = 0;
    m_nPendingLength = 0;
    m_nPendingOffset = -1;
    m_bBroken = false;
}

bool CommandStreamSplitter::Commit(int nBytes, const PacketFunction& fnPacket)
{
    if (m_bBroken || nBytes < 0 || nBytes > FreeCount())
        return false;
    const int nTotal = m_nHeld + nBytes;
    int nIndex = 0;
    for (;;) {
        if (m_nPendingOffset == -1) {
            // The length sits in bytes 4 to 7, but it is read only once a ninth byte is there;
            // exactly 8 bytes stay held.
            if (nIndex + 8 >= nTotal)
                break;
            m_nPendingLength = LoadInt32(m_buffer + nIndex + 4);
            m_nPendingOffset = nIndex;
            // Packets completed earlier in this call have already been handed on. From here every
            // Commit fails until Reset.
            if (m_nPendingLength < PhonePackets::kMinLength || m_nPendingLength > kBufferSize) {
                m_bBroken = true;
                m_nHeld = 0;
                m_nPendingOffset = -1;
                return false;
            }
        }
        // The length counts from the packet's first byte, header included.
        const int nEnd = m_nPendingOffset + m_nPendingLength;
        if (nEnd > nTotal)
            break;
        nIndex = nEnd;
        const uint8_t* pPacket = m_buffer + m_nPendingOffset;
        const int nKind = pPacket[0] | pPacket[1] << 8;
        m_nPendingOffset = -1;
        // pPacket points into m_buffer, so it holds this packet only until the move below or the
        // next receive.
        if (nKind == PhonePackets::kStateKind && fnPacket)
            fnPacket(pPacket, m_nPendingLength);
    }
    std::memmove(m_buffer, m_buffer + nIndex, static_cast<size_t>(nTotal - nIndex));
    m_nHeld = nTotal - nIndex;
    // Keeps the offset on the moved header. With a 20-byte packet done and 12 bytes of the next
    // held, nIndex and the offset are both 20, so it becomes 0.
    if (m_nPendingOffset != -1)
        m_nPendingOffset -= nIndex;
    return true;
}

bool CommandStreamSplitter::Append(const uint8_t* pData, int nLength, const PacketFunction& fnPacket)
{
    while (nLength > 0) {
        // Input longer than the free space goes in over several rounds, as each Commit frees the
        // room of finished packets.
        const int nChunk = std::min(nLength, FreeCount());
        if (m_bBroken || nChunk <= 0)
            return false;
        std::memcpy(FreeSpace(), pData, static_cast<size_t>(nChunk));
        if (!Commit(nChunk, fnPacket))
            return false;
        pData += nChunk;
        nLength -= nChunk;
    }
    return !m_bBroken;
}
