// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "tools/phone-sim/SimCommandServer.h"

#include "sources/phone/PacketReader.h"
#include "sources/phone/PacketWriter.h"
#include "sources/phone/PhonePackets.h"
#include "tools/phone-sim/SimLog.h"
#include "tools/phone-sim/SimSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Plays the phone's side of the command link: accepts a client, cuts the bytes it sends into
// packets, logs each one and answers some with a state packet. Run() takes clients one after
// another and gives each to Serve(), which passes whole packets to HandlePacket(). The link number
// and the current group are shared by the handlers and set anew for each client. Listen() has to
// come before Run(), which accepts on its socket. The stop flag is read in both loops.
constexpr int kMaxPacket = 64 * 1024;

} // namespace

SimCommandServer::SimCommandServer(int nStartGroup, const std::atomic<bool>& bStop)
    : m_nStartGroup(nStartGroup)
    , m_bStop(bStop)
{
}

SimCommandServer::~SimCommandServer()
{
    if (m_nListener >= 0)
        ::close(m_nListener);
}

int SimCommandServer::Listen(uint16_t nPort)
{
    return SimSocket::Listen(nPort, &m_nListener);
}

void SimCommandServer::Run()
{
    int nConnections = 0;
    while (!m_bStop) {
        // The wait is limited so that the loop gets back to m_bStop when no client comes.
        const int nClient = SimSocket::Accept(m_nListener, 100);
        if (nClient < 0)
            continue;
        ++nConnections;
        // The first client gets 1001, the second 1002, so the link number in a packet tells which
        // connection it belongs to.
        m_nLinkNumber = 1000 + nConnections;
        // A group chosen by the client before must not carry over to this one.
        m_nGroup = m_nStartGroup;
        SimLog::Line("command-client " + std::to_string(nConnections));
        Serve(nClient);
        ::close(nClient);
        SimLog::Line("command-closed");
    }
}

// One recv() may bring part of a packet or several at once, so bytes gather in held until a packet
// is whole. Returns when the client closes, on a receive error, on a bad length or when told to
// stop; Run() closes the socket.
void SimCommandServer::Serve(int nClient)
{
    std::vector<uint8_t> held;
    uint8_t chunk[4096];
    while (!m_bStop) {
        pollfd entry {nClient, POLLIN, 0};
        // Waits 100 ms at most, so a silent client does not keep the loop from seeing m_bStop.
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        const ssize_t n = ::recv(nClient, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        held.insert(held.end(), chunk, chunk + n);
        size_t nIndex = 0;
        // The length sits in bytes 4 to 7, so 8 bytes are needed before it can be read.
        while (held.size() - nIndex >= 8) {
            PacketReader header(held.data() + nIndex + 4, 4);
            const int32_t nLength = header.ReadInt32();
            // The length counts the whole packet, header included. Once it is out of range the
            // start of the next packet cannot be found, so the connection ends.
            if (nLength < PhonePackets::kMinLength || nLength > kMaxPacket) {
                SimLog::Line("bad-length " + std::to_string(nLength));
                return;
            }
            // With a length of 40 and 30 bytes held, the 30 stay for the next recv().
            if (held.size() - nIndex < static_cast<size_t>(nLength))
                break;
            if (!HandlePacket(nClient, held.data() + nIndex, nLength))
                return;
            nIndex += static_cast<size_t>(nLength);
        }
        // Handled packets are removed in one go after the inner loop; a begun one moves to the
        // front.
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(nIndex));
    }
}

