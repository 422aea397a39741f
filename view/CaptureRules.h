// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/VideoWriter.h"
#include "recording/recovery/RecordingRecovery.h"

#include <QDateTime>
#include <QSize>
#include <QString>

// The choices behind snapshots and recordings: sizes, frame rates, bit rates
// and file names, from the "Setting" values. Plain functions so that
// the video view stays thin and the rules can be checked without a camera.
class CaptureRules
{
public:
    struct RecordFormat
    {
        int nWidth = 0;
        int nHeight = 0;
        int nBitRate = 0; // kbit/s, given to the writer unchanged
    };

    // The largest size of szPicture's shape inside szBox (each side rounded
    // to the nearest pixel, at least 1). bEven: both sides even, as the
    // video encoder needs them. An empty picture or box gives 0 x 0.
    static QSize FitInBox(const QSize& szPicture, const QSize& szBox, bool bEven);
    // The box a snapshot is fitted into, by "SaveResolution": 0, 1, 2 ->
    // 1920x1080 ("1080P"), 1600x1200 ("2M"), 2592x1944 ("5M"); anything else
    // an invalid size (no snapshot).
    static QSize SnapshotBox(int nSaveResolution);
    // "FPS" 0..3 -> 10, 16, 20, 25 frames per second; anything else 20.
    static int FrameRate(int nFps);
    // The size and bit rate of a recording of szPicture (the output picture,
    // turned as shown), by "RecordResolution": 0 -> fitted into 1280x720 at
    // 1024, 1 -> fitted into 1920x1080 at 3072, anything else the picture's
    // own size ("camera size"; a picture larger than 1920x1080 in its own
    // orientation fitted into that) at 2048. Both sides even; the picture's
    // shape is kept.
    static RecordFormat RecordFormatFor(int nRecordResolution, const QSize& szPicture);

    // strFolder (ending in '/') + time as "yyyyMMdd-hhmmss" + strSuffix; when
    // that file exists, "-2", "-3", ... is added before the suffix.
    static QString FreeFileName(const QString& strFolder, const QDateTime& time, const QString& strSuffix);

    // The warning shown when a writer cannot be opened; a file that cannot
    // be created names its reason.
    static QString OpenErrorText(VideoWriter::OpenError eError,
                                 RecordingFile::Problem eProblem = RecordingFile::Problem::None, int nErrno = 0);
    // The warning shown when a recording stopped because its file could not
    // be written: the file and the reason.
    static QString WriteErrorText(const QString& strFile, RecordingFile::Problem eProblem, int nErrno);
    // The warning shown when a snapshot (or its folder) cannot be written.
    static QString SnapshotErrorText(const QString& strFile, RecordingFile::Problem eProblem, int nErrno);
    // What the start found of recordings left unfinished: each file, repaired
    // with its length or kept as it was with the reason. Empty when none.
    static QString RecoveredText(const QVector<RecordingRecovery::Recovered>& vecRecovered);
    // Why a file could not be written, for the user.
    static QString ProblemText(RecordingFile::Problem eProblem, int nErrno);
};
