#include "ScriptedCaptureDevice.h"

#include "sources/CaptureClock.h"

ScriptedCaptureDevice::ScriptedCaptureDevice(std::vector<CaptureFormat> vecFormats, std::shared_ptr<State> pState)
    : m_vecFormats(std::move(vecFormats))
    , m_pState(std::move(pState))
{
}

ScriptedCaptureDevice::~ScriptedCaptureDevice()
{
    Stop();
}

std::vector<CaptureFormat> ScriptedCaptureDevice::Formats()
{
    return m_vecFormats;
}

bool ScriptedCaptureDevice::Start(const CaptureFormat& format, SampleSink sink)
{
    if (m_bStartFails)
        return false;
    m_sink = std::move(sink);
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    m_pState->bStarted = true;
    m_pState->started = format;
    return true;
}

void ScriptedCaptureDevice::Stop()
{
    if (m_player.joinable())
        m_player.join();
    if (m_sink) {
        std::lock_guard<std::mutex> lock(m_pState->mutex);
        m_pState->bStopped = true;
    }
    m_sink = nullptr;
}

void ScriptedCaptureDevice::Deliver(const std::vector<uint8_t>& vecSample)
{
    if (m_sink) {
        m_sink(vecSample.data(), vecSample.size(), CaptureClock::NowUs());
        ++m_pState->nDelivered;
    }
}

void ScriptedCaptureDevice::PlayThenUnplug(std::vector<std::vector<uint8_t>> vecSamples)
{
    m_player = std::thread([this, vecSamples = std::move(vecSamples)] {
        for (const auto& sample : vecSamples)
            Deliver(sample);
        m_pState->bPlayerDone = true; // unplugged: nothing more arrives
    });
}

bool ScriptedCaptureDevice::WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    const int nThis = m_nWrites++;
    if (m_nFailWritesFrom >= 0 && nThis >= m_nFailWritesFrom)
        return false;
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    m_pState->vecWrites.push_back({nSelector, std::vector<uint8_t>(pData, pData + nLength)});
    return true;
}
