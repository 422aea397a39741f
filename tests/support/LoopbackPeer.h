// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <cstdint>

// A stand-in for the phone on a loopback port, for the channel tests: listens
// on a free port, accepts one connection, sends raw bytes and reads what the
// desktop sends. Plain blocking POSIX sockets with time-outs. Its backlog
// holds 128 connections, so a desktop connecting again and again completes
// its connects without waiting for Accept.
class LoopbackPeer
{
public:
    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t Port() const { return m_nPort; }
    // Waits up to nTimeoutMs for the desktop to connect.
    bool Accept(int nTimeoutMs = 5000);
    bool Send(const QByteArray& bytes);
    // Reads until nCount bytes have arrived or nTimeoutMs passed.
    QByteArray Read(int nCount, int nTimeoutMs = 5000);
    // True when the desktop has closed (or shut down) its end within nTimeoutMs.
    bool WaitClosedByDesktop(int nTimeoutMs = 5000);
    void CloseConnection();
    // Stops listening, so that a connect to Port() is refused.
    void StopListening();

private:
    int m_nListener = -1;
    int m_nConnection = -1;
    uint16_t m_nPort = 0;
};
