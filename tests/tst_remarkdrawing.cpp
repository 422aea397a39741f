// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Remarks drawn into the layer: shapes with their live preview, doodles,
// the eraser, clear-all, text and the life of the layer itself.
#include "annotation/RemarkLayer.h"
#include "support/PixelProbe.h"

#include <QPainter>
#include <QtTest>

using Points = QVector<QPoint>;

namespace {

// The coordinates in the tables below are picked for this 200 by 160 layer. Changing either
// constant moves the borders under fixed points such as (180, 140). The text tests use larger
// layers, because their text box is 300 pixels wide and high.
constexpr int W = 200;
constexpr int H = 160;

// A left-button drag as the display widget reports it: press, moves with the
// button down, release.
void Drag(RemarkLayer& layer, QPoint from, const Points& moves, QPoint to)
{
    // The release point is passed apart from the moves and need not equal the last of them. An
    // empty list of moves is allowed: the shape tests use it to check that press and release alone
    // commit a shape.
    layer.MousePress(from.x(), from.y());
    for (const QPoint& p : moves)
        layer.MouseMove(p.x(), p.y(), true);
    layer.MouseRelease(to.x(), to.y());
}

// Text for a failing check. The chained arg calls fill the lowest marker left, so a percent marker
// inside the label would swallow a coordinate; keep labels plain Latin-1 words.
QString Where(const char* what, QPoint p)
{
    return QStringLiteral("%1 at (%2, %3)").arg(QLatin1String(what)).arg(p.x()).arg(p.y());
}

// The strongest pixel around p.
QRgb Strongest(const QImage& img, QPoint p, int radius)
{
    // Starts as fully transparent, so 0 comes back when nothing is painted in the square or when
    // the square lies outside the image. The strict comparison keeps the first of several equally
    // opaque pixels.
    QRgb best = 0;
    // The square has a side of 2 * radius + 1, so radius 2 looks at 25 pixels. Points near the
    // border reach outside the image, hence the rect test before the pixel is read.
    for (int y = p.y() - radius; y <= p.y() + radius; ++y)
        for (int x = p.x() - radius; x <= p.x() + radius; ++x)
            if (img.rect().contains(x, y) && qAlpha(img.pixel(x, y)) > qAlpha(best))
                best = img.pixel(x, y);
    return best;
}

// Bounds of the pixels of the layer that are not fully transparent.
QRect PaintedBounds(const QImage& layer)
{
    // A null rectangle united with another gives the other, so the first painted pixel sets the
    // bounds. An empty layer returns the null rectangle. Alpha 1 already counts, so the faintest
    // antialiased edge is included.
    QRect bounds;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (qAlpha(layer.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Each test builds its own RemarkLayer and the class holds no fields, so tests can run alone or in
// another order. A slot with a matching _data slot runs once per row of that table.
class TestRemarkDrawing : public QObject
{
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void shapeIsAntialiased();
    void pressAloneShowsNoPreview();
    void samePointStillCommits_data();
    void samePointStillCommits();
    void toolsThatDrawNothing_data();
    void toolsThatDrawNothing();
    void doodle_data();
    void doodle();
    void doodleDrawsWhileMoving();
    void eraserEdges_data();
    void eraserEdges();
    void eraserPreviewNotCommitted();
    void clearAllKeepsTool();
    void textPlacement();
    void textClippedToBox();
    void textHasNoWordWrap();
    void textSizeFollowsFont();
    void resetDiscardsRemarks();
    void nothingBeforeFirstPicture();
    void switchingToolKeepsStroke();
    void drawnRectHoldsEveryRemark_data();
    void drawnRectHoldsEveryRemark();
    void drawnRectAfterErasing();
};

// The "on" points must carry the outline and the "off" points must stay bare. For closed shapes
// the off points include one inside, which fails if the shape is filled, and others just outside
// or near the corners of the bounding box.
void TestRemarkDrawing::shapes_data()
{
    // The tool travels as a plain int, and Qt Test checks the type of each streamed value against
    // its column. That is why the rows cast the enumerators with int().
    QTest::addColumn<int>("op");
    QTest::addColumn<QPoint>("p0");
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<Points>("on");
    QTest::addColumn<Points>("off");

    // (100, 70) is the middle of the line and (60, 45) lies a quarter of the way along. (185, 125)
    // is just past the end and catches a line drawn too long.
    QTest::newRow("line") << int(RemarkLayer::OpLine) << QPoint(20, 20) << QPoint(180, 120)
                          << Points {{20, 20}, {180, 120}, {100, 70}, {60, 45}}
                          << Points {{100, 30}, {100, 110}, {20, 120}, {185, 125}};
    // Arrow (50,100)->(150,100): b = 8, c = 5, d = 80.
    QTest::newRow("arrow right") << int(RemarkLayer::OpArrow) << QPoint(50, 100) << QPoint(150, 100)
                                 << Points {{50, 92},  {130, 92}, {130, 87}, {150, 100}, {130, 113}, {130, 108},
                                            {50, 108}, {90, 92},  {90, 108}, {50, 100},  {140, 93}}
                                 << Points {{90, 100}, {40, 100}, {160, 100}, {90, 80}, {90, 120}};
    // The same arrow length turned round: the head's corners sit 80 from the tail, at x = 150 - 80
    // = 70, and 13 to either side of the axis, at y = 87 and 113. The sides of the shaft run at y
    // = 92 and 108. (110, 100) on the axis stays empty, as the shaft is hollow.
    QTest::newRow("arrow left") << int(RemarkLayer::OpArrow) << QPoint(150, 100) << QPoint(50, 100)
                                << Points {{50, 100}, {70, 87}, {70, 113}, {150, 92}, {150, 108}, {110, 92}}
                                << Points {{110, 100}, {40, 100}, {160, 100}};
    // The rotated case: (0,0)->(0,100) gives (8,0) (7,80) (12,80) (0,100) (-13,79) (-8,79) (-8,0).
    QTest::newRow("arrow down") << int(RemarkLayer::OpArrow) << QPoint(100, 20) << QPoint(100, 120)
                                << Points {{108, 20}, {107, 100}, {112, 100}, {100, 120}, {87, 99},
                                           {92, 99},  {92, 20},   {100, 20},  {108, 60},  {92, 60}}
                                << Points {{100, 60}, {100, 130}, {120, 60}, {80, 60}};
    // Vertical triangle: base vertices (157,130) and (43,130).
    QTest::newRow("triangle down") << int(RemarkLayer::OpTriangle) << QPoint(100, 30) << QPoint(100, 130)
                                   << Points {{100, 30}, {157, 130}, {43, 130}, {100, 130}, {128, 80}, {71, 80}}
                                   << Points {{100, 90}, {100, 140}, {150, 50}, {50, 50}};
    // (0,0)->(100,0) gives (100,-56) and (99,57).
    QTest::newRow("triangle right") << int(RemarkLayer::OpTriangle) << QPoint(40, 80) << QPoint(140, 80)
                                    << Points {{40, 80}, {140, 24}, {139, 137}, {140, 80}, {90, 52}, {90, 108}}
                                    << Points {{100, 80}, {150, 80}, {40, 40}, {40, 120}};
    // Shared by three rows whose corner pairs differ but span the same box, x 40 to 120 and y 30
    // to 90. The outline must not depend on which corner was pressed first.
    const Points rectOn {{40, 30}, {120, 90}, {80, 30}, {40, 60}, {120, 60}, {80, 90}};
    const Points rectOff {{80, 60}, {60, 50}, {130, 60}, {80, 100}, {80, 20}};
    QTest::newRow("rectangle") << int(RemarkLayer::OpRectangle) << QPoint(40, 30) << QPoint(120, 90) << rectOn
                               << rectOff;
    QTest::newRow("rectangle reversed") << int(RemarkLayer::OpRectangle) << QPoint(120, 90) << QPoint(40, 30) << rectOn
                                        << rectOff;
    QTest::newRow("rectangle crossed") << int(RemarkLayer::OpRectangle) << QPoint(40, 90) << QPoint(120, 30) << rectOn
                                       << rectOff;
    // Diamond through the midpoints (40,60) (80,30) (120,60) (80,90).
    QTest::newRow("diamond") << int(RemarkLayer::OpDiamond) << QPoint(40, 30) << QPoint(120, 90)
                             << Points {{40, 60}, {80, 30},  {120, 60}, {80, 90},
                                        {60, 45}, {100, 45}, {100, 75}, {60, 75}}
                             << Points {{80, 60}, {43, 33}, {117, 33}, {117, 87}, {43, 87}};
    // The bounding box is that of the rectangle rows, so the off points near its corners, such as
    // (43, 33), tell an ellipse from a rectangle. (30, 60) and (130, 60) lie beyond its left and
    // right ends.
    QTest::newRow("ellipse") << int(RemarkLayer::OpEllipse) << QPoint(40, 30) << QPoint(120, 90)
                             << Points {{40, 60}, {120, 60}, {80, 30}, {80, 90}}
                             << Points {{80, 60}, {43, 33}, {117, 33}, {117, 87}, {43, 87}, {30, 60}, {130, 60}};
}

// The preview while dragging and the committed shape sit where the geometry says,
// as outlines only, in the current pen.
void TestRemarkDrawing::shapes()
{
    QFETCH(int, op);
    QFETCH(QPoint, p0);
    QFETCH(QPoint, p1);
    QFETCH(Points, on);
    QFETCH(Points, off);

    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(op);
    layer.SetPen(QPen(QColor(0, 255, 0), 3));

    // The halfway move gives the preview an earlier, smaller shape, which the next move has to
    // replace instead of adding to it.
    layer.MousePress(p0.x(), p0.y());
    layer.MouseMove((p0.x() + p1.x()) / 2, (p0.y() + p1.y()) / 2, true);
    layer.MouseMove(p1.x(), p1.y(), true);
    // While the button is down the shape exists only in what is composed over the picture. The
    // layer itself must stay empty until the release.
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
    const QImage preview = PixelProbe::Composed(layer);
    for (const QPoint& p : on)
        QVERIFY2(PixelProbe::Differs(preview, p, Qt::white, 2), qPrintable(Where("preview missing", p)));
    for (const QPoint& p : off)
        QVERIFY2(!PixelProbe::Differs(preview, p, Qt::white, 1), qPrintable(Where("preview ink", p)));

    // Released where the last move ended, so preview and committed shape have the same geometry
    // and can be checked against the same points.
    layer.MouseRelease(p1.x(), p1.y());
    const QImage& img = layer.Layer();
    for (const QPoint& p : on) {
        QVERIFY2(PixelProbe::Inked(img, p, 2), qPrintable(Where("outline missing", p)));
        // Edge pixels are only partly covered. The strongest one nearby is the core of the 3 pixel
        // wide line, so it must be fully opaque and exactly the pen's green.
        const QRgb c = Strongest(img, p, 2);
        QCOMPARE(qAlpha(c), 255);
        QCOMPARE(QColor(c), QColor(0, 255, 0));
    }
    for (const QPoint& p : off)
        QVERIFY2(!PixelProbe::Inked(img, p, 1), qPrintable(Where("ink", p)));
    // Committed: no preview left on top of the layer.
    QCOMPARE(PixelProbe::Composed(layer, Qt::transparent), img.convertToFormat(QImage::Format_ARGB32));
}

// Uses a slanted line because a level or upright one can cover whole pixels and leave no partly
// transparent edge to find.
void TestRemarkDrawing::shapeIsAntialiased()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpLine);
    Drag(layer, {10, 10}, {}, {190, 100});
    bool partial = false;
    const QImage& img = layer.Layer();
    // Both loops stop at the first hit. The body assigns the flag anew for each pixel, so going on
    // would overwrite a true result with that of the next pixel.
    for (int y = 0; y < H && !partial; ++y)
        for (int x = 0; x < W && !partial; ++x)
            partial = qAlpha(img.pixel(x, y)) > 0 && qAlpha(img.pixel(x, y)) < 255;
    QVERIFY(partial);
}

// A preview needs a second point, which comes with the first move. After the press the composed
// picture must equal a plain white one pixel for pixel.
void TestRemarkDrawing::pressAloneShowsNoPreview()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpRectangle);
    layer.MousePress(50, 50);
    QImage plain(W, H, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    QCOMPARE(PixelProbe::Composed(layer), plain);
}

void TestRemarkDrawing::samePointStillCommits_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("line") << int(RemarkLayer::OpLine);
    QTest::newRow("arrow") << int(RemarkLayer::OpArrow);
    QTest::newRow("triangle") << int(RemarkLayer::OpTriangle);
    QTest::newRow("diamond") << int(RemarkLayer::OpDiamond);
}

