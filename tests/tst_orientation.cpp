// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The orientation of the shown picture: its shown size, the mapping of a point
// of the shown picture back to the picture, and the screen cursor of each edge
// zone of a rectangle in the picture.
#include "view/Orientation.h"

#include <QtTest>

using ShapeGeometry::Zone;

Q_DECLARE_METATYPE(ShapeGeometry::Zone)
Q_DECLARE_METATYPE(Qt::CursorShape)

class TestOrientation : public QObject
{
    Q_OBJECT
private slots:
    void shownSize_data();
    void shownSize();
    void toPicture_data();
    void toPicture();
    void cursorFor_data();
    void cursorFor();
};

void TestOrientation::shownSize_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QSize>("shown");
    for (bool bMirror : {false, true}) {
        const char* pszMirror = bMirror ? " mirrored" : "";
        QTest::addRow("0%s", pszMirror) << 0 << bMirror << QSize(40, 30);
        QTest::addRow("90%s", pszMirror) << 90 << bMirror << QSize(30, 40);
        QTest::addRow("180%s", pszMirror) << 180 << bMirror << QSize(40, 30);
        QTest::addRow("270%s", pszMirror) << 270 << bMirror << QSize(30, 40);
    }
    QTest::newRow("45 is no turn") << 45 << false << QSize(40, 30);
}

void TestOrientation::shownSize()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QSize, shown);
    const Orientation orientation(angle, mirror);
    QCOMPARE(orientation.ShownSize(QSize(40, 30)), shown);
    QCOMPARE(orientation.IsQuarterTurn(), shown != QSize(40, 30));
    QCOMPARE(orientation.Angle(), angle);
    QCOMPARE(orientation.IsMirrored(), mirror);
}

// A 40 x 30 picture. The shown point (u, v) is in the turned (and mirrored)
// picture; coordinates measured from the far edge are W - x, not W - 1 - x.
void TestOrientation::toPicture_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QPoint>("shown");
    QTest::addColumn<QPoint>("picture");
    QTest::newRow("0") << 0 << false << QPoint(3, 5) << QPoint(3, 5);
    QTest::newRow("90") << 90 << false << QPoint(3, 5) << QPoint(5, 27);
    QTest::newRow("180") << 180 << false << QPoint(3, 5) << QPoint(37, 25);
    QTest::newRow("270") << 270 << false << QPoint(3, 5) << QPoint(35, 3);
    QTest::newRow("0 mirrored") << 0 << true << QPoint(3, 5) << QPoint(37, 5);
    // After a quarter turn the mirror flips the picture's vertical axis.
    QTest::newRow("90 mirrored") << 90 << true << QPoint(3, 5) << QPoint(5, 3);
    QTest::newRow("180 mirrored") << 180 << true << QPoint(3, 5) << QPoint(3, 25);
    QTest::newRow("270 mirrored") << 270 << true << QPoint(3, 5) << QPoint(35, 27);
    // The shown picture's top-left corner is the picture corner that appears there.
    QTest::newRow("90: top-left corner") << 90 << false << QPoint(0, 0) << QPoint(0, 30);
    QTest::newRow("270: top-left corner") << 270 << false << QPoint(0, 0) << QPoint(40, 0);
    QTest::newRow("0 mirrored: top-left corner") << 0 << true << QPoint(0, 0) << QPoint(40, 0);
    QTest::newRow("45 maps like no turn") << 45 << false << QPoint(3, 5) << QPoint(3, 5);
}

void TestOrientation::toPicture()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QPoint, shown);
    QFETCH(QPoint, picture);
    QCOMPARE(Orientation(angle, mirror).ToPicture(shown, QSize(40, 30)), picture);
}

// The cursor of each edge zone shows the edge's direction on the screen. The
// table is built from where the picture's top-left corner appears: shown
// top-left or bottom-right, it takes SizeFDiagCursor, else SizeBDiagCursor;
// the picture's left edge shows upright unless the turn lies it down.
void TestOrientation::cursorFor_data()
{
    using namespace ShapeGeometry;
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<Qt::CursorShape>("cursor");
    enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };
    const struct
    {
        int nAngle;
        bool bMirror;
        Corner eShownAt; // where the picture's top-left corner appears
    } aCases[] = {
        {0, false, TopLeft}, {90, false, TopRight}, {180, false, BottomRight}, {270, false, BottomLeft},
        {0, true, TopRight}, {90, true, TopLeft},   {180, true, BottomLeft},   {270, true, BottomRight},
    };
    for (const auto& c : aCases) {
        const bool bLying = c.nAngle == 90 || c.nAngle == 270;
        const Qt::CursorShape upright = bLying ? Qt::SizeVerCursor : Qt::SizeHorCursor;
        const Qt::CursorShape lying = bLying ? Qt::SizeHorCursor : Qt::SizeVerCursor;
        const bool bFalling = c.eShownAt == TopLeft || c.eShownAt == BottomRight;
        const Qt::CursorShape mainDiagonal = bFalling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        const Qt::CursorShape otherDiagonal = bFalling ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
        const struct
        {
            const char* pszName;
            Zone eZone;
            Qt::CursorShape cursor;
        } aZones[] = {
            {"none", kZoneNone, Qt::ArrowCursor},
            {"left", kZoneLeft, upright},
            {"right", kZoneRight, upright},
            {"top", kZoneTop, lying},
            {"bottom", kZoneBottom, lying},
            {"top-left", kZoneTopLeft, mainDiagonal},
            {"bottom-right", kZoneBottomRight, mainDiagonal},
            {"top-right", kZoneTopRight, otherDiagonal},
            {"bottom-left", kZoneBottomLeft, otherDiagonal},
        };
        for (const auto& z : aZones)
            QTest::addRow("%d%s, %s", c.nAngle, c.bMirror ? " mirrored" : "", z.pszName)
                << c.nAngle << c.bMirror << z.eZone << z.cursor;
    }
}

void TestOrientation::cursorFor()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(Zone, zone);
    QFETCH(Qt::CursorShape, cursor);
    QCOMPARE(Orientation(angle, mirror).CursorFor(zone), cursor);
}

QTEST_APPLESS_MAIN(TestOrientation)
#include "tst_orientation.moc"
