// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>

class QSettings;
class IDeviceMgr;

// Process-wide state. The settings store and the device manager are owned by
// main() for the whole run; these pointers are set once before the main window
// exists and are never cleared while it lives.
extern QSettings* g_pSettings;
extern IDeviceMgr* g_pDeviceMgr;
// A recording is running (written when a recording starts and stops).
extern bool g_bRecording;
// Current software rotation in degrees: 0, 90, 180 or 270.
extern int g_nRotateAngle;

// Camera name given with --device for this run; when not empty the video view
// opens it instead of the stored "Device" (the stored value is left alone).
extern QByteArray g_baDeviceOverride;
