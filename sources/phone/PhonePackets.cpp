// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/PhonePackets.h"

#include "sources/phone/PacketReader.h"
#include "sources/phone/PacketWriter.h"

// Each builder runs Begin, writes its body fields in wire order and ends with Finish, which adds
// the trailer and patches the length. They check no single write, since the writer's failure is
// sticky and Finish turns it into 0. Begin and Finish must get the same kind, because the trailer
// is derived from the head. Validate checks the same framing on received packets.
void PhonePackets::Begin(PacketWriter& writer, int nKind)
{
    writer.WriteInt32(kHeadMark | nKind);
    writer.WriteInt32(0);
}

int PhonePackets::Finish(PacketWriter& writer, int nKind)
{
    // For a state packet the head is 0x7FFA0337 and the trailer 0x8005FCC8.
    writer.WriteInt32(~(kHeadMark | nKind));
    const int nEnd = writer.GetPosition();
    // Offset 4 is the length field behind the head. GetSize still counts the trailer after the
    // step back, so a state query gets 4 + 4 + 4 + 4 = 16.
    writer.SetPosition(4);
    writer.WriteInt32(writer.GetSize());
    writer.SetPosition(nEnd);
    return writer.Ok() ? writer.GetSize() : 0;
}

int PhonePackets::BuildHello(uint8_t* pBuffer, int nCapacity, const std::string& strClientId,
                             const std::string& strSecondId)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, kHelloKind);
    writer.WriteString(strClientId);
    writer.WriteString(std::string());
    writer.WriteString(strSecondId);
    writer.WriteInt16(5123);
    writer.WriteInt32(1);
    writer.WriteInt16(1);
    writer.WriteInt16(0);
    writer.WriteInt16(0);
    writer.WriteInt16(0);
    writer.WriteInt32(0);
    writer.WriteString(std::string());
    return Finish(writer, kHelloKind);
}

int PhonePackets::BuildStateQuery(uint8_t* pBuffer, int nCapacity)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, kStateKind);
    writer.WriteInt32(kStateQuery);
    return Finish(writer, kStateKind);
}

int PhonePackets::BuildStateAck(uint8_t* pBuffer, int nCapacity, int32_t nLinkNumber)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, kStateKind);
    writer.WriteInt32(kStateAck);
    writer.WriteInt32(nLinkNumber);
    return Finish(writer, kStateKind);
}

int PhonePackets::BuildControl(uint8_t* pBuffer, int nCapacity, int32_t nCode, int32_t nArgument)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, kControlKind);
    writer.WriteInt32(nCode);
    writer.WriteInt32(nArgument);
    return Finish(writer, kControlKind);
}

bool PhonePackets::Validate(PacketReader& reader, int nLength, int32_t* pnHead)
{
    // The minimum of 12 is a packet without a body, and it keeps nLength - 4 below from going
    // negative. The reader may hold more than nLength bytes, but not fewer.
    if (nLength < kMinLength || reader.GetSize() < nLength)
        return false;
    const int32_t nHead = reader.ReadInt32();
    // Only the bits of the mark are tested; the caller learns the kind from *pnHead.
    if ((nHead & kHeadMark) != kHeadMark)
        return false;
    if (reader.ReadInt32() != nLength)
        return false;
    const int nBody = reader.GetPosition();
    // Looks ahead to the last four bytes, then goes back to the body at offset 8.
    reader.SetPosition(nLength - 4);
    const int32_t nTrailer = reader.ReadInt32();
    reader.SetPosition(nBody);
    if (!reader.Ok() || nTrailer != ~nHead)
        return false;
    if (pnHead)
        *pnHead = nHead;
    return true;
}
