// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/ShapeGeometry.h"

#include <QPoint>
#include <QRect>

// Between the plain shape geometry and Qt's points and rectangles.
namespace ShapeGeometryQt {

inline ShapeGeometry::Point ToPoint(const QPoint& p)
{
    return ShapeGeometry::Point {p.x(), p.y()};
}

inline QPoint ToQPoint(const ShapeGeometry::Point& p)
{
    return QPoint(p.x, p.y);
}

// The box at (left, top) with the rectangle's width and height.
inline QRect ToQRect(const ShapeGeometry::Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace ShapeGeometryQt
