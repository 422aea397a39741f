// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// The phone's command port: accepts one desktop at a time, answers the hello
// and the state query with a state reply, moves to the group a kStateRequest
// asks for (and reports it), acknowledges state acks and logs every packet,
// control packets as "control CODE ARGUMENT".
class SimCommandServer
{
public:
    SimCommandServer(int nStartGroup, const std::atomic<bool>& bStop);
    ~SimCommandServer();

    // Listens on 127.0.0.1:nPort (0 picks a free port); returns the port or -1.
    int Listen(uint16_t nPort);
    // Serves until the stop flag is raised.
    void Run();

private:
    void Serve(int nClient);
    // Returns false when the connection must be closed.
    bool HandlePacket(int nClient, const uint8_t* pPacket, int nLength);
    void SendStatePacket(int nClient, int nSubType);

    int m_nStartGroup;
    const std::atomic<bool>& m_bStop;
    int m_nListener = -1;
    int32_t m_nLinkNumber = 0;
    int32_t m_nGroup = 0;
};
