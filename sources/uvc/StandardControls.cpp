// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/StandardControls.h"

#include <linux/videodev2.h>

#include <algorithm>

namespace {

// Share of a control's range one press or one repeat moves.
constexpr int64_t kZoomStepsPerRange = 20;
constexpr int64_t kFocusStepsPerRange = 40;
constexpr int64_t kBrightnessStepsPerRange = 10;

// V4L2_CTRL_FLAG_INACTIVE is not in this set: it can lift when another control changes, and
// Writable tests for it as well.
constexpr uint32_t kNotWritable = V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED;

int64_t StepOf(const StandardControl& control)
{
    // A camera may report step 0, and the callers divide by this value.
    return std::max<int64_t>(control.llStep, 1);
}

// A range fraction rounded to the control's step, at least one step.
int32_t Delta(const StandardControl& control, int64_t llParts)
{
    const int64_t llStep = StepOf(control);
    const int64_t llRaw = (control.llMaximum - control.llMinimum) / llParts;
    // Range 0 to 680 in 40 parts on step 10 gives 17, rounded to 20. Range 100 to 500 in 20 parts
    // on step 50 gives 20, which rounds to 0, so one step of 50 is used.
    return int32_t(std::max(llStep, (llRaw + llStep / 2) / llStep * llStep));
}

// Speed of a motion the camera runs itself: half its top speed, on a step.
int32_t Speed(const StandardControl& control)
{
    const int64_t llStep = StepOf(control);
    const int64_t llHalf = std::max<int64_t>(control.llMaximum / 2, 1);
    // A maximum of 7 on step 2 gives 3, then 2. The upper bound is at least one step, as
    // std::clamp needs its bounds in order.
    return int32_t(std::clamp(llHalf / llStep * llStep, llStep, std::max(control.llMaximum, llStep)));
}

// llValue inside the control's range, on the step grid from its minimum.
int64_t InRange(const StandardControl& control, int64_t llValue)
{
    const int64_t llStep = StepOf(control);
    // The inner max keeps the bounds in order when a camera reports a maximum below its minimum.
    llValue = std::clamp(llValue, control.llMinimum, std::max(control.llMinimum, control.llMaximum));
    // Rounds down: with minimum 10 and step 5, 23 becomes 20.
    return control.llMinimum + (llValue - control.llMinimum) / llStep * llStep;
}

// A motion control that can move both ways: its range reaches above zero.
bool CanMove(const StandardControl* pControl)
{
    return pControl && pControl->llMaximum > 0;
}

// A position control: readable, with room to move.
bool CanStep(const StandardControl* pControl)
{
    // A step is added to the value read from the camera, so a write-only control cannot be
    // stepped.
    return pControl && !(pControl->nFlags & V4L2_CTRL_FLAG_WRITE_ONLY) && pControl->llMaximum > pControl->llMinimum;
}

} // namespace

StandardControls::StandardControls(std::vector<StandardControl> vecControls)
    : m_vecControls(std::move(vecControls))
{
    const StandardControl* pAuto = Find(V4L2_CID_FOCUS_AUTO);
    m_bAutoFocusOn = pAuto && pAuto->llValue != 0;
    // The focus controls are opened up only when ManualFocusFirst will be able to switch autofocus
    // off.
    if (!m_bAutoFocusOn || !Writable(V4L2_CID_FOCUS_AUTO))
        return;
    // Cameras make the focus controls inactive while autofocus runs; they
    // become writable once autofocus is switched off, which manual focusing
    // does first.
    for (StandardControl& control : m_vecControls) {
        if (control.nId == V4L2_CID_FOCUS_ABSOLUTE || control.nId == V4L2_CID_FOCUS_RELATIVE)
            control.nFlags &= ~uint32_t(V4L2_CTRL_FLAG_INACTIVE);
    }
}

const StandardControl* StandardControls::Find(uint32_t nId) const
{
    for (const StandardControl& control : m_vecControls) {
        if (control.nId == nId)
            return &control;
    }
    return nullptr;
}

