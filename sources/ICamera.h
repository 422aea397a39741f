// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The picture effects behind the negative and black-and-white buttons.
enum class CameraEffect { Negative, BlackWhite };

// The camera settings that have a position the viewer can give back: the
// brightness, the optical zoom and the manual focus position.
enum class CameraLevel { Brightness, Zoom, Focus };
inline constexpr CameraLevel kCameraLevels[] = {CameraLevel::Brightness, CameraLevel::Zoom, CameraLevel::Focus};
inline constexpr size_t kCameraLevelCount = sizeof kCameraLevels / sizeof kCameraLevels[0];

// A picture source. The picture handed out by LockFrame is width x height
// pixels of 4 bytes in the order blue, green, red, alpha (QImage::Format_ARGB32
// on a little-endian machine), rows top first and packed (width * 4 bytes).
// The buffer belongs to the camera and stays valid and unchanged from a
// LockFrame that returned true until the following UnlockFrame; the caller
// calls UnlockFrame exactly once after each successful LockFrame.
//
// GetFrameTime(), asked between LockFrame and UnlockFrame, is the capture
// time of the locked picture in CaptureClock microseconds (-1 when unknown):
// the V4L2 buffer time of a USB camera, the arrival time of a phone or demo
// picture.
//
// Every command returns true when the camera carried it out itself (a phone:
// the command went out to it) and false when this kind of camera does not
// support it or could not carry it out (a phone with no working connection).
//
// A camera whose device went away (unplugged, or no longer answering) says
// so through IsLost(); its owner then releases it and may create a new camera
// for the same name once the device is back.
//
// There is no virtual destructor: a camera always ends through Release().
class ICamera
{
public:
    virtual bool LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight) = 0;
    virtual void UnlockFrame() = 0;
    virtual bool IsOpen() = 0;
    virtual void Release() = 0;

    virtual bool AutoFocus() = 0;
    virtual bool LampOn() = 0;
    virtual bool LampOff() = 0;
    virtual bool ZoomIn() = 0;
    virtual bool ZoomOut() = 0;
    virtual bool Brighten() = 0;
    virtual bool Darken() = 0;
    virtual bool FocusFar() = 0;
    virtual bool FocusNear() = 0;
    virtual bool Rotate() = 0;
    virtual bool Mirror() = 0;
    virtual bool Negative() = 0;
    virtual bool BlackWhite() = 0;
    virtual bool SpareCommand() = 0;
    virtual bool Freeze() = 0;
    virtual bool Mosaic() = 0;
    virtual bool StopMotion() = 0;
    virtual int64_t GetFrameTime() = 0;

    // True once the device is gone for good: no new picture will come. The
    // last picture can still be locked until the camera is released.
    virtual bool IsLost() = 0;
    // Whether the control strip offers the negative or black-and-white button
    // for this camera (greyed out otherwise): a USB camera whose standard
    // colour-effects control has that effect. The camera knows once it has
    // reported its controls, shortly after opening, and then notifies
    // (SetFrameNotify); until then, and by default, false.
    virtual bool OffersEffect(CameraEffect eEffect)
    {
        (void)eEffect;
        return false;
    }
    // The level's value as last known (read after the camera moved it), in
    // the camera's own units; no request is made, any thread. False while it
    // is not known yet and when the camera has no such level (by default).
    // The camera notifies (SetFrameNotify) when a value became known or
    // changed.
    virtual bool GetLevel(CameraLevel eLevel, int32_t* pnValue)
    {
        (void)eLevel;
        (void)pnValue;
        return false;
    }
    // Moves the level to nValue, kept inside the camera's range and on its
    // step grid; a focus position switches automatic focus off first. The
    // request is queued: returns at once, true when the camera takes it,
    // false when it has no such level (and by default).
    virtual bool SetLevel(CameraLevel eLevel, int32_t nValue)
    {
        (void)eLevel;
        (void)nValue;
        return false;
    }
    // The smallest picture the viewer needs (its shown size, enlarged by a
    // digital zoom); 0 x 0: the full picture. A camera that can decode its
    // pictures smaller at little cost (Motion-JPEG) hands out pictures of at
    // least this size from its next picture on, possibly smaller than its
    // own; others ignore it. Any thread.
    virtual void SetViewSize(int nWidth, int nHeight)
    {
        (void)nWidth;
        (void)nHeight;
    }
    // False while the viewer holds its picture still and wants no new one: a
    // camera that decodes its samples skips them meanwhile (true by default).
    // Any thread.
    virtual void SetPicturesWanted(bool bWanted) { (void)bWanted; }
    // Between LockFrame and UnlockFrame: when the locked picture is smaller
    // than the camera's own (SetViewSize), the compressed Motion-JPEG sample
    // it was decoded from, valid until UnlockFrame, and the sample's full
    // size. False when the locked picture is the full one (and by default).
    virtual bool GetLockedSample(const uint8_t** ppData, size_t* pnLength, int* pnFullWidth, int* pnFullHeight)
    {
        (void)ppData;
        (void)pnLength;
        (void)pnFullWidth;
        (void)pnFullHeight;
        return false;
    }
    // Number of the newest picture LockFrame would hand out: 0 before the
    // first, then one higher for every new picture.
    virtual uint64_t FrameGeneration() = 0;
    // fnNotify is called on the camera's own thread whenever a new picture is
    // ready (FrameGeneration grew), when the camera is lost and when what it
    // offers (OffersEffect) became known. It must be quick and thread-safe
    // (post an event, set a flag); it must not call into the camera. An
    // empty function stops the calls; once
    // SetFrameNotify returns, the previous function is no longer called.
    virtual void SetFrameNotify(std::function<void()> fnNotify) = 0;

protected:
    ICamera() = default;
    ~ICamera() = default;
    ICamera(const ICamera&) = delete;
    ICamera& operator=(const ICamera&) = delete;
};
