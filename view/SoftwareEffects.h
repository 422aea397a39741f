// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>

class VideoViewWidget;

// What the view does to the picture itself when the camera cannot: turn it
// by 90 degrees, mirror it, pixelate it and hold it still. Holds the state
// and hands it to the display. GUI thread only.
class SoftwareEffects : public QObject
{
    Q_OBJECT
public:
    explicit SoftwareEffects(VideoViewWidget* pDisplay, QObject* parent = nullptr);

    int RotateAngle() const { return m_nRotateAngle; }
    bool IsMirror() const { return m_bMirror; }
    bool IsMosaic() const { return m_bMosaic; }
    bool IsFrozen() const { return m_bFrozen; }

    // Each toggles its effect (the turn goes on by 90 degrees).
    void Rotate();
    void Mirror();
    void Mosaic();
    void Freeze();

signals:
    // The turn is now nAngle degrees: 0, 90, 180 or 270.
    void RotationChanged(int nAngle);
    // The picture is held still (true) or live again.
    void FrozenChanged(bool bFrozen);

private:
    VideoViewWidget* m_pDisplay;
    int m_nRotateAngle = 0;
    bool m_bMirror = false;
    bool m_bMosaic = false;
    bool m_bFrozen = false;
};
