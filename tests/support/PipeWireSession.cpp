// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PipeWireSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {
// Brings up a PipeWire stack of the test's own. The constructor makes the folders and points this
// process's environment at them, Start() launches the bus and reads its address, and StartDaemon()
// launches pipewire and wireplumber with that address. Readiness is polled in two steps: first by
// connecting to the daemon's socket, then by looking for the session manager among the clients
// that pw-dump lists. Environment() gives the child processes the same folders and bus, so the
// daemon has to start after the address is known. The destructor ends the daemon and its manager
// before the bus, then restores the saved variables.
constexpr int kStartTimeoutMs = 15000;

// Being listed as a client shows that wireplumber has reached the daemon, which a merely running
// process does not. Missing keys read as empty objects and strings, so an empty or partial dump
// gives false rather than an error.
bool SessionManagerConnected(const QJsonArray& objects)
{
    for (const QJsonValue& value : objects) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("type")).toString() != QLatin1String("PipeWire:Interface:Client"))
            continue;
        const QJsonObject props =
            object.value(QStringLiteral("info")).toObject().value(QStringLiteral("props")).toObject();
        if (props.value(QStringLiteral("application.name"))
                .toString()
                .contains(QLatin1String("WirePlumber"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
// Whether a program listens on the Unix socket strPath.
bool SocketAccepts(const QString& strPath)
{
    const QByteArray baPath = QFile::encodeName(strPath);
    sockaddr_un address {};
    // A path that would fill sun_path completely is refused, so the zeroed structure keeps a
    // terminating null. With the 108 bytes Linux gives the array, 107 is the longest path
    // accepted.
    if (baPath.size() >= int(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, baPath.constData(), size_t(baPath.size()));
    const int nFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nFd < 0)
        return false;
    // A socket file left behind by a killed daemon refuses the connection, so this tells more than
    // the file's existence would.
    const bool bAccepts = ::connect(nFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(nFd);
    return bAccepts;
}
} // namespace

PipeWireSession::PipeWireSession()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("state"));
    QFile::setPermissions(RuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The flag is needed because qgetenv gives an empty array both for an unset variable and for
    // one set to nothing, and the destructor treats the two differently.
    m_bHadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    m_baOldRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_baOldPipeWireRuntime = qgetenv("PIPEWIRE_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(RuntimeDir()));
    // PipeWire clients look at PIPEWIRE_RUNTIME_DIR before XDG_RUNTIME_DIR, and PIPEWIRE_REMOTE
    // names the remote to connect to; either one left set could lead this process to another
    // daemon.
    qunsetenv("PIPEWIRE_RUNTIME_DIR");
    qunsetenv("PIPEWIRE_REMOTE");
}

PipeWireSession::~PipeWireSession()
{
    StopDaemon();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.closeWriteChannel(); // its child ends, and the bus with it
        if (!m_bus.waitForFinished(5000)) {
            m_bus.kill();
            m_bus.waitForFinished(2000);
        }
    }
    if (m_bHadRuntime)
        qputenv("XDG_RUNTIME_DIR", m_baOldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    if (!m_baOldPipeWireRuntime.isEmpty())
        qputenv("PIPEWIRE_RUNTIME_DIR", m_baOldPipeWireRuntime);
}

// Built anew at each call, so it carries m_strBusAddress as it is at that moment: still empty when
// a first Start() launches the bus, filled in once the address has been read.
QProcessEnvironment PipeWireSession::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.path() + QStringLiteral("/state"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_strBusAddress);
    env.remove(QStringLiteral("PIPEWIRE_RUNTIME_DIR"));
    env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    return env;
}

bool PipeWireSession::Start(QString* pstrError)
{
    // The bus lives as long as its child, a cat reading our pipe: closing
    // the pipe ends both.
    m_bus.setProcessEnvironment(Environment());
    // The shell prints the address that dbus-run-session put into its environment, then exec
    // replaces the shell by cat, which blocks on its input.
    m_bus.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                     QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat")});
    if (!m_bus.waitForStarted(5000)) {
        *pstrError = QStringLiteral("dbus-run-session: ") + m_bus.errorString();
        return false;
    }
    QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits in slices of 100 ms, so the end of the process is noticed as well as the deadline. If
    // nothing was printed, the address stays empty and the error output is reported below.
    while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() == QProcess::Running)
        m_bus.waitForReadyRead(100);
    m_strBusAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_strBusAddress.isEmpty()) {
        *pstrError =
            QStringLiteral("dbus-run-session gave no bus address: ") + QString::fromUtf8(m_bus.readAllStandardError());
        return false;
    }
    return StartDaemon(pstrError);
}

