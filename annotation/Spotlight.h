// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/ShapeGeometry.h"

#include <QPen>
#include <QSize>

class QPainter;

// The emphasize/shade rectangle: drawn once, then resized by dragging its
// edges; emphasize darkens all around it, shade darkens inside it. All
// coordinates are picture pixels. GUI thread only.
class Spotlight
{
public:
    Spotlight();

    // Whether the rectangle exists, and its current edges (right and bottom
    // exclusive).
    bool IsSet() const { return m_bSet; }
    const ShapeGeometry::Rect& Area() const { return m_rcSpot; }
    // Places the rectangle; false (the spotlight stays off) for an empty one.
    bool Place(const ShapeGeometry::Rect& rc);
    void Remove() { m_bSet = false; }

    // The edge zone at a picture point, remembered for the next drag. On a
    // picture shown smaller than its size, dPicturePerScreen picture pixels
    // make one screen pixel.
    ShapeGeometry::Zone Hover(int x, int y, double dPicturePerScreen);
    // A drag to (x, y) moves the edges of the zone last hovered.
    void Resize(int x, int y);

    // 0 (not dark at all) to 100 (black); values outside are clamped. False
    // when it did not change.
    bool SetDarkness(int nPercent);
    int Darkness() const { return m_nDarkness; }

    // The outline of the rectangle being drawn.
    void DrawOutline(QPainter& painter, const ShapeGeometry::Rect& rc) const;
    // The overlay on a picture of szPicture: around the rectangle
    // (bEmphasize) or inside it, and its outline.
    void Draw(QPainter& painter, const QSize& szPicture, bool bEmphasize) const;

private:
    QPen m_pen;
    bool m_bSet = false;
    ShapeGeometry::Rect m_rcSpot;
    // The rectangle as first drawn: resizing never moves an edge past the
    // opposite edge of this one.
    ShapeGeometry::Rect m_rcOrigin;
    // Edge zone under the mouse at the last move without a button.
    ShapeGeometry::Zone m_eZone = ShapeGeometry::kZoneNone;
    int m_nDarkness = 100;
};
