// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/CameraLevelKeeper.h"

#include "view/CameraMemory.h"
#include "view/ControlCode.h"

// Moved marks a level by its control code, and Update then stores a marked level whenever the
// camera reports a value other than the last one kept.
CameraLevelKeeper::CameraLevelKeeper(QSettings* pSettings)
    : m_pSettings(pSettings)
{
}

void CameraLevelKeeper::Start(const QByteArray& baKey)
{
    m_baKey = baKey;
    // Marks left from the previous camera would let Update store this camera's opening values
    // under its key.
    m_moved = {};
    m_kept = CameraMemory::Read(m_pSettings, baKey).levels;
}

void CameraLevelKeeper::Moved(int nControl)
{
    switch (nControl) {
    case kControlBrighten:
    case kControlDarken:
        m_moved[size_t(CameraLevel::Brightness)] = true;
        break;
    case kControlZoomIn:
    case kControlZoomOut:
        m_moved[size_t(CameraLevel::Zoom)] = true;
        break;
    case kControlFocusFar:
    case kControlFocusNear:
        m_moved[size_t(CameraLevel::Focus)] = true;
        break;
    case kControlAutoFocus: // the position is the camera's own from now on
        m_moved[size_t(CameraLevel::Focus)] = false;
        break;
    default:
        break;
    }
}

void CameraLevelKeeper::Update(ICamera* pCamera)
{
    if (!pCamera)
        return;
    for (CameraLevel eLevel : kCameraLevels) {
        const size_t nLevel = size_t(eLevel);
        int32_t nValue = 0;
        // A failed GetLevel leaves the mark set, so the next Update tries again. An empty kept
        // entry equals no number, so even a first value of 0 is stored.
        if (!m_moved[nLevel] || !pCamera->GetLevel(eLevel, &nValue) || m_kept[nLevel] == nValue)
            continue;
        m_kept[nLevel] = nValue;
        CameraMemory::NoteLevel(m_pSettings, m_baKey, eLevel, nValue);
    }
}
