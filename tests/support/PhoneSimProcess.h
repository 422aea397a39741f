// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QProcess>
#include <QStringList>

// Runs the phone simulator (path in the environment variable PHONE_SIM) on
// free ports and collects its output lines.
class PhoneSimProcess
{
public:
    PhoneSimProcess() = default;
    ~PhoneSimProcess();

    // Starts it with the given extra arguments and waits for its ports.
    bool Start(const QStringList& extraArguments = QStringList());
    void Stop();

    quint16 CommandPort() const { return m_nCommandPort; }
    quint16 VideoPort() const { return m_nVideoPort; }

    // All lines so far (reads what has arrived).
    QStringList Lines();
    // Lines starting with prefix.
    QStringList LinesStartingWith(const QString& strPrefix);
    // Waits until the number of lines starting with prefix reaches nCount.
    bool WaitForLines(const QString& strPrefix, int nCount, int nTimeoutMs = 10000);

private:
    void ReadAvailable();

    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
    quint16 m_nCommandPort = 0;
    quint16 m_nVideoPort = 0;
};
