// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/PacketReader.h"

// Each typed read goes through ReadLittleEndian, which checks the bytes left, assembles the value
// and moves the position on; ReadString takes its length that way first. A null buffer or a size
// below 1 becomes an empty packet, so the first field read from it fails.
PacketReader::PacketReader(const uint8_t* pData, int nSize)
    : m_pData(pData)
    , m_nSize(pData && nSize > 0 ? nSize : 0)
{
}

void PacketReader::SetPosition(int nPosition)
{
    if (nPosition < 0 || nPosition > m_nSize) {
        m_bOk = false;
        return;
    }
    m_nPosition = nPosition;
}

uint64_t PacketReader::ReadLittleEndian(int nBytes)
{
    if (!m_bOk || nBytes > Remaining()) {
        m_bOk = false;
        return 0;
    }
    uint64_t nValue = 0;
    // The lowest address holds the lowest byte: 34 12 gives 0x34 | 0x12 << 8 = 0x1234.
    for (int i = 0; i < nBytes; ++i)
        nValue |= static_cast<uint64_t>(m_pData[m_nPosition + i]) << (8 * i);
    m_nPosition += nBytes;
    return nValue;
}

int16_t PacketReader::ReadInt16()
{
    return static_cast<int16_t>(ReadLittleEndian(2));
}

int32_t PacketReader::ReadInt32()
{
    return static_cast<int32_t>(ReadLittleEndian(4));
}

int64_t PacketReader::ReadInt64()
{
    return static_cast<int64_t>(ReadLittleEndian(8));
}

std::string PacketReader::ReadString()
{
    const int32_t nLength = ReadInt32();
    // A negative length has to be caught before the cast to size_t, which would make it huge. Zero
    // is valid and gives an empty string.
    if (!m_bOk || nLength < 0 || nLength > Remaining()) {
        m_bOk = false;
        return std::string();
    }
    std::string strValue(reinterpret_cast<const char*>(m_pData + m_nPosition), static_cast<size_t>(nLength));
    m_nPosition += nLength;
    return strValue;
}
