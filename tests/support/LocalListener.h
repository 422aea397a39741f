// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// A listening TCP socket for tests that need "something listens on this
// port" (no connection is ever accepted). Plain POSIX: the tests need no Qt
// network module.
class LocalListener
{
public:
    enum Address { LoopbackV4, AnyV4, LoopbackV6, AnyV6 };

    // Listens on nPort (0: a free port the system picks).
    LocalListener(Address address, uint16_t nPort);
    ~LocalListener();
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // The first port of nFirst, nFirst + 1, ... (nCount ports) that nobody
    // listens on, on any IPv4 address; 0 when all are taken.
    static uint16_t FirstFreePort(uint16_t nFirst, int nCount);

    bool IsListening() const { return m_fd >= 0; }
    uint16_t Port() const { return m_nPort; }
    void Close();

private:
    int m_fd = -1;
    uint16_t m_nPort = 0;
};
