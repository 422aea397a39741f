// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/recovery/ProcessIdentity.h"

#include <QFile>

#include <unistd.h>

namespace {

QString BootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

// Field 22 of /proc/<pid>/stat, the start time; -1 when there is no such process.
qint64 StartTicks(qint64 llPid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(llPid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray baStat = file.readAll();
    // The command name (field 2) may hold spaces and brackets: count from its end.
    const int nEnd = baStat.lastIndexOf(')');
    if (nEnd < 0)
        return -1;
    const QList<QByteArray> fields = baStat.mid(nEnd + 2).split(' ');
    // Fields from 3 on: the start time is field 22.
    bool bOk = false;
    const qint64 llTicks = fields.size() > 19 ? fields[19].toLongLong(&bOk) : -1;
    return bOk ? llTicks : -1;
}

} // namespace

ProcessIdentity ProcessIdentity::Self()
{
    return Of(::getpid());
}

ProcessIdentity ProcessIdentity::Of(qint64 llPid)
{
    ProcessIdentity identity;
    identity.llPid = llPid;
    identity.llStartTicks = StartTicks(llPid);
    identity.strBootId = BootId();
    return identity;
}

bool ProcessIdentity::IsRunning() const
{
    if (llPid <= 0 || strBootId != BootId())
        return false;
    const qint64 llTicks = StartTicks(llPid);
    return llTicks >= 0 && llTicks == llStartTicks;
}
