// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/ShapeGeometry.h"

#include <QtTest>

using namespace ShapeGeometry;

// Checks whole-number geometry for rectangles, arrows, triangles, diamonds and the zones around a
// rectangle's edges, using plain values and no window. The metatype declarations let the geometry
// types be table columns, and the toString functions make a failed comparison print coordinates.
// The expected points are exact, so a change of rounding or of point order fails here.
Q_DECLARE_METATYPE(ShapeGeometry::Point)
Q_DECLARE_METATYPE(ShapeGeometry::Rect)

namespace QTest {
template <> char* toString(const ShapeGeometry::Point& p)
{
    // Qt Test frees this text with delete[], so it must be a qstrdup copy; the QByteArray is gone
    // after this statement.
    return qstrdup(QByteArray("(" + QByteArray::number(p.x) + ", " + QByteArray::number(p.y) + ")").constData());
}
template <> char* toString(const ShapeGeometry::Rect& r)
{
    return qstrdup(QByteArray("[" + QByteArray::number(r.left) + ", " + QByteArray::number(r.top) + ", "
                              + QByteArray::number(r.right) + ", " + QByteArray::number(r.bottom) + "]")
                       .constData());
}
} // namespace QTest

using Points = QVector<Point>;
Q_DECLARE_METATYPE(Points)

class TestShapeGeometry : public QObject
{
    Q_OBJECT
private slots:
    void normalizedRect_data();
    void normalizedRect();
    void arrow_data();
    void arrow();
    void triangle_data();
    void triangle();
    void diamond();
    void edgeZone_data();
    void edgeZone();
};

void TestShapeGeometry::normalizedRect_data()
{
    QTest::addColumn<Point>("p0");
    QTest::addColumn<Point>("p1");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("empty");
    // The corners may come in either order: x 10 and 5 become left 5 and right 10. One side of
    // length zero is enough to make the rectangle empty.
    QTest::newRow("crossed") << Point {10, 20} << Point {5, 30} << Rect {5, 20, 10, 30} << false;
    QTest::newRow("zero width") << Point {5, 5} << Point {5, 40} << Rect {5, 5, 5, 40} << true;
    QTest::newRow("zero height") << Point {1, 7} << Point {9, 7} << Rect {1, 7, 9, 7} << true;
    QTest::newRow("negative") << Point {-3, -4} << Point {-10, 2} << Rect {-10, -4, -3, 2} << false;
}

void TestShapeGeometry::normalizedRect()
{
    QFETCH(Point, p0);
    QFETCH(Point, p1);
    const Rect r = NormalizedRect(p0, p1);
    QTEST(r, "rect");
    QTEST(IsEmptyRect(r), "empty");
}

// Point 3 is the tip. At length 100 the shaft reaches 8 to each side, and the head begins 20
// before the tip and reaches 13. The left arrow also starts on its upper side, so its order is not
// that of the right arrow given a half turn.
void TestShapeGeometry::arrow_data()
{
    QTest::addColumn<Point>("start");
    QTest::addColumn<Point>("end");
    QTest::addColumn<Points>("points");
    QTest::newRow("right") << Point {0, 0} << Point {100, 0}
                           << Points {{0, -8}, {80, -8}, {80, -13}, {100, 0}, {80, 13}, {80, 8}, {0, 8}};
    QTest::newRow("left") << Point {200, 50} << Point {100, 50}
                          << Points {{200, 42}, {120, 42}, {120, 37}, {100, 50}, {120, 63}, {120, 58}, {200, 58}};
    QTest::newRow("down, truncated asymmetric")
        << Point {0, 0} << Point {0, 100} << Points {{8, 0}, {7, 80}, {12, 80}, {0, 100}, {-13, 79}, {-8, 79}, {-8, 0}};
    QTest::newRow("degenerate") << Point {5, 6} << Point {5, 6} << Points(7, Point {5, 6});
}

void TestShapeGeometry::arrow()
{
    QFETCH(Point, start);
    QFETCH(Point, end);
    QFETCH(Points, points);
    const auto got = ArrowPolygon(start, end);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(got[i], points[i]);
}

// The two points lie at the base end, about 57 to each side for a height of 100, close to 100 *
// tan(30 degrees) = 57.7.
void TestShapeGeometry::triangle_data()
{
    QTest::addColumn<Point>("apex");
    QTest::addColumn<Point>("base");
    QTest::addColumn<Point>("first");
    QTest::addColumn<Point>("second");
    QTest::newRow("right") << Point {0, 0} << Point {100, 0} << Point {100, -56} << Point {99, 57};
    QTest::newRow("down") << Point {0, 0} << Point {0, 100} << Point {57, 100} << Point {-57, 100};
    QTest::newRow("point") << Point {4, 4} << Point {4, 4} << Point {4, 4} << Point {4, 4};
}

void TestShapeGeometry::triangle()
{
    QFETCH(Point, apex);
    QFETCH(Point, base);
    const auto got = TrianglePoints(apex, base);
    QTEST(got[0], "first");
    QTEST(got[1], "second");
}

void TestShapeGeometry::diamond()
{
    // The bottom right corner is passed first, yet the outline still runs left, top, right,
    // bottom.
    const auto lines = DiamondLines(Point {50, 40}, Point {10, 10});
    // Midpoints use right and bottom themselves: mx = 10 + 40/2, my = 10 + 30/2 (truncated).
    QCOMPARE(lines[0].from, (Point {10, 25}));
    QCOMPARE(lines[0].to, (Point {30, 10}));
    QCOMPARE(lines[1].to, (Point {50, 25}));
    QCOMPARE(lines[2].to, (Point {30, 40}));
    QCOMPARE(lines[3].to, (Point {10, 25}));
    // The % 4 compares the last line's end with the first line's start, so the outline must be
    // closed.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lines[i].to, lines[(i + 1) % 4].from);
}

// Against the rectangle {10, 10, 50, 50}, x 52 is in the right band, 54 is beyond it and 50, the
// edge itself, is outside it. A side band has no end along its edge, so {9, 900} is still left. A
// corner needs both bands, as {51, 9} does.
void TestShapeGeometry::edgeZone_data()
{
    QTest::addColumn<Point>("p");
    QTest::addColumn<int>("zone");
    QTest::newRow("right band") << Point {52, 30} << int(kZoneRight);
    QTest::newRow("beyond right band") << Point {54, 30} << int(kZoneNone);
    QTest::newRow("on right edge") << Point {50, 30} << int(kZoneNone);
    QTest::newRow("inside") << Point {30, 30} << int(kZoneNone);
    QTest::newRow("left band") << Point {7, 30} << int(kZoneLeft);
    QTest::newRow("left band far below") << Point {9, 900} << int(kZoneLeft);
    QTest::newRow("top-left") << Point {8, 8} << int(kZoneTopLeft);
    QTest::newRow("top-right") << Point {51, 9} << int(kZoneTopRight);
    QTest::newRow("bottom-left") << Point {9, 51} << int(kZoneBottomLeft);
    QTest::newRow("bottom-right") << Point {53, 53} << int(kZoneBottomRight);
    QTest::newRow("top band far right") << Point {500, 8} << int(kZoneTop);
    QTest::newRow("bottom band") << Point {30, 53} << int(kZoneBottom);
}

void TestShapeGeometry::edgeZone()
{
    QFETCH(Point, p);
    // The cast matches the column's int type, which Qt Test checks when it fetches the value.
    QTEST(int(EdgeZone(Rect {10, 10, 50, 50}, p)), "zone");
}

QTEST_MAIN(TestShapeGeometry)
#include "tst_shapegeometry.moc"