// The gate for offering and planning operations: null when the control is absent, locked or
// inactive. Find alone ignores the flags.
const StandardControl* StandardControls::Writable(uint32_t nId) const
{
    const StandardControl* pControl = Find(nId);
    if (!pControl || (pControl->nFlags & (kNotWritable | V4L2_CTRL_FLAG_INACTIVE)))
        return nullptr;
    return pControl;
}

bool StandardControls::OffersEffect(int64_t llEffect) const
{
    const StandardControl* pFx = Writable(V4L2_CID_COLORFX);
    return pFx && std::find(pFx->vecMenu.begin(), pFx->vecMenu.end(), llEffect) != pFx->vecMenu.end();
}

// Zoom and focus need either a motion the camera runs itself or a position that can be stepped,
// the same two choices MotionStart makes. Begin relies on this check when it dereferences Find
// without a test.
bool StandardControls::Supports(Operation eOperation) const
{
    switch (eOperation) {
    case Operation::AutoFocus:
        return Writable(V4L2_CID_FOCUS_AUTO) || Writable(V4L2_CID_AUTO_FOCUS_START);
    case Operation::ZoomIn:
    case Operation::ZoomOut:
        return CanMove(Writable(V4L2_CID_ZOOM_CONTINUOUS)) || CanStep(Writable(V4L2_CID_ZOOM_ABSOLUTE));
    case Operation::FocusFar:
    case Operation::FocusNear:
        return CanMove(Writable(V4L2_CID_FOCUS_RELATIVE)) || CanStep(Writable(V4L2_CID_FOCUS_ABSOLUTE));
    case Operation::Brighten:
    case Operation::Darken:
        return CanStep(Writable(V4L2_CID_BRIGHTNESS));
    case Operation::Negative:
        return OffersEffect(V4L2_COLORFX_NEGATIVE);
    case Operation::BlackWhite:
        return OffersEffect(V4L2_COLORFX_BW);
    case Operation::StopMotion:
        return Supports(Operation::ZoomIn) || Supports(Operation::FocusNear);
    }
    return false;
}

// Plans the control writes for an operation; Run carries them out. m_eHeld changes here already,
// before anything is written. An empty list means the operation is not supported or, for
// StopMotion, that no write is needed.
std::vector<StandardControls::Step> StandardControls::Begin(Operation eOperation)
{
    if (!Supports(eOperation))
        return {};
    switch (eOperation) {
    case Operation::AutoFocus: {
        // StopSteps reads m_eHeld, so it must run before the reset on the next line.
        std::vector<Step> vecSteps = StopSteps();
        m_eHeld = Motion::None;
        // Continuous autofocus is preferred; the one-shot start is used where that cannot be
        // written.
        if (Writable(V4L2_CID_FOCUS_AUTO))
            vecSteps.push_back({V4L2_CID_FOCUS_AUTO, Step::Kind::Set, 1});
        else
            vecSteps.push_back({V4L2_CID_AUTO_FOCUS_START, Step::Kind::Set, 1});
        return vecSteps;
    }
    case Operation::ZoomIn:
    case Operation::ZoomOut:
    case Operation::FocusFar:
    case Operation::FocusNear:
        return MotionStart(eOperation);
    case Operation::Brighten:
    case Operation::Darken: {
        // A range of 0 to 255 gives 25, so ten presses or so cross it.
        const int32_t nDelta = Delta(*Find(V4L2_CID_BRIGHTNESS), kBrightnessStepsPerRange);
        return {{V4L2_CID_BRIGHTNESS, Step::Kind::Add, eOperation == Operation::Brighten ? nDelta : -nDelta}};
    }
    case Operation::Negative:
        return {{V4L2_CID_COLORFX, Step::Kind::Toggle, V4L2_COLORFX_NEGATIVE}};
    case Operation::BlackWhite:
        return {{V4L2_CID_COLORFX, Step::Kind::Toggle, V4L2_COLORFX_BW}};
    case Operation::StopMotion: {
        std::vector<Step> vecSteps = StopSteps();
        m_eHeld = Motion::None;
        return vecSteps;
    }
    }
    return {};
}