// No minimum size: a click commits the shape. (A zero-sized rectangle or
// ellipse has no outline to draw; the shapes below leave a dot.)
void TestRemarkDrawing::samePointStillCommits()
{
    QFETCH(int, op);
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(op);
    layer.SetPen(QPen(Qt::green, 5));
    // Press and release at the same pixel with no move between them, the shortest stroke a user
    // can make.
    Drag(layer, {100, 80}, {}, {100, 80});
    const QRect ink = PixelProbe::InkBounds(layer.Layer());
    QVERIFY(!ink.isNull());
    // The box covers x 95 to 105 and y 75 to 85, five pixels to each side of the click. That
    // leaves room for half of the 5 pixel pen and its antialiasing, but not for a shape blown up
    // to some minimum size.
    QVERIFY(QRect(95, 75, 11, 11).contains(ink));
}

// These values can be set as the current tool, yet a drag with them must leave no mark. Text gets
// into the layer through DrawText and clearing is done by ClearRemarks, neither of which needs a
// drag.
void TestRemarkDrawing::toolsThatDrawNothing_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("none") << int(RemarkLayer::OpNone);
    QTest::newRow("text") << int(RemarkLayer::OpText);
    QTest::newRow("clear all") << int(RemarkLayer::OpClearAll);
    QTest::newRow("unknown") << 13;
}

