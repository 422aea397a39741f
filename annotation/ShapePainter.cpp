// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/ShapePainter.h"

#include "annotation/RemarkLayer.h"
#include "annotation/ShapeGeometryQt.h"

#include <QPainter>

using ShapeGeometryQt::ToPoint;
using ShapeGeometryQt::ToQPoint;
using ShapeGeometryQt::ToQRect;

// Turns a tool number and the two drag points into QPainter calls, with ShapeGeometry working out
// the corners in integer picture pixels. The points are converted once up front, and each drawing
// case sets its pen first. That pen stays set on the painter afterwards, while the brush is left
// as the caller had it.
void ShapePainter::Draw(QPainter& painter, int nType, const QPoint& ptFrom, const QPoint& ptTo, const QPen& pen,
                        const QPen& penEraser)
{
    const ShapeGeometry::Point p0 = ToPoint(ptFrom);
    const ShapeGeometry::Point p1 = ToPoint(ptTo);
    switch (nType) {
    case RemarkLayer::OpLine:
        painter.setPen(pen);
        painter.drawLine(ptFrom, ptTo);
        break;
    case RemarkLayer::OpArrow: {
        painter.setPen(pen);
        const auto pts = ShapeGeometry::ArrowPolygon(p0, p1);
        // The modulo closes the outline: with seven points, i = 6 joins pts[6] back to pts[0].
        for (size_t i = 0; i < pts.size(); ++i)
            painter.drawLine(ToQPoint(pts[i]), ToQPoint(pts[(i + 1) % pts.size()]));
        break;
    }
    case RemarkLayer::OpTriangle: {
        painter.setPen(pen);
        // The press point is the apex and the current point the middle of the base.
        const auto base = ShapeGeometry::TrianglePoints(p0, p1);
        painter.drawLine(ptFrom, ToQPoint(base[0]));
        painter.drawLine(ToQPoint(base[0]), ToQPoint(base[1]));
        painter.drawLine(ToQPoint(base[1]), ptFrom);
        break;
    }
    case RemarkLayer::OpRectangle:
        painter.setPen(pen);
        // drawRect also fills with the painter's current brush, so a bare outline needs a painter
        // without one.
        painter.drawRect(ToQRect(ShapeGeometry::NormalizedRect(p0, p1)));
        break;
    case RemarkLayer::OpDiamond:
        painter.setPen(pen);
        for (const auto& line : ShapeGeometry::DiamondLines(p0, p1))
            painter.drawLine(ToQPoint(line.from), ToQPoint(line.to));
        break;
    case RemarkLayer::OpEllipse:
        painter.setPen(pen);
        painter.drawEllipse(ToQRect(ShapeGeometry::NormalizedRect(p0, p1)));
        break;
    case RemarkLayer::OpEraser:
        painter.setPen(penEraser);
        painter.drawRect(ToQRect(ShapeGeometry::NormalizedRect(p0, p1)));
        break;
    default:
        break;
    }
}
