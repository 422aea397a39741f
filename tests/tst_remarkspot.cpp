// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Emphasize and shade: the rectangle drawn over the picture, its edge zones,
// the zones reported for the cursor and resizing within the limits of the
// rectangle as first drawn.
#include "annotation/RemarkLayer.h"
#include "support/PixelProbe.h"
#include "view/QTRender.h"

#include <QWidget>
#include <QtTest>

using Points = QVector<QPoint>;
using Steps = QVector<Points>;
using ShapeGeometry::Rect;
using ShapeGeometry::Zone;

// The data tables carry Rect and Zone through QVariant, in addColumn, the rows and QFETCH, so both
// are declared as metatypes.
Q_DECLARE_METATYPE(ShapeGeometry::Rect)
Q_DECLARE_METATYPE(ShapeGeometry::Zone)

namespace QTest {
// QCOMPARE calls this to print both rectangles when they differ. QtTest frees the text with
// delete[], so it has to be a qstrdup copy; the QByteArray it is built from is gone once the
// statement ends.
template <> char* toString(const ShapeGeometry::Rect& r)
{
    // Edges come out in the order left, top, right, bottom: kFirst prints as [50, 40, 150, 120].
    return qstrdup(QByteArray("[" + QByteArray::number(r.left) + ", " + QByteArray::number(r.top) + ", "
                              + QByteArray::number(r.right) + ", " + QByteArray::number(r.bottom) + "]")
                       .constData());
}
} // namespace QTest

