// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/MicrophoneMonitor.h"

#include "recording/AudioRecorder.h"
#include "recording/AudioStreamSettings.h"

#include <memory>

namespace {
// The format a recording captures in.
constexpr int kChannels = AudioStreamSettings::kChannels;
constexpr int kSampleRate = AudioStreamSettings::kSampleRate;
} // namespace

MicrophoneMonitor::~MicrophoneMonitor()
{
    Stop();
}

void MicrophoneMonitor::Start(const std::string& strDevice)
{
    // While a worker exists, a second Start is ignored along with its device; SelectDevice is the
    // way to switch.
    if (m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strWanted = strDevice;
        m_bStop = false;
        m_bChanged = false;
    }
    m_worker = std::thread(&MicrophoneMonitor::Run, this);
}

void MicrophoneMonitor::SelectDevice(const std::string& strDevice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strWanted = strDevice;
    m_bChanged = true;
    m_wake.notify_all();
}

void MicrophoneMonitor::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so that the worker cannot miss it between testing its condition and
        // falling asleep.
        m_bStop = true;
        m_wake.notify_all();
    }
    if (m_worker.joinable())
        m_worker.join();
    m_bListening = false;
}

std::vector<std::string> MicrophoneMonitor::Devices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices;
}

void MicrophoneMonitor::Run()
{
    std::vector<std::string> names = AudioRecorder::InputDevices();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_devices = std::move(names);
    }
    // Set only after the names are stored, so whoever sees IsListed return true gets the full list
    // from Devices.
    m_bListed = true;

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        const std::string strDevice = m_strWanted;
        // Cleared under the same lock that copies the name: a SelectDevice during the slow opening
        // sets it again, and the wait below then returns at once.
        m_bChanged = false;
        lock.unlock();
        auto recorder = std::make_unique<AudioRecorder>();
        recorder->SetDevice(strDevice);
        m_level.TakePeak();
        const bool bOpen = recorder->Start(kChannels, kSampleRate, [this](const uint8_t* pData, int nBytes, int64_t) {
            // Feed counts samples, not frames: 1024 stereo frames arrive as 4096 bytes and make
            // 2048 samples.
            m_level.Feed(reinterpret_cast<const int16_t*>(pData), nBytes / 2, kChannels, kSampleRate);
        });
        m_bListening = bOpen;
        lock.lock();
        // A device that failed to open also waits here; it is not tried again until SelectDevice
        // is called.
        m_wake.wait(lock, [this] { return m_bStop || m_bChanged; });
        lock.unlock();
        m_bListening = false;
        recorder->Stop();
        recorder.reset();
        lock.lock();
    }
}
