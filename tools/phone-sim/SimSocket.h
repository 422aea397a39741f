// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstddef>
#include <cstdint>

// The few socket calls both simulator ports need.
class SimSocket
{
public:
    // Listens on 127.0.0.1:nPort (0 picks a free port); stores the listening
    // socket in *pnListener and returns the port, or -1.
    static int Listen(uint16_t nPort, int* pnListener);
    // Waits up to nTimeoutMs for a connection; returns it or -1.
    static int Accept(int nListener, int nTimeoutMs);
    // Sends everything; false when the peer has gone.
    static bool SendAll(int nSocket, const uint8_t* pData, size_t nLength);
};
