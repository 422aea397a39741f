// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/ViewRecorder.h"

#include "recording/AudioStreamSettings.h"
#include "recording/RecordingLog.h"
#include "recording/VideoWriter.h"
#include "view/AppLocations.h"
#include "view/CaptureRules.h"
#include "view/FramePacer.h"
#include "view/PictureScaler.h"
#include "view/RecordingBadge.h"
#include "view/SettingValues.h"
#include "view/pipeline/PicturePipeline.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

// The recording thread: samples the newest picture of the pipeline at the
// frame rate and hands it to the writer with the capture time of its camera
// picture, until bRunning is cleared or the writer fails (then fnFailed is
// called, on this thread). It never waits for a new camera frame; the writer
// places each picture by its capture time, so the view's and this thread's
// ticks add no delay to the pictures against the sound.
// Each picture is fitted into the recording's szFrame with its shape kept
// (a picture turned during the recording gets black bars beside it).
void RunRecording(const std::atomic<bool>& bRunning, const LatestPicture* pLatest, VideoWriter* pWriter, int nFrameRate,
                  QSize szFrame, const std::function<void()>& fnFailed)
{
    using Clock = std::chrono::steady_clock; // immune to wall-clock changes
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    FramePacer pacer(nFrameRate);
    PictureScaler scaler;
    const auto start = Clock::now();
    while (bRunning) {
        const auto t0 = Clock::now();
        int64_t llCaptureUs = -1;
        QImage frame = pLatest->Take(&llCaptureUs);
        if (!frame.isNull()) {
            frame = scaler.Fit(frame, szFrame);
            if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32
                && frame.format() != QImage::Format_ARGB32_Premultiplied)
                frame = frame.convertToFormat(QImage::Format_RGB32);
            pWriter->WriteVideoFrame(frame.constBits(), frame.width(), frame.height(), llCaptureUs);
        }
        if (pWriter->HasFailed()) {
            fnFailed();
            return;
        }
        const auto t1 = Clock::now();
        qCDebug(lcRecording) << "Frame time =" << duration_cast<std::chrono::milliseconds>(t1 - t0).count();
        const FramePacer::Step step = pacer.AfterPicture(duration_cast<microseconds>(t1 - start).count());
        std::this_thread::sleep_for(step.llWaitUs > 0 ? microseconds(step.llWaitUs) : microseconds(1000));
    }
}

} // namespace

ViewRecorder::ViewRecorder(QWidget* pView, const QWidget* pPicture, PicturePipeline* pPipeline, QSettings* pSettings)
    : m_pView(pView)
    , m_pPicture(pPicture)
    , m_pPipeline(pPipeline)
    , m_pSettings(pSettings)
    , m_pBadge(new RecordingBadge(pView))
    , m_pBadgeTimer(new QTimer(this))
    , m_pRecovery(new RecordingRecovery(pView))
{
    m_pBadge->hide();
    m_pBadgeTimer->setInterval(100);
    connect(m_pBadgeTimer, &QTimer::timeout, this, &ViewRecorder::UpdateBadge);

    // Recordings a crash or a power cut left unfinished are repaired now.
    const QString strSavePath = SettingValues::Read(m_pSettings, "Setting", "SavePath", QString()).toString();
    connect(m_pRecovery, &RecordingRecovery::Finished, this, &ViewRecorder::OnRecovered);
    m_pRecovery->Start(AppLocations::Running().RecordingFolder(strSavePath));
}

ViewRecorder::~ViewRecorder()
{
    // The window that listens is itself being torn down: stopping a
    // recording now must not call back into it.
    m_bClosing = true;
    blockSignals(true);
    Stop();
}