void TestRemarkDrawing::toolsThatDrawNothing()
{
    QFETCH(int, op);
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(op);
    layer.MousePress(20, 20);
    layer.MouseMove(100, 100, true);
    QImage plain(W, H, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    // Checked in two stages: here, with the button still down, for a stray preview, and after the
    // release for ink in the layer.
    QCOMPARE(PixelProbe::Composed(layer), plain);
    layer.MouseRelease(150, 120);
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
    // The drag must not change the tool, and a number that names no tool is reported back as it
    // was set.
    QCOMPARE(layer.GetRemarkType(), op);
}

// A doodle is drawn in cubic pieces of four points each. The press is the first point, every move
// adds one, and the fourth completes a piece and also starts the next. A release completes a piece
// only if three points are waiting.
void TestRemarkDrawing::doodle_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<Points>("moves");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<Points>("on");
    QTest::addColumn<Points>("off");

    // Press, one move and release make three points, one short of a cubic. The empty "on" list
    // tells doodle() to require a layer without ink.
    QTest::newRow("one move draws nothing")
        << QPoint(20, 100) << Points {{60, 20}} << QPoint(180, 100) << Points {} << Points {};
    // One cubic segment (20,100) (40,20) (100,20) (160,100): B(0.5) = (75, 40), B(0.25) = (42, 55).
    QTest::newRow("two moves, one segment to the release")
        << QPoint(20, 100) << Points {{40, 20}, {100, 20}} << QPoint(160, 100)
        << Points {{20, 100}, {160, 100}, {75, 40}, {42, 55}} << Points {{40, 20}, {100, 20}, {90, 100}, {75, 60}};
    // The third move is the fourth point and draws the curve up to (160, 100). The release then
    // adds just a second point to the next piece. (172, 124) lies on the straight way from (160,
    // 100) to (180, 140), so a connecting line would be caught there too.
    QTest::newRow("three moves, release not drawn")
        << QPoint(20, 100) << Points {{40, 20}, {100, 20}, {160, 100}} << QPoint(180, 140)
        << Points {{20, 100}, {160, 100}, {75, 40}} << Points {{180, 140}, {172, 124}};
    // Two segments: (20,150)..(20,60) straight up, then (20,60) (60,30) (120,30) (180,30): B(0.5) = (92, 34).
    QTest::newRow("five moves, two segments")
        << QPoint(20, 150) << Points {{20, 120}, {20, 90}, {20, 60}, {60, 30}, {120, 30}} << QPoint(180, 30)
        << Points {{20, 150}, {20, 105}, {20, 60}, {92, 34}, {180, 30}} << Points {{100, 100}, {60, 90}};
}

