// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/TimelapseCommand.h"

#include "app/CommandLine.h"
#include "app/DeviceCommands.h"
#include "app/QuitSignals.h"
#include "sources/CameraErrorText.h"
#include "sources/IDeviceMgr.h"
#include "timelapse/CameraPictureSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QThread>

// Runs a time-lapse without a window and turns its outcome into an exit code. Run builds a plan
// from the options and checks it before it looks for a camera, opens the camera and waits for a
// first picture. It then hands source and plan to a TimelapseRun and stays in a local event loop
// until that run emits Finished. Failures before and after the loop go through one lambda, which
// prints the reason and returns 1.
TimelapseCommand::TimelapseCommand(IDeviceMgr& mgr)
    : m_mgr(mgr)
{
}

TimelapsePlan TimelapseCommand::PlanFor(const CommandLine& cmd)
{
    TimelapsePlan plan;
    plan.nEverySeconds = cmd.m_nEverySeconds;
    plan.nForSeconds = cmd.m_nForSeconds;
    // A rate of 0 or below leaves the plan's own default frame rate in place.
    if (cmd.m_nRate > 0)
        plan.nFrameRate = cmd.m_nRate;
    // The path is made absolute first because the picture folder is derived from it.
    plan.strVideoFile = QFileInfo(cmd.m_strTimelapseFile).absoluteFilePath();
    plan.strFolder = TimelapsePlan::PictureFolderFor(plan.strVideoFile);
    return plan;
}

QString TimelapseCommand::FailureText(const TimelapseRun& run)
{
    switch (run.GetFailure()) {
    case TimelapseRun::Failure::None:
        return QString();
    case TimelapseRun::Failure::FolderNotCreated:
        return QStringLiteral("cannot create the folder %1").arg(run.FailurePath());
    case TimelapseRun::Failure::PictureNotSaved:
        return QStringLiteral("cannot write %1 (disk full or folder gone?)").arg(run.FailurePath());
    case TimelapseRun::Failure::NoPicture:
        return QStringLiteral("no picture came from the camera");
    case TimelapseRun::Failure::VideoNotWritten:
        // Both paths go into one arg() call, so a "%2" inside the video's path is not taken for a
        // placeholder.
        return QStringLiteral("cannot write the video %1 (the pictures are in %2)")
            .arg(run.FailurePath(), run.Plan().strFolder);
    }
    return QString();
}

int TimelapseCommand::Run(const CommandLine& cmd, std::FILE* pOut, std::FILE* pErr)
{
    auto fail = [pErr](const QString& strWhy) {
        std::fprintf(pErr, "stagora: %s\n", strWhy.toUtf8().constData());
        return 1;
    };
    const TimelapsePlan plan = PlanFor(cmd);
    const QString strProblem = plan.Problem();
    if (!strProblem.isEmpty())
        return fail(strProblem);
    // Checked before the camera is opened, so a mistyped folder fails at once and not after the
    // wait for a picture.
    if (!QFileInfo(QFileInfo(plan.strVideoFile).absolutePath()).isDir())
        return fail(QStringLiteral("cannot write %1: no such folder").arg(plan.strVideoFile));

    if (m_mgr.GetCount() == 0)
        return fail(QStringLiteral("no camera found (connect a USB camera, or add --demo for the demo camera)"));
    int nIndex = 0;
    QString strError;
    // Without a device option the lookup is skipped and index 0 stands, which exists because the
    // count was checked above. A negative index means no match, with the reason in strError.
    if (!cmd.m_strDevice.isEmpty()
        && (nIndex = DeviceCommands(m_mgr).FindDevice(cmd.m_strDevice.toUtf8(), &strError)) < 0)
        return fail(strError);
    const QByteArray baName = m_mgr.GetName(static_cast<unsigned int>(nIndex));
    CameraPictureSource source(m_mgr, baName);
    if (!source.Open())
        return fail(QStringLiteral("cannot open camera \"%1\": %2")
                        .arg(QString::fromUtf8(baName), CameraErrorText::CommandLine(m_mgr.LastOpenError())));

    // The run starts with the camera's first picture.
    QImage first;
    QElapsedTimer waited;
    waited.start();
    // The time limit is tested after a failed Grab, so at least one attempt is made. No event loop
    // runs yet, so pending events are processed by hand between attempts, 20 ms apart.
    while (!source.Grab(&first)) {
        if (waited.elapsed() >= DeviceCommands::kGrabTimeoutMs)
            return fail(QStringLiteral("no picture from camera \"%1\" within %2 s")
                            .arg(QString::fromUtf8(baName))
                            .arg(DeviceCommands::kGrabTimeoutMs / 1000));
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }

    TimelapseRun run(&source, plan);
    QEventLoop loop;
    QObject::connect(&run, &TimelapseRun::Finished, &loop, &QEventLoop::quit);
    QObject::connect(&run, &TimelapseRun::GapChanged, [&run, pErr](bool bInGap) {
        if (bInGap)
            std::fprintf(pErr, "stagora: no picture from the camera after picture %d: waiting for it\n",
                         run.PicturesTaken());
        else
            std::fprintf(pErr, "stagora: %s\n", TimelapseRun::GapLine(run.Gaps().last()).toUtf8().constData());
        std::fflush(pErr);
    });
    QuitSignals quitSignals;
    // A quit request stops the run, not the loop: the loop still ends through Finished, and the
    // result is reported below as usual.
    QObject::connect(&quitSignals, &QuitSignals::QuitRequested, &run, &TimelapseRun::Stop);
    std::fprintf(pOut, "stagora: time-lapse of \"%s\": a picture every %d s for %d s into %s\n", baName.constData(),
                 plan.nEverySeconds, plan.nForSeconds, plan.strFolder.toUtf8().constData());
    std::fflush(pOut);
    // quit() has no effect on a loop that is not running, so the loop is entered only when Start
    // returns true; otherwise control goes straight to the failure check.
    if (run.Start())
        loop.exec();
    if (run.GetFailure() != TimelapseRun::Failure::None)
        return fail(FailureText(run));
    std::fprintf(pOut, "stagora: %d pictures; video written to %s (%lld frames at %d per second)\n",
                 run.PicturesTaken(), plan.strVideoFile.toUtf8().constData(), static_cast<long long>(run.VideoFrames()),
                 plan.nFrameRate);
    return 0;
}
