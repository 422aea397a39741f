// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>

// What a time-lapse is asked to do: a picture every nEverySeconds for
// nForSeconds (0: until stopped), saved as JPEG files into strFolder, and at
// the end a video of them at nFrameRate pictures per second (strVideoFile).
struct TimelapsePlan
{
    static constexpr int kMinEverySeconds = 1;
    static constexpr int kMaxEverySeconds = 3600;
    static constexpr int kDefaultFrameRate = 10;
    static constexpr int kMaxFrameRate = 60;
    // Longest run: one week.
    static constexpr int kMaxForSeconds = 7 * 24 * 3600;

    int nEverySeconds = 10;
    int nForSeconds = 0;
    int nFrameRate = kDefaultFrameRate;
    QString strFolder;
    QString strVideoFile;

    // Pictures a run of nForSeconds takes: at 0, every, 2 * every, ... before
    // the end (0 for a run until stopped).
    int PictureCount() const;
    // Why the plan cannot run, in English (empty when it can).
    QString Problem() const;
    // The folder for the pictures of a video file: "NAME-pictures" next to
    // it, or "NAME-pictures-2", ... when that exists and is not empty.
    static QString PictureFolderFor(const QString& strVideoFile);
};
