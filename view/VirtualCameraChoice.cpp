// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/VirtualCameraChoice.h"

#include "view/SettingValues.h"
#include "virtualcamera/VirtualCamera.h"

#include <QSettings>

namespace {
const char* const kGroup = "Setting";
const char* const kKey = "VirtualCamera";
} // namespace

bool VirtualCameraChoice::Stored(QSettings* pSettings)
{
    return SettingValues::Read(pSettings, kGroup, kKey, false).toBool();
}

void VirtualCameraChoice::Switch(VirtualCamera& camera, bool bOn, QSettings* pSettings)
{
    // Switching comes before the check for a store, so the camera also follows the choice when
    // there is nowhere to keep it.
    camera.SetOn(bOn);
    if (!pSettings)
        return;
    pSettings->beginGroup(QLatin1String(kGroup));
    // Stored reads this same group and key; the value kept is the requested state.
    pSettings->setValue(QLatin1String(kKey), bOn);
    pSettings->endGroup();
}
