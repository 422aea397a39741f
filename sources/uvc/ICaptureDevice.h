// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"
#include "sources/uvc/CaptureFormat.h"
#include "sources/uvc/StandardControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One complete sample as the device delivered it (Motion-JPEG, or a whole
// YUYV or NV12 picture). The bytes are valid only during the sink call.
struct CaptureSample
{
    const uint8_t* pData = nullptr;
    size_t nLength = 0;
    // When the device captured it, in CaptureClock microseconds (the V4L2
    // buffer time stamp for a USB camera); CaptureClock::kNoTime when unknown.
    int64_t llTimestampUs = -1;
};

// Where a device delivers, on its own thread.
struct CaptureSinks
{
    std::function<void(const CaptureSample&)> sample;
    // The device is gone for good (unplugged, or it stopped streaming and
    // could not be restarted): no sample follows. Called at most once.
    std::function<void()> lost;
};

// The device behind a UvcCamera: a V4L2 node, the demo camera, or a scripted
// device in the tests. Everything above this seam is plain C++.
class ICaptureDevice
{
public:
    virtual ~ICaptureDevice() = default;

    // The formats, in the order the device reports them (may be empty): the
    // Motion-JPEG ones first, then YUYV and NV12 at sizes without Motion-JPEG.
    virtual std::vector<CaptureFormat> Formats() = 0;
    // Sets the format and starts delivering samples to the sinks on the
    // device's own thread. CameraError::None on success; otherwise why the
    // device cannot stream (busy, no permission, no USB bandwidth, gone), and
    // the device is left stopped so that Start may be tried again with
    // another format.
    virtual CameraError Start(const CaptureFormat& format, CaptureSinks sinks) = 0;
    // Stops delivering and joins the device's thread; no sink call runs after
    // it returns. Safe to call when not started.
    virtual void Stop() = 0;
    // One write of a control of the camera's vendor extension unit. May block
    // for seconds on a real camera, so the camera calls it off the GUI thread.
    virtual bool WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength) = 0;

    // Whether the camera carries the vendor extension unit that takes the
    // vendor commands. Without it the standard controls below are used.
    virtual bool HasExtensionUnit() { return true; }
    // The standard controls the camera reports, with their current values.
    virtual std::vector<StandardControl> Controls() { return {}; }
    // Reads or writes the current value of one standard control.
    virtual bool ReadControl(uint32_t nId, int32_t* pnValue)
    {
        (void)nId;
        (void)pnValue;
        return false;
    }
    virtual bool WriteControl(uint32_t nId, int32_t nValue)
    {
        (void)nId;
        (void)nValue;
        return false;
    }
};