void TestRemarkDrawing::doodle()
{
    QFETCH(QPoint, press);
    QFETCH(Points, moves);
    QFETCH(QPoint, release);
    QFETCH(Points, on);
    QFETCH(Points, off);

    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpDoodle);
    layer.SetPen(QPen(Qt::blue, 3));
    Drag(layer, press, moves, release);

    const QImage& img = layer.Layer();
    // Without expected points the loops below would check nothing, so this case asks for an
    // entirely empty layer.
    if (on.isEmpty())
        QCOMPARE(PixelProbe::InkCount(img), 0);
    for (const QPoint& p : on)
        QVERIFY2(PixelProbe::Inked(img, p, 2), qPrintable(Where("curve missing", p)));
    for (const QPoint& p : off)
        QVERIFY2(!PixelProbe::Inked(img, p, 2), qPrintable(Where("ink", p)));
}

// Unlike the shapes, a doodle goes into the layer during the drag, piece by piece. This test has
// no release, so the ink it finds can come only from the moves.
void TestRemarkDrawing::doodleDrawsWhileMoving()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpDoodle);
    layer.MousePress(20, 100);
    layer.MouseMove(40, 20, true);
    layer.MouseMove(100, 20, true);
    // Press and two moves are three points: nothing can be drawn yet.
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
    // The pending points show no preview.
    QImage plain(W, H, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    QCOMPARE(PixelProbe::Composed(layer), plain);
    // The fourth point completes the cubic, which must now be in the layer, its end at (160, 100)
    // and its middle at (75, 40).
    layer.MouseMove(160, 100, true);
    QVERIFY(PixelProbe::Inked(layer.Layer(), {160, 100}, 2));
    QVERIFY(PixelProbe::Inked(layer.Layer(), {75, 40}, 2));
}

// The rows span the same box, x 50 to 100 and y 40 to 60, from different corners, so one set of
// pixel checks serves them all.
void TestRemarkDrawing::eraserEdges_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::newRow("release right below") << QPoint(50, 40) << QPoint(100, 60);
    QTest::newRow("release left above") << QPoint(100, 60) << QPoint(50, 40);
    QTest::newRow("release right above") << QPoint(50, 60) << QPoint(100, 40);
}