uint32_t StandardControls::ControlOf(CameraLevel eLevel)
{
    switch (eLevel) {
    case CameraLevel::Brightness:
        return V4L2_CID_BRIGHTNESS;
    case CameraLevel::Zoom:
        return V4L2_CID_ZOOM_ABSOLUTE;
    case CameraLevel::Focus:
        return V4L2_CID_FOCUS_ABSOLUTE;
    }
    return 0;
}

bool StandardControls::SupportsLevel(CameraLevel eLevel) const
{
    return CanStep(Writable(ControlOf(eLevel)));
}

// The order of the steps matters: end a running motion, switch autofocus off for a focus level,
// then set the value. A brightness change leaves a held zoom or focus motion running.
std::vector<StandardControls::Step> StandardControls::SetLevel(CameraLevel eLevel, int64_t llValue)
{
    if (!SupportsLevel(eLevel))
        return {};
    std::vector<Step> vecSteps;
    if (eLevel != CameraLevel::Brightness) {
        vecSteps = StopSteps();
        m_eHeld = Motion::None;
    }
    if (eLevel == CameraLevel::Focus) {
        const std::vector<Step> vecManual = ManualFocusFirst();
        vecSteps.insert(vecSteps.end(), vecManual.begin(), vecManual.end());
    }
    const uint32_t nId = ControlOf(eLevel);
    // A value outside the range is pulled to its nearest end, then down to the step grid, so it is
    // not refused.
    vecSteps.push_back({nId, Step::Kind::Set, int32_t(InRange(*Find(nId), llValue))});
    return vecSteps;
}

std::vector<StandardControls::Step> StandardControls::ManualFocusFirst() const
{
    // The flag follows successful writes through Applied, so if switching off fails, the next
    // focus operation tries again.
    if (m_bAutoFocusOn && Writable(V4L2_CID_FOCUS_AUTO))
        return {{V4L2_CID_FOCUS_AUTO, Step::Kind::Set, 0}};
    return {};
}

std::vector<StandardControls::Step> StandardControls::MotionStart(Operation eOperation)
{
    // A motion still running (a release that never came) ends first.
    std::vector<Step> vecSteps = StopSteps();
    const bool bZoom = eOperation == Operation::ZoomIn || eOperation == Operation::ZoomOut;
    // Positive values zoom in and focus nearer, for the relative and the absolute controls alike.
    m_nDirection = (eOperation == Operation::ZoomIn || eOperation == Operation::FocusNear) ? 1 : -1;
    if (!bZoom) {
        const std::vector<Step> vecManual = ManualFocusFirst();
        vecSteps.insert(vecSteps.end(), vecManual.begin(), vecManual.end());
    }
    // The camera's own motion if it has one, else position steps.
    const uint32_t nMotionId = bZoom ? V4L2_CID_ZOOM_CONTINUOUS : V4L2_CID_FOCUS_RELATIVE;
    if (const StandardControl* pMotion = Writable(nMotionId); CanMove(pMotion)) {
        // One write keeps the camera moving until StopSteps writes 0.
        vecSteps.push_back({nMotionId, Step::Kind::Set, m_nDirection * Speed(*pMotion)});
        m_eHeld = bZoom ? Motion::ZoomContinuous : Motion::FocusRelative;
    } else {
        // Must be set before Repeat, which picks the control from it. That first step makes even a
        // short press move the camera.
        m_eHeld = bZoom ? Motion::ZoomSteps : Motion::FocusSteps;
        const std::vector<Step> vecRepeat = Repeat();
        vecSteps.insert(vecSteps.end(), vecRepeat.begin(), vecRepeat.end());
    }
    return vecSteps;
}

