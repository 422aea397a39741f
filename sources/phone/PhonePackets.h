// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <string>

class PacketReader;
class PacketWriter;

// Framing and builders of the packets on the phone's command connection.
// Every packet is: int32 head (0x7FFA0000 | kind), int32 total length, body,
// int32 trailer (bitwise NOT of the head); integers are little-endian.
class PhonePackets
{
public:
    static constexpr int32_t kHeadMark = 0x7FFA0000;
    static constexpr int kHelloKind = 0x0438;
    static constexpr int kStateKind = 0x0337;
    static constexpr int kControlKind = 0x0334;

    static constexpr int kStateReport = 1;
    static constexpr int kStateAck = 2;
    static constexpr int kStateQuery = 3; // the phone answers with a state reply of the same sub-type
    static constexpr int kStateRequest = 4;

    static constexpr int kMinLength = 12;
    static constexpr int kFixedBufferSize = 64;
    static constexpr int kHelloBufferSize = 1024;

    // Writes head and a length placeholder.
    static void Begin(PacketWriter& writer, int nKind);
    // Writes the trailer and fills in the length; returns the packet length,
    // or 0 when the packet did not fit into the writer's buffer.
    static int Finish(PacketWriter& writer, int nKind);

    static int BuildHello(uint8_t* pBuffer, int nCapacity, const std::string& strClientId,
                          const std::string& strSecondId);
    static int BuildStateQuery(uint8_t* pBuffer, int nCapacity);
    static int BuildStateAck(uint8_t* pBuffer, int nCapacity, int32_t nLinkNumber);
    static int BuildControl(uint8_t* pBuffer, int nCapacity, int32_t nCode, int32_t nArgument);

    // Checks head, length and trailer of a received packet of nLength bytes (the
    // length its own length field gave). On success the reader stands on the
    // first body field and its returned head is stored in *pnHead.
    static bool Validate(PacketReader& reader, int nLength, int32_t* pnHead);
};
