// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/Spotlight.h"

#include "annotation/ShapeGeometryQt.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using ShapeGeometry::Point;
using ShapeGeometry::Rect;
using ShapeGeometryQt::ToQRect;

namespace {

// Resizing may carry an edge past the current opposite edge (the limits are
// those of the rectangle as first drawn); the overlay then covers the area
// between the two edges.
Rect Ordered(const Rect& r)
{
    return Rect {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
}

} // namespace

Spotlight::Spotlight()
    : m_pen(QColor(255, 0, 0), 4)
{
}

bool Spotlight::Place(const Rect& rc)
{
    m_rcSpot = rc;
    if (ShapeGeometry::IsEmptyRect(rc))
        return false;
    m_rcOrigin = rc;
    m_eZone = ShapeGeometry::kZoneNone;
    m_bSet = true;
    return true;
}

ShapeGeometry::Zone Spotlight::Hover(int x, int y, double dPicturePerScreen)
{
    // The bands beside the edges are three pixels wide on the screen. On a
    // picture shown smaller than its size, rectangle and point are measured
    // in screen pixels, else three picture pixels could be less than one
    // screen pixel; a picture shown larger keeps its three picture pixels.
    const double s = dPicturePerScreen;
    if (s <= 1.0) {
        m_eZone = ShapeGeometry::EdgeZone(m_rcSpot, Point {x, y});
        return m_eZone;
    }
    auto screen = [s](int v) { return static_cast<int>(std::floor(v / s)); };
    const Rect r {screen(m_rcSpot.left), screen(m_rcSpot.top), screen(m_rcSpot.right), screen(m_rcSpot.bottom)};
    m_eZone = ShapeGeometry::EdgeZone(r, Point {screen(x), screen(y)});
    return m_eZone;
}

void Spotlight::Resize(int x, int y)
{
    const Rect& o = m_rcOrigin;
    using namespace ShapeGeometry;
    const Zone z = m_eZone;
    const bool bLeft = z == kZoneLeft || z == kZoneTopLeft || z == kZoneBottomLeft;
    const bool bRight = z == kZoneRight || z == kZoneTopRight || z == kZoneBottomRight;
    const bool bTop = z == kZoneTop || z == kZoneTopLeft || z == kZoneTopRight;
    const bool bBottom = z == kZoneBottom || z == kZoneBottomLeft || z == kZoneBottomRight;
    if (bLeft && x < o.right)
        m_rcSpot.left = x;
    if (bRight && x > o.left)
        m_rcSpot.right = x;
    if (bTop && y < o.bottom)
        m_rcSpot.top = y;
    if (bBottom && y > o.top)
        m_rcSpot.bottom = y;
}

bool Spotlight::SetDarkness(int nPercent)
{
    const int n = std::clamp(nPercent, 0, 100);
    if (n == m_nDarkness)
        return false;
    m_nDarkness = n;
    return true;
}

void Spotlight::DrawOutline(QPainter& painter, const Rect& rc) const
{
    painter.setPen(m_pen);
    painter.drawRect(ToQRect(rc));
}

void Spotlight::Draw(QPainter& painter, const QSize& szPicture, bool bEmphasize) const
{
    painter.setPen(m_pen);
    const int w = szPicture.width();
    const int h = szPicture.height();
    const Rect l = Ordered(m_rcSpot);
    // Black at full darkness; lighter settings let the picture show through.
    const QColor dim(0, 0, 0, (m_nDarkness * 255 + 50) / 100);
    auto fill = [&](int x, int y, int cx, int cy) {
        if (cx > 0 && cy > 0)
            painter.fillRect(QRect(x, y, cx, cy), dim);
    };
    if (bEmphasize) {
        fill(0, 0, l.left, h);
        fill(l.right, 0, w - l.right, h);
        fill(l.left, 0, l.right - l.left, l.top);
        fill(l.left, l.bottom, l.right - l.left, h - l.bottom);
    } else {
        fill(l.left, l.top, l.right - l.left, l.bottom - l.top);
    }
    painter.drawRect(ToQRect(l));
}