namespace {

constexpr int W = 200;
constexpr int H = 160;
// Four edges, not a corner and a size. Right and bottom are the first coordinates past the area,
// so this covers pixels 50..149 by 40..119. Most tests draw it first and compare against it.
const Rect kFirst {50, 40, 150, 120};

// The last argument of MouseMove says that the button is held. The release point is passed only to
// MouseRelease, so with empty moves the rectangle's far corner comes from the release alone.
void Drag(RemarkLayer& layer, QPoint from, const Points& moves, QPoint to)
{
    layer.MousePress(from.x(), from.y());
    for (const QPoint& p : moves)
        layer.MouseMove(p.x(), p.y(), true);
    layer.MouseRelease(to.x(), to.y());
}

// Hover at the first point (mouse tracking), then press there, drag through
// the rest and release at the last.
void HoverDrag(RemarkLayer& layer, const Points& step)
{
    // This hover decides which edge the following press takes hold of; leaving it out would test
    // the zone of some earlier hover. A step needs at least one point. Its last point is sent
    // twice when there are several, first as a move and then as the release.
    layer.MouseMove(step.first().x(), step.first().y(), false);
    Drag(layer, step.first(), step.mid(1), step.last());
}

// The edge zones the layer reports for the display's cursor, in order.
struct ZoneReports
{
    QVector<Zone> reports;
    // The handler keeps a pointer to this object, so a copy would stay empty while the reports
    // went on to the original. Create it before the actions whose reports matter, as earlier ones
    // are not caught.
    explicit ZoneReports(RemarkLayer& layer)
    {
        layer.SetCursorZoneHandler([this](Zone eZone) { reports << eZone; });
    }
    // With no report yet the result is -1, so that silence is not mistaken for a reported
    // kZoneNone.
    Zone Last() const { return reports.isEmpty() ? Zone(-1) : reports.last(); }
};

// An exact comparison including alpha, as qRgb sets it to 255: a pixel that is merely darkened or
// blended with the outline does not count.
bool IsBlack(const QImage& img, QPoint p)
{
    return img.pixel(p) == qRgb(0, 0, 0);
}

bool IsWhite(const QImage& img, QPoint p)
{
    return img.pixel(p) == qRgb(255, 255, 255);
}

// Looser than the black and white checks, so outline pixels blended a little with their neighbours
// still pass. White fails on green and blue, black on red.
bool IsRed(const QImage& img, QPoint p)
{
    const QRgb c = img.pixel(p);
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Names the point in the failure message, for example "not black at (46, 80)"; without it a
// failure inside a loop would not tell which point was wrong.
QString Where(const char* what, QPoint p)
{
    return QStringLiteral("%1 at (%2, %3)").arg(QLatin1String(what)).arg(p.x()).arg(p.y());
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name. There are no members: each test builds its own layer, so the order of the
// tests does not matter.
class TestRemarkSpot : public QObject
{
    Q_OBJECT
private slots:
    void strips_data();
    void strips();
    void outlineWhileFirstDragging();
    void rectangleBeyondPicture();
    void emptyRectangleDiscarded();
    void dragInsideKeepsRectangle();
    void otherToolEndsRectangle();
    void newRectangleForgetsOldZone();
    void clearAndResetKeepOverlay();
    void resizeLimits_data();
    void resizeLimits();
    void crossedEdgesShowBetween();
    void zoneCursors_data();
    void zoneCursors();
    void trackingFollowsRectangle();
    void zonesMeasuredOnScreen_data();
    void zonesMeasuredOnScreen();
};

// The two rows are near mirror images: emphasize blackens what lies outside the rectangle, shade
// what lies inside. Sample points keep clear of the outline. Around the left edge at 50 it covers
// 48..51, so 46 is the outside sample and 54 the inside one.
void TestRemarkSpot::strips_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<Points>("black");
    QTest::addColumn<Points>("white");
    // Rectangle 50..149 x 40..119; the outline (4 px) covers two pixels each side of an edge.
    QTest::newRow("emphasize") << int(RemarkLayer::OpEmphasize)
                               << Points {{0, 0},    {199, 159}, {10, 80},  {46, 80},   {154, 80},
                                          {199, 80}, {100, 0},   {100, 36}, {100, 124}, {100, 159}}
                               << Points {{54, 80}, {100, 80}, {145, 80}, {100, 44}, {100, 115}};
    QTest::newRow("shade") << int(RemarkLayer::OpShade)
                           << Points {{54, 80}, {100, 80}, {145, 80}, {100, 44}, {100, 115}, {54, 44}, {145, 115}}
                           << Points {{0, 0}, {199, 159}, {10, 80}, {46, 80}, {154, 80}, {100, 36}, {100, 124}};
}

void TestRemarkSpot::strips()
{
    QFETCH(int, op);
    QFETCH(Points, black);
    QFETCH(Points, white);

    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(op);
    // The move stops short at (100, 100), so the comparison with kFirst also shows that the
    // release point sets the final corner.
    Drag(layer, {50, 40}, {{100, 100}}, {150, 120});
    QVERIFY(layer.HasSpot());
    QCOMPARE(layer.SpotRect(), kFirst);

    const QImage img = PixelProbe::Composed(layer);
    for (const QPoint& p : black)
        QVERIFY2(IsBlack(img, p), qPrintable(Where("not black", p)));
    for (const QPoint& p : white)
        QVERIFY2(IsWhite(img, p), qPrintable(Where("not white", p)));
    // Points on all four edges and just inside two corners. The outline is expected in both modes,
    // on top of the black areas.
    for (const QPoint& p : Points {{50, 80}, {150, 80}, {100, 40}, {100, 120}, {51, 41}, {149, 119}})
        QVERIFY2(IsRed(img, p), qPrintable(Where("no outline", p)));
    // The overlay is drawn per frame, never into the layer.
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
}

// Until the button is released there is only an outline. HasSpot stays false and nothing is
// blackened, neither inside nor outside, although emphasize is chosen.
void TestRemarkSpot::outlineWhileFirstDragging()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    layer.MousePress(50, 40);
    layer.MouseMove(150, 120, true);
    QVERIFY(!layer.HasSpot());
    const QImage img = PixelProbe::Composed(layer);
    QVERIFY(IsRed(img, {100, 40}));
    QVERIFY(IsRed(img, {50, 80}));
    QVERIFY(IsWhite(img, {10, 10}));
    QVERIFY(IsWhite(img, {100, 80}));
    QVERIFY(IsWhite(img, {180, 140}));
}

// Edges outside the picture are allowed. With left and top at -20 there is nothing to blacken on
// those sides, so the areas right of 100 and below 80 are the only black ones.
void TestRemarkSpot::rectangleBeyondPicture()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {-20, -20}, {}, {100, 80});
    QVERIFY(layer.HasSpot());
    QImage img = PixelProbe::Composed(layer);
    QVERIFY(IsWhite(img, {10, 10}));
    QVERIFY(IsWhite(img, {50, 40}));
    QVERIFY(IsBlack(img, {150, 40}));
    QVERIFY(IsBlack(img, {50, 120}));
    QVERIFY(IsBlack(img, {150, 120}));

    // A rectangle over the whole picture leaves no strip.
    layer.SetRemarkType(RemarkLayer::OpNone);
    // Going through OpNone drops the old rectangle. Choosing emphasize again directly would keep
    // it, and the next drag would be taken as an attempt to resize it instead of drawing a new
    // one.
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    // W and H are one past the last pixel, which is what a rectangle covering the whole picture
    // needs. The points checked next lie about five pixels in, clear of the outline along the
    // border.
    Drag(layer, {0, 0}, {}, {W, H});
    img = PixelProbe::Composed(layer);
    for (const QPoint& p : Points {{5, 5}, {194, 5}, {5, 154}, {194, 154}, {100, 80}})
        QVERIFY2(IsWhite(img, p), qPrintable(Where("not white", p)));
}

