// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Cuts the byte stream of the phone's video connection into payloads. Each
// packet is a 32-byte header (int32 little-endian payload length L at offset
// 16), L payload bytes and 4 trailing bytes that are dropped. Bytes are
// received straight into WritePointer() (at most Wanted() of them) and then
// committed.
//
// L comes from the phone: a negative L or one above kMaxPayload cannot be
// honoured without unbounded memory and leaves no way to find the next packet,
// so the assembler turns broken: Commit returns false and the owner closes the
// connection.
class VideoPacketAssembler
{
public:
    static constexpr int kHeaderSize = 32;
    static constexpr int kLengthOffset = 16;
    static constexpr int kTrailerSize = 4;
    static constexpr int32_t kMaxPayload = 16 * 1024 * 1024;
    using PayloadFunction = std::function<void(const uint8_t*, uint32_t)>;

    void Reset();

    uint8_t* WritePointer();
    int Wanted() const;

    // Takes nBytes just written at WritePointer(); calls fnPayload with the
    // payload and L once a packet is complete (trailer included).
    bool Commit(int nBytes, const PayloadFunction& fnPayload);
    // Copies bytes in as if they had been received in pieces that fit.
    bool Append(const uint8_t* pData, int nLength, const PayloadFunction& fnPayload);

    bool IsBroken() const { return m_bBroken; }
    int PayloadCapacity() const { return static_cast<int>(m_payload.size()); }

private:
    uint8_t m_header[kHeaderSize] = {};
    int m_nHeaderCount = 0;
    std::vector<uint8_t> m_payload; // grows to the largest packet, never shrinks
    int m_nPayloadCount = 0;
    int m_nPayloadExpected = 0; // L + 4 while a payload is read, 0 in the header phase
    bool m_bBroken = false;
};
