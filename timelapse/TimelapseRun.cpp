// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "timelapse/TimelapseRun.h"

#include "recording/PictureSequenceWriter.h"
#include "timelapse/IPictureSource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Bit rate of the video by its size: about 5 Mbit/s at 1920x1080.
int BitRateFor(const QSize& size)
{
    // In kbit/s: 1920 * 1080 / 400 = 5184. Small pictures get the floor of 1000, as 640 * 480 /
    // 400 would give 768.
    return qMax(1000, size.width() * size.height() / 400);
}

// Parts of a second are cut off and hours do not wrap at a day: 3725000 ms gives 01:02:05, a full
// week 168:00:00.
QString ClockText(qint64 llMs)
{
    const qint64 llSeconds = llMs / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(llSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(llSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(llSeconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TimelapseRun::TimelapseRun(IPictureSource* pSource, const TimelapsePlan& plan, Clock fnClock, QObject* pParent)
    : QObject(pParent)
    , m_pSource(pSource)
    , m_plan(plan)
    , m_fnClock(std::move(fnClock))
{
    if (!m_fnClock) {
        // The lambda shares ownership of the timer, so it lives as long as any copy of the clock
        // function.
        auto pSteady = std::make_shared<QElapsedTimer>();
        pSteady->start();
        m_fnClock = [pSteady] { return pSteady->elapsed(); };
    }
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TimelapseRun::Tick);
}

TimelapseRun::~TimelapseRun()
{
    // The worker looks at the flag before each picture, so the join waits for one picture at most
    // plus the closing of the file. Destroying a thread that is still joinable would end the
    // program.
    m_bCancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

qint64 TimelapseRun::Now() const
{
    return m_fnClock();
}

// Counted from the start, not from the last picture, so late pictures do not push the later ones
// back.
qint64 TimelapseRun::DueMs(qint64 llIndex) const
{
    return m_llStartMs + llIndex * m_plan.nEverySeconds * 1000;
}

bool TimelapseRun::Start()
{
    // A run starts once: no state leads back to Idle.
    if (m_eState != State::Idle)
        return false;
    m_eState = State::Running;
    m_llStartMs = Now();
    if (!QDir().mkpath(m_plan.strFolder)) {
        EndRun(Failure::FolderNotCreated, m_plan.strFolder);
        return false;
    }
    // The timer starts before the first Tick(), which may already end the run. EndRun() then stops
    // it; the other way round it would go on ticking.
    m_timer.start();
    Tick();
    return true;
}

void TimelapseRun::Stop()
{
    if (m_eState == State::Running)
        EndRun(Failure::None, QString());
}

void TimelapseRun::Tick()
{
    if (m_eState != State::Running)
        return;
    const qint64 llNow = Now();
    // The end is tested before a picture is taken: 60 seconds at every 10 gives slots 0 to 50 and
    // none at 60, as PictureCount() says.
    if (m_plan.nForSeconds > 0 && llNow - m_llStartMs >= qint64(m_plan.nForSeconds) * 1000) {
        EndRun(Failure::None, QString());
        return;
    }
    TakeDue(llNow);
}

void TimelapseRun::TakeDue(qint64 llNow)
{
    if (llNow < DueMs(m_llNextIndex))
        return;
    // Slots whose time passed without a picture are skipped.
    const qint64 llCurrent = (llNow - m_llStartMs) / (qint64(m_plan.nEverySeconds) * 1000);
    // With a picture every 10 seconds, slot 1 due and 37 seconds gone, llCurrent is 3: slots 1 and
    // 2 are skipped and slot 3 is tried at once, whatever the retry time was. In a gap the two
    // count as missed; this must happen before CloseGap().
    if (llCurrent > m_llNextIndex) {
        if (m_bInGap)
            m_gaps.last().nMissed += int(llCurrent - m_llNextIndex);
        m_llNextIndex = llCurrent;
        m_llRetryAtMs = 0;
    }
    if (llNow < m_llRetryAtMs)
        return;
    QImage picture;
    if (!m_pSource->Grab(&picture)) {
        if (!m_bInGap)
            NoteGap();
        // The slot stays due, so a source that comes back within the same interval still fills it,
        // and the gap closes with no picture missed.
        m_llRetryAtMs = llNow + kRetryMs;
        return;
    }
    if (m_bInGap)
        CloseGap(llNow);

    // Files are numbered by pictures saved, not by slots, so a gap leaves no hole in the names.
    const QString strFile =
        QDir(m_plan.strFolder)
            .filePath(QStringLiteral("picture-%1.jpg").arg(m_vecFiles.size() + 1, 5, 10, QLatin1Char('0')));
    QImageWriter writer(strFile, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
        EndRun(Failure::PictureNotSaved, strFile);
        return;
    }
    m_vecFiles << strFile;
    ++m_llNextIndex;
    m_llRetryAtMs = 0;
    emit Progress(m_vecFiles.size(), RemainingMs());
}

void TimelapseRun::NoteGap()
{
    Gap gap;
    gap.nAfterPicture = m_vecFiles.size();
    // The gap begins when the picture was due, not when the source was asked.
    gap.llFromMs = DueMs(m_llNextIndex) - m_llStartMs;
    m_gaps << gap;
    m_bInGap = true;
    WriteGaps();
    emit GapChanged(true);
}

void TimelapseRun::CloseGap(qint64 llNow)
{
    m_gaps.last().llToMs = llNow - m_llStartMs;
    m_bInGap = false;
    WriteGaps();
    emit GapChanged(false);
}

QString TimelapseRun::GapLine(const Gap& gap)
{
    const QString strTo = gap.llToMs < 0 ? QStringLiteral("the end") : ClockText(gap.llToMs);
    return QStringLiteral("after picture %1: no picture from %2 to %3 (camera gone), %4 picture(s) missed")
        .arg(gap.nAfterPicture)
        .arg(ClockText(gap.llFromMs), strTo)
        .arg(gap.nMissed);
}

QString TimelapseRun::GapsFile() const
{
    return QDir(m_plan.strFolder).filePath(QStringLiteral("gaps.txt"));
}

// The whole file is written anew each time, because the line of an open gap changes when it
// closes. QSaveFile replaces the old file only at commit(). If the file cannot be opened the run
// goes on, and the gaps stay in Gaps().
void TimelapseRun::WriteGaps()
{
    QSaveFile file(GapsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const Gap& gap : m_gaps)
        file.write(GapLine(gap).toUtf8() + '\n');
    file.commit();
}

qint64 TimelapseRun::ElapsedMs() const
{
    // Goes on counting after the run has ended, as it is measured against the clock.
    return m_eState == State::Idle ? 0 : Now() - m_llStartMs;
}

qint64 TimelapseRun::RemainingMs() const
{
    if (m_plan.nForSeconds <= 0)
        return -1;
    return qMax<qint64>(0, qint64(m_plan.nForSeconds) * 1000 - ElapsedMs());
}

// Every end of a run passes here. A failure does not rule out a video: if a picture cannot be
// saved, those saved before it are still joined.
void TimelapseRun::EndRun(Failure eFailure, const QString& strPath)
{
    m_timer.stop();
    if (m_bInGap) {
        // The picture that was due when the run ended did not come either.
        ++m_gaps.last().nMissed;
        m_bInGap = false;
        WriteGaps();
    }
    m_eFailure = eFailure;
    m_strFailurePath = strPath;
    // A run that ended normally but saved nothing is turned into a failure here.
    if (m_vecFiles.isEmpty() && m_eFailure == Failure::None) {
        m_eFailure = Failure::NoPicture;
        m_strFailurePath = m_plan.strFolder;
    }
    if (m_vecFiles.isEmpty() || m_plan.strVideoFile.isEmpty()) {
        // The state is set before the signal, so a slot on Finished() already sees IsFinished().
        m_eState = State::Done;
        emit Finished(m_eFailure == Failure::None);
        return;
    }
    MakeVideo();
}

void TimelapseRun::MakeVideo()
{
    m_eState = State::Writing;
    emit WritingVideo();
    const QStringList vecFiles = m_vecFiles;
    const QString strVideo = m_plan.strVideoFile;
    const int nFrameRate = m_plan.nFrameRate;
    // The worker gets copies of the list, name and rate; of the run's members it reads only the
    // atomic m_bCancel. Its result goes back as a queued call, so the other members are changed on
    // the run's own thread.
    m_worker = std::thread([this, vecFiles, strVideo, nFrameRate] {
        PictureSequenceWriter writer;
        bool bOk = false;
        for (const QString& strFile : vecFiles) {
            if (m_bCancel)
                break;
            const QImage picture = QImageReader(strFile).read().convertToFormat(QImage::Format_RGB32);
            if (picture.isNull())
                continue; // a picture removed meanwhile: the others still make the video
            // The first picture that can be read opens the video and sets its size and bit rate.
            // If none can be read, bOk stays false and the video counts as not written.
            if (writer.Frames() == 0 && !bOk) {
                bOk = writer.Open(strVideo.toStdString(), picture.width(), picture.height(), nFrameRate,
                                  BitRateFor(picture.size()));
                if (!bOk)
                    break;
            }
            if (!writer.Add(picture.constBits(), picture.width(), picture.height())) {
                bOk = false;
                break;
            }
        }
        const bool bClosed = writer.Close();
        const qint64 llFrames = writer.Frames();
        const bool bDone = bOk && bClosed && !m_bCancel;
        QMetaObject::invokeMethod(
            this, [this, bDone, llFrames] { OnVideoDone(bDone, llFrames); }, Qt::QueuedConnection);
    });
}

void TimelapseRun::OnVideoDone(bool bOk, qint64 llFrames)
{
    // Posting this call was the worker's last step, so the join hardly waits.
    if (m_worker.joinable())
        m_worker.join();
    m_llVideoFrames = llFrames;
    // An earlier failure is kept: after PictureNotSaved the run finishes with false even when the
    // video was written.
    if (!bOk && m_eFailure == Failure::None) {
        m_eFailure = Failure::VideoNotWritten;
        m_strFailurePath = m_plan.strVideoFile;
    }
    m_eState = State::Done;
    emit Finished(m_eFailure == Failure::None);
}
