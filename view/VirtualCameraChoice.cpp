// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/VirtualCameraChoice.h"

#include "sources/Globals.h"
#include "view/SettingValues.h"
#include "virtualcamera/VirtualCamera.h"

#include <QSettings>

namespace {
const char* const kKey = "VirtualCamera";
}

bool VirtualCameraChoice::Stored()
{
    return SettingValues::Read("Setting", kKey, false).toBool();
}

void VirtualCameraChoice::Switch(VirtualCamera& camera, bool bOn)
{
    camera.SetOn(bOn);
    if (!g_pSettings)
        return;
    g_pSettings->beginGroup(QStringLiteral("Setting"));
    g_pSettings->setValue(QLatin1String(kKey), bOn);
    g_pSettings->endGroup();
}
