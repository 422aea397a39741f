// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/DemoCaptureDevice.h"

#include "sources/CaptureClock.h"
#include "sources/uvc/MjpegEncoder.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/VendorCode.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

// Imitates a camera in software: a thread renders a picture for each frame, encodes it and hands
// it to the sample sink, while control writes change how the picture looks. WriteExtensionControl
// recognises the command sequence and ApplyCommand turns its code into an effect or a direction of
// movement, which Step then advances frame by frame. Effects and movements are shared between the
// two sides under m_mutex; m_waitMutex only serves the pause between frames and its early end by
// Stop.
const char* const DemoCaptureDevice::kName = "Demo Camera";

namespace {
constexpr int64_t kInterval25 = 400000; // 25 frames a second in 100 ns units
constexpr double kZoomStep = 1.03;      // per frame while a zoom runs
constexpr int kFocusTicksPerStep = 5;   // frames per focus step while focusing
}

DemoCaptureDevice::DemoCaptureDevice() = default;

DemoCaptureDevice::~DemoCaptureDevice()
{
    Stop();
}

std::vector<CaptureFormat> DemoCaptureDevice::Formats()
{
    // The pixel coding is left at its default, Mjpeg, which matches what Run encodes.
    return {{1280, 720, kInterval25}, {1920, 1080, kInterval25}};
}

CameraError DemoCaptureDevice::Start(const CaptureFormat& format, CaptureSinks sinks)
{
    // A joinable thread means an earlier Start has not been followed by Stop. The sample sink is
    // required because Run calls it without testing it.
    if (m_thread.joinable() || format.nWidth < 16 || format.nHeight < 16 || !sinks.sample)
        return CameraError::Failed;
    // The still page is drawn here, on the caller's thread.
    m_pPicture = std::make_unique<DemoPicture>(format.nWidth, format.nHeight);
    // Picture, sinks and m_bRun must be set before the thread starts, since Run reads them from
    // its first frame on.
    m_sinks = std::move(sinks);
    m_bRun = true;
    m_thread = std::thread(&DemoCaptureDevice::Run, this, format.nWidth, format.nHeight,
                           format.llFrameInterval > 0 ? format.llFrameInterval : kInterval25);
    return CameraError::None;
}

void DemoCaptureDevice::Stop()
{
    {
        // Taking the lock keeps the change from falling between Run's test of m_bRun and its
        // sleep; the wake-up would then be missed and Stop would wait out the rest of the frame.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_bRun = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, as the thread may call the sink until then. Dropping the sinks releases
    // whatever they hold.
    m_sinks = CaptureSinks();
}

bool DemoCaptureDevice::WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    // Like the real camera, only the 4-byte command control exists.
    if (nSelector != UvcCamera::kCommandSelector || nLength != 4 || !pData || pData[0] != 0x20 || pData[2] != 0xB4)
        return false;
    const auto payloads = UvcCamera::CommandPayloads(0);
    // This write is recognised by its second byte alone, because the fourth carries the code; the
    // other payloads must match in all 4 bytes.
    if (pData[1] == payloads[0][1]) {
        m_nPendingCode = pData[3]; // the command code comes first ...
    } else if (std::memcmp(pData, payloads[4].data(), 4) == 0) {
        // Without a pending code the closing write is accepted but does nothing. If several codes
        // came before it, the last one counts.
        if (m_nPendingCode >= 0) // ... and takes effect with the last write
            ApplyCommand(static_cast<uint8_t>(m_nPendingCode));
        // Cleared so that a repeated closing write does not apply the same command twice.
        m_nPendingCode = -1;
    } else if (std::memcmp(pData, payloads[1].data(), 4) != 0 && std::memcmp(pData, payloads[2].data(), 4) != 0
               && std::memcmp(pData, payloads[3].data(), 4) != 0) {
        // The three payloads in between are accepted without effect; anything else is refused and
        // leaves a pending code as it was.
        return false;
    }
    return true;
}

