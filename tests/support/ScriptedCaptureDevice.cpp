// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "ScriptedCaptureDevice.h"

#include "sources/CaptureClock.h"

// Keeps the sinks that Start receives and pushes samples into them, on the caller's thread through
// Deliver or on m_player through PlayThenUnplug. What a test inspects goes into the shared State,
// whose mutex guards its vectors and plain flags while the counters are atomic.
ScriptedCaptureDevice::ScriptedCaptureDevice(std::vector<CaptureFormat> vecFormats, std::shared_ptr<State> pState)
    : m_vecFormats(std::move(vecFormats))
    , m_pState(std::move(pState))
{
}

ScriptedCaptureDevice::~ScriptedCaptureDevice()
{
    // Joins the player first: destroying a std::thread that is still joinable ends the program.
    Stop();
}

std::vector<CaptureFormat> ScriptedCaptureDevice::Formats()
{
    return m_vecFormats;
}

CameraError ScriptedCaptureDevice::Start(const CaptureFormat& format, CaptureSinks sinks)
{
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    // Recorded before the error check, so failed starts are listed too.
    m_pState->vecTried.push_back(format);
    if (m_eStartError != CameraError::None)
        return m_eStartError;
    m_sinks = std::move(sinks);
    m_pState->bStarted = true;
    m_pState->started = format;
    return CameraError::None;
}

void ScriptedCaptureDevice::Stop()
{
    // The player uses m_sinks, so it has to finish before they are cleared below.
    if (m_player.joinable())
        m_player.join();
    // A sample sink is present only after a successful Start, so a repeated Stop does not set the
    // flag again.
    if (m_sinks.sample) {
        std::lock_guard<std::mutex> lock(m_pState->mutex);
        m_pState->bStopped = true;
    }
    m_sinks = CaptureSinks();
}

void ScriptedCaptureDevice::Deliver(const std::vector<uint8_t>& vecSample, int64_t llTimestampUs)
{
    if (m_sinks.sample) {
        CaptureSample sample;
        sample.pData = vecSample.data();
        sample.nLength = vecSample.size();
        sample.llTimestampUs = llTimestampUs >= 0 ? llTimestampUs : CaptureClock::NowUs();
        m_sinks.sample(sample);
        ++m_pState->nDelivered;
    }
}

void ScriptedCaptureDevice::PlayThenUnplug(std::vector<std::vector<uint8_t>> vecSamples)
{
    // An earlier player must have been joined by Stop(), since assigning over a joinable
    // std::thread ends the program.
    m_player = std::thread([this, vecSamples = std::move(vecSamples)] {
        for (const auto& sample : vecSamples)
            Deliver(sample);
        m_pState->bPlayerDone = true; // unplugged: nothing more arrives
    });
}

void ScriptedCaptureDevice::Lose()
{
    if (m_sinks.lost)
        m_sinks.lost();
}

bool ScriptedCaptureDevice::WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    // Sleeps before taking the mutex, so a slow write does not block a test that reads the state.
    if (const int nDelay = m_pState->nWriteDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(nDelay));
    // With m_nFailWritesFrom at 2, writes 0 and 1 are logged and succeed; write 2 and later ones
    // return false and are not logged.
    const int nThis = m_nWrites++;
    if (m_nFailWritesFrom >= 0 && nThis >= m_nFailWritesFrom)
        return false;
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    m_pState->vecWrites.push_back(
        {nSelector, std::vector<uint8_t>(pData, pData + nLength), std::this_thread::get_id()});
    return true;
}
