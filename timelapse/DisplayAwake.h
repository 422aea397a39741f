// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// Keeps the display from blanking or locking while it lives, through the
// desktop's screen saver service (org.freedesktop.ScreenSaver Inhibit on the
// session bus). The call does not wait: the hold starts when the service
// answers; when it goes before the answer came, the hold is given back as
// soon as the answer comes. Without that service (no session bus, a bare X server) nothing is
// held, IsHeld() stays false and Answered() reports it.
class DisplayAwake : public QObject
{
    Q_OBJECT
public:
    explicit DisplayAwake(const QString& strReason, QObject* pParent = nullptr);
    ~DisplayAwake() override;

    bool IsHeld() const { return m_bHeld; }

signals:
    // The service answered: the display is kept awake (true) or cannot be.
    void Answered(bool bHeld);

private:
    // The Inhibit call while its answer has not come.
    QDBusPendingCallWatcher* m_pPending = nullptr;
    bool m_bHeld = false;
    unsigned int m_nCookie = 0;
};
