// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <string>

// Reads the little-endian fields of a phone link packet from a buffer that the
// caller owns. The packet comes from the phone and is not trusted: a field that
// would pass the end of the packet is not read (the result is 0 or empty) and
// Ok() turns false for good.
class PacketReader
{
public:
    PacketReader(const uint8_t* pData, int nSize);
    virtual ~PacketReader() = default;

    int16_t ReadInt16();
    int32_t ReadInt32();
    int64_t ReadInt64();
    std::string ReadString();

    int GetPosition() const { return m_nPosition; }
    void SetPosition(int nPosition);
    int GetSize() const { return m_nSize; }
    // Bytes left between the position and the end of the packet.
    int Remaining() const { return m_nSize - m_nPosition; }
    bool Ok() const { return m_bOk; }

private:
    uint64_t ReadLittleEndian(int nBytes);

    const uint8_t* m_pData;
    int m_nSize;
    int m_nPosition = 0;
    bool m_bOk = true;
};
