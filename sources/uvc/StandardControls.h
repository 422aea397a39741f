// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/ICamera.h"
#include "sources/uvc/StandardControl.h"

#include <cstdint>
#include <functional>
#include <vector>

// The camera operations of a USB camera without the vendor extension unit,
// worked out on the standard V4L2 controls it reports. Plain logic: it turns
// an operation into the control writes to make, in order, and keeps track of
// what it switched (autofocus off for manual focus, a running motion).
//
// Zoom uses V4L2_CID_ZOOM_CONTINUOUS (moving while the button is held, stopped
// by StopMotion) or else steps of V4L2_CID_ZOOM_ABSOLUTE repeated while held;
// focus uses V4L2_CID_FOCUS_RELATIVE or steps of V4L2_CID_FOCUS_ABSOLUTE, with
// V4L2_CID_FOCUS_AUTO switched off first; auto is V4L2_CID_FOCUS_AUTO on or,
// without it, a one-shot V4L2_CID_AUTO_FOCUS_START; brighter and darker move
// V4L2_CID_BRIGHTNESS by a tenth of its range; negative and black-and-white
// toggle V4L2_CID_COLORFX. The levels a viewer can give back are
// V4L2_CID_BRIGHTNESS, V4L2_CID_ZOOM_ABSOLUTE and V4L2_CID_FOCUS_ABSOLUTE,
// set to a value kept inside the camera's range. A control reported disabled,
// read-only or inactive is never written (the one exception: focus positions
// that are inactive only because autofocus is on).
class StandardControls
{
public:
    enum class Operation {
        AutoFocus,
        ZoomIn,
        ZoomOut,
        FocusFar,
        FocusNear,
        Brighten,
        Darken,
        Negative,
        BlackWhite,
        StopMotion,
    };

    // One control write. A relative or toggling step needs the control's
    // current value first; Target() gives the value to write.
    struct Step
    {
        enum class Kind {
            Set,    // write nValue
            Add,    // write the current value + nValue, kept inside the range
            Toggle, // write nValue, or the effect-free value when nValue is already set
        };
        uint32_t nId = 0;
        Kind eKind = Kind::Set;
        int32_t nValue = 0;

        bool operator==(const Step& other) const
        {
            return nId == other.nId && eKind == other.eKind && nValue == other.nValue;
        }
    };

    // How often a held zoom or focus step is repeated.
    static constexpr int kRepeatIntervalMs = 100;

    StandardControls() = default;
    explicit StandardControls(std::vector<StandardControl> vecControls);

    // Whether the camera has the controls for this operation.
    bool Supports(Operation eOperation) const;
    // The writes for a button press (empty when not supported). A zoom or
    // focus press starts a motion that lasts until StopMotion.
    std::vector<Step> Begin(Operation eOperation);
    // The writes one repeat of the held motion makes (empty when the motion
    // runs on its own in the camera, or nothing is held).
    std::vector<Step> Repeat() const;
    // A step was written successfully with this value.
    void Applied(const Step& step, int32_t nWritten);
    // A step could not be written: a held motion ends.
    void Failed(const Step& step);
    bool IsHeld() const { return m_eHeld != Motion::None; }

    // The value to write for a step, given the control's current value (not
    // read for Set steps). Equal to nCurrent when an Add step is at the end
    // of the range (nothing to write).
    int32_t Target(const Step& step, int32_t nCurrent) const;
    // Whether a step needs the current value before Target().
    static bool NeedsCurrent(const Step& step) { return step.eKind != Step::Kind::Set; }

    // Makes the steps in order: reads the current value where a step needs it,
    // writes the target (skipped when an Add step is already at the end of the
    // range) and stops at the first read or write that fails. Returns the
    // failed step's control id, or 0 when every step went through.
    using ReadFn = std::function<bool(uint32_t nId, int32_t* pnValue)>;
    using WriteFn = std::function<bool(uint32_t nId, int32_t nValue)>;
    uint32_t Run(const std::vector<Step>& vecSteps, const ReadFn& read, const WriteFn& write);

    // The control with this id, or null.
    const StandardControl* Find(uint32_t nId) const;

    // The control behind a level (V4L2_CID_*).
    static uint32_t ControlOf(CameraLevel eLevel);
    // Whether the camera has the level as a control that can be read and set.
    bool SupportsLevel(CameraLevel eLevel) const;
    // The writes that set the level to llValue, moved into the control's
    // range and onto its step grid (empty when not supported). A zoom or
    // focus motion still running ends first; a focus position switches
    // autofocus off first.
    std::vector<Step> SetLevel(CameraLevel eLevel, int64_t llValue);

private:
    enum class Motion { None, ZoomSteps, ZoomContinuous, FocusSteps, FocusRelative };

    // Can be written now (not disabled, read-only or inactive).
    const StandardControl* Writable(uint32_t nId) const;
    bool OffersEffect(int64_t llEffect) const;
    std::vector<Step> ManualFocusFirst() const;
    std::vector<Step> MotionStart(Operation eOperation);
    std::vector<Step> StopSteps() const;

    std::vector<StandardControl> m_vecControls;
    bool m_bAutoFocusOn = false; // V4L2_CID_FOCUS_AUTO as last read or written
    Motion m_eHeld = Motion::None;
    int m_nDirection = 0; // +1 zoom in / focus near, -1 zoom out / focus far
};
