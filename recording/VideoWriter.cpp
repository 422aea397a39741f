#include "recording/VideoWriter.h"

#include "recording/AudioRecorder.h"
#include "recording/StreamMuxer.h"

#include <cstdio>

VideoWriter::VideoWriter() = default;

VideoWriter::~VideoWriter()
{
    // The microphone goes first: its callback uses the muxer.
    m_pAudioRecorder.reset();
    m_pMuxer.reset();
}

bool VideoWriter::Open(const std::string& strPath, int nWidth, int nHeight, int nFrameRate,
                       int nBitRate, int nSampleRate)
{
    m_pAudioRecorder.reset();
    m_pMuxer = std::make_unique<StreamMuxer>(strPath, "avi", "9.0");

    auto fail = [&](OpenError eError) {
        const bool bCreated = m_pMuxer->IsOpen();
        m_pAudioRecorder.reset();
        m_pMuxer.reset();
        // A file we created but cannot fill is not left behind.
        if (bCreated)
            std::remove(strPath.c_str());
        m_eLastError = eError;
        return false;
    };

    if (!m_pMuxer->IsOpen())
        return fail(OpenError::FileNotCreated);

    AudioStreamSettings audio;
    audio.nSampleRate = nSampleRate;
    audio.nChannels = 2;
    audio.nBitRate = 48000;
    if (!m_pMuxer->AddAudioStream(audio, "fdk_acc"))
        return fail(OpenError::NoAudioEncoder);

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

    m_pAudioRecorder = std::make_unique<AudioRecorder>();
    m_pAudioRecorder->SetDevice(m_strMicrophone);
    if (!m_pAudioRecorder->Start(2, nSampleRate, [this, nSampleRate](const uint8_t* pData, int nBytes) {
            m_level.Feed(reinterpret_cast<const int16_t*>(pData), nBytes / 2, 2, nSampleRate);
            WriteAudioFrame(pData, nBytes);
        }))
        return fail(OpenError::NoMicrophone);

    m_eLastError = OpenError::None;
    return true;
}

void VideoWriter::WriteVideoFrame(const uint8_t* pPixels, int nWidth, int nHeight)
{
    if (m_pMuxer)
        m_pMuxer->EncodeVideo(pPixels, nWidth, nHeight);
}

void VideoWriter::SkipVideoFrames(int64_t nPictures)
{
    if (m_pMuxer)
        m_pMuxer->SkipVideo(nPictures);
}

void VideoWriter::WriteAudioFrame(const uint8_t* pData, int nBytes)
{
    if (m_pMuxer)
        m_pMuxer->EncodeAudio(pData, nBytes);
}

void VideoWriter::Close()
{
    if (!m_pMuxer)
        return;
    if (m_pAudioRecorder)
        m_pAudioRecorder->Stop();
    m_pMuxer->Finish();
}

int64_t VideoWriter::VideoFramesWritten() const
{
    return m_pMuxer ? m_pMuxer->VideoFrames() : 0;
}

int64_t VideoWriter::AudioSamplesWritten() const
{
    return m_pMuxer ? m_pMuxer->AudioSamples() : 0;
}