// Returns true for an invalid packet too: its length was usable, so Serve() can step over it and
// go on with the next.
bool SimCommandServer::HandlePacket(int nClient, const uint8_t* pPacket, int nLength)
{
    PacketReader reader(pPacket, nLength);
    int32_t nHead = 0;
    if (!PhonePackets::Validate(reader, nLength, &nHead)) {
        SimLog::Line("invalid-packet " + std::to_string(nLength));
        return true;
    }
    // Fields are read from the body only, never from the trailer.
    const int nBodyStart = reader.GetPosition();
    // The last 4 bytes are the trailer. The new reader ends before them and goes on where
    // Validate() left the old one.
    reader = PacketReader(pPacket, nLength - 4);
    reader.SetPosition(nBodyStart);
    // The kind is the low 16 bits of the head: 0x00020005 gives 5.
    const int nKind = nHead & 0xFFFF;
    if (nKind == PhonePackets::kHelloKind) {
        const std::string strId = reader.ReadString();
        // Read only to get past the middle string to the one after it.
        reader.ReadString();
        const std::string strSecond = reader.ReadString();
        SimLog::Line("hello " + strId + " " + strSecond + " length " + std::to_string(nLength));
        SendStatePacket(nClient, PhonePackets::kStateQuery);
    } else if (nKind == PhonePackets::kControlKind) {
        const int32_t nCode = reader.ReadInt32();
        const int32_t nArgument = reader.ReadInt32();
        SimLog::Line("control " + std::to_string(nCode) + " " + std::to_string(nArgument));
    } else if (nKind == PhonePackets::kStateKind) {
        const int32_t nSubType = reader.ReadInt32();
        if (nSubType == PhonePackets::kStateQuery) {
            SimLog::Line("state-query");
            SendStatePacket(nClient, PhonePackets::kStateQuery);
        } else if (nSubType == PhonePackets::kStateAck) {
            SimLog::Line("state-ack link " + std::to_string(reader.ReadInt32()));
        } else if (nSubType == PhonePackets::kStateRequest) {
            const int32_t nLink = reader.ReadInt32();
            const int32_t nTarget = reader.ReadInt32();
            const int32_t nPairs = reader.ReadInt32();
            reader.SetPosition(reader.GetPosition() + 8 * (nPairs < 0 ? 0 : nPairs));
            const int32_t nTriples = reader.ReadInt32();
            SimLog::Line("state-request link " + std::to_string(nLink) + " group " + std::to_string(nTarget) + " pairs "
                         + std::to_string(nPairs) + " triples " + std::to_string(nTriples));
            // A group outside 0 to 11 is logged but neither taken over nor answered.
            if (nTarget >= 0 && nTarget <= 11) {
                // Set before sending, because the report carries m_nGroup.
                m_nGroup = nTarget;
                SendStatePacket(nClient, PhonePackets::kStateReport);
            }
        } else {
            SimLog::Line("state " + std::to_string(nSubType));
        }
    } else {
        SimLog::Line("packet-kind " + std::to_string(nKind));
    }
    return true;
}

// Both forms begin with the subtype, link number and group; the subtype then decides which
// parameter values follow.
void SimCommandServer::SendStatePacket(int nClient, int nSubType)
{
    uint8_t buffer[256] = {};
    PacketWriter writer(buffer, sizeof buffer);
    PhonePackets::Begin(writer, PhonePackets::kStateKind);
    writer.WriteInt32(nSubType);
    writer.WriteInt32(m_nLinkNumber);
    writer.WriteInt32(m_nGroup);
    if (nSubType == PhonePackets::kStateReport) {
        // One parameter of the current group, none of the others.
        writer.WriteInt32(1);
        writer.WriteInt32(3);
        writer.WriteInt32(1);
        writer.WriteInt32(0);
    } else {
        // State reply: one parameter of group 2.
        writer.WriteInt32(1);
        writer.WriteInt32(2);
        writer.WriteInt32(5);
        writer.WriteInt32(1);
    }
    const int nSize = PhonePackets::Finish(writer, PhonePackets::kStateKind);
    SimLog::Line(std::string(nSubType == PhonePackets::kStateReport ? "sent-report" : "sent-reply") + " group "
                 + std::to_string(m_nGroup));
    SimSocket::SendAll(nClient, buffer, static_cast<size_t>(nSize));
}
