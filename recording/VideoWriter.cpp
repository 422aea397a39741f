// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/VideoWriter.h"

#include "recording/AudioRecorder.h"
#include "recording/RecordingLog.h"
#include "recording/RecordingTimeline.h"
#include "recording/StreamMuxer.h"
#include "recording/recovery/RecordingJournal.h"
#include "sources/CaptureClock.h"

#include <QFile>

#include <cstdio>
#include <thread>

namespace {

constexpr int kChannels = AudioStreamSettings::kChannels;
constexpr int kBytesPerFrame = kChannels * 2;
// What was written reaches the disk at least this often.
constexpr auto kSyncInterval = std::chrono::seconds(1);
// Longest wait at the end for the sound of the last pictures.
constexpr auto kTailWait = std::chrono::milliseconds(250);

} // namespace

VideoWriter::VideoWriter() = default;

VideoWriter::~VideoWriter()
{
    // The microphone goes first: its callback uses the muxer.
    m_pAudioRecorder.reset();
    m_pMuxer.reset();
}

bool VideoWriter::Open(const std::string& strPath, int nWidth, int nHeight, int nFrameRate, int nBitRate,
                       int nSampleRate)
{
    m_pAudioRecorder.reset();
    m_strPath = strPath;
    m_pMuxer = std::make_unique<StreamMuxer>(strPath, "avi", "9.0");
    m_pTimeline = std::make_unique<RecordingTimeline>(nFrameRate, nSampleRate, kChannels);
    m_lastSync = std::chrono::steady_clock::now();

    auto fail = [&](OpenError eError) {
        const bool bCreated = m_pMuxer->IsOpen();
        m_eOpenProblem = m_pMuxer->File().GetProblem();
        m_nOpenErrno = m_pMuxer->File().ErrorNumber();
        m_pAudioRecorder.reset();
        m_pMuxer.reset();
        // A file we created but cannot fill is not left behind.
        if (bCreated) {
            std::remove(strPath.c_str());
            RecordingJournal::End(JournalName());
        }
        m_eLastError = eError;
        return false;
    };

    if (!m_pMuxer->IsOpen())
        return fail(OpenError::FileNotCreated);
    // Until the file is finished, its journal says who writes it: a start
    // after a crash repairs it, and nobody touches it while this one runs.
    if (!RecordingJournal::Begin(JournalName()))
        qCWarning(lcRecording) << "no journal beside" << strPath.c_str();

    // The microphone first: without one the file may leave the sound out.
    // Its buffers wait in the timeline until the pictures begin.
    m_pAudioRecorder = std::make_unique<AudioRecorder>();
    m_pAudioRecorder->SetDevice(m_strMicrophone);
    if (!m_pAudioRecorder->Start(
            kChannels, nSampleRate, [this, nSampleRate](const uint8_t* pData, int nBytes, int64_t llCaptureUs) {
                m_level.Feed(reinterpret_cast<const int16_t*>(pData), nBytes / 2, kChannels, nSampleRate);
                WriteAudioFrame(pData, nBytes, llCaptureUs);
            })) {
        if (m_eWithoutMicrophone == WithoutMicrophone::Refuse)
            return fail(OpenError::NoMicrophone);
        m_pAudioRecorder.reset();
    }

    if (m_pAudioRecorder) {
        AudioStreamSettings audio;
        audio.nSampleRate = nSampleRate;
        if (!m_pMuxer->AddAudioStream(audio, "aac"))
            return fail(OpenError::NoAudioEncoder);
        std::lock_guard<std::mutex> lock(m_timelineMutex);
        m_pTimeline->SetSoundDelay(m_pMuxer->AudioEncoderDelay());
    }

    VideoStreamSettings video;
    video.strProfile = "main";
    video.nWidth = nWidth;
    video.nHeight = nHeight;
    video.nFrameRate = nFrameRate;
    video.nThreadLimit = 2;
    video.nBitRate = nBitRate;
    if (!m_pMuxer->AddVideoStream(video, "libx264"))
        return fail(OpenError::NoVideoEncoder);

    if (!m_pMuxer->WriteHeader())
        return fail(OpenError::FileNotCreated);

    m_eLastError = OpenError::None;
    return true;
}

