// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/Globals.h"

QSettings* g_pSettings = nullptr;
IDeviceMgr* g_pDeviceMgr = nullptr;
bool g_bRecording = false;
int g_nRotateAngle = 0;
QByteArray g_baDeviceOverride;