// The erased area is columns 50..99 and rows 40..59 whatever the drag direction.
void TestRemarkDrawing::eraserEdges()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);

    RemarkLayer layer;
    layer.Reset(W, H);
    // Two opaque 9 pixel wide lines form a cross through the erased box. The level one crosses its
    // left and right edges, the upright one its top and bottom, so each edge can be tested to the
    // pixel.
    layer.SetPen(QPen(Qt::green, 9));
    layer.SetRemarkType(RemarkLayer::OpLine);
    Drag(layer, {10, 50}, {}, {190, 50});
    Drag(layer, {75, 10}, {}, {75, 150});
    layer.SetRemarkType(RemarkLayer::OpEraser);
    // The move strays outside the final box, and only the release may set the second corner.
    // Pressed at (100, 60), an eraser that also worked on the move would clear x 70 to 99 and y 60
    // to 69 and so hit (75, 60), which is checked below.
    Drag(layer, press, {{70, 70}}, release);

    const QImage& img = layer.Layer();
    for (int x = 50; x < 100; ++x)
        QVERIFY2(qAlpha(img.pixel(x, 50)) == 0, qPrintable(Where("not erased", {x, 50})));
    for (int y = 40; y < 60; ++y)
        QVERIFY2(qAlpha(img.pixel(75, y)) == 0, qPrintable(Where("not erased", {75, y})));
    // The left and top edges belong to the erased box, the right and bottom ones do not: from 50
    // to 100 the columns 50 to 99 go, while 49 and 100 keep full alpha.
    QCOMPARE(qAlpha(img.pixel(49, 50)), 255);
    QCOMPARE(qAlpha(img.pixel(100, 50)), 255);
    QCOMPARE(qAlpha(img.pixel(75, 39)), 255);
    QCOMPARE(qAlpha(img.pixel(75, 60)), 255);
    // The rest of the lines stays.
    QCOMPARE(qAlpha(img.pixel(20, 50)), 255);
    QCOMPARE(qAlpha(img.pixel(180, 50)), 255);
    QCOMPARE(qAlpha(img.pixel(75, 140)), 255);
}

void TestRemarkDrawing::eraserPreviewNotCommitted()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    // The eraser's frame has a pen of its own, apart from the drawing pen. Red makes it easy to
    // tell from the white background.
    layer.SetEraserPen(QPen(QColor(255, 0, 0), 2));
    layer.SetRemarkType(RemarkLayer::OpEraser);
    layer.MousePress(50, 40);
    layer.MouseMove(100, 60, true);
    const QImage preview = PixelProbe::Composed(layer);
    // (75, 40) is the middle of the frame's top edge. The thresholds, in place of an exact red,
    // leave room for antialiasing. The centre (75, 50) must stay exactly white, as the frame is
    // not filled.
    const QRgb edge = preview.pixel(75, 40);
    QVERIFY(qRed(edge) > 200 && qGreen(edge) < 100 && qBlue(edge) < 100);
    QCOMPARE(preview.pixel(75, 50), QColor(Qt::white).rgba());
    layer.MouseRelease(100, 60);
    // The layer was empty before the drag, so any ink here would be the eraser's own frame left
    // behind.
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
}

void TestRemarkDrawing::clearAllKeepsTool()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpEllipse);
    Drag(layer, {20, 20}, {}, {180, 140});
    layer.DrawText(10, 10, QStringLiteral("Hi"));
    QVERIFY(PixelProbe::InkCount(layer.Layer()) > 0);

    // Has to remove shapes and text alike, while the layer keeps its size and the tool stays
    // selected.
    layer.ClearRemarks();
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
    QCOMPARE(layer.Layer().size(), QSize(W, H));
    QCOMPARE(layer.GetRemarkType(), int(RemarkLayer::OpEllipse));

    // Drawn without choosing the tool again. The ellipse spans x 20 to 180, so its top is at (100,
    // 20).
    Drag(layer, {20, 20}, {}, {180, 140});
    QVERIFY(PixelProbe::Inked(layer.Layer(), {100, 20}, 2));
}

void TestRemarkDrawing::textPlacement()
{
    RemarkLayer layer;
    // Large enough that the layer's border does not cut the text box, which reaches from (50, 60)
    // to 349 across and 359 down. Whatever limits the ink is then the box itself.
    layer.Reset(500, 500);
    layer.SetFontSize(26);
    layer.SetTextColor(QColor(255, 0, 0));
    layer.DrawText(50, 60, QStringLiteral("Hg"));
    const QRect one = PixelProbe::InkBounds(layer.Layer());
    QVERIFY(!one.isNull());
    // DrawText takes the top left corner of a 300 by 300 box, not a baseline. The looser limits
    // that follow allow for the space a font leaves beside and above its letters.
    QVERIFY(QRect(50, 60, 300, 300).contains(one));
    // Left-aligned at the top of the box.
    QVERIFY2(one.left() < 50 + 8, qPrintable(QString::number(one.left())));
    QVERIFY2(one.top() < 60 + 20, qPrintable(QString::number(one.top())));
    // Opaque text pixels are in the text colour.
    bool red = false;
    for (int y = one.top(); y <= one.bottom(); ++y)
        for (int x = one.left(); x <= one.right(); ++x) {
            const QRgb c = layer.Layer().pixel(x, y);
            // Partly covered edge pixels are skipped. The flag makes sure that at least one opaque
            // pixel was compared, otherwise the loop could pass without testing a colour.
            if (qAlpha(c) == 255) {
                QCOMPARE(QColor(c), QColor(255, 0, 0));
                red = true;
            }
        }
    QVERIFY(red);

    // Typed line breaks start new lines below, at the same left edge.
    layer.ClearRemarks();
    // The layer was cleared first, or the bounds would take in the earlier text as well.
    layer.DrawText(50, 60, QStringLiteral("Hg\nHg"));
    const QRect two = PixelProbe::InkBounds(layer.Layer());
    QCOMPARE(two.left(), one.left());
    QCOMPARE(two.top(), one.top());
    // A second line adds at least half the height of the first: with 30 pixels for one line, two
    // must exceed 45.
    QVERIFY(two.height() > one.height() * 3 / 2);
}

