// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

#include <QtTest>

// Checks how a view places its inner render widget: the picture is turned, shrunk if needed to fit
// the viewport with its proportions kept, never enlarged, and centred. Each test builds its own
// view, so no state passes between them. Placement is read back through the render widget's
// geometry after an image, a rotation or a resize. The remaining tests pin down when placement
// must not happen and that a null image is refused.
class TestVideoViewWidget : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void resizeRefits();
    void noPictureNoPlacement();
    void sameSizeNoPlacement();
    void nullImage();
};

void TestVideoViewWidget::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("smaller: own size, centred")
        << QSize(640, 480) << 0 << QSize(1000, 700) << QRect(180, 110, 640, 480);
    // Scaled height is 1080 * 1000 / 1920 = 562.5, cut to 562; the top is (700 - 562) / 2 = 69.
    // Rounding up instead would fail this row.
    QTest::newRow("wider: full width") << QSize(1920, 1080) << 0 << QSize(1000, 700) << QRect(0, 69, 1000, 562);
    // A quarter turn swaps the sides to 1080x1920 before fitting, so height limits: 1080 * 700 /
    // 1920 = 393.75, cut to 393.
    QTest::newRow("turned: full height") << QSize(1920, 1080) << 90 << QSize(1000, 700) << QRect(303, 0, 393, 700);
    QTest::newRow("turned 270") << QSize(1920, 1080) << 270 << QSize(1000, 700) << QRect(303, 0, 393, 700);
    QTest::newRow("180 as 0") << QSize(1920, 1080) << 180 << QSize(1000, 700) << QRect(0, 69, 1000, 562);
    QTest::newRow("taller than viewport only") << QSize(800, 600) << 0 << QSize(1000, 500) << QRect(167, 0, 666, 500);
    QTest::newRow("exact fit") << QSize(1000, 700) << 0 << QSize(1000, 700) << QRect(0, 0, 1000, 700);
    QTest::newRow("small turned") << QSize(300, 100) << 90 << QSize(1000, 700) << QRect(450, 200, 100, 300);
}

void TestVideoViewWidget::fit()
{
    QFETCH(QSize, picture);
    QFETCH(int, angle);
    QFETCH(QSize, viewport);
    QFETCH(QRect, expected);
    VideoViewWidget view;
    view.resize(viewport);
    // Rotation is set before any image exists, so it has to be remembered until SetImage places
    // the picture.
    view.SetRotation(angle);
    QImage image(picture, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QVERIFY(view.SetImage(image));
    QCOMPARE(view.GetRenderWidget()->geometry(), expected);
    QCOMPARE(view.FitSize(), expected.size());
    QCOMPARE(view.GetRenderWidget()->GetRotation(), angle);
}

void TestVideoViewWidget::resizeRefits()
{
    VideoViewWidget view;
    view.resize(1000, 700);
    // Qt holds back resize events for hidden widgets, so the view must be shown for the later
    // resize to reach it.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QImage image(1920, 1080, QImage::Format_ARGB32);
    view.SetImage(image);
    view.resize(500, 700);
    QCOMPARE(view.GetRenderWidget()->geometry(), QRect(0, 209, 500, 281));
    // Turning re-fits as well.
    view.SetRotation(90);
    QCOMPARE(view.GetRenderWidget()->geometry(), QRect(53, 0, 393, 700));
}

void TestVideoViewWidget::noPictureNoPlacement()
{
    VideoViewWidget view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // An arbitrary rectangle serves as a marker: any placement would overwrite it.
    view.GetRenderWidget()->setGeometry(5, 6, 70, 80);
    view.resize(800, 600);
    view.SetRotation(90);
    QCOMPARE(view.GetRenderWidget()->geometry(), QRect(5, 6, 70, 80));
}

void TestVideoViewWidget::sameSizeNoPlacement()
{
    VideoViewWidget view;
    view.resize(1000, 700);
    QImage image(640, 480, QImage::Format_ARGB32);
    view.SetImage(image);
    view.GetRenderWidget()->setGeometry(5, 6, 70, 80);
    // Same size, angle and viewport as before, so the marker geometry must survive; the 320x240
    // image below must replace it.
    view.SetImage(image);
    QCOMPARE(view.GetRenderWidget()->geometry(), QRect(5, 6, 70, 80));
    QImage other(320, 240, QImage::Format_ARGB32);
    view.SetImage(other);
    QCOMPARE(view.GetRenderWidget()->geometry(), QRect(340, 230, 320, 240));
}

void TestVideoViewWidget::nullImage()
{
    VideoViewWidget view;
    QImage null;
    QVERIFY(!view.SetImage(null));
}

QTEST_MAIN(TestVideoViewWidget)
#include "tst_videoviewwidget.moc"