void ViewRecorder::Start()
{
    if (m_pWriter)
        return;
    const QString strSavePath = SettingValues::Read(m_pSettings, "Setting", "SavePath", QString()).toString();
    const int nFps = int(SettingValues::ReadNumber(m_pSettings, "Setting", "FPS", 2, 0, 3));
    // 2: the camera's own size.
    const int nResolution = int(SettingValues::ReadNumber(m_pSettings, "Setting", "RecordResolution", 1, 0, 2));
    // Nothing to record before the camera has given a picture.
    const QSize szShown = m_pPipeline->ShownSize();
    if (szShown.isEmpty()) {
        QMessageBox::warning(m_pView, tr("提示"), tr("没有画面，无法录像"), QMessageBox::Ok);
        return;
    }
    const QString strFolder = AppLocations::Running().RecordingFolder(strSavePath);
    if (!QDir().mkpath(strFolder)) {
        QMessageBox::warning(m_pView, tr("提示"), tr("创建录制文件夹失败"), QMessageBox::Ok);
        return;
    }
    const QString strFile = CaptureRules::FreeFileName(strFolder, QDateTime::currentDateTime(), QStringLiteral(".avi"));

    // The shape of the picture as shown (turned, if it is) decides the size.
    const CaptureRules::RecordFormat format = CaptureRules::RecordFormatFor(nResolution, szShown);
    const int nFrameRate = CaptureRules::FrameRate(nFps);

    auto pWriter = std::make_unique<VideoWriter>();
    pWriter->SetMicrophone(
        SettingValues::Read(m_pSettings, "Setting", "Microphone", QString()).toString().toStdString());
    const bool bSilentChosen = SettingValues::ReadSwitch(m_pSettings, "Setting", kSilentKey, false);
    pWriter->SetWithoutMicrophone(bSilentChosen ? VideoWriter::WithoutMicrophone::RecordSilent
                                                : VideoWriter::WithoutMicrophone::Refuse);
    const auto open = [&] {
        return pWriter->Open(QFile::encodeName(strFile).toStdString(), format.nWidth, format.nHeight, nFrameRate,
                             format.nBitRate, AudioStreamSettings::kSampleRate);
    };
    bool bOpen = open();
    if (!bOpen && pWriter->LastError() == VideoWriter::OpenError::NoMicrophone && OfferSilentRecording()) {
        pWriter->SetWithoutMicrophone(VideoWriter::WithoutMicrophone::RecordSilent);
        bOpen = open();
    }
    if (!bOpen) {
        if (pWriter->LastError() != VideoWriter::OpenError::NoMicrophone) {
            const QString strError =
                CaptureRules::OpenErrorText(pWriter->LastError(), pWriter->Problem(), pWriter->ErrorNumber());
            QMessageBox::warning(m_pView, tr("提示"), strError, QMessageBox::Ok);
        }
        return;
    }
    m_pWriter = std::move(pWriter);
    m_strFile = strFile;
    // Every picture from now on, fitted into the recording's size, from a
    // decode that covers it; the picture on hand first.
    const QSize szFrame(format.nWidth, format.nHeight);
    int64_t llCaptureUs = -1;
    const QImage first = m_pPipeline->Take(szFrame, &llCaptureUs);
    m_latest.Put(first, llCaptureUs);
    m_nOutput = m_pPipeline->Attach(OutputRole::Recorder, szFrame,
                                    [this](const QImage& picture, int64_t llTime) { m_latest.Put(picture, llTime); });
    m_bRunning = true;
    // A failed write ends the thread; the recorder stops the recording and
    // says why on its own thread. The thread is joined before the recorder
    // goes, and Qt drops a queued call to an object that is gone.
    auto fnFailed = [this] { QMetaObject::invokeMethod(this, &ViewRecorder::OnFailed, Qt::QueuedConnection); };
    m_thread =
        std::thread(RunRecording, std::cref(m_bRunning), &m_latest, m_pWriter.get(), nFrameRate, szFrame, fnFailed);
    m_clock.start();
    UpdateBadge();
    m_pBadge->show();
    m_pBadge->raise();
    m_pBadgeTimer->start();
    emit RecordingChanged(true);
}

bool ViewRecorder::OfferSilentRecording()
{
    QMessageBox box(QMessageBox::Warning, tr("提示"), CaptureRules::OpenErrorText(VideoWriter::OpenError::NoMicrophone),
                    QMessageBox::NoButton, m_pView);
    box.setInformativeText(tr("这次可以录制没有声音的视频。"));
    QPushButton* pSilent = box.addButton(tr("录制无声视频"), QMessageBox::AcceptRole);
    pSilent->setObjectName(QStringLiteral("recordSilentButton"));
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    box.setDefaultButton(pSilent);
    auto* pRemember = new QCheckBox(tr("以后没有麦克风时都录制无声视频（可在设置中更改）"), &box);
    box.setCheckBox(pRemember);
    box.exec();
    if (box.clickedButton() != pSilent)
        return false;
    if (pRemember->isChecked() && m_pSettings) {
        m_pSettings->beginGroup(QStringLiteral("Setting"));
        m_pSettings->setValue(QLatin1String(kSilentKey), true);
        m_pSettings->endGroup();
        SettingValues::Save(m_pSettings);
    }
    return true;
}

void ViewRecorder::Stop()
{
    m_bRunning = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_nOutput != 0) {
        m_pPipeline->Detach(m_nOutput);
        m_nOutput = 0;
        m_latest.Clear();
    }
    CloseWriter();
}

void ViewRecorder::CloseWriter()
{
    if (!m_pWriter)
        return;
    m_pBadgeTimer->stop();
    m_pBadge->hide();
    const bool bWritten = m_pWriter->Close();
    const QString strError =
        bWritten ? QString() : CaptureRules::WriteErrorText(m_strFile, m_pWriter->Problem(), m_pWriter->ErrorNumber());
    m_pWriter.reset();
    emit RecordingChanged(false);
    if (!strError.isEmpty()) {
        qCWarning(lcRecording) << strError;
        // Not while the view is being destroyed: the window is going away.
        if (!m_bClosing)
            QMessageBox::warning(m_pView, tr("提示"), strError, QMessageBox::Ok);
    }
}

void ViewRecorder::OnRecovered(const QVector<RecordingRecovery::Recovered>& vecRecovered)
{
    const QString strText = CaptureRules::RecoveredText(vecRecovered);
    if (strText.isEmpty())
        return;
    qCInfo(lcRecording) << strText;
    // Not modal: the window stays usable while the message is up.
    auto* pBox = new QMessageBox(QMessageBox::Information, tr("提示"), strText, QMessageBox::Ok, m_pView);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->setWindowModality(Qt::NonModal);
    pBox->show();
}

void ViewRecorder::OnFailed()
{
    Stop();
}

void ViewRecorder::UpdateBadge()
{
    if (!m_pWriter)
        return;
    AudioLevel& level = m_pWriter->MicrophoneLevel();
    PlaceBadge();
    m_pBadge->SetElapsed(m_clock.elapsed());
    m_pBadge->SetLevel(level.TakePeak());
    m_pBadge->SetSilenceWarning(level.SilentFor(kSilenceWarningSeconds));
}

void ViewRecorder::PlaceBadge()
{
    // The top-left corner of the picture itself, where it is shown smaller
    // than the view.
    const QPoint corner = m_pPicture->mapTo(m_pView, QPoint(0, 0));
    m_pBadge->move(std::max(corner.x(), 0) + 10, std::max(corner.y(), 0) + 10);
}
