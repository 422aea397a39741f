// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "PhoneSimProcess.h"

#include <QElapsedTimer>
#include <QtGlobal>

// Runs the simulator as a child process and turns its standard output into whole lines that a test
// can wait for. Start launches it and reads the ports it reports; each query first drains the pipe
// through ReadAvailable. Stop, which destruction also calls, ends the process and collects its
// last output.
PhoneSimProcess::~PhoneSimProcess()
{
    Stop();
}

bool PhoneSimProcess::Start(const QStringList& extraArguments)
{
    const QString strProgram = qEnvironmentVariable("PHONE_SIM");
    if (strProgram.isEmpty())
        return false;
    // A simulator started again reports afresh.
    m_lines.clear();
    m_partial.clear();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(strProgram, QStringList {"--command-port", "0", "--video-port", "0"} + extraArguments);
    if (!m_process.waitForStarted(5000))
        return false;
    // Only the video-port line is awaited, so command-port must be printed before it; a missing
    // line reads as port 0 and makes Start fail.
    if (!WaitForLines("video-port ", 1))
        return false;
    m_nCommandPort = static_cast<quint16>(LinesStartingWith("command-port ").value(0).section(' ', 1).toUInt());
    m_nVideoPort = static_cast<quint16>(LinesStartingWith("video-port ").value(0).section(' ', 1).toUInt());
    return m_nCommandPort != 0 && m_nVideoPort != 0;
}

void PhoneSimProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    ReadAvailable();
}

void PhoneSimProcess::ReadAvailable()
{
    m_partial += m_process.readAllStandardOutput();
    int nEnd;
    // From "ab\ncd" this takes "ab" and keeps "cd" for the next read. Decoding whole lines only
    // means no UTF-8 character is split.
    while ((nEnd = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(nEnd)));
        m_partial.remove(0, nEnd + 1);
    }
}

QStringList PhoneSimProcess::Lines()
{
    ReadAvailable();
    return m_lines;
}

QStringList PhoneSimProcess::LinesStartingWith(const QString& strPrefix)
{
    QStringList result;
    for (const QString& strLine : Lines())
        if (strLine.startsWith(strPrefix))
            result.append(strLine);
    return result;
}

bool PhoneSimProcess::WaitForLines(const QString& strPrefix, int nCount, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (LinesStartingWith(strPrefix).size() < nCount) {
        // Counts once more, since output may have arrived just before the process ended.
        if (timer.elapsed() > nTimeoutMs || m_process.state() == QProcess::NotRunning)
            return LinesStartingWith(strPrefix).size() >= nCount;
        m_process.waitForReadyRead(100);
    }
    return true;
}
