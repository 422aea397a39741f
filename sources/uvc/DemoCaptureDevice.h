// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/DemoPicture.h"
#include "sources/uvc/ICaptureDevice.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// The "Demo Camera": a synthetic document camera. Its thread draws the moving
// test picture about 25 times a second, encodes it as a real MJPEG sample and
// hands it to the sink, like a USB camera would. It takes the vendor commands
// through the same extension-unit writes and shows their effect on the picture.
class DemoCaptureDevice : public ICaptureDevice
{
public:
    static const char* const kName; // "Demo Camera"

    DemoCaptureDevice();
    ~DemoCaptureDevice() override;

    std::vector<CaptureFormat> Formats() override;
    CameraError Start(const CaptureFormat& format, CaptureSinks sinks) override;
    void Stop() override;
    bool WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength) override;

    // What the picture controls are set to now.
    DemoPicture::Effects CurrentEffects();

private:
    void ApplyCommand(uint8_t nCode);
    void Step(); // advances running zoom and focus moves by one frame
    void Run(int nWidth, int nHeight, int64_t llInterval);

    std::mutex m_mutex; // guards the fields below up to m_nFocusMove
    DemoPicture::Effects m_effects;
    int m_nZoomMove = 0;  // +1 zooming in, -1 out, 0 still
    int m_nFocusMove = 0; // +1 far, -1 near, 0 still
    int m_nFocusOffset = 0;
    int m_nFocusTicks = 0;

    int m_nPendingCode = -1; // code of a command whose writes are under way (command thread)
    std::unique_ptr<DemoPicture> m_pPicture;
    CaptureSinks m_sinks;
    std::thread m_thread;
    std::atomic<bool> m_bRun {false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};
