// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/ControlDispatch.h"

#include "sources/ICamera.h"
#include "view/ControlCode.h"

#include <iterator>

// Looks a control code up in a table, calls the matching camera command and reports what is left
// for the view. Codes outside the table and codes without a camera command end early with None. A
// true answer from the camera also gives None, so the caller acts only on a command the camera
// turned down.
ControlDispatch::Fallback ControlDispatch::Run(ICamera& camera, int nType)
{
    struct Control
    {
        // Null for a code that has no camera command.
        bool (ICamera::*pCommand)();
        Fallback eFallback;
    };
    // The code itself is the index, so the rows must stay in the order of ControlCode. The
    // assertion below checks only their number and would not notice two swapped rows.
    static const Control kControls[] = {
        {nullptr, Fallback::None},                     // kControlSpotOff
        {&ICamera::AutoFocus, Fallback::None},         // kControlAutoFocus
        {&ICamera::LampOn, Fallback::None},            // kControlLampOn
        {&ICamera::LampOff, Fallback::None},           // kControlLampOff
        {&ICamera::ZoomIn, Fallback::DigitalZoomIn},   // kControlZoomIn
        {&ICamera::ZoomOut, Fallback::DigitalZoomOut}, // kControlZoomOut
        {&ICamera::Brighten, Fallback::None},          // kControlBrighten
        {&ICamera::Darken, Fallback::None},            // kControlDarken
        {&ICamera::FocusFar, Fallback::None},          // kControlFocusFar
        {&ICamera::FocusNear, Fallback::None},         // kControlFocusNear
        {&ICamera::Rotate, Fallback::Rotate},          // kControlRotate
        {&ICamera::Mirror, Fallback::Mirror},          // kControlMirror
        {&ICamera::Negative, Fallback::None},          // kControlNegative
        {&ICamera::BlackWhite, Fallback::None},        // kControlBlackWhite
        {&ICamera::SpareCommand, Fallback::None},      // kControlSpare
        {nullptr, Fallback::None},                     // kControlShadeOn
        {nullptr, Fallback::None},                     // kControlEmphasizeOn
        {&ICamera::Freeze, Fallback::Freeze},          // kControlFreeze
        {&ICamera::Mosaic, Fallback::Mosaic},          // kControlMosaic
        {&ICamera::StopMotion, Fallback::None},        // kControlStopMotion
    };
    static_assert(std::size(kControls) == kControlCodeCount, "one entry per control code");
    if (nType < 0 || nType >= kControlCodeCount)
        return Fallback::None;
    const Control& control = kControls[nType];
    if (!control.pCommand)
        return Fallback::None;
    // For code 4, a false answer from ZoomIn gives DigitalZoomIn. A false answer from LampOn still
    // gives None, because that row has no substitute.
    return (camera.*control.pCommand)() ? Fallback::None : control.eFallback;
}
