#include "sources/phone/PhonePackets.h"

#include "sources/phone/PacketReader.h"
#include "sources/phone/PacketWriter.h"

void PhonePackets::Begin(PacketWriter& writer, int nKind)
{
    writer.WriteInt32(HeadMark | nKind);
    writer.WriteInt32(0);
}

int PhonePackets::Finish(PacketWriter& writer, int nKind)
{
    writer.WriteInt32(~(HeadMark | nKind));
    const int nEnd = writer.GetPosition();
    writer.SetPosition(4);
    writer.WriteInt32(writer.GetSize());
    writer.SetPosition(nEnd);
    return writer.Ok() ? writer.GetSize() : 0;
}

int PhonePackets::BuildHello(uint8_t* pBuffer, int nCapacity, const std::string& strClientId, const std::string& strSecondId)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, HelloKind);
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
    return Finish(writer, HelloKind);
}

int PhonePackets::BuildStateQuery(uint8_t* pBuffer, int nCapacity)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, StateKind);
    writer.WriteInt32(StateQuery);
    return Finish(writer, StateKind);
}

int PhonePackets::BuildStateAck(uint8_t* pBuffer, int nCapacity, int32_t nLinkNumber)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, StateKind);
    writer.WriteInt32(StateAck);
    writer.WriteInt32(nLinkNumber);
    return Finish(writer, StateKind);
}

int PhonePackets::BuildControl(uint8_t* pBuffer, int nCapacity, int32_t nCode, int32_t nArgument)
{
    PacketWriter writer(pBuffer, nCapacity);
    Begin(writer, ControlKind);
    writer.WriteInt32(nCode);
    writer.WriteInt32(nArgument);
    return Finish(writer, ControlKind);
}

bool PhonePackets::Validate(PacketReader& reader, int nLength, int32_t* pnHead)
{
    if (nLength < MinLength || reader.GetSize() < nLength)
        return false;
    const int32_t nHead = reader.ReadInt32();
    if ((nHead & HeadMark) != HeadMark)
        return false;
    if (reader.ReadInt32() != nLength)
        return false;
    const int nBody = reader.GetPosition();
    reader.SetPosition(nLength - 4);
    const int32_t nTrailer = reader.ReadInt32();
    reader.SetPosition(nBody);
    if (!reader.Ok() || nTrailer != ~nHead)
        return false;
    if (pnHead)
        *pnHead = nHead;
    return true;
}
