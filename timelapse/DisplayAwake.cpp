// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "timelapse/DisplayAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace {

// Asks the desktop's screen saver service over D-Bus to hold off blanking, and takes the request
// back when the object dies. The constructor sends the call and returns; a pending-call watcher
// later stores the cookie that names the hold and emits Answered(). The destructor acts on how far
// this got: an open call is left to finish alone, a granted hold is given back at once. GiveBack()
// serves both ways.
Q_LOGGING_CATEGORY(lcAwake, "stagora.timelapse", QtWarningMsg)

const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";

QDBusMessage ScreenSaverCall(const char* pszMethod)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                          QString::fromLatin1(kService), QString::fromLatin1(pszMethod));
}

} // namespace

DisplayAwake::DisplayAwake(const QString& strReason, QObject* pParent)
    : QObject(pParent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcAwake) << "no session bus: the display may blank during the time-lapse";
        // Queued, because nobody can have connected to Answered() while the constructor still
        // runs.
        QMetaObject::invokeMethod(
            this, [this] { emit Answered(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = ScreenSaverCall("Inhibit");
    call << QCoreApplication::applicationName() << strReason;
    m_pPending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(m_pPending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* pCall) {
        const QDBusPendingReply<unsigned int> reply = *pCall;
        pCall->deleteLater();
        // Cleared once answered, so the destructor goes by m_bHeld from here on.
        m_pPending = nullptr;
        if (reply.isError()) {
            qCInfo(lcAwake) << "the screen saver cannot be held off:" << reply.error().message();
            emit Answered(false);
            return;
        }
        m_nCookie = reply.value();
        m_bHeld = true;
        emit Answered(true);
    });
}

namespace {

void GiveBack(unsigned int nCookie)
{
    QDBusMessage call = ScreenSaverCall("UnInhibit");
    call << nCookie;
    // NoBlock sends the message without waiting for a reply, so a slow service cannot delay the
    // destructor.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace

DisplayAwake::~DisplayAwake()
{
    if (m_pPending) {
        // Gone before the service answered: the hold it grants is given back
        // when the answer comes, not kept until the program ends. The call
        // outlives this object, in the application's care.
        disconnect(m_pPending, nullptr, this, nullptr);
        // As a child of this object the watcher would be deleted with it, and the cookie in the
        // answer lost.
        m_pPending->setParent(QCoreApplication::instance());
        // The lambda captures nothing of this object, and the watcher itself is the context.
        connect(m_pPending, &QDBusPendingCallWatcher::finished, m_pPending, [](QDBusPendingCallWatcher* pCall) {
            const QDBusPendingReply<unsigned int> reply = *pCall;
            pCall->deleteLater();
            if (!reply.isError())
                GiveBack(reply.value());
        });
        return;
    }
    if (m_bHeld)
        GiveBack(m_nCookie);
}