void TestRemarkSpot::emptyRectangleDiscarded()
{
    // Declared before the layer so that it is destroyed after it; the layer switches mouse
    // tracking on this widget.
    QWidget widget;
    RemarkLayer layer;
    layer.SetDisplay(QTRender::DisplayOf(&widget));
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpShade);
    // The drag passes through (80, 80) but is released at x 50, where it began. The width at the
    // release is zero, and that is what counts.
    Drag(layer, {50, 40}, {{80, 80}}, {50, 120});
    QVERIFY(!layer.HasSpot());
    QVERIFY(!widget.hasMouseTracking());
    const QImage img = PixelProbe::Composed(layer);
    QVERIFY(IsWhite(img, {50, 80}));
    QVERIFY(IsWhite(img, {100, 80}));

    // The user simply drags again.
    Drag(layer, {50, 40}, {}, {150, 120});
    QVERIFY(layer.HasSpot());
    QVERIFY(widget.hasMouseTracking());
    QVERIFY(IsBlack(PixelProbe::Composed(layer), {100, 80}));
}

void TestRemarkSpot::dragInsideKeepsRectangle()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {50, 40}, {}, {150, 120});
    const QImage before = PixelProbe::Composed(layer);
    // The hover at (100, 80) finds no edge. The drag then crosses the right edge at 150 and still
    // must not pick it up, because the zone is settled before the press.
    HoverDrag(layer, {{100, 80}, {120, 100}, {180, 150}, {190, 155}});
    QCOMPARE(layer.SpotRect(), kFirst);
    QCOMPARE(PixelProbe::Composed(layer), before);
    // Nor does a press without a hover first (zone of the last hover, here 0).
    Drag(layer, {10, 10}, {{20, 20}}, {30, 30});
    QCOMPARE(layer.SpotRect(), kFirst);
}

void TestRemarkSpot::otherToolEndsRectangle()
{
    QWidget widget;
    RemarkLayer layer;
    layer.SetDisplay(QTRender::DisplayOf(&widget));
    ZoneReports zones(layer);
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {50, 40}, {}, {150, 120});
    QVERIFY(widget.hasMouseTracking());

    // Choosing the tool already in use is not a change of tool, so the rectangle stays.
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    QVERIFY(layer.HasSpot());

    // Two pixels left of the edge at 50, inside the left band. This gives the cursor a resize
    // shape that the change of tool below has to take back.
    layer.MouseMove(48, 80, false);
    QCOMPARE(zones.Last(), ShapeGeometry::kZoneLeft);
    layer.SetRemarkType(RemarkLayer::OpNone);
    QVERIFY(!layer.HasSpot());
    QVERIFY(!widget.hasMouseTracking());
    QCOMPARE(zones.Last(), ShapeGeometry::kZoneNone);
    QVERIFY(IsWhite(PixelProbe::Composed(layer), {10, 10}));

    // Choosing it again starts without a rectangle; the next drag makes a new one.
    layer.SetRemarkType(RemarkLayer::OpShade);
    QVERIFY(!layer.HasSpot());
    Drag(layer, {10, 10}, {}, {30, 30});
    QCOMPARE(layer.SpotRect(), (Rect {10, 10, 30, 30}));
    QVERIFY(IsBlack(PixelProbe::Composed(layer), {20, 20}));
}

