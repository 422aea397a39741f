// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "BenchUsbCamera.h"

#include "sources/CaptureClock.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/V4l2CaptureDevice.h"

#include <linux/videodev2.h>

#include <chrono>
#include <cstring>

namespace {
// Plays encoded samples into a scripted V4L2 device at a fixed rate, so that a UvcCamera opened on
// it receives them like live frames. The feeder thread and the camera share m_io, which the
// constructor sets up with one node and one picture size. The samples must not be empty and the
// rate must be positive, since the feeder divides by both.
const char* const kName = "Bench Camera";
}

BenchUsbCamera::BenchUsbCamera(int nWidth, int nHeight, int nFps)
    : m_nFps(nFps)
{
    m_io.m_nBufferSize = 8 << 20;
    m_io.m_vecNodes = {{"/dev/video0", kName, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, true}};
    m_io.m_vecSizes = {{uint32_t(nWidth), uint32_t(nHeight), {{1, uint32_t(nFps)}}}};
}

BenchUsbCamera::~BenchUsbCamera()
{
    Stop();
}

void BenchUsbCamera::Start(const std::vector<BenchSupport::Sample>& samples)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier feeder is
    // joined first.
    Stop();
    m_bRun = true;
    // The samples are captured by copy, so the caller's vector may go away while the thread runs.
    m_feeder = std::thread([this, samples] {
        auto next = std::chrono::steady_clock::now();
        for (size_t i = 0; m_bRun.load(); ++i) {
            m_io.PushSample(samples[i % samples.size()], CaptureClock::NowUs());
            // Each deadline builds on the previous one, so time spent pushing does not add up as
            // drift.
            next += std::chrono::microseconds(1000000 / m_nFps);
            std::this_thread::sleep_until(next);
        }
    });
}

void BenchUsbCamera::Stop()
{
    m_bRun = false;
    if (m_feeder.joinable())
        m_feeder.join();
}

const char* BenchUsbCamera::GetName(unsigned int n)
{
    return n == 0 ? kName : nullptr;
}

int BenchUsbCamera::Find(const char* psz)
{
    return psz && std::strcmp(psz, kName) == 0 ? 0 : -1;
}

ICamera* BenchUsbCamera::CreateCamera(unsigned int n, int)
{
    if (n != 0)
        return nullptr;
    ICamera* pCamera = UvcCamera::Create(V4l2CaptureDevice::OpenNode("/dev/video0", m_io), 0);
    m_pMade = static_cast<UvcCamera*>(pCamera);
    return pCamera;
}
