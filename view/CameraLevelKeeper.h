// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/ICamera.h"

#include <QByteArray>

#include <array>
#include <optional>

class QSettings;

// Keeps the levels the user moves on the open camera (brightness, zoom, the
// manual focus position) in its CameraMemory entry. The camera moves a level
// on its own worker and tells when it has read the new value back (its
// notification); the value it then reports is kept. A level the user did not
// move since the camera was opened is left as stored: what the camera reports
// at opening, before its remembered levels are given back, is never kept.
// GUI thread.
class CameraLevelKeeper
{
public:
    explicit CameraLevelKeeper(QSettings* pSettings);

    // A camera was opened (baKey: CameraSession::CameraKey()): nothing moved yet.
    void Start(const QByteArray& baKey);
    // After a control code: the level it moves is to be kept from now on;
    // automatic focus ends keeping the focus position.
    void Moved(int nControl);
    // The camera told of something new: keeps the moved levels whose values changed.
    void Update(ICamera* pCamera);

private:
    QSettings* m_pSettings;
    QByteArray m_baKey;
    std::array<bool, kCameraLevelCount> m_moved {};               // by CameraLevel
    std::array<std::optional<int32_t>, kCameraLevelCount> m_kept; // what the store holds
};