// The zone hovered over a previous rectangle does not resize a new one that is
// pressed on without a hover in between.
void TestRemarkSpot::newRectangleForgetsOldZone()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {50, 40}, {}, {150, 120});
    layer.MouseMove(48, 80, false);
    layer.SetRemarkType(RemarkLayer::OpNone);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {20, 20}, {}, {100, 100});
    // Pressed on the new rectangle's corner without a hover. If the left zone from the hover at
    // (48, 80) were still remembered, the left edge would move from 20 to 30, which is within its
    // limit of 99.
    Drag(layer, {100, 100}, {{30, 100}}, {30, 100});
    QCOMPARE(layer.SpotRect(), (Rect {20, 20, 100, 100}));
}

// Clearing the remarks and changing the picture size leave the rectangle and the tool as they are.
// The rectangle keeps its picture coordinates and is not scaled: after the change to 320 x 240,
// (100, 80) is still inside and (250, 200) outside.
void TestRemarkSpot::clearAndResetKeepOverlay()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpShade);
    Drag(layer, {50, 40}, {}, {150, 120});
    layer.ClearRemarks();
    QVERIFY(layer.HasSpot());
    QCOMPARE(layer.GetRemarkType(), int(RemarkLayer::OpShade));
    QVERIFY(IsBlack(PixelProbe::Composed(layer), {100, 80}));

    layer.Reset(320, 240);
    QVERIFY(layer.HasSpot());
    const QImage img = PixelProbe::Composed(layer);
    QCOMPARE(img.size(), QSize(320, 240));
    QVERIFY(IsBlack(img, {100, 80}));
    QVERIFY(IsWhite(img, {250, 200}));
}

// Each step is one hover and drag, its first point being the hover. A position past the limit is
// ignored, not clamped: in "bottom-left beyond limits" the jump to (160, 30) changes nothing,
// where clamping would give left 149 and bottom 41.
void TestRemarkSpot::resizeLimits_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Rect>("expected");

    // The rectangle is first drawn as 50, 40, 150, 120.
    QTest::newRow("left stops one before the right edge")
        << Steps {{{48, 80}, {100, 80}, {149, 80}, {150, 80}, {170, 80}}} << Rect {149, 40, 150, 120};
    // The edge goes to the mouse position itself: ending at x 10 gives left 10, while shifting it
    // by the distance dragged would give 12. The changes in y have no effect on a side edge.
    QTest::newRow("left outwards") << Steps {{{48, 80}, {30, 70}, {10, 90}}} << Rect {10, 40, 150, 120};
    QTest::newRow("right stops one after the left edge")
        << Steps {{{152, 80}, {100, 80}, {51, 80}, {50, 80}, {20, 80}}} << Rect {50, 40, 51, 120};
    QTest::newRow("top") << Steps {{{100, 38}, {100, 119}, {100, 120}, {100, 130}}} << Rect {50, 119, 150, 120};
    QTest::newRow("bottom") << Steps {{{100, 122}, {100, 41}, {100, 40}, {100, 0}}} << Rect {50, 40, 150, 41};
    QTest::newRow("top-left") << Steps {{{47, 37}, {10, 10}}} << Rect {10, 10, 150, 120};
    QTest::newRow("bottom-right") << Steps {{{153, 123}, {190, 150}}} << Rect {50, 40, 190, 150};
    // At (30, 130) both edges would pass their limits and stay put; (60, 100) is within them and
    // sets right to 60 and top to 100.
    QTest::newRow("top-right") << Steps {{{152, 38}, {30, 130}, {60, 100}}} << Rect {50, 100, 60, 120};
    QTest::newRow("bottom-left beyond limits") << Steps {{{48, 122}, {160, 30}}} << Rect {50, 40, 150, 120};
    QTest::newRow("band level with the top edge") << Steps {{{190, 37}, {190, 10}}} << Rect {50, 10, 150, 120};
    // The limits are the first edges, not the current ones.
    QTest::newRow("limits of the first rectangle")
        << Steps {{{152, 80}, {60, 80}}, {{48, 80}, {100, 80}}} << Rect {100, 40, 60, 120};
    // The hover at 62 finds the right edge where it now is, at 60, whereas how far it may go still
    // depends on the first rectangle.
    QTest::newRow("shrink then grow back")
        << Steps {{{152, 80}, {60, 80}}, {{62, 80}, {180, 80}}} << Rect {50, 40, 180, 120};
}