void DemoCaptureDevice::ApplyCommand(uint8_t nCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DemoPicture::Effects& fx = m_effects;
    switch (nCode) {
    case kVendorStopMotion:
        // Movements are only directions (1, -1 or 0) that Step acts on, so clearing them freezes
        // zoom and focus where they are.
        m_nZoomMove = 0;
        m_nFocusMove = 0;
        break;
    case kVendorZoomIn:
        m_nZoomMove = 1;
        break;
    case kVendorZoomOut:
        m_nZoomMove = -1;
        break;
    case kVendorFocusFar:
        m_nFocusMove = 1;
        break;
    case kVendorFocusNear:
        m_nFocusMove = -1;
        break;
    case kVendorAutoFocus1:
    case kVendorAutoFocus2:
        // Ends a running focus movement and returns the offset to 0, the sharp position.
        m_nFocusMove = 0;
        m_nFocusOffset = 0;
        break;
    case kVendorNegativeOff:
        fx.bNegative = false;
        break;
    case kVendorNegativeOn:
        fx.bNegative = true;
        break;
    case kVendorDarken:
        fx.nBrightness = std::max(fx.nBrightness - 1, DemoPicture::kMinBrightness);
        break;
    case kVendorBrighten:
        fx.nBrightness = std::min(fx.nBrightness + 1, DemoPicture::kMaxBrightness);
        break;
    case kVendorLampOn:
        fx.bLamp = true;
        break;
    case kVendorLampOff:
        fx.bLamp = false;
        break;
    case kVendorBlackWhite:
        // One code flips this state, unlike the negative and lamp effects, which have separate
        // codes for on and off.
        fx.bBlackWhite = !fx.bBlackWhite;
        break;
    default:
        break; // a code this camera does not know changes nothing
    }
    // Blur depends on the distance from 0 only, so near and far offsets of equal size look the
    // same. Updating it here makes auto focus show in the next frame rendered.
    fx.nBlur = std::min(std::abs(m_nFocusOffset), DemoPicture::kMaxBlur);
}

void DemoCaptureDevice::Step()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DemoPicture::Effects& fx = m_effects;
    // Multiplying keeps the zoom speed even to the eye: 25 frames give 1.03^25, about 2.1 times,
    // unless the limit is reached first. Zooming out divides by the same factor and stops at 1.0.
    if (m_nZoomMove > 0)
        fx.dZoom = std::min(fx.dZoom * kZoomStep, DemoPicture::kMaxZoom);
    else if (m_nZoomMove < 0)
        fx.dZoom = std::max(fx.dZoom / kZoomStep, 1.0);
    // One focus step takes 5 frames, that is 0.2 s at 25 frames a second.
    if (m_nFocusMove != 0 && ++m_nFocusTicks >= kFocusTicksPerStep) {
        m_nFocusTicks = 0;
        // Limiting the offset itself, not just the blur, lets a reversed movement show at once
        // instead of first working off an excess.
        m_nFocusOffset = std::clamp(m_nFocusOffset + m_nFocusMove, -DemoPicture::kMaxBlur, DemoPicture::kMaxBlur);
    }
    fx.nBlur = std::min(std::abs(m_nFocusOffset), DemoPicture::kMaxBlur);
}

DemoPicture::Effects DemoCaptureDevice::CurrentEffects()
{
    // Returns a copy, so rendering runs without the lock and a control write need not wait for it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_effects;
}

void DemoCaptureDevice::Run(int nWidth, int nHeight, int64_t llInterval)
{
    MjpegEncoder encoder(5);
    std::vector<uint8_t> vecSample;
    // From 100 ns units to microseconds: 400000 becomes 40000, or 40 ms a frame.
    const auto interval = std::chrono::microseconds(llInterval / 10);
    auto next = std::chrono::steady_clock::now();
    for (int64_t nFrame = 0; m_bRun.load(); ++nFrame) {
        Step();
        // Taken before rendering and encoding, so their varying duration does not shift the
        // timestamp.
        const int64_t llCaptureUs = CaptureClock::NowUs(); // the moment this picture is "taken"
        const QImage& picture = m_pPicture->Render(nFrame, CurrentEffects());
        // A frame that fails to encode is skipped, while the frame number and the schedule go on.
        if (encoder.Encode(picture.constBits(), nWidth, nHeight, picture.bytesPerLine(), vecSample)) {
            CaptureSample sample;
            // The sample points into vecSample, which is reused for the next frame, so the sink
            // must finish with the bytes or copy them before it returns.
            sample.pData = vecSample.data();
            sample.nLength = vecSample.size();
            sample.llTimestampUs = llCaptureUs;
            m_sinks.sample(sample);
        }

        // Advanced from the planned time rather than from now, so working time is absorbed: 12 ms
        // of work in a 40 ms frame leaves a wait of 28 ms.
        next += interval;
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now; // fell behind (slow machine): no burst to catch up
        std::unique_lock<std::mutex> lock(m_waitMutex);
        // The predicate ends the wait early on Stop and ignores spurious wake-ups, which would
        // otherwise send a frame too soon.
        m_wake.wait_until(lock, next, [this] { return !m_bRun.load(); });
    }
}