bool PipeWireSession::StartDaemon(QString* pstrError)
{
    // Ends what still runs of an earlier pair, since a QProcess that is running cannot be started
    // again. After KillDaemon() there is normally nothing left to stop.
    StopDaemon();
    const QProcessEnvironment env = Environment();
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("pipewire"), {});
    if (!m_daemon.waitForStarted(5000)) {
        *pstrError = QStringLiteral("pipewire: ") + m_daemon.errorString();
        return false;
    }
    // The session manager needs the daemon's socket to take connections
    // (after a kill the old socket file and lock file are still there).
    QDeadlineTimer deadline(kStartTimeoutMs);
    // Leaving this loop does not mean success: a timeout or a dead daemon ends it too, and the
    // last loop then leads to the failure message. Both loops share one deadline, so a daemon that
    // needs 5 of the 15 seconds leaves 10 for the session manager.
    while (!SocketAccepts(RuntimeDir() + QStringLiteral("/pipewire-0")) && !deadline.hasExpired()
           && m_daemon.state() == QProcess::Running)
        QThread::msleep(20);
    m_manager.setProcessEnvironment(env);
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    m_manager.start(QStringLiteral("wireplumber"), {});
    if (!m_manager.waitForStarted(5000)) {
        *pstrError = QStringLiteral("wireplumber: ") + m_manager.errorString();
        return false;
    }
    while (!deadline.hasExpired()) {
        if (m_daemon.state() != QProcess::Running || m_manager.state() != QProcess::Running)
            break;
        if (SessionManagerConnected(Dump()))
            return true;
        QThread::msleep(50);
    }
    *pstrError = QStringLiteral("pipewire or wireplumber did not come up");
    return false;
}

void PipeWireSession::KillDaemon()
{
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
    // The session manager quits when its daemon is gone; it is not waited for
    // longer than that.
    if (!m_manager.waitForFinished(5000))
        m_manager.kill();
    m_manager.waitForFinished(2000);
}

void PipeWireSession::StopDaemon()
{
    // The manager ends first, while its daemon is still there. Each process gets 5 seconds after
    // the polite request and 2 more after the kill, so the worst case is about 14 seconds.
    for (QProcess* pProcess : {&m_manager, &m_daemon}) {
        if (pProcess->state() == QProcess::NotRunning)
            continue;
        pProcess->terminate();
        if (!pProcess->waitForFinished(5000)) {
            pProcess->kill();
            pProcess->waitForFinished(2000);
        }
    }
}

QJsonArray PipeWireSession::Dump() const
{
    QProcess dump;
    dump.setProcessEnvironment(Environment());
    dump.start(QStringLiteral("pw-dump"), {QStringLiteral("--no-colors")});
    // A pw-dump that cannot start or takes over 10 seconds gives an empty array, as does output
    // that is no JSON array.
    if (!dump.waitForFinished(10000))
        return {};
    return QJsonDocument::fromJson(dump.readAllStandardOutput()).array();
}

QJsonObject PipeWireSession::NodeProps(const QString& strName) const
{
    // The first node with exactly this name wins. An empty result can also mean that the dump
    // itself failed.
    for (const QJsonValue& value : Dump()) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("type")).toString() != QLatin1String("PipeWire:Interface:Node"))
            continue;
        const QJsonObject props =
            object.value(QStringLiteral("info")).toObject().value(QStringLiteral("props")).toObject();
        if (props.value(QStringLiteral("node.name")).toString() == strName)
            return props;
    }
    return {};
}
