// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PortAudioProbe.h"

#include "recording/PortAudioLibrary.h"
#include "sources/CaptureClock.h"

#include <portaudio.h>

#include <cstdlib>

namespace {

// Notes when loud bursts reach the default input device. The constructor opens and starts a stream
// whose callback passes each buffer to OnBuffer(), which turns the first loud sample after enough
// quiet into an onset. The counters belong to the stream's thread alone; the onset list is shared
// with Onsets() and Nearest() under m_mutex. Opening, starting, stopping and closing the stream
// happen under the library's lock.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kLoud = 16384;
// 4800 frames, or 100 ms. Without this gap each swing of one burst through zero could count as a
// new onset.
constexpr int64_t kQuietBetweenFrames = kRate / 10;

int Callback(const void* pInput, void*, unsigned long ulFrames, const PaStreamCallbackTimeInfo* pTime,
             PaStreamCallbackFlags, void* pUser)
{
    if (pInput && pTime)
        static_cast<PortAudioProbe*>(pUser)->OnBuffer(static_cast<const int16_t*>(pInput), ulFrames,
                                                      pTime->inputBufferAdcTime, pTime->currentTime);
    return paContinue;
}

} // namespace

struct PortAudioProbe::Library
{
    PortAudioLibrary::User user;
};

PortAudioProbe::PortAudioProbe()
    : m_pLibrary(std::make_unique<Library>())
{
    // This and the later early returns leave m_pStream null, which IsValid() reports.
    if (!m_pLibrary->user.IsValid())
        return;
    auto lock = PortAudioLibrary::Lock();
    const PaDeviceIndex nDevice = Pa_GetDefaultInputDevice();
    const PaDeviceInfo* pInfo = nDevice != paNoDevice ? Pa_GetDeviceInfo(nDevice) : nullptr;
    if (!pInfo)
        return;
    PaStreamParameters input {};
    input.device = nDevice;
    input.channelCount = kChannels;
    input.sampleFormat = paInt16;
    input.suggestedLatency = pInfo->defaultLowInputLatency;
    PaStream* pStream = nullptr;
    if (Pa_OpenStream(&pStream, &input, nullptr, kRate, 1024, paClipOff, &Callback, this) != paNoError)
        return;
    if (Pa_StartStream(pStream) != paNoError) {
        Pa_CloseStream(pStream);
        return;
    }
    m_pStream = pStream;
}

PortAudioProbe::~PortAudioProbe()
{
    if (m_pStream) {
        auto lock = PortAudioLibrary::Lock();
        Pa_StopStream(static_cast<PaStream*>(m_pStream));
        Pa_CloseStream(static_cast<PaStream*>(m_pStream));
    }
    // Released last, once the stream is closed and the lock above is given up.
    m_pLibrary.reset();
}

void PortAudioProbe::OnBuffer(const int16_t* pSamples, unsigned long ulFrames, double dAdc, double dCurrent)
{
    const int64_t llNow = CaptureClock::NowUs();
    // Only the distance between the two PortAudio times is used, as their clock has another
    // origin. A capture time 0.02 s before dCurrent lands 20000 us before llNow; a time of zero or
    // less becomes -1, for none.
    const int64_t llAdcUs = dAdc > 0 ? llNow + int64_t((dAdc - dCurrent) * 1e6) : -1;
    // For the 48th buffer of 1024 frames, 49152 frames or 1024000 us are taken off the arrival
    // time.
    const int64_t llBound = llNow - (m_llFrames + int64_t(ulFrames)) * 1000000 / kRate;
    if (llBound < m_llStartUs)
        m_llStartUs = llBound;
    for (unsigned long f = 0; f < ulFrames; ++f) {
        if (std::abs(int(pSamples[f * kChannels])) <= kLoud) {
            ++m_llQuietFrames;
            continue;
        }
        if (m_llQuietFrames >= kQuietBetweenFrames) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_onsets.push_back({llAdcUs >= 0 ? llAdcUs + int64_t(f) * 1000000 / kRate : -1,
                                m_llStartUs + (m_llFrames + int64_t(f)) * 1000000 / kRate});
        }
        m_llQuietFrames = 0;
    }
    m_llFrames += int64_t(ulFrames);
}

std::vector<PortAudioProbe::Onset> PortAudioProbe::Onsets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onsets;
}

bool PortAudioProbe::Nearest(int64_t llTruthUs, Onset& onset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Measures by PortAudio's capture time where there is one, else by the frame count.
    auto distance = [llTruthUs](const Onset& o) {
        return std::llabs((o.llAdcUs >= 0 ? o.llAdcUs : o.llCountUs) - llTruthUs);
    };
    bool bFound = false;
    for (const Onset& o : m_onsets) {
        // bFound is tested before onset is read, so the caller's old value plays no part. Without
        // a match onset stays unchanged.
        if (distance(o) <= 300000 && (!bFound || distance(o) < distance(onset))) {
            onset = o;
            bFound = true;
        }
    }
    return bFound;
}
