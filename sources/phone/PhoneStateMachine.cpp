// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/PhoneStateMachine.h"

#include "sources/phone/PacketReader.h"
#include "sources/phone/PacketWriter.h"
#include "sources/phone/PhonePackets.h"

#include <vector>

namespace {

// One table value taken from a packet, held until the whole packet has been read, so that an error
// near its end leaves the table as it was.
struct ParameterValue
{
    int32_t nGroup;
    int32_t nParameter;
    int32_t nValue;
};

// Reads a count followed by that many records of nFields int32 values. The
// count must fit the bytes that are left; every group and parameter must be
// inside the table. nFields is 2 (parameter, value of nGroup) or 3 (group,
// parameter, value).
bool ReadParameters(PacketReader& reader, int nFields, int32_t nGroup, std::vector<ParameterValue>& values)
{
    const int32_t nCount = reader.ReadInt32();
    // Dividing the bytes left, rather than multiplying the count, cannot overflow and bounds the
    // loop: 40 bytes left allow 40 / 12 = 3 triples.
    if (!reader.Ok() || nCount < 0 || nCount > reader.Remaining() / (4 * nFields))
        return false;
    for (int32_t i = 0; i < nCount; ++i) {
        ParameterValue value;
        value.nGroup = nFields == 3 ? reader.ReadInt32() : nGroup;
        value.nParameter = reader.ReadInt32();
        value.nValue = reader.ReadInt32();
        if (value.nGroup < 0 || value.nGroup >= PhoneStateMachine::kGroupCount || value.nParameter < 0
            || value.nParameter >= PhoneStateMachine::kParameterCount)
            return false;
        // Appended, so a second call adds its records behind those of the first.
        values.push_back(value);
    }
    return reader.Ok();
}

} // namespace

PhoneStateMachine::PhoneStateMachine(SendFunction fnSend)
    : m_fnSend(std::move(fnSend))
{
}

// An index outside the table also gives 0, which the caller cannot tell from a stored 0.
int32_t PhoneStateMachine::GetValue(int nGroup, int nParameter) const
{
    return IsGroup(nGroup) && IsParameter(nParameter) ? m_table[nGroup][nParameter].nValue : 0;
}

// Values arriving from the phone change nValue but not bSet, so SendStateRequest lists just the
// entries set here, with whatever value they hold by then.
void PhoneStateMachine::SetParameter(int nGroup, int nParameter, int32_t nValue)
{
    if (!IsGroup(nGroup) || !IsParameter(nParameter))
        return;
    m_table[nGroup][nParameter].nValue = nValue;
    m_table[nGroup][nParameter].bSet = true;
}

// Reads each sub-type into locals first and changes members only when all its fields were good.
// The callback and the replies come last, so they see the new state.
bool PhoneStateMachine::HandleStatePacket(const uint8_t* pPacket, int nLength)
{
    PacketReader whole(pPacket, nLength);
    int32_t nHead = 0;
    if (!PhonePackets::Validate(whole, nLength, &nHead))
        return false;
    // The body ends where the trailer begins.
    PacketReader reader(pPacket, nLength - 4);
    // Validate left the first reader on the body, so this one starts behind head and length.
    reader.SetPosition(whole.GetPosition());
    const int32_t nSubType = reader.ReadInt32();
    if (!reader.Ok())
        return false;

    std::vector<ParameterValue> values;
    switch (nSubType) {
    case PhonePackets::kStateReport: {
        const int32_t nLinkNumber = reader.ReadInt32();
        const int32_t nGroup = reader.ReadInt32();
        // Pairs for the reported group come first, then triples that name their own group. Both
        // lists land in values in that order, so on a duplicate the later record wins.
        if (!reader.Ok() || !IsGroup(nGroup) || !ReadParameters(reader, 2, nGroup, values)
            || !ReadParameters(reader, 3, 0, values))
            return false;
        const int32_t nPreviousGroup = m_nCurrentGroup;
        m_nLinkNumber = nLinkNumber;
        m_nCurrentGroup = nGroup;
        for (const ParameterValue& value : values)
            m_table[value.nGroup][value.nParameter].nValue = value.nValue;
        // Only the change into group 1 calls back; another report from a phone already there does
        // not. The old group was saved above because the assignment overwrites it.
        if (nPreviousGroup != kReadyGroup && m_nCurrentGroup == kReadyGroup && m_fnReady)
            m_fnReady();
        return true;
    }
    case PhonePackets::kStateAck: {
        // The first field is read only to get past it to the link number.
        reader.ReadInt32();
        const int32_t nLinkNumber = reader.ReadInt32();
        if (!reader.Ok())
            return false;
        m_nLinkNumber = nLinkNumber;
        return true;
    }
    case PhonePackets::kStateQuery: {
        const int32_t nLinkNumber = reader.ReadInt32();
        const int32_t nGroup = reader.ReadInt32();
        if (!reader.Ok() || !IsGroup(nGroup) || !ReadParameters(reader, 3, 0, values))
            return false;
        m_nLinkNumber = nLinkNumber;
        m_nCurrentGroup = nGroup;
        for (const ParameterValue& value : values)
            m_table[value.nGroup][value.nParameter].nValue = value.nValue;
        // The ack carries m_nLinkNumber, so the number from this packet has to be stored before it
        // is sent.
        SendStateAck();
        // A phone in another group is asked to move to group 1, and its later report can then
        // trigger the callback. If it is there already, the callback runs for each such reply,
        // with no test for a change.
        if (m_nCurrentGroup != kReadyGroup)
            SendStateRequest(kReadyGroup);
        else if (m_fnReady)
            m_fnReady();
        return true;
    }
    default:
        return true;
    }
}

