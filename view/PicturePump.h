// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>

#include <cstdint>

class ICamera;
class QTimer;
class VideoViewWidget;

// Hands each new camera picture once to the display: when the camera says
// it has one, and from a timer that catches a notification that never came.
// GUI thread only.
class PicturePump : public QObject
{
    Q_OBJECT
public:
    // Interval of the timer after start-up, and after a camera was switched
    // in the settings dialog.
    static constexpr int kFrameIntervalMs = 50;
    static constexpr int kSwitchedFrameIntervalMs = 200;

    explicit PicturePump(VideoViewWidget* pDisplay, QObject* parent = nullptr);

    QTimer* Timer() const { return m_pTimer; }
    // Camera pictures handed to the display so far (benchmarks).
    int ShownPictures() const { return m_nShownPictures; }
    // Size of the last picture taken from the camera.
    int FrameWidth() const { return m_nFrameWidth; }
    int FrameHeight() const { return m_nFrameHeight; }

    // Shows pCamera's picture unless it was shown already.
    void Pump(ICamera* pCamera);
    // The camera changed: its first picture is new whatever its number.
    void Forget() { m_nShownGeneration = 0; }

signals:
    // The timer asks for a picture.
    void PictureWanted();

private:
    VideoViewWidget* m_pDisplay;
    QTimer* m_pTimer;
    uint64_t m_nShownGeneration = 0; // FrameGeneration of the picture last shown
    int m_nShownPictures = 0;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
};
