// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Phones that misbehave, for the tests of the phone path under hostile peers.
// Each listens on 127.0.0.1 (port 0: a free port).

// A listener whose accept queue is full: it never accepts, and a connect to it
// waits (the kernel drops the connection request) until the caller gives up.
class FullBacklogListener
{
public:
    explicit FullBacklogListener(uint16_t nPort = 0);
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    uint16_t Port() const { return m_nPort; }

private:
    int m_nListener = -1;
    std::vector<int> m_fillers;
    uint16_t m_nPort = 0;
};

// A phone that accepts every connection and then, on a thread of its own,
// sends the given bytes over and over as fast as the desktop reads them,
// never reading anything itself (its receive buffer is small, so the
// desktop's replies pile up at once).
class FloodingPhone
{
public:
    FloodingPhone(const QByteArray& repeated, uint16_t nPort = 0);
    ~FloodingPhone();
    FloodingPhone(const FloodingPhone&) = delete;
    FloodingPhone& operator=(const FloodingPhone&) = delete;

    uint16_t Port() const { return m_nPort; }
    // Connections accepted so far.
    int Connections() const { return m_nConnections; }
    // Connections the desktop has ended (a send failed with a reset or a broken pipe).
    int EndedByDesktop() const { return m_nEnded; }

private:
    void Run();

    QByteArray m_repeated;
    int m_nListener = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop {false};
    std::atomic<int> m_nConnections {0};
    std::atomic<int> m_nEnded {0};
    std::thread m_thread;
};
