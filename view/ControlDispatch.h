// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

class ICamera;

// Turns a control code of the control strip into the camera's command, and
// says what the view should do itself when the camera cannot. Emphasize and
// shade concern the tool box only and reach no camera.
class ControlDispatch
{
public:
    // What the view does itself for a command the camera answered false.
    enum class Fallback {
        None,
        DigitalZoomIn,
        DigitalZoomOut,
        Rotate,
        Mirror,
        Freeze,
        Mosaic,
    };

    // Sends control code nType to pCamera; the view's own part when the
    // camera did not do it (None for a code out of range or without command).
    static Fallback Run(ICamera& camera, int nType);
};