// The packet is 20 bytes, so it fits the fixed buffer. Without a send function the result is -1.
int PhoneStateMachine::SendStateAck()
{
    uint8_t buffer[PhonePackets::kFixedBufferSize] = {};
    const int nSize = PhonePackets::BuildStateAck(buffer, sizeof buffer, m_nLinkNumber);
    return m_fnSend ? m_fnSend(buffer, nSize) : -1;
}

// After link number and target group come a count with (parameter, value) pairs of the target,
// then a count with (group, parameter, value) triples of the other groups. m_nCurrentGroup is left
// alone; it changes when the phone reports.
int PhoneStateMachine::SendStateRequest(int nTargetGroup)
{
    if (!IsGroup(nTargetGroup))
        return -1;
    // The largest request is 32 bytes of fixed fields, 22 * 8 = 176 of pairs and 10 * 22 * 12 =
    // 2640 of triples, together 2848.
    uint8_t buffer[kMaxStateRequestLength] = {};
    PacketWriter writer(buffer, sizeof buffer);
    PhonePackets::Begin(writer, PhonePackets::kStateKind);
    writer.WriteInt32(PhonePackets::kStateRequest);
    writer.WriteInt32(m_nLinkNumber);
    writer.WriteInt32(nTargetGroup);

    // The number of set entries is known only after the loop, so a 0 holds the place and is
    // overwritten afterwards.
    int nCountPosition = writer.GetPosition();
    int32_t nCount = 0;
    writer.WriteInt32(0);
    for (int k = 1; k < kParameterCount; ++k) {
        if (m_table[nTargetGroup][k].bSet) {
            writer.WriteInt32(k);
            writer.WriteInt32(m_table[nTargetGroup][k].nValue);
            ++nCount;
        }
    }
    int nEnd = writer.GetPosition();
    writer.SetPosition(nCountPosition);
    writer.WriteInt32(nCount);
    writer.SetPosition(nEnd);

    nCountPosition = writer.GetPosition();
    nCount = 0;
    writer.WriteInt32(0);
    for (int j = 1; j < kGroupCount; ++j) {
        // The target's entries have already gone out as pairs.
        if (j == nTargetGroup)
            continue;
        for (int k = 1; k < kParameterCount; ++k) {
            if (m_table[j][k].bSet) {
                writer.WriteInt32(j);
                writer.WriteInt32(k);
                writer.WriteInt32(m_table[j][k].nValue);
                ++nCount;
            }
        }
    }
    nEnd = writer.GetPosition();
    writer.SetPosition(nCountPosition);
    writer.WriteInt32(nCount);
    writer.SetPosition(nEnd);

    const int nSize = PhonePackets::Finish(writer, PhonePackets::kStateKind);
    // A packet that did not fit has size 0 and is not sent.
    return m_fnSend && nSize > 0 ? m_fnSend(buffer, nSize) : -1;
}
