// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/Orientation.h"

using ShapeGeometry::Zone;

Orientation::Orientation(int nAngle, bool bMirror)
    : m_nAngle(nAngle)
    , m_bMirror(bMirror)
{
}

QSize Orientation::ShownSize(const QSize& szPicture) const
{
    return IsQuarterTurn() ? szPicture.transposed() : szPicture;
}

// Undoes the turn first, then applies the mirror along the picture axis that lies horizontally on
// the screen. Example for a 640 x 480 picture turned by 90: the shown point (100, 50) becomes (50,
// 480 - 100) = (50, 380), and with the mirror (50, 480 - 380) = (50, 100).
QPoint Orientation::ToPicture(const QPoint& ptShown, const QSize& szPicture) const
{
    const int W = szPicture.width();
    const int H = szPicture.height();
    const int u = ptShown.x();
    const int v = ptShown.y();
    QPoint pt(u, v);
    switch (m_nAngle) {
    case 90:
        pt = QPoint(v, H - u);
        break;
    case 180:
        pt = QPoint(W - u, H - v);
        break;
    case 270:
        pt = QPoint(W - v, u);
        break;
    default:
        break;
    }
    // The mirror flips the turned picture left to right; after a quarter turn
    // that is the picture's vertical axis.
    if (m_bMirror) {
        // Tests the turn because pt is already in picture coordinates here, where the screen's
        // left and right have become y.
        if (IsQuarterTurn())
            pt.setY(H - pt.y());
        else
            pt.setX(W - pt.x());
    }
    return pt;
}

Qt::CursorShape Orientation::CursorFor(Zone eZone) const
{
    // On two bools != is an exclusive or: a quarter turn and the mirror each swap the diagonals,
    // and both together cancel out.
    const bool bSwapDiagonals = IsQuarterTurn() != m_bMirror;
    switch (eZone) {
    case ShapeGeometry::kZoneLeft:
    case ShapeGeometry::kZoneRight:
        return IsQuarterTurn() ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    case ShapeGeometry::kZoneTop:
    case ShapeGeometry::kZoneBottom:
        return IsQuarterTurn() ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    case ShapeGeometry::kZoneTopLeft:
    case ShapeGeometry::kZoneBottomRight:
        return bSwapDiagonals ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
    case ShapeGeometry::kZoneTopRight:
    case ShapeGeometry::kZoneBottomLeft:
        return bSwapDiagonals ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    case ShapeGeometry::kZoneNone:
        break;
    }
    return Qt::ArrowCursor;
}
