// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

class QSettings;
class VirtualCamera;

// The user's choice of the virtual camera, kept in the settings so that the
// camera is switched on again at the next start.
class VirtualCameraChoice
{
public:
    // Whether the camera was last switched on by the user (false without a
    // settings store).
    static bool Stored(QSettings* pSettings);
    // Switches camera on or off and keeps the choice in pSettings (when
    // there is one).
    static void Switch(VirtualCamera& camera, bool bOn, QSettings* pSettings);
};