void TestRemarkDrawing::textClippedToBox()
{
    RemarkLayer layer;
    layer.Reset(500, 500);
    layer.SetFontSize(26);
    layer.SetTextColor(Qt::black);
    // Sixty wide letters at this size run far past 300 pixels, and the layer still has room to the
    // right of the box.
    layer.DrawText(40, 30, QString(60, QLatin1Char('W')));
    QRect ink = PixelProbe::InkBounds(layer.Layer());
    // The box starts at x = 40, so its last column is 339. The lower limit of 325 shows that the
    // text runs up to the box edge and is cut there, not dropped or shortened earlier.
    QVERIFY2(ink.right() <= 40 + 299 && ink.right() > 40 + 285, qPrintable(QString::number(ink.right())));

    layer.ClearRemarks();
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("H");
    // The same check downwards, with more lines than fit: the last row of the box is 30 + 299 =
    // 329. The lower limit is slacker, as the edge may fall into the gap between two lines.
    layer.DrawText(40, 30, lines.join(QLatin1Char('\n')));
    ink = PixelProbe::InkBounds(layer.Layer());
    QVERIFY2(ink.bottom() <= 30 + 299 && ink.bottom() > 30 + 280, qPrintable(QString::number(ink.bottom())));
}

void TestRemarkDrawing::textHasNoWordWrap()
{
    RemarkLayer layer;
    layer.Reset(800, 500);
    layer.SetFontSize(18);
    layer.SetTextColor(Qt::black);
    layer.DrawText(0, 0, QStringLiteral("Hg"));
    const QRect one = PixelProbe::InkBounds(layer.Layer());
    layer.ClearRemarks();
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("Hg");
    // The spaces offer plenty of places to wrap. The same top and bottom as a single word prove
    // that the text stayed on one line, and the right limit that it was cut at the box although
    // the layer is 800 wide.
    layer.DrawText(0, 0, words.join(QLatin1Char(' ')));
    const QRect many = PixelProbe::InkBounds(layer.Layer());
    QCOMPARE(many.top(), one.top());
    QCOMPARE(many.bottom(), one.bottom());
    QVERIFY2(many.right() <= 299 && many.right() > 285, qPrintable(QString::number(many.right())));
}

void TestRemarkDrawing::textSizeFollowsFont()
{
    // Starting from 0 makes the first size prove that there is ink at all, since empty bounds have
    // height 0. After that each size must be strictly taller than the one before.
    int last = 0;
    for (int points : {18, 26, 34, 45}) {
        RemarkLayer layer;
        layer.Reset(400, 400);
        layer.SetFontSize(points);
        layer.SetTextColor(Qt::black);
        layer.DrawText(0, 0, QStringLiteral("H"));
        const int height = PixelProbe::InkBounds(layer.Layer()).height();
        QVERIFY2(height > last, qPrintable(QString::number(points)));
        last = height;
    }
}

void TestRemarkDrawing::resetDiscardsRemarks()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpRectangle);
    Drag(layer, {20, 20}, {}, {100, 100});
    QVERIFY(PixelProbe::InkCount(layer.Layer()) > 0);

    // A new size replaces the layer and its remarks, but the chosen tool lives on.
    layer.Reset(320, 240);
    QCOMPARE(layer.Layer().size(), QSize(320, 240));
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
    QCOMPARE(layer.GetRemarkType(), int(RemarkLayer::OpRectangle));
    Drag(layer, {200, 150}, {}, {300, 230});
    // x = 250 lies outside the old width of 200, so the drag also shows that drawing is no longer
    // limited to the former size.
    QVERIFY(PixelProbe::Inked(layer.Layer(), {250, 150}, 2));
}