void VideoWriter::WriteVideoFrame(const uint8_t* pPixels, int nWidth, int nHeight, int64_t llCaptureUs)
{
    if (!m_pMuxer || HasFailed())
        return;
    int64_t llSlot = -1;
    {
        std::lock_guard<std::mutex> lock(m_timelineMutex);
        llSlot = m_pTimeline->PlacePicture(llCaptureUs, CaptureClock::NowUs());
    }
    if (llSlot < 0)
        return;
    m_pMuxer->SkipVideo(llSlot - m_pMuxer->VideoFrames());
    m_pMuxer->EncodeVideo(pPixels, nWidth, nHeight);
    WriteDueSound(false);
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastSync >= kSyncInterval) {
        m_lastSync = now;
        m_pMuxer->SyncToDisk();
    }
}

void VideoWriter::WriteAudioFrame(const uint8_t* pData, int nBytes, int64_t llCaptureUs)
{
    if (!m_pMuxer || !pData)
        return;
    std::lock_guard<std::mutex> lock(m_timelineMutex);
    m_pTimeline->AddSound(reinterpret_cast<const int16_t*>(pData), nBytes / kBytesPerFrame, llCaptureUs,
                          CaptureClock::NowUs());
}

void VideoWriter::WriteDueSound(bool bFinal)
{
    const int nFrameBytes = m_pMuxer->AudioFrameBytes();
    if (nFrameBytes <= 0)
        return;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_timelineMutex);
            if (!m_pTimeline->TakeSound(nFrameBytes / kBytesPerFrame, bFinal, m_vecSound))
                return;
        }
        if (!m_pMuxer->EncodeAudio(reinterpret_cast<const uint8_t*>(m_vecSound.data()), nFrameBytes))
            return;
    }
}

bool VideoWriter::Close()
{
    if (!m_pMuxer || m_bClosed)
        return !HasFailed();
    m_bClosed = true;
    if (m_pAudioRecorder) {
        // The sound of the last pictures is still on its way from the
        // microphone: it is waited for a moment rather than cut off.
        const auto giveUp = std::chrono::steady_clock::now() + kTailWait;
        while (std::chrono::steady_clock::now() < giveUp) {
            {
                std::lock_guard<std::mutex> lock(m_timelineMutex);
                if (m_pTimeline->HasSoundToTheEnd())
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_pAudioRecorder->Stop();
    }
    if (!m_pMuxer->HasFailed())
        WriteDueSound(true);
    const bool bFinished = m_pMuxer->Finish();
    // A file without a picture is of no use: nothing placed, or nothing
    // beyond the header reached the disk.
    if (!m_pTimeline->HasStarted() || (m_pMuxer->HasFailed() && m_pMuxer->File().Size() <= m_pMuxer->HeaderBytes()))
        std::remove(m_strPath.c_str());
    RecordingJournal::End(JournalName());
    return bFinished && !HasFailed();
}

QString VideoWriter::JournalName() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_strPath));
}

bool VideoWriter::HasFailed() const
{
    return m_pMuxer && (m_pMuxer->HasFailed() || m_pMuxer->File().IsLowOnSpace());
}

RecordingFile::Problem VideoWriter::Problem() const
{
    if (!m_pMuxer)
        return m_eOpenProblem;
    const RecordingFile::Problem eProblem = m_pMuxer->File().GetProblem();
    if (eProblem != RecordingFile::Problem::None)
        return eProblem;
    if (m_pMuxer->File().IsLowOnSpace())
        return RecordingFile::Problem::DiskFull;
    return m_pMuxer->HasFailed() ? RecordingFile::Problem::Other : RecordingFile::Problem::None;
}

int VideoWriter::ErrorNumber() const
{
    return m_pMuxer ? m_pMuxer->File().ErrorNumber() : m_nOpenErrno;
}

int64_t VideoWriter::VideoFramesWritten() const
{
    return m_pMuxer ? m_pMuxer->VideoFrames() : 0;
}

int64_t VideoWriter::AudioSamplesWritten() const
{
    return m_pMuxer ? m_pMuxer->AudioSamples() : 0;
}
