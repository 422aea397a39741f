// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "timelapse/TimelapsePlan.h"

#include <QDir>
#include <QFileInfo>

// Works out what follows from a plan's numbers and names: how many pictures it takes, why it
// cannot run, and where its pictures go. Nothing is stored or created here. The count rounds up
// because slot 0 is taken at the start: 25 seconds at every 10 gives (25 + 9) / 10 = 3 pictures,
// at 0, 10 and 20.
int TimelapsePlan::PictureCount() const
{
    if (nForSeconds <= 0 || nEverySeconds <= 0)
        return 0;
    return (nForSeconds + nEverySeconds - 1) / nEverySeconds;
}

// The checks run in order and the first that fails gives the text, so a plan with several faults
// reports one.
QString TimelapsePlan::Problem() const
{
    if (nEverySeconds < kMinEverySeconds || nEverySeconds > kMaxEverySeconds)
        return QStringLiteral("the interval must be %1 to %2 seconds, not %3")
            .arg(kMinEverySeconds)
            .arg(kMaxEverySeconds)
            .arg(nEverySeconds);
    if (nForSeconds < 0 || nForSeconds > kMaxForSeconds)
        return QStringLiteral("the duration must be 0 (until stopped) to %1 seconds, not %2")
            .arg(kMaxForSeconds)
            .arg(nForSeconds);
    if (nFrameRate < 1 || nFrameRate > kMaxFrameRate)
        return QStringLiteral("the video rate must be 1 to %1 pictures per second, not %2")
            .arg(kMaxFrameRate)
            .arg(nFrameRate);
    if (strFolder.isEmpty())
        return QStringLiteral("no folder for the pictures");
    if (!strVideoFile.isEmpty()
        && QFileInfo(strVideoFile).suffix().compare(QLatin1String("avi"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("the video file must end in .avi: %1").arg(strVideoFile);
    return QString();
}

// An existing but empty folder is used as it is. For "trip.avi" with a filled "trip-pictures" the
// loop starts at "trip-pictures-2".
QString TimelapsePlan::PictureFolderFor(const QString& strVideoFile)
{
    const QFileInfo info(strVideoFile);
    const QString strBase = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-pictures"));
    QString strFolder = strBase;
    for (int n = 2; QFileInfo::exists(strFolder) && !QDir(strFolder).isEmpty(); ++n)
        strFolder = strBase + QStringLiteral("-%1").arg(n);
    return strFolder;
}
