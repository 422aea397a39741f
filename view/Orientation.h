// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/ShapeGeometry.h"

#include <QPoint>
#include <QSize>
#include <Qt>

// How the picture is shown: turned clockwise by 0, 90, 180 or 270 degrees,
// then mirrored left to right on the screen. Maps between the shown picture
// and the picture itself, which is what the remarks are stored in.
class Orientation
{
public:
    Orientation() = default;
    // Angles other than 90, 180 and 270 map like no turn.
    Orientation(int nAngle, bool bMirror);

    int Angle() const { return m_nAngle; }
    bool IsMirrored() const { return m_bMirror; }
    // Turned by 90 or 270 degrees: width and height trade places.
    bool IsQuarterTurn() const { return m_nAngle == 90 || m_nAngle == 270; }

    // Size of the picture as shown.
    QSize ShownSize(const QSize& szPicture) const;
    // Point of the shown picture (unscaled) -> point of the picture of size
    // szPicture. Mirrored and turned coordinates count from the far edge:
    // x becomes W - x, not W - 1 - x.
    QPoint ToPicture(const QPoint& ptShown, const QSize& szPicture) const;
    // The resize cursor for an edge zone of a rectangle in the picture, as the
    // edge appears on the screen: a quarter turn swaps the horizontal and the
    // vertical edges, and a quarter turn or the mirror (not both) swaps the
    // diagonals. The plain arrow away from the edges.
    Qt::CursorShape CursorFor(ShapeGeometry::Zone eZone) const;

private:
    int m_nAngle = 0;
    bool m_bMirror = false;
};
