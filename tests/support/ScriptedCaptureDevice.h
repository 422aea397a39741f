// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/ICaptureDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A capture device the test drives: fixed formats, a log of every
// extension-unit write (with the thread that made it), writes that fail from
// a chosen one on or take a chosen time, a start that fails with a chosen
// error, samples delivered on demand from the test's thread or played on a
// thread of its own, and a loss the test triggers.
class ScriptedCaptureDevice : public ICaptureDevice
{
public:
    struct Write
    {
        uint8_t nSelector;
        std::vector<uint8_t> vecData;
        std::thread::id thread;
    };
    // What the test can still see after the camera has taken the device over.
    struct State
    {
        std::mutex mutex;
        std::vector<Write> vecWrites;
        std::vector<CaptureFormat> vecTried; // every Start, in order
        bool bStarted = false;
        bool bStopped = false;
        CaptureFormat started;
        std::atomic<int> nDelivered {0};
        std::atomic<bool> bPlayerDone {false};
        std::atomic<int> nWriteDelayMs {0};
    };

    explicit ScriptedCaptureDevice(std::vector<CaptureFormat> vecFormats, std::shared_ptr<State> pState);
    ~ScriptedCaptureDevice() override;

    CameraError m_eStartError = CameraError::None; // e.g. Busy: the camera is used by another program
    int m_nFailWritesFrom = -1;                    // the write with this number (0 based) and all later ones fail

    // Hands one sample to the camera, on the caller's thread.
    // llTimestampUs: the capture time (CaptureClock microseconds); negative: now.
    void Deliver(const std::vector<uint8_t>& vecSample, int64_t llTimestampUs = -1);
    // Plays the samples on a thread of its own, then stops delivering, like a
    // camera pulled out of its socket mid-stream.
    void PlayThenUnplug(std::vector<std::vector<uint8_t>> vecSamples);
    // Reports the device lost, on the caller's thread.
    void Lose();

    std::vector<CaptureFormat> Formats() override;
    CameraError Start(const CaptureFormat& format, CaptureSinks sinks) override;
    void Stop() override;
    bool WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength) override;

private:
    std::vector<CaptureFormat> m_vecFormats;
    std::shared_ptr<State> m_pState;
    CaptureSinks m_sinks;
    std::thread m_player;
    std::atomic<int> m_nWrites {0};
};
