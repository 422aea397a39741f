// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/AudioRecorder.h"

#include "sources/CaptureClock.h"

#include <portaudio.h>

#include <algorithm>

namespace {

// The input device of that name, else the default input.
PaDeviceIndex FindInput(const std::string& strName)
{
    if (!strName.empty()) {
        const PaDeviceIndex nCount = Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < nCount; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (info && info->maxInputChannels > 0 && info->name && strName == info->name)
                return i;
        }
    }
    return Pa_GetDefaultInputDevice();
}

} // namespace

AudioRecorder::AudioRecorder() = default;

std::vector<std::string> AudioRecorder::InputDevices()
{
    std::vector<std::string> names;
    if (Pa_Initialize() != paNoError)
        return names;
    const PaDeviceIndex nCount = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < nCount; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxInputChannels > 0 && info->name)
            names.emplace_back(info->name);
    }
    Pa_Terminate();
    return names;
}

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

    const PaDeviceIndex device = FindInput(m_strDevice);
    if (device == paNoDevice)
        return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info || info->maxInputChannels <= 0 || nChannels <= 0)
        return false;

    PaStreamParameters input{};
    input.device = device;
    input.channelCount = info->maxInputChannels == 1 ? 1 : nChannels;
    input.sampleFormat = paInt16;
    input.suggestedLatency = info->defaultLowInputLatency;
    input.hostApiSpecificStreamInfo = nullptr;

    // The consumer is in place before the stream can call back, and stays
    // until the stream is closed.
    m_nChannels = nChannels;
    m_nDeviceChannels = input.channelCount;
    m_nSampleRate = nSampleRate;
    if (m_nDeviceChannels != m_nChannels)
        m_upmix.assign(std::size_t(kFramesPerBuffer) * std::size_t(nChannels), 0);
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
    const int64_t llCaptureUs = CaptureTime(pTimeInfo, ulFrames, self->m_nSampleRate);
    if (self->m_nDeviceChannels == self->m_nChannels) {
        self->m_fnConsumer(static_cast<const uint8_t*>(pInput), nBytes, llCaptureUs);
        return paContinue;
    }
    // A mono device: every sample goes to each requested channel.
    const std::size_t nNeeded = std::size_t(ulFrames) * std::size_t(self->m_nChannels);
    if (self->m_upmix.size() < nNeeded)
        return paContinue; // more frames than asked for: cannot happen with a fixed buffer size
    const auto* mono = static_cast<const int16_t*>(pInput);
    for (unsigned long f = 0; f < ulFrames; ++f)
        std::fill_n(self->m_upmix.data() + f * std::size_t(self->m_nChannels), self->m_nChannels, mono[f]);
    self->m_fnConsumer(reinterpret_cast<const uint8_t*>(self->m_upmix.data()), nBytes, llCaptureUs);
    return paContinue;
}
