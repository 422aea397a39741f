// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ShapeGeometry {

namespace {

// Rotates p about c with precomputed sine and cosine, truncating toward zero.
Point RotateAbout(Point p, Point c, double s, double co)
{
    // With y pointing down, a positive angle turns +x towards +y, which is clockwise on the
    // screen.
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    return Point {static_cast<int>(dx * co - dy * s + c.x), static_cast<int>(dx * s + dy * co + c.y)};
}

} // namespace

Rect NormalizedRect(Point p0, Point p1)
{
    return Rect {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
}

bool IsEmptyRect(const Rect& r)
{
    // Expects ordered edges: a rectangle with left greater than right is not reported as empty.
    return r.left == r.right || r.top == r.bottom;
}

// Lays the arrow out along +x from s, then turns it about s towards e. A horizontal arrow needs
// only a sign, which avoids the rounding of a rotation.
std::array<Point, 7> ArrowPolygon(Point s, Point e)
{
    int length = 0;
    bool rotated = false;
    double theta = 0.0;
    if (s.y == e.y) {
        length = std::abs(e.x - s.x);
    } else {
        const double dx = static_cast<double>(s.x) - e.x;
        const double dy = static_cast<double>(s.y) - e.y;
        length = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        // The rows differ here, so the length is at least 1. Truncated to an integer it is still
        // no less than the row difference, which keeps the argument of asin within -1 to 1.
        const double a = std::asin(static_cast<double>(e.y - s.y) / length);
        // asin covers only the half turn facing right, so an end to the left, or straight above or
        // below, uses the supplementary angle. Adding a full turn changes nothing in the
        // direction.
        theta = s.x < e.x ? a + kTwoPi : kPi - a;
        rotated = true;
    }

    // A length of 120 gives b = 10, c = 6 and d = 96: a shaft 10 to each side, and a head from 96
    // to 120 that is 16 to each side. Below 12, b and c are 0 and the outline is flat.
    const int b = length / 12;
    const int c = (2 * b) / 3;
    const int d = (4 * length) / 5;
    // Offsets from S of the arrow pointing in +x.
    const int offsets[7][2] = {
        {0, -b}, {d, -b}, {d, -b - c}, {length, 0}, {d, b + c}, {d, b}, {0, b},
    };

    std::array<Point, 7> points;
    if (rotated) {
        const double sn = std::sin(theta);
        const double cs = std::cos(theta);
        for (int i = 0; i < 7; ++i)
            points[i] = RotateAbout(Point {s.x + offsets[i][0], s.y + offsets[i][1]}, s, sn, cs);
    } else {
        const int sign = e.x < s.x ? -1 : 1;
        for (int i = 0; i < 7; ++i)
            points[i] = Point {s.x + sign * offsets[i][0], s.y + offsets[i][1]};
    }
    return points;
}

// Returns the two base corners of an equilateral triangle with its tip at a and the middle of its
// base at b.
std::array<Point, 2> TrianglePoints(Point a, Point b)
{
    if (a.x == b.x) {
        // e is negative or zero, so the first corner lies on the right. From (100, 0) to (100,
        // 100), h is -57 and the corners are (157, 100) and (43, 100).
        const int e = -std::abs(a.y - b.y);
        const int h = static_cast<int>(e * kTan30);
        return {Point {a.x - h, b.y}, Point {a.x + h, b.y}};
    }
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double height = std::sqrt(dy * dy + dx * dx);
    // The columns differ here, so the height is above zero.
    const double angle = std::asin((b.x - a.x) / height);
    double theta = 0.0;
    double yb = 0.0;
    if (a.y < b.y) {
        // The base is laid straight below or above a and then swung sideways to b; the two cases
        // turn in opposite senses to reach the same side.
        theta = kTwoPi - angle;
        yb = a.y + height;
    } else {
        theta = angle + kTwoPi;
        yb = a.y - height;
    }
    const int w = static_cast<int>(height * kTan30);
    const int ybase = static_cast<int>(yb);
    const double sn = std::sin(theta);
    const double cs = std::cos(theta);
    return {RotateAbout(Point {a.x - w, ybase}, a, sn, cs), RotateAbout(Point {a.x + w, ybase}, a, sn, cs)};
}

std::array<Line, 4> DiamondLines(Point p0, Point p1)
{
    const Rect r = NormalizedRect(p0, p1);
    // Odd widths round towards the left: edges 10 and 15 give 12.
    const int mx = r.left + (r.right - r.left) / 2;
    const int my = r.top + (r.bottom - r.top) / 2;
    const Point left {r.left, my};
    const Point top {mx, r.top};
    const Point right {r.right, my};
    const Point bottom {mx, r.bottom};
    return {Line {left, top}, Line {top, right}, Line {right, bottom}, Line {bottom, left}};
}

// Looks only outside the rectangle, 1 to 3 pixels from an edge. With right at 200, x from 201 to
// 203 counts and 200 or 204 does not. A hit in both directions gives a corner.
Zone EdgeZone(const Rect& r, Point p)
{
    Zone h = kZoneNone;
    if (r.right < p.x && p.x - r.right < 4)
        h = kZoneRight;
    else if (p.x < r.left && r.left - p.x < 4)
        h = kZoneLeft;

    if (p.y < r.top && r.top - p.y < 4)
        return h == kZoneNone ? kZoneTop : (h == kZoneLeft ? kZoneTopLeft : kZoneTopRight);
    if (r.bottom < p.y && p.y - r.bottom < 4)
        return h == kZoneNone ? kZoneBottom : (h == kZoneLeft ? kZoneBottomLeft : kZoneBottomRight);
    return h;
}

} // namespace ShapeGeometry