void TestRemarkSpot::resizeLimits()
{
    QFETCH(Steps, steps);
    QFETCH(Rect, expected);

    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {50, 40}, {}, {150, 120});
    // The steps act on the same layer, each starting from the rectangle the one before it left.
    for (const Points& step : steps)
        HoverDrag(layer, step);
    QCOMPARE(layer.SpotRect(), expected);
}

// An edge dragged past the opposite one: the overlay covers the area between
// the two edges as if they were in order.
void TestRemarkSpot::crossedEdgesShowBetween()
{
    for (int op : {int(RemarkLayer::OpEmphasize), int(RemarkLayer::OpShade)}) {
        RemarkLayer layer;
        layer.Reset(W, H);
        layer.SetRemarkType(op);
        Drag(layer, {50, 40}, {}, {150, 120});
        HoverDrag(layer, {{152, 80}, {60, 80}});
        HoverDrag(layer, {{48, 80}, {100, 80}});
        // SpotRect returns the edges as dragged, with left greater than right. Putting them in
        // order concerns the drawing alone, so code using this rectangle can't rely on left being
        // below right.
        QCOMPARE(layer.SpotRect(), (Rect {100, 40, 60, 120}));
        const QImage img = PixelProbe::Composed(layer);
        const bool emphasize = op == RemarkLayer::OpEmphasize;
        // (80, 80) lies between the crossed edges at 60 and 100. Comparing with the mode checks
        // that the colour is there in one mode and missing in the other. (120, 80) was inside the
        // first rectangle and now counts as outside.
        QCOMPARE(IsWhite(img, {80, 80}), emphasize);
        QCOMPARE(IsBlack(img, {80, 80}), !emphasize);
        QCOMPARE(IsBlack(img, {30, 80}), emphasize);
        QCOMPARE(IsBlack(img, {120, 80}), emphasize);
        QCOMPARE(IsWhite(img, {120, 80}), !emphasize);
        QVERIFY(IsRed(img, {60, 80}));
        QVERIFY(IsRed(img, {100, 80}));
    }
}

// The bands lie outside the rectangle and are three pixels wide: at the left edge 50, x 47 and 48
// hit, while 46 and the edge line itself do not. The top band also runs on past the corners, so
// (190, 37) still reports the top.
void TestRemarkSpot::zoneCursors_data()
{
    using namespace ShapeGeometry;
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<Zone>("zone");
    QTest::newRow("left") << QPoint(48, 80) << kZoneLeft;
    QTest::newRow("right") << QPoint(152, 80) << kZoneRight;
    QTest::newRow("top") << QPoint(100, 38) << kZoneTop;
    QTest::newRow("bottom") << QPoint(100, 122) << kZoneBottom;
    QTest::newRow("top-left") << QPoint(47, 37) << kZoneTopLeft;
    QTest::newRow("bottom-right") << QPoint(153, 123) << kZoneBottomRight;
    QTest::newRow("top-right") << QPoint(152, 38) << kZoneTopRight;
    QTest::newRow("bottom-left") << QPoint(48, 122) << kZoneBottomLeft;
    QTest::newRow("inside") << QPoint(100, 80) << kZoneNone;
    QTest::newRow("on the edge line") << QPoint(50, 80) << kZoneNone;
    QTest::newRow("beyond the band") << QPoint(46, 80) << kZoneNone;
    QTest::newRow("level with the top band, far right") << QPoint(190, 37) << kZoneTop;
}

void TestRemarkSpot::zoneCursors()
{
    QFETCH(QPoint, hover);
    QFETCH(Zone, zone);

    RemarkLayer layer;
    ZoneReports zones(layer);
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpShade);
    // Without a rectangle, hovering leaves the cursor alone.
    layer.MouseMove(hover.x(), hover.y(), false);
    QVERIFY(zones.reports.isEmpty());

    Drag(layer, {50, 40}, {}, {150, 120});
    // Finishing the first rectangle reports kZoneNone exactly once, before any hover over it.
    QCOMPARE(zones.reports, QVector<Zone> {ShapeGeometry::kZoneNone});
    layer.MouseMove(hover.x(), hover.y(), false);
    QCOMPARE(zones.Last(), zone);

    // The cursor goes back to the arrow when the drag ends.
    Drag(layer, hover, {{hover.x() + 1, hover.y() + 1}}, {hover.x() + 1, hover.y() + 1});
    QCOMPARE(zones.Last(), ShapeGeometry::kZoneNone);
}

