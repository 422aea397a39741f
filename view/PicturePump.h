// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>
#include <QSize>

#include <cstdint>

class ICamera;
class PicturePipeline;
class QTimer;
class VideoViewWidget;

// Hands each new camera picture once to the display: when the camera says
// it has one, and from a timer that catches a notification that never came.
// The camera is told the size the display needs, so that it may decode its
// pictures no larger than that; the full picture behind a smaller one is
// decoded only when asked for (ShowFullPicture). GUI thread only.
class PicturePump : public QObject
{
    Q_OBJECT
public:
    // Interval of the timer after start-up, and after a camera was switched
    // in the settings dialog.
    static constexpr int kFrameIntervalMs = 50;
    static constexpr int kSwitchedFrameIntervalMs = 200;

    // pPipeline keeps each picture's sample for the outputs that need the full
    // picture.
    PicturePump(VideoViewWidget* pDisplay, PicturePipeline* pPipeline, QObject* parent = nullptr);

    QTimer* Timer() const { return m_pTimer; }
    // Camera pictures handed to the display so far (benchmarks).
    int ShownPictures() const { return m_nShownPictures; }
    // Full size of the last picture taken from the camera.
    int FrameWidth() const { return m_nFrameWidth; }
    int FrameHeight() const { return m_nFrameHeight; }
    // Size of the picture on screen as the camera handed it (smaller than
    // the full size while the camera decodes for the view).
    QSize ShownSize() const { return m_szShown; }

    // The smallest picture the display needs (0 x 0: the full picture),
    // told to the camera at the next Pump.
    void SetNeededSize(const QSize& szNeeded) { m_szNeeded = szNeeded; }
    // Shows pCamera's picture unless it was shown already.
    void Pump(ICamera* pCamera);
    // Makes the picture on screen the full one, decoded from its kept sample
    // when the camera handed it smaller. True when the picture on screen is
    // now full size; false when there is none, or its sample would not decode.
    bool ShowFullPicture();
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
    QSize m_szShown;
    QSize m_szNeeded;
    int64_t m_llShownTime = -1; // capture time of the picture on screen
    PicturePipeline* m_pPipeline;
};
