// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// The control strip's actions, as carried by ControlPanel::OneControlHappend to
// the tool box and the video view.
enum ControlCode : int {
    kControlSpotOff = 0, // emphasize or shade off
    kControlAutoFocus = 1,
    kControlLampOn = 2,
    kControlLampOff = 3,
    kControlZoomIn = 4,
    kControlZoomOut = 5,
    kControlBrighten = 6,
    kControlDarken = 7,
    kControlFocusFar = 8,
    kControlFocusNear = 9,
    kControlRotate = 10,
    kControlMirror = 11,
    kControlNegative = 12,
    kControlBlackWhite = 13,
    kControlSpare = 14, // no button sends it
    kControlShadeOn = 15,
    kControlEmphasizeOn = 16,
    kControlFreeze = 17,
    kControlMosaic = 18,
    kControlStopMotion = 19, // a zoom or focus button was let go
    kControlCodeCount = 20,
};
