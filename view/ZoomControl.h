// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/DigitalZoom.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QSize>

class QTimer;
class VideoViewWidget;

// Drives the digital zoom of a camera that cannot zoom itself: grows or
// shrinks it while a zoom button is held, pans it with the mouse and the
// arrow keys, and hands the crop to the renderer and the zoom mark.
// GUI thread only.
class ZoomControl : public QObject
{
    Q_OBJECT
public:
    // How often a held zoom button enlarges the digital zoom.
    static constexpr int kZoomTickMs = 30;

    explicit ZoomControl(VideoViewWidget* pDisplay, QObject* parent = nullptr);

    const DigitalZoom& Zoom() const { return m_zoom; }
    // Sets the zoom (kept within 1x..4x), keeping the crop's centre.
    void SetZoom(double dZoom);
    // Zooms in (+1) or out (-1) until Stop.
    void Start(int nDirection);
    void Stop();
    // The user's way back to 1x (double-clicking the zoom mark, the 0 key):
    // Settled follows.
    void Reset();
    // Takes up a zoom kept before (kept within 1x..4x, the crop inside the
    // picture), a held zoom ended; no Settled follows.
    void Restore(double dZoom, const QPointF& ptCentre);
    // A key the picture answers itself while zoomed, for a picture of
    // szPicture: an arrow pans, 0 goes back to 1x. False when it did nothing.
    bool HandleKey(int nKey, const QSize& szPicture);
    // The mouse drag on the picture: its start, and the distance since.
    void OnPanStarted();
    void OnPanDragged(const QPoint& ptPictureDelta, const QSize& szPicture);
    void OnPanEnded();

signals:
    // The picture was zoomed above 1x (true) or went back to 1x.
    void ZoomedChanged(bool bZoomed);
    // The user left the zoom at dZoom around ptCentre (a share of the
    // picture): a held zoom button was let go, a pan ended, or it went back
    // to 1x.
    void Settled(double dZoom, const QPointF& ptCentre);

private:
    void OnTick();
    // Hands the zoom to the renderer and the zoom mark.
    void Apply();

    VideoViewWidget* m_pDisplay;
    DigitalZoom m_zoom;
    QTimer* m_pTimer;
    QElapsedTimer m_clock;
    int m_nDirection = 0;
    QPointF m_ptPanStartCentre;
    bool m_bZoomedShown = false; // as last told by ZoomedChanged
};
