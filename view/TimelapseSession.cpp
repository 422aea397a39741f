// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/TimelapseSession.h"

#include "timelapse/DisplayAwake.h"
#include "view/AppLocations.h"
#include "view/SettingValues.h"
#include "view/ViewPictureSource.h"

#include <QDateTime>
#include <QDir>

// Runs one time-lapse at a time and reports it to the window. Start builds the plan, creates a
// TimelapseRun and forwards its signals; OnFinished undoes the timer and the display lock and
// turns the outcome into a message. The finished run object stays until the next Start replaces
// it, so its results can still be read.
TimelapseSession::TimelapseSession(VideoView* pView, QSettings* pSettings, QObject* pParent)
    : QObject(pParent)
    , m_pView(pView)
    , m_pSettings(pSettings)
    , m_pSource(std::make_unique<ViewPictureSource>(pView))
{
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, [this] {
        if (m_pRun && m_pRun->IsRunning())
            emit Progress(m_pRun->PicturesTaken(), m_pRun->RemainingMs());
    });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TimelapseSession::~TimelapseSession() = default;

bool TimelapseSession::IsRunning() const
{
    // A run object alone proves nothing, as the last one is kept after its end.
    return m_pRun && !m_pRun->IsFinished();
}

bool TimelapseSession::Start(int nEverySeconds, int nForSeconds, int nFrameRate)
{
    if (IsRunning())
        return false;
    const QString strSavePath = SettingValues::Read(m_pSettings, "Setting", "SavePath", QString()).toString();
    const QDir folder(AppLocations::Running().SnapshotFolder(strSavePath));
    TimelapsePlan plan;
    plan.nEverySeconds = nEverySeconds;
    plan.nForSeconds = nForSeconds;
    plan.nFrameRate = nFrameRate;
    // Hyphens separate the time, as a colon is not allowed in Windows file names: 09:05:07 becomes
    // "09-05-07".
    plan.strFolder =
        folder.filePath(QStringLiteral("Timelapse %1")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))));
    plan.strVideoFile = QDir(plan.strFolder).filePath(QStringLiteral("timelapse.avi"));
    const QString strProblem = plan.Problem();
    // A bad plan is refused before m_pRun is touched, so Run() still gives the previous run.
    if (!strProblem.isEmpty()) {
        emit Finished(false, strProblem);
        return false;
    }

    m_pSource->Restart();
    // The run holds a plain pointer to the source. m_pSource is declared before m_pRun and is
    // therefore destroyed after it.
    m_pRun = std::make_unique<TimelapseRun>(m_pSource.get(), plan, m_fnClock);
    connect(m_pRun.get(), &TimelapseRun::Progress, this, &TimelapseSession::Progress);
    connect(m_pRun.get(), &TimelapseRun::GapChanged, this, &TimelapseSession::GapChanged);
    connect(m_pRun.get(), &TimelapseRun::WritingVideo, this, &TimelapseSession::WritingVideo);
    connect(m_pRun.get(), &TimelapseRun::Finished, this, &TimelapseSession::OnFinished);
    m_pAwake = std::make_unique<DisplayAwake>(tr("延时摄影进行中"));
    emit RunningChanged(true);
    m_clockTimer.start();
    // Comes last: should the run finish while starting, the connections, timer and display lock
    // are in place for OnFinished, and RunningChanged(true) has gone out before false.
    return m_pRun->Start();
}

void TimelapseSession::Stop()
{
    if (m_pRun)
        m_pRun->Stop();
}

QString TimelapseSession::FailureText(const TimelapseRun& run)
{
    switch (run.GetFailure()) {
    case TimelapseRun::Failure::None:
        return QString();
    case TimelapseRun::Failure::FolderNotCreated:
        return tr("无法创建文件夹：%1").arg(run.FailurePath());
    case TimelapseRun::Failure::PictureNotSaved:
        return tr("无法保存图片（磁盘已满或文件夹已删除）：%1").arg(run.FailurePath());
    case TimelapseRun::Failure::NoPicture:
        return tr("没有画面，未拍到任何图片");
    case TimelapseRun::Failure::VideoNotWritten:
        // Both paths are filled in by one call, so a "%2" within the first path is not replaced by
        // the second.
        return tr("无法写入视频：%1\n图片保存在：%2").arg(run.FailurePath(), run.Plan().strFolder);
    }
    return QString();
}

void TimelapseSession::OnFinished(bool bOk)
{
    m_pAwake.reset();
    m_clockTimer.stop();
    QString strMessage;
    if (bOk) {
        strMessage =
            tr("延时摄影已完成：%1 张图片\n视频：%2").arg(m_pRun->PicturesTaken()).arg(m_pRun->Plan().strVideoFile);
        if (!m_pRun->Gaps().isEmpty())
            strMessage += tr("\n摄像头中断 %1 次，记录在 %2").arg(m_pRun->Gaps().size()).arg(m_pRun->GapsFile());
    } else {
        strMessage = FailureText(*m_pRun);
    }
    // The text is complete before either signal goes out, and the end of the run is announced
    // before its result.
    emit RunningChanged(false);
    emit Finished(bOk, strMessage);
}
