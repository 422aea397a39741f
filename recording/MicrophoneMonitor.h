// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/AudioLevel.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Lists the capture devices and listens to the chosen one, so that a level
// meter can show whether the microphone hears. Enumerating and opening audio
// devices can take a while, so both happen on a worker thread of its own;
// the owner reads the results whenever it likes (a timer on the GUI thread).
class MicrophoneMonitor
{
public:
    MicrophoneMonitor() = default;
    ~MicrophoneMonitor();
    MicrophoneMonitor(const MicrophoneMonitor&) = delete;
    MicrophoneMonitor& operator=(const MicrophoneMonitor&) = delete;

    // Starts the worker: it lists the devices, then listens to strDevice
    // (empty: the system default) in the format a recording uses.
    void Start(const std::string& strDevice);
    // Listens to another device from now on.
    void SelectDevice(const std::string& strDevice);
    // Stops listening and joins the worker.
    void Stop();

    // The device names, once the worker has listed them.
    bool IsListed() const { return m_bListed; }
    std::vector<std::string> Devices() const;
    // The chosen device is open and delivering sound.
    bool IsListening() const { return m_bListening; }
    AudioLevel& Level() { return m_level; }

private:
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::string> m_devices;
    std::string m_strWanted;
    bool m_bChanged = false;
    bool m_bStop = false;
    std::atomic<bool> m_bListed {false};
    std::atomic<bool> m_bListening {false};
    AudioLevel m_level;
    std::thread m_worker;
};
