// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (kill, shutdown), SIGINT (Ctrl+C) and SIGHUP (logout, a
// closed terminal) into QuitRequested on the GUI thread, so that the program
// ends the way closing its window does: a running recording is stopped and
// finished properly. The handler only writes the signal's number into a pipe
// that the event loop watches. After the first signal the default action is
// back, so a second one ends a program that no longer reacts.
//
// One object per process; it restores the previous handlers when destroyed.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject* pParent = nullptr);
    ~QuitSignals() override;

    bool IsValid() const { return m_pNotifier != nullptr; }

signals:
    void QuitRequested(int nSignal);

private:
    void OnReadable();

    QSocketNotifier* m_pNotifier = nullptr;
};
