// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "timelapse/TimelapsePlan.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <functional>
#include <thread>

class IPictureSource;

// One time-lapse: a picture from the source at 0, every, 2 * every, ...
// seconds after the start, saved as picture-00001.jpg, ... in the plan's
// folder, until the plan's time is over or Stop(); then, on a worker thread,
// the video of the saved pictures (PictureSequenceWriter) when the plan
// names one. While the source has no picture (a camera unplugged) the run
// tries again every kRetryMs, skips the pictures it missed, and notes the
// gap in gaps.txt in the folder and in Gaps().
//
// Time comes from a clock function (milliseconds, steady), so a test can
// drive the run with a clock of its own and Tick(). GUI thread.
class TimelapseRun : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    static constexpr int kTickMs = 100;
    static constexpr int kRetryMs = 250;
    static constexpr int kJpegQuality = 92;

    // Why a run failed.
    enum class Failure {
        None,
        FolderNotCreated, // the pictures' folder cannot be made
        PictureNotSaved,  // a picture could not be written (disk full, folder gone)
        NoPicture,        // not one picture came from the source
        VideoNotWritten,  // the video file could not be written
    };

    struct Gap
    {
        int nAfterPicture = 0; // pictures saved before it
        qint64 llFromMs = 0;   // since the start: the picture that was missing first
        qint64 llToMs = -1;    // the next picture that came (-1: none came)
        int nMissed = 0;       // pictures missed
    };

    // pSource is borrowed for the run. fnClock: null for the steady clock.
    TimelapseRun(IPictureSource* pSource, const TimelapsePlan& plan, Clock fnClock = Clock(),
                 QObject* pParent = nullptr);
    ~TimelapseRun() override;

    // Makes the folder and takes the first picture. False (Finished emitted)
    // when the folder cannot be made.
    bool Start();
    // Ends the run now: the pictures taken so far make the video.
    void Stop();
    // Takes the picture that is due, ends the run when its time is over.
    // The run's timer calls it every kTickMs; tests call it after setting
    // their clock.
    void Tick();

    bool IsRunning() const { return m_eState == State::Running; }
    bool IsFinished() const { return m_eState == State::Done; }
    const TimelapsePlan& Plan() const { return m_plan; }
    int PicturesTaken() const { return m_vecFiles.size(); }
    const QStringList& PictureFiles() const { return m_vecFiles; }
    // Milliseconds until the end (-1: runs until stopped).
    qint64 RemainingMs() const;
    qint64 ElapsedMs() const;
    const QVector<Gap>& Gaps() const { return m_gaps; }
    bool InGap() const { return m_bInGap; }
    Failure GetFailure() const { return m_eFailure; }
    // The file or folder the failure is about.
    const QString& FailurePath() const { return m_strFailurePath; }
    QString GapsFile() const;
    // Pictures in the video (valid once finished).
    qint64 VideoFrames() const { return m_llVideoFrames; }
    // A line for a gap in gaps.txt and on the command line, in English.
    static QString GapLine(const Gap& gap);

signals:
    // A picture was saved (nCount so far); nRemainingMs until the end (-1: none).
    void Progress(int nCount, qint64 nRemainingMs);
    // The source has no picture (true) or has one again (false).
    void GapChanged(bool bInGap);
    // The last picture is taken; the video is being made.
    void WritingVideo();
    // The run is over (the video written or not): bOk false with GetFailure().
    void Finished(bool bOk);

private:
    enum class State { Idle, Running, Writing, Done };

    qint64 Now() const;
    qint64 DueMs(qint64 llIndex) const;
    void TakeDue(qint64 llNow);
    void NoteGap();
    void CloseGap(qint64 llNow);
    void WriteGaps();
    void EndRun(Failure eFailure, const QString& strPath);
    void MakeVideo();
    void OnVideoDone(bool bOk, qint64 llFrames);

    IPictureSource* m_pSource;
    TimelapsePlan m_plan;
    Clock m_fnClock;
    QTimer m_timer;
    State m_eState = State::Idle;
    qint64 m_llStartMs = 0;
    qint64 m_llNextIndex = 0; // the picture slot due next
    qint64 m_llRetryAtMs = 0; // no picture came: when to ask again
    bool m_bInGap = false;
    QVector<Gap> m_gaps;
    QStringList m_vecFiles;
    Failure m_eFailure = Failure::None;
    QString m_strFailurePath;
    qint64 m_llVideoFrames = 0;
    std::thread m_worker;
    std::atomic<bool> m_bCancel {false};
};
