// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/PacketWriter.h"

#include <cstring>

// The integer writers pass through WriteLittleEndian to WriteBytes, which asks Reserve for room,
// copies and moves the position on. The size is the furthest position written, so a caller can go
// back with SetPosition, patch an earlier field and return without shortening the packet. A null
// buffer gets capacity 0.
PacketWriter::PacketWriter(uint8_t* pData, int nCapacity)
    : m_pData(pData)
    , m_nCapacity(pData && nCapacity > 0 ? nCapacity : 0)
{
}

void PacketWriter::SetPosition(int nPosition)
{
    if (nPosition < 0 || nPosition > m_nCapacity) {
        m_bOk = false;
        return;
    }
    m_nPosition = nPosition;
}

bool PacketWriter::Reserve(int nBytes)
{
    // Comparing with the room left avoids the overflow that m_nPosition + nBytes could have.
    if (!m_bOk || nBytes < 0 || nBytes > m_nCapacity - m_nPosition) {
        m_bOk = false;
        return false;
    }
    return true;
}

void PacketWriter::WriteBytes(const void* pBytes, int nBytes)
{
    if (!Reserve(nBytes))
        return;
    if (nBytes > 0)
        std::memcpy(m_pData + m_nPosition, pBytes, static_cast<size_t>(nBytes));
    m_nPosition += nBytes;
    if (m_nPosition > m_nSize)
        m_nSize = m_nPosition;
}

void PacketWriter::WriteLittleEndian(uint64_t nValue, int nBytes)
{
    uint8_t bytes[8];
    for (int i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<uint8_t>(nValue >> (8 * i));
    WriteBytes(bytes, nBytes);
}

void PacketWriter::WriteInt16(int16_t nValue)
{
    WriteLittleEndian(static_cast<uint16_t>(nValue), 2);
}

void PacketWriter::WriteInt32(int32_t nValue)
{
    WriteLittleEndian(static_cast<uint32_t>(nValue), 4);
}

void PacketWriter::WriteInt64(int64_t nValue)
{
    WriteLittleEndian(static_cast<uint64_t>(nValue), 8);
}

void PacketWriter::WriteString(const std::string& strValue)
{
    if (strValue.size() > static_cast<size_t>(m_nCapacity)) {
        m_bOk = false;
        return;
    }
    const int nLength = static_cast<int>(strValue.size());
    // Length and characters are reserved together, so a string that does not fit leaves no lone
    // length field: with 6 bytes left, "abc" needs 4 + 3 = 7 and nothing is written.
    if (!Reserve(4 + nLength))
        return;
    WriteInt32(nLength);
    WriteBytes(strValue.data(), nLength);
}