void TestRemarkDrawing::nothingBeforeFirstPicture()
{
    RemarkLayer layer;
    // Until Reset gives a size there is no layer. Strokes, text and clearing must then be harmless
    // and must not create one.
    QVERIFY(!layer.HasLayer());
    layer.SetRemarkType(RemarkLayer::OpLine);
    Drag(layer, {10, 10}, {{20, 20}}, {30, 30});
    layer.DrawText(0, 0, QStringLiteral("x"));
    layer.ClearRemarks();
    QVERIFY(layer.Layer().isNull());
    QImage frame(10, 10, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    {
        // The inner block ends the painter before the pixel of the frame is read.
        QPainter painter(&frame);
        layer.Compose(painter);
    }
    QCOMPARE(frame.pixel(5, 5), QColor(Qt::white).rgba());

    // A stroke whose press came before the first picture draws nothing when
    // it ends after the picture arrived.
    layer.MousePress(10, 10);
    // The layer appears in the middle of a stroke. The move and release that follow have no valid
    // starting point and must not invent one.
    layer.Reset(W, H);
    QVERIFY(layer.HasLayer());
    layer.MouseMove(100, 100, true);
    layer.MouseRelease(150, 150);
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
    // The next stroke works.
    Drag(layer, {10, 10}, {}, {150, 10});
    QVERIFY(PixelProbe::Inked(layer.Layer(), {80, 10}, 2));
}

// Choosing another tool leaves the points alone: the stroke ends with the new tool.
void TestRemarkDrawing::switchingToolKeepsStroke()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpLine);
    layer.MousePress(40, 30);
    layer.MouseMove(80, 60, true);
    layer.SetRemarkType(RemarkLayer::OpRectangle);
    layer.MouseRelease(120, 90);
    // (40, 60) and (120, 60) are the middles of the rectangle's sides. (80, 60) is its centre and
    // also the middle of the line the first tool would have drawn, so it must stay bare.
    QVERIFY(PixelProbe::Inked(layer.Layer(), {40, 60}, 2));
    QVERIFY(PixelProbe::Inked(layer.Layer(), {120, 60}, 2));
    QVERIFY(!PixelProbe::Inked(layer.Layer(), {80, 60}, 2));
}

void TestRemarkDrawing::drawnRectHoldsEveryRemark_data()
{
    // Only the drawn part of the layer is blended over the picture, so the
    // drawn rectangle must hold every remark pixel (antialiased edges and
    // wide pens included) and should not be much larger.
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QPoint>("p0");
    QTest::addColumn<Points>("moves");
    QTest::addColumn<QPoint>("p1");
    // How much larger than the drawn pixels the rectangle may be: a pen
    // width and antialiasing for shapes; the control points of a doodle's
    // curves; the line spacing of text.
    QTest::addColumn<int>("slack");
    const Points none;
    // With the press these are seven points, hence two whole cubics, the second one starting at
    // (90, 120). The release is then the second point of an unfinished piece and leaves no ink.
    const Points wiggle {{60, 90}, {70, 40}, {90, 120}, {110, 30}, {120, 100}, {130, 50}};
    // A thin and a wide pen: the rectangle has to grow with the pen's width, and the slack grows
    // along with it, 7 pixels for pen 1 and 13 for pen 7.
    for (int nPen : {1, 7}) {
        QTest::addRow("line %d", nPen) << int(RemarkLayer::OpLine) << nPen << QPoint(30, 40) << none << QPoint(150, 100)
                                       << nPen + 6;
        QTest::addRow("arrow %d", nPen) << int(RemarkLayer::OpArrow) << nPen << QPoint(40, 120) << none
                                        << QPoint(160, 30) << nPen + 6;
        QTest::addRow("triangle %d", nPen)
            << int(RemarkLayer::OpTriangle) << nPen << QPoint(100, 30) << none << QPoint(100, 110) << nPen + 6;
        QTest::addRow("rectangle %d", nPen)
            << int(RemarkLayer::OpRectangle) << nPen << QPoint(50, 50) << none << QPoint(120, 90) << nPen + 6;
        QTest::addRow("diamond %d", nPen)
            << int(RemarkLayer::OpDiamond) << nPen << QPoint(60, 40) << none << QPoint(140, 120) << nPen + 6;
        QTest::addRow("ellipse %d", nPen)
            << int(RemarkLayer::OpEllipse) << nPen << QPoint(20, 30) << none << QPoint(180, 140) << nPen + 6;
        QTest::addRow("doodle %d", nPen) << int(RemarkLayer::OpDoodle) << nPen << QPoint(50, 60) << wiggle
                                         << QPoint(150, 80) << 40;
        // Both ends lie outside the layer. The line starts at x = -20, further out than either
        // slack permits, so the rectangle has to be clipped to about the visible part.
        QTest::addRow("line over the corner %d", nPen)
            << int(RemarkLayer::OpLine) << nPen << QPoint(-20, -10) << none << QPoint(W + 5, H + 9) << nPen + 6;
    }
    QTest::newRow("text") << int(RemarkLayer::OpText) << 1 << QPoint(30, 20) << none << QPoint(30, 20) << 40;
    // Only 40 by 30 pixels of the text box lie inside the layer here, so the text is cut by the
    // layer's border.
    QTest::newRow("text at the right edge")
        << int(RemarkLayer::OpText) << 1 << QPoint(W - 40, H - 30) << none << QPoint(W - 40, H - 30) << 40;
}

