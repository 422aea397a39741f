// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <array>

// Integer geometry of the remark shapes. Coordinates are picture pixels
// (x to the right, y downwards). Floating-point work is done in double
// precision and every conversion back to an integer truncates toward zero;
// the constants and truncations decide which pixels a shape touches.
namespace ShapeGeometry {

// Deliberately the ten-digit values, not full precision: the difference
// reaches the results through the truncations.
constexpr double kTan30 = 0.57735026918963;
constexpr double kTwoPi = 6.283185308;
constexpr double kPi = 3.141592654;

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

// Right and bottom are exclusive: the rectangle covers columns left .. right-1
// and rows top .. bottom-1.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct Line
{
    Point from;
    Point to;
};

Rect NormalizedRect(Point p0, Point p1);
bool IsEmptyRect(const Rect& r);
// The seven outline points of an arrow from start to end (tip at end).
std::array<Point, 7> ArrowPolygon(Point start, Point end);
// The two base vertices of the triangle with its apex at A and base centre B.
std::array<Point, 2> TrianglePoints(Point apex, Point baseCentre);
// The four sides of the diamond inscribed in NormalizedRect(p0, p1).
std::array<Line, 4> DiamondLines(Point p0, Point p1);
// The bands three pixels wide outside the edges of a rectangle.
enum Zone : int {
    kZoneNone = 0,
    kZoneLeft = 1,
    kZoneRight = 2,
    kZoneTop = 3,
    kZoneBottom = 4,
    kZoneTopLeft = 5,
    kZoneTopRight = 6,
    kZoneBottomLeft = 7,
    kZoneBottomRight = 8,
};
// The zone of r that p lies in.
Zone EdgeZone(const Rect& r, Point p);

} // namespace ShapeGeometry
