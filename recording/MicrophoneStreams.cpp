// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/MicrophoneStreams.h"

#include "recording/MicrophoneClock.h"
#include "recording/PortAudioLibrary.h"
#include "recording/RecordingLog.h"
#include "sources/CaptureClock.h"

#include <portaudio.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// One open input stream and its consumers.
struct Stream
{
    std::unique_ptr<PortAudioLibrary::User> pUser; // keeps the library up while the stream is open
    PaStream* pStream = nullptr;
    PaDeviceIndex nDevice = paNoDevice;
    int nChannels = 0;       // handed to the consumers
    int nDeviceChannels = 0; // of the open stream (1 when upmixed)
    int nSampleRate = 0;
    std::unique_ptr<MicrophoneClock> pClock; // audio thread only
    // The buffers the clock has not dated yet, as handed on (upmixed), oldest
    // first: a ring of kLookahead + 1 (audio thread only).
    std::vector<std::vector<int16_t>> vecWaiting;
    std::size_t nOldest = 0;
    std::size_t nWaiting = 0;
    // Guards vecConsumers; held by the audio thread while it calls them.
    std::mutex consumersMutex;
    std::vector<std::pair<uint64_t, MicrophoneStreams::Consumer>> vecConsumers;
};

// Guarded by PortAudioLibrary::Lock().
std::vector<std::unique_ptr<Stream>>& OpenList()
{
    static std::vector<std::unique_ptr<Stream>> list;
    return list;
}
uint64_t g_llNextTicket = 1;

// The input device of that name, else the default input (library lock held).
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

int StreamCallback(const void* pInput, void*, unsigned long ulFrames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* pUserData)
{
    auto* pStream = static_cast<Stream*>(pUserData);
    const int64_t llArrivalUs = CaptureClock::NowUs();
    if (!pInput || ulFrames > static_cast<unsigned long>(MicrophoneStreams::kFramesPerBuffer))
        return paContinue; // more frames than asked for: cannot happen with a fixed buffer size
    // Kept until the clock dates it; every buffer, so that the clock counts
    // every frame, also while nobody listens.
    const std::size_t nRing = pStream->vecWaiting.size();
    std::vector<int16_t>& vecNewest = pStream->vecWaiting[(pStream->nOldest + pStream->nWaiting) % nRing];
    const std::size_t nValues = std::size_t(ulFrames) * std::size_t(pStream->nChannels);
    vecNewest.resize(nValues);
    const auto* pSamples = static_cast<const int16_t*>(pInput);
    if (pStream->nDeviceChannels != pStream->nChannels) {
        // A mono device: every sample goes to each requested channel.
        for (unsigned long f = 0; f < ulFrames; ++f)
            std::fill_n(vecNewest.data() + f * std::size_t(pStream->nChannels), pStream->nChannels, pSamples[f]);
    } else {
        std::copy(pSamples, pSamples + nValues, vecNewest.data());
    }
    int64_t llCaptureUs = 0;
    ++pStream->nWaiting;
    const bool bDated = pStream->pClock->Add(int(ulFrames), llArrivalUs, llCaptureUs);
    qCDebug(lcRecording) << "microphone buffer: arrived" << llArrivalUs << "frames" << ulFrames << "dated"
                         << (bDated ? llCaptureUs : -1);
    if (!bDated)
        return paContinue; // the first buffers wait for the ones after them
    const std::vector<int16_t>& vecDated = pStream->vecWaiting[pStream->nOldest];
    pStream->nOldest = (pStream->nOldest + 1) % nRing;
    --pStream->nWaiting;
    std::lock_guard<std::mutex> lock(pStream->consumersMutex);
    const auto* pData = reinterpret_cast<const uint8_t*>(vecDated.data());
    const int nBytes = int(vecDated.size() * sizeof(int16_t));
    for (auto& consumer : pStream->vecConsumers)
        consumer.second(pData, nBytes, llCaptureUs);
    return paContinue;
}

