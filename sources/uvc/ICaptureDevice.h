#pragma once

#include "sources/uvc/CaptureFormat.h"
#include "sources/uvc/StandardControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The device behind a UvcCamera: a V4L2 node, the demo camera, or a scripted
// device in the tests. Everything above this seam is plain C++.
class ICaptureDevice
{
public:
    // Called on the device's own thread with one complete sample (Motion-JPEG,
    // or a whole YUYV or NV12 picture). The data is valid only during the call.
    using SampleSink = std::function<void(const uint8_t* pData, size_t nLength)>;

    virtual ~ICaptureDevice() = default;

    // The formats, in the order the device reports them (may be empty): the
    // Motion-JPEG ones first, then YUYV and NV12 at sizes without Motion-JPEG.
    virtual std::vector<CaptureFormat> Formats() = 0;
    // Sets the format and starts delivering samples to the sink on the device's
    // own thread. False when the device cannot stream (busy, gone, refused).
    virtual bool Start(const CaptureFormat& format, SampleSink sink) = 0;
    // Stops delivering and joins the device's thread; no sink call runs after
    // it returns. Safe to call when not started.
    virtual void Stop() = 0;
    // One write of a control of the camera's vendor extension unit.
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
