// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// The zoom of a camera that cannot zoom itself: a crop of the picture, 1x to
// 4x, around a centre the user pans. Plain logic; the crop is kept as a share
// of the picture, so it survives a change of picture size. Picture
// coordinates are those of the camera picture, unturned and unmirrored.
class DigitalZoom
{
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 4.0;
    // While a zoom button is held the zoom doubles (or halves) every this many ms.
    static constexpr int kDoublingMs = 1000;

    double Zoom() const { return m_dZoom; }
    bool IsZoomed() const { return m_dZoom > kMinZoom; }

    // Sets the zoom (kept within 1x..4x); the crop stays inside the picture.
    void SetZoom(double dZoom);
    // Zooms for nMs of a held button: nDirection +1 in, -1 out.
    void Advance(int nDirection, int nMs);
    // Back to the whole picture, centred.
    void Reset();

    // The centre of the crop as a share of the picture (0.5, 0.5 = middle).
    QPointF Centre() const { return m_ptCentre; }
    void SetCentre(const QPointF& ptCentre);
    // Moves the crop by a distance measured on the shown (cropped and
    // enlarged) picture, in picture pixels of a picture of the given size.
    void PanBy(const QPointF& ptShown, const QSize& szPicture);

    // The crop as a share of the picture (0, 0, 1, 1 at 1x).
    QRectF CropFraction() const;
    // The crop in pixels of a picture of this size, inside the picture.
    static QRect CropRect(const QRectF& rcFraction, const QSize& szPicture);
    QRect CropRect(const QSize& szPicture) const { return CropRect(CropFraction(), szPicture); }

private:
    void KeepInside();

    double m_dZoom = kMinZoom;
    QPointF m_ptCentre {0.5, 0.5};
};