// Opens and starts a stream (library lock held); null when it cannot. The
// stream takes pUser only when it opens: a user must not go while the lock
// is held.
std::unique_ptr<Stream> OpenStream(std::unique_ptr<PortAudioLibrary::User>& pUser, PaDeviceIndex nDevice, int nChannels,
                                   int nSampleRate)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(nDevice);
    if (!info || info->maxInputChannels <= 0)
        return nullptr;
    auto pStream = std::make_unique<Stream>();
    pStream->nDevice = nDevice;
    pStream->nChannels = nChannels;
    pStream->nDeviceChannels = info->maxInputChannels == 1 ? 1 : nChannels;
    pStream->nSampleRate = nSampleRate;
    pStream->pClock = std::make_unique<MicrophoneClock>(nSampleRate);
    pStream->vecWaiting.resize(MicrophoneClock::kLookahead + 1);
    for (std::vector<int16_t>& vecBuffer : pStream->vecWaiting)
        vecBuffer.reserve(std::size_t(MicrophoneStreams::kFramesPerBuffer) * std::size_t(nChannels));

    PaStreamParameters input {};
    input.device = nDevice;
    input.channelCount = pStream->nDeviceChannels;
    input.sampleFormat = paInt16;
    input.suggestedLatency = info->defaultLowInputLatency;
    input.hostApiSpecificStreamInfo = nullptr;
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, &input, nullptr, static_cast<double>(nSampleRate), MicrophoneStreams::kFramesPerBuffer,
                      paClipOff, &StreamCallback, pStream.get())
        != paNoError)
        return nullptr;
    pStream->pStream = stream;
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        pStream->pStream = nullptr;
        return nullptr;
    }
    pStream->pUser = std::move(pUser);
    return pStream;
}

} // namespace

uint64_t MicrophoneStreams::Join(const std::string& strDevice, int nChannels, int nSampleRate, Consumer fnConsumer)
{
    if (nChannels <= 0 || nSampleRate <= 0 || !fnConsumer)
        return 0;
    // Made before the lock is taken (it takes it itself); given up after it
    // is released when the stream is already open or cannot be.
    auto pUser = std::make_unique<PortAudioLibrary::User>();
    if (!pUser->IsValid())
        return 0;
    auto lock = PortAudioLibrary::Lock();
    const PaDeviceIndex nDevice = FindInput(strDevice);
    if (nDevice == paNoDevice)
        return 0;
    auto& list = OpenList();
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Stream>& p) {
        return p->nDevice == nDevice && p->nChannels == nChannels && p->nSampleRate == nSampleRate;
    });
    Stream* pStream = it != list.end() ? it->get() : nullptr;
    if (!pStream) {
        std::unique_ptr<Stream> pNew = OpenStream(pUser, nDevice, nChannels, nSampleRate);
        if (!pNew)
            return 0;
        pStream = pNew.get();
        list.push_back(std::move(pNew));
    }
    const uint64_t llTicket = g_llNextTicket++;
    std::lock_guard<std::mutex> consumers(pStream->consumersMutex);
    pStream->vecConsumers.emplace_back(llTicket, std::move(fnConsumer));
    return llTicket;
}

void MicrophoneStreams::Leave(uint64_t llTicket)
{
    if (llTicket == 0)
        return;
    std::unique_ptr<Stream> pClosed;
    {
        auto lock = PortAudioLibrary::Lock();
        auto& list = OpenList();
        for (auto it = list.begin(); it != list.end(); ++it) {
            Stream& stream = **it;
            {
                // Waits for a running callback: afterwards the consumer is not called again.
                std::lock_guard<std::mutex> consumers(stream.consumersMutex);
                auto found = std::find_if(stream.vecConsumers.begin(), stream.vecConsumers.end(),
                                          [&](const auto& c) { return c.first == llTicket; });
                if (found == stream.vecConsumers.end())
                    continue;
                stream.vecConsumers.erase(found);
                if (!stream.vecConsumers.empty())
                    return;
            }
            Pa_StopStream(stream.pStream);
            Pa_CloseStream(stream.pStream);
            stream.pStream = nullptr;
            pClosed = std::move(*it);
            list.erase(it);
            break;
        }
    }
    // Its library user goes after the lock is released (it takes the lock itself).
    pClosed.reset();
}

std::vector<std::string> MicrophoneStreams::InputDevices()
{
    std::vector<std::string> names;
    PortAudioLibrary::User user;
    if (!user.IsValid())
        return names;
    auto lock = PortAudioLibrary::Lock();
    const PaDeviceIndex nCount = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < nCount; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxInputChannels > 0 && info->name)
            names.emplace_back(info->name);
    }
    return names;
}

int MicrophoneStreams::OpenStreams()
{
    auto lock = PortAudioLibrary::Lock();
    return int(OpenList().size());
}