void TestRemarkDrawing::drawnRectHoldsEveryRemark()
{
    QFETCH(int, op);
    QFETCH(int, penWidth);
    QFETCH(QPoint, p0);
    QFETCH(Points, moves);
    QFETCH(QPoint, p1);
    QFETCH(int, slack);
    RemarkLayer layer;
    layer.Reset(W, H);
    QVERIFY(layer.DrawnRect().isEmpty());
    QVERIFY(!layer.HasOverlay());
    layer.SetRemarkType(op);
    layer.SetPen(QPen(QColor(200, 30, 30), penWidth));
    // Text is committed by the call itself. For these rows the moves, the second point and the pen
    // play no part in what is drawn.
    if (op == RemarkLayer::OpText) {
        layer.SetFontSize(26);
        layer.SetTextColor(Qt::blue);
        // Chosen to reach far out of a line: a wide capital, descenders, a tall bar and an
        // underscore, over two lines.
        layer.DrawText(p0.x(), p0.y(), QStringLiteral("Wg|\nQ_j"));
    } else {
        Drag(layer, p0, moves, p1);
    }
    // Measured from the pixels, independent of how the layer keeps its own rectangle. The
    // rectangle must hold this area, or remarks would be cut off when composed.
    const QRect painted = PaintedBounds(layer.Layer());
    QVERIFY(!painted.isEmpty());
    const QRect drawn = layer.DrawnRect();
    QVERIFY2(drawn.contains(painted), qPrintable(QStringLiteral("drawn %1,%2 %3x%4, painted %5,%6 %7x%8")
                                                     .arg(drawn.x())
                                                     .arg(drawn.y())
                                                     .arg(drawn.width())
                                                     .arg(drawn.height())
                                                     .arg(painted.x())
                                                     .arg(painted.y())
                                                     .arg(painted.width())
                                                     .arg(painted.height())));
    // The opposite limit: the painted area grown by the slack must hold the rectangle. Without it
    // a layer that always reported its full size would pass.
    QVERIFY2(painted.adjusted(-slack, -slack, slack, slack).contains(drawn),
             qPrintable(QStringLiteral("drawn %1,%2 %3x%4 much larger than painted")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())));
    QVERIFY(layer.HasOverlay());

    // Composed over a picture, the result is that of blending the whole layer.
    QImage composed(W, H, QImage::Format_ARGB32_Premultiplied);
    composed.fill(QColor(20, 120, 60));
    // Copied after the fill, so both images start from the same background. Painting on one leaves
    // the other as it is.
    QImage whole = composed;
    {
        QPainter painter(&composed);
        layer.Compose(painter);
    }
    {
        QPainter painter(&whole);
        painter.drawImage(0, 0, layer.Layer());
    }
    // Compared exactly: transparent pixels leave the background as it was, so leaving them out
    // must not change a single value.
    QCOMPARE(composed, whole);
}

void TestRemarkDrawing::drawnRectAfterErasing()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetRemarkType(RemarkLayer::OpRectangle);
    layer.SetPen(QPen(Qt::red, 3));
    Drag(layer, {10, 10}, {}, {40, 40});
    Drag(layer, {120, 100}, {}, {180, 150});
    const QRect both = layer.DrawnRect();
    // One rectangle serves both remarks and takes in the empty space between them. A QRect made
    // from two points includes both corners.
    QVERIFY(both.contains(QRect(QPoint(10, 10), QPoint(180, 150))));

    // Erasing the first box shrinks the rectangle to the second one.
    layer.SetRemarkType(RemarkLayer::OpEraser);
    Drag(layer, {0, 0}, {}, {60, 60});
    // Exact equality, with no slack as after drawing: once something has been erased, the
    // rectangle must fit the pixels that are left.
    QCOMPARE(layer.DrawnRect(), PaintedBounds(layer.Layer()));
    QVERIFY(layer.DrawnRect().left() >= 110);

    // Erasing the rest leaves nothing to blend.
    Drag(layer, {100, 80}, {}, {W, H});
    // The second corner is (W, H), one past the last pixel, because the erased box leaves out its
    // right and bottom edges. Columns 100 to 199 and rows 80 to 159 go, and the second box with
    // them.
    QVERIFY(layer.DrawnRect().isEmpty());
    QVERIFY(!layer.HasOverlay());

    // Clear-all and a new picture size empty it too.
    layer.SetRemarkType(RemarkLayer::OpLine);
    Drag(layer, {10, 10}, {}, {50, 50});
    QVERIFY(!layer.DrawnRect().isEmpty());
    layer.ClearRemarks();
    QVERIFY(layer.DrawnRect().isEmpty());
    Drag(layer, {10, 10}, {}, {50, 50});
    // The size is the same as before, so Reset has to empty the rectangle even when the dimensions
    // do not change.
    layer.Reset(W, H);
    QVERIFY(layer.DrawnRect().isEmpty());
    QVERIFY(!layer.HasOverlay());
}

// Needs an application object with GUI support, since drawing text into an image depends on the
// font system.
QTEST_MAIN(TestRemarkDrawing)
#include "tst_remarkdrawing.moc"
