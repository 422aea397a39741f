// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "timelapse/TimelapseRun.h"

#include <QObject>
#include <QTimer>

#include <memory>

class DisplayAwake;
class QSettings;
class VideoView;
class ViewPictureSource;

// A time-lapse in the window: the pictures the view shows, into a folder of
// their own in the snapshot folder ("Timelapse <date> <time>/", with
// timelapse.avi at the end), the display kept awake while it runs. One at a
// time. GUI thread.
class TimelapseSession : public QObject
{
    Q_OBJECT
public:
    TimelapseSession(VideoView* pView, QSettings* pSettings, QObject* pParent = nullptr);
    ~TimelapseSession() override;

    // The clock of the runs started from now on (null: the steady clock).
    void SetClock(TimelapseRun::Clock fnClock) { m_fnClock = std::move(fnClock); }

    // Starts a time-lapse: a picture every nEverySeconds for nForSeconds
    // (0: until stopped), the video at nFrameRate. False with a message
    // (Finished) when it cannot start.
    bool Start(int nEverySeconds, int nForSeconds, int nFrameRate);
    void Stop();
    bool IsRunning() const;
    // The run under way or the last one (null before the first).
    TimelapseRun* Run() const { return m_pRun.get(); }
    const DisplayAwake* Awake() const { return m_pAwake.get(); }
    // The window's text for why a run failed (empty when it did not).
    static QString FailureText(const TimelapseRun& run);

signals:
    // A run started (true) or ended, its video written or not (false).
    void RunningChanged(bool bRunning);
    // Pictures so far and the time left in ms (-1: until stopped): after
    // every picture and every second.
    void Progress(int nCount, qint64 llRemainingMs);
    void GapChanged(bool bInGap);
    // The pictures are taken; the video is being made.
    void WritingVideo();
    // The run is over: bOk with where it went, or why it failed.
    void Finished(bool bOk, const QString& strMessage);

private:
    void OnFinished(bool bOk);

    VideoView* m_pView;
    QSettings* m_pSettings;
    TimelapseRun::Clock m_fnClock;
    std::unique_ptr<ViewPictureSource> m_pSource;
    std::unique_ptr<TimelapseRun> m_pRun;
    std::unique_ptr<DisplayAwake> m_pAwake;
    QTimer m_clockTimer; // the time left counts down between pictures
};
