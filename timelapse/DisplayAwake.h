// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>
#include <QString>

// Keeps the display from blanking or locking while it lives, through the
// desktop's screen saver service (org.freedesktop.ScreenSaver Inhibit on the
// session bus). The call does not wait: the hold starts when the service
// answers. Without that service (no session bus, a bare X server) nothing is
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
    bool m_bHeld = false;
    unsigned int m_nCookie = 0;
};
