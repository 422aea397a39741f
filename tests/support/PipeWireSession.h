// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PipeWire session of the test's own: a D-Bus session bus
// (dbus-run-session), the pipewire daemon and the wireplumber session
// manager, all with a runtime folder of their own (XDG_RUNTIME_DIR in a
// temporary folder, config and state folders beside it). While the object
// lives this process uses that folder too, so every PipeWire client of the
// test (the program's virtual camera, the test's reader) connects to this
// session and never to the user's. Without Start() the folder stays empty:
// no daemon at all.
class PipeWireSession
{
public:
    PipeWireSession();
    ~PipeWireSession();
    PipeWireSession(const PipeWireSession&) = delete;
    PipeWireSession& operator=(const PipeWireSession&) = delete;

    // Starts the bus, then the daemon and the session manager, and waits
    // until the session manager is connected. False with *pstrError on failure.
    bool Start(QString* pstrError);
    // Kills the daemon (SIGKILL, as a crash); the session manager ends with it.
    void KillDaemon();
    // Starts the daemon and the session manager again on the same bus.
    bool StartDaemon(QString* pstrError);
    QString RuntimeDir() const { return m_dir.path() + QStringLiteral("/run"); }
    // The session's objects as pw-dump lists them.
    QJsonArray Dump() const;
    // The properties of the node named strName ({} when there is none).
    QJsonObject NodeProps(const QString& strName) const;

private:
    QProcessEnvironment Environment() const;
    void StopDaemon();

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_daemon;
    QProcess m_manager;
    QString m_strBusAddress;
    bool m_bHadRuntime = false;
    QByteArray m_baOldRuntime;
    QByteArray m_baOldPipeWireRuntime;
};