// The next step while a button is held. It is empty for motions the camera runs itself and when
// nothing is held. Zoom from 100 to 500 on step 10 moves by 20, or by -20 when zooming out.
std::vector<StandardControls::Step> StandardControls::Repeat() const
{
    switch (m_eHeld) {
    case Motion::ZoomSteps:
        return {{V4L2_CID_ZOOM_ABSOLUTE, Step::Kind::Add,
                 m_nDirection * Delta(*Find(V4L2_CID_ZOOM_ABSOLUTE), kZoomStepsPerRange)}};
    case Motion::FocusSteps:
        return {{V4L2_CID_FOCUS_ABSOLUTE, Step::Kind::Add,
                 m_nDirection * Delta(*Find(V4L2_CID_FOCUS_ABSOLUTE), kFocusStepsPerRange)}};
    default:
        return {};
    }
}

// Leaves m_eHeld as it is; callers reset or replace it after taking the steps.
std::vector<StandardControls::Step> StandardControls::StopSteps() const
{
    switch (m_eHeld) {
    case Motion::ZoomContinuous:
        return {{V4L2_CID_ZOOM_CONTINUOUS, Step::Kind::Set, 0}};
    case Motion::FocusRelative:
        return {{V4L2_CID_FOCUS_RELATIVE, Step::Kind::Set, 0}};
    default:
        return {}; // steps stop by not being repeated
    }
}

// Keeps m_bAutoFocusOn in line with what was written, which decides whether manual focusing must
// switch autofocus off first.
void StandardControls::Applied(const Step& step, int32_t nWritten)
{
    if (step.nId == V4L2_CID_FOCUS_AUTO)
        m_bAutoFocusOn = nWritten != 0;
}

void StandardControls::Failed(const Step&)
{
    // Repeat returns no further steps after a failure, so a held button does not go on writing to
    // a control that failed.
    m_eHeld = Motion::None;
}

// Works out the value to write without changing any state. Set ignores nCurrent, Add moves from it
// and Toggle compares with it.
int32_t StandardControls::Target(const Step& step, int32_t nCurrent) const
{
    const StandardControl* pControl = Find(step.nId);
    switch (step.eKind) {
    case Step::Kind::Set:
        return step.nValue;
    case Step::Kind::Add: {
        if (!pControl)
            return nCurrent;
        // The sum is taken in 64 bits so it cannot overflow before it is clamped: 250 plus 25 in a
        // range of 0 to 255 gives 255.
        return int32_t(InRange(*pControl, int64_t(nCurrent) + step.nValue));
    }
    case Step::Kind::Toggle: {
        if (nCurrent != step.nValue)
            return step.nValue;
        // The effect is already on, so this press turns it off: to no effect if the menu lists
        // that, else to the camera's default.
        if (OffersEffect(V4L2_COLORFX_NONE) || !pControl)
            return V4L2_COLORFX_NONE;
        return int32_t(pControl->llDefault);
    }
    }
    return nCurrent;
}

// Carries out the steps in order and stops at the first failed read or write, returning that
// control's id, or 0 when all went through. Steps before the failure stay in force.
uint32_t StandardControls::Run(const std::vector<Step>& vecSteps, const ReadFn& read, const WriteFn& write)
{
    for (const Step& step : vecSteps) {
        int32_t nCurrent = 0;
        if (NeedsCurrent(step) && !read(step.nId, &nCurrent)) {
            Failed(step);
            return step.nId;
        }
        const int32_t nTarget = Target(step, nCurrent);
        // At the end of its range the value no longer changes, so the write is skipped and counts
        // as success.
        if (step.eKind == Step::Kind::Add && nTarget == nCurrent)
            continue;
        if (!write(step.nId, nTarget)) {
            Failed(step);
            return step.nId;
        }
        // Reached only after a successful write, so the recorded autofocus state matches what the
        // camera accepted.
        Applied(step, nTarget);
    }
    return 0;
}
