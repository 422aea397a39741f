// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>

// Names a running process so that another one can tell later whether it is
// still running: its id, when it started (in clock ticks since boot, so a
// reused id is told apart) and the boot it runs in. Reads /proc.
struct ProcessIdentity
{
    qint64 llPid = 0;
    qint64 llStartTicks = 0;
    QString strBootId;

    // This process.
    static ProcessIdentity Self();
    // The running process llPid (a start of -1 when there is none).
    static ProcessIdentity Of(qint64 llPid);
    // That process runs now (same boot, same id, same start).
    bool IsRunning() const;
};
