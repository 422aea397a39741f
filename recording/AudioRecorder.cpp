#include "recording/AudioRecorder.h"

#include "sources/CaptureClock.h"

#include <portaudio.h>

AudioRecorder::AudioRecorder() = default;

AudioRecorder::~AudioRecorder()
{
    CloseStream();
    if (m_bInitialized) {
        Pa_Terminate();
        m_bInitialized = false;
    }
    m_fnConsumer = nullptr;
}

bool AudioRecorder::Start(int nChannels, int nSampleRate, Consumer fnConsumer)
{
    // A recorder records once; a second Start begins from scratch.
    CloseStream();
    m_fnConsumer = nullptr;

    if (!m_bInitialized) {
        if (Pa_Initialize() != paNoError)
            return false;
        m_bInitialized = true;
    }

    const PaDeviceIndex device = Pa_GetDefaultInputDevice();
    if (device == paNoDevice)
        return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info)
        return false;

    PaStreamParameters input{};
    input.device = device;
    input.channelCount = nChannels;
    input.sampleFormat = paInt16;
    input.suggestedLatency = info->defaultLowInputLatency;
    input.hostApiSpecificStreamInfo = nullptr;

    // The consumer is in place before the stream can call back, and stays
    // until the stream is closed.
    m_nChannels = nChannels;
    m_nSampleRate = nSampleRate;
    m_fnConsumer = std::move(fnConsumer);

    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, &input, nullptr, static_cast<double>(nSampleRate),
                      kFramesPerBuffer, paClipOff, &AudioRecorder::StreamCallback, this) != paNoError) {
        m_fnConsumer = nullptr;
        return false;
    }
    m_pStream = stream;

    if (Pa_StartStream(stream) != paNoError) {
        CloseStream();
        m_fnConsumer = nullptr;
        return false;
    }
    return true;
}

void AudioRecorder::Stop()
{
    if (m_pStream && Pa_IsStreamStopped(static_cast<PaStream*>(m_pStream)) == 0)
        Pa_StopStream(static_cast<PaStream*>(m_pStream));
}

void AudioRecorder::CloseStream()
{
    if (!m_pStream)
        return;
    Pa_CloseStream(static_cast<PaStream*>(m_pStream));
    m_pStream = nullptr;
}

int64_t AudioRecorder::CaptureTime(const PaStreamCallbackTimeInfo* pTimeInfo, unsigned long ulFrames,
                                   int nSampleRate)
{
    const int64_t llNow = CaptureClock::NowUs();
    // PortAudio's clock need not be ours; the distance between its two times is.
    // Without a plausible one, the buffer ends now.
    double dAgeSeconds = nSampleRate > 0 ? static_cast<double>(ulFrames) / nSampleRate : 0.0;
    if (pTimeInfo) {
        const double dAge = pTimeInfo->currentTime - pTimeInfo->inputBufferAdcTime;
        if (pTimeInfo->inputBufferAdcTime > 0 && dAge >= 0.0 && dAge < 1.0)
            dAgeSeconds = dAge;
    }
    return llNow - static_cast<int64_t>(dAgeSeconds * 1e6);
}

int AudioRecorder::StreamCallback(const void* pInput, void*, unsigned long ulFrames,
                                  const PaStreamCallbackTimeInfo* pTimeInfo, unsigned long, void* pUserData)
{
    auto* self = static_cast<AudioRecorder*>(pUserData);
    if (!self->m_fnConsumer || !pInput)
        return paContinue;
    const int nBytes = self->m_nChannels * static_cast<int>(ulFrames) * 2;
    self->m_fnConsumer(static_cast<const uint8_t*>(pInput), nBytes,
                       CaptureTime(pTimeInfo, ulFrames, self->m_nSampleRate));
    return paContinue;
}
