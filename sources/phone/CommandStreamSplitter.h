// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <functional>

// Cuts the byte stream of the phone's command connection into packets. Bytes
// are received straight into the free part of its buffer (FreeSpace/FreeCount)
// and then committed; every complete state packet is handed on, packets of
// other kinds are skipped.
//
// The length field comes from the phone. A length below the smallest packet or
// above the buffer can never be completed and leaves no way to find the next
// packet, so the splitter then turns broken: Commit returns false and the owner
// closes the connection.
class CommandStreamSplitter
{
public:
    static constexpr int kBufferSize = 2049;
    using PacketFunction = std::function<void(const uint8_t*, int)>;

    // Forgets held bytes and any pending header, and clears the broken state.
    void Reset();

    uint8_t* FreeSpace() { return m_buffer + m_nHeld; }
    int FreeCount() const { return kBufferSize - m_nHeld; }

    // Takes nBytes that were just written into FreeSpace() and hands each
    // complete state packet (its bytes and length) to fnPacket, in order.
    bool Commit(int nBytes, const PacketFunction& fnPacket);
    // Copies bytes in as if they had been received in pieces that fit.
    bool Append(const uint8_t* pData, int nLength, const PacketFunction& fnPacket);

    int HeldCount() const { return m_nHeld; }
    bool IsBroken() const { return m_bBroken; }

private:
    uint8_t m_buffer[kBufferSize] = {};
    int m_nHeld = 0;
    int32_t m_nPendingLength = 0;
    int m_nPendingOffset = -1;
    bool m_bBroken = false;
};