// Qt sends moves without a pressed button only to widgets with mouse tracking, and finding the
// edges depends on those moves. Tracking therefore starts when the rectangle is complete, not
// during the first drag, and ends with the tool.
void TestRemarkSpot::trackingFollowsRectangle()
{
    QWidget widget;
    RemarkLayer layer;
    layer.SetDisplay(QTRender::DisplayOf(&widget));
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    QVERIFY(!widget.hasMouseTracking());
    layer.MousePress(50, 40);
    layer.MouseMove(150, 120, true);
    QVERIFY(!widget.hasMouseTracking());
    layer.MouseRelease(150, 120);
    QVERIFY(widget.hasMouseTracking());
    layer.SetRemarkType(RemarkLayer::OpLine);
    QVERIFY(!widget.hasMouseTracking());
}

void TestRemarkSpot::zonesMeasuredOnScreen_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<Zone>("zone");
    // The picture (200 x 160) shown at half size: two picture pixels to a
    // screen pixel. The bands are three screen pixels wide.
    const QSize half(100, 80);
    QTest::newRow("half: right, 2 screen px out") << half << QPoint(155, 80) << ShapeGeometry::kZoneRight;
    // At half size 157 falls on screen pixel 78, three from the edge at 75, and still hits; 158
    // falls on 79, four away, and misses. Likewise 151 shares screen pixel 75 with the edge and
    // counts as the edge line.
    QTest::newRow("half: right, 3 screen px out") << half << QPoint(157, 80) << ShapeGeometry::kZoneRight;
    QTest::newRow("half: right, 4 screen px out") << half << QPoint(158, 80) << ShapeGeometry::kZoneNone;
    QTest::newRow("half: right edge line") << half << QPoint(151, 80) << ShapeGeometry::kZoneNone;
    QTest::newRow("half: top-left") << half << QPoint(45, 35) << ShapeGeometry::kZoneTopLeft;
    QTest::newRow("half: bottom") << half << QPoint(100, 125) << ShapeGeometry::kZoneBottom;
    // Turned a quarter: the widget is 80 x 100 for the same scale.
    QTest::newRow("turned half: left") << QSize(80, 100) << QPoint(45, 80) << ShapeGeometry::kZoneLeft;
    // Shown larger than the picture: the bands stay three picture pixels.
    const QSize twice(400, 320);
    // Measured on the screen, 153 would be six pixels from the edge and miss. That it hits shows
    // that the bands do not shrink when the picture is enlarged.
    QTest::newRow("twice: right, 3 px out") << twice << QPoint(153, 80) << ShapeGeometry::kZoneRight;
    QTest::newRow("twice: right, 4 px out") << twice << QPoint(154, 80) << ShapeGeometry::kZoneNone;
}

// On a picture shown smaller than its size, bands three picture pixels wide
// would be one screen pixel or less and the handles could hardly be found;
// the bands are measured on the screen instead.
void TestRemarkSpot::zonesMeasuredOnScreen()
{
    QFETCH(QSize, widget);
    QFETCH(QPoint, hover);
    QFETCH(Zone, zone);

    QWidget display;
    // The size alone sets the scale, so the widget is never shown.
    display.resize(widget);
    RemarkLayer layer;
    layer.SetDisplay(QTRender::DisplayOf(&display));
    ZoneReports zones(layer);
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    Drag(layer, {50, 40}, {}, {150, 120});
    layer.MouseMove(hover.x(), hover.y(), false);
    QCOMPARE(zones.Last(), zone);

    // Dragging from there moves the edge under the hover point.
    Drag(layer, hover, {{hover.x() + 20, hover.y() + 20}}, {hover.x() + 20, hover.y() + 20});
    const bool bZone = zone != ShapeGeometry::kZoneNone;
    // Moving 20 pixels keeps the edges in these rows within their limits, so the rectangle must
    // change exactly when the hover found a zone.
    QCOMPARE(layer.SpotRect() == kFirst, !bZone);
}

// Also creates the application object, without which the tests could not construct a QWidget.
QTEST_MAIN(TestRemarkSpot)
#include "tst_remarkspot.moc"
