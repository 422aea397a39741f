// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <string>

// Writes the little-endian fields of a phone link packet into a buffer that the
// caller owns. A field that would not fit into the capacity is not written; the
// writer then reports failure through Ok() and every later write is refused too.
class PacketWriter
{
public:
    PacketWriter(uint8_t* pData, int nCapacity);
    virtual ~PacketWriter() = default;

    void WriteInt16(int16_t nValue);
    void WriteInt32(int32_t nValue);
    void WriteInt64(int64_t nValue);
    void WriteString(const std::string& strValue);

    int GetPosition() const { return m_nPosition; }
    void SetPosition(int nPosition);
    // Largest position reached so far: the length of what has been written.
    int GetSize() const { return m_nSize; }
    bool Ok() const { return m_bOk; }

private:
    bool Reserve(int nBytes);
    void WriteBytes(const void* pBytes, int nBytes);
    void WriteLittleEndian(uint64_t nValue, int nBytes);

    uint8_t* m_pData;
    int m_nCapacity;
    int m_nSize = 0;
    int m_nPosition = 0;
    bool m_bOk = true;
};
