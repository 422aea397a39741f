// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "BenchSupport.h"

#include "sources/IDeviceMgr.h"
#include "support/FakeV4l2Io.h"

#include <atomic>
#include <thread>
#include <vector>

class UvcCamera;

// A live USB camera for the benchmarks: the real USB camera path over the
// scripted V4L2 device. As a device manager it lists one camera, "Bench
// Camera"; Start() hands it the samples at the camera's rate (each stamped with the capture clock, as the kernel does)
// from a thread of its own until Stop().
class BenchUsbCamera : public IDeviceMgr
{
public:
    BenchUsbCamera(int nWidth, int nHeight, int nFps);
    ~BenchUsbCamera();
    BenchUsbCamera(const BenchUsbCamera&) = delete;
    BenchUsbCamera& operator=(const BenchUsbCamera&) = delete;

    void Start(const std::vector<BenchSupport::Sample>& samples);
    void Stop();
    // The camera the view opened (null before).
    UvcCamera* Made() const { return m_pMade; }

    void Refresh() override { }
    int GetCount() override { return 1; }
    const char* GetName(unsigned int n) override;
    int Find(const char* psz) override;
    CameraError LastOpenError() override { return CameraError::None; }
    std::vector<CaptureFormat> GetFormats(unsigned int) override { return {}; }
    ICamera* CreateCamera(unsigned int n, int) override;

private:
    FakeV4l2Io m_io;
    int m_nFps;
    UvcCamera* m_pMade = nullptr;
    std::atomic<bool> m_bRun {false};
    std::thread m_feeder;
};
