// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The digital zoom of a camera that cannot zoom itself: the crop for a zoom
// and pan, the held zoom buttons, panning with the arrow keys and the middle
// mouse button under every turn and mirror, the zoom mark, remarks and
// snapshots of the zoomed picture.
#include "sources/IDeviceMgr.h"
#include "support/PixelProbe.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/DigitalZoom.h"
#include "view/QTRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/VideoViewWidget.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int CODE_ZOOM_IN = 4;
constexpr int CODE_ZOOM_OUT = 5;
constexpr int CODE_ROTATE = 10;
constexpr int CODE_MIRROR = 11;
constexpr int CODE_STOP = 19;

// Four coloured quarters: red, green / blue, yellow.
QImage Quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, Qt::red);
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    painter.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return image;
}

void SendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, w.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

bool Near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40
           && std::abs(qBlue(a) - b.blue()) < 40;
}

} // namespace

class TestDigitalZoom : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cropForZoomAndPan_data();
    void cropForZoomAndPan();
    void heldButtonZoomsSmoothly();

    void onlyWhenCameraCannotZoom_data();
    void onlyWhenCameraCannotZoom();
    void markShowsZoomAndResets();
    void panFollowsTheScreen_data();
    void panFollowsTheScreen();
    void strokeLandsUnderMouseWhenZoomed_data();
    void strokeLandsUnderMouseWhenZoomed();
    void snapshotShowsZoomedPicture();

private:
    std::unique_ptr<VideoView> ZoomedView(bool bCameraZooms = false);

    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    IDeviceMgr* m_pDeviceMgr = nullptr;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    bool m_bCameraZooms = false;
};

void TestDigitalZoom::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->SetFactory([this](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Webcam"));
        pCamera->SetFrame(Quarters(160, 120));
        pCamera->SetSupported(ScriptedCamera::ZoomInCmd, m_bCameraZooms);
        pCamera->SetSupported(ScriptedCamera::ZoomOutCmd, m_bCameraZooms);
        return pCamera;
    });
    m_pMgr->AddDevice("Webcam");
    m_pDeviceMgr = m_pMgr.get();
}

void TestDigitalZoom::cleanup()
{
    m_pDeviceMgr = nullptr;
    m_pMgr.reset();
    m_pSettings.reset();
}

// A shown view on the quarters camera, zoomed in to 2x (unless the camera
// zooms itself).
std::unique_ptr<VideoView> TestDigitalZoom::ZoomedView(bool bCameraZooms)
{
    m_bCameraZooms = bCameraZooms;
    auto pView = std::make_unique<VideoView>(m_pStore, m_pDeviceMgr);
    pView->resize(640, 480);
    pView->show();
    if (!QTest::qWaitForWindowExposed(pView.get()))
        return nullptr;
    pView->OnReadFrame();
    if (!bCameraZooms)
        pView->SetDigitalZoom(2.0);
    return pView;
}

void TestDigitalZoom::cropForZoomAndPan_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPointF>("pan"); // on the shown picture
    QTest::addColumn<QRect>("crop");
    const QPointF middle(0.5, 0.5);
    QTest::newRow("1x") << 1.0 << middle << QPointF() << QRect(0, 0, 1920, 1080);
    QTest::newRow("2x middle") << 2.0 << middle << QPointF() << QRect(480, 270, 960, 540);
    QTest::newRow("4x middle") << 4.0 << middle << QPointF() << QRect(720, 405, 480, 270);
    QTest::newRow("above 4x") << 9.0 << middle << QPointF() << QRect(720, 405, 480, 270);
    QTest::newRow("below 1x") << 0.5 << middle << QPointF() << QRect(0, 0, 1920, 1080);
    QTest::newRow("2x near the corner") << 2.0 << QPointF(0.1, 0.1) << QPointF() << QRect(0, 0, 960, 540);
    QTest::newRow("2x far corner") << 2.0 << QPointF(0.9, 0.95) << QPointF() << QRect(960, 540, 960, 540);
    // 480 shown pixels at 2x are 240 picture pixels.
    QTest::newRow("2x pan right") << 2.0 << middle << QPointF(480, 0) << QRect(720, 270, 960, 540);
    QTest::newRow("4x pan up-left") << 4.0 << middle << QPointF(-400, -200) << QRect(620, 355, 480, 270);
    QTest::newRow("2x pan past the edge") << 2.0 << middle << QPointF(0, 5000) << QRect(480, 540, 960, 540);
    QTest::newRow("1x pan does nothing") << 1.0 << middle << QPointF(300, 300) << QRect(0, 0, 1920, 1080);
}

void TestDigitalZoom::cropForZoomAndPan()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, centre);
    QFETCH(QPointF, pan);
    QFETCH(QRect, crop);
    DigitalZoom z;
    z.SetZoom(zoom);
    z.SetCentre(centre);
    z.PanBy(pan, QSize(1920, 1080));
    QCOMPARE(z.CropRect(QSize(1920, 1080)), crop);
    // The same share of a picture of another size.
    QCOMPARE(z.CropRect(QSize(3840, 2160)), QRect(crop.topLeft() * 2, crop.size() * 2));
}

void TestDigitalZoom::heldButtonZoomsSmoothly()
{
    DigitalZoom z;
    z.Advance(1, DigitalZoom::kDoublingMs);
    QCOMPARE(z.Zoom(), 2.0);
    z.Advance(1, DigitalZoom::kDoublingMs / 2);
    QVERIFY(qAbs(z.Zoom() - 2.0 * std::sqrt(2.0)) < 1e-9);
    z.Advance(1, 10 * DigitalZoom::kDoublingMs);
    QCOMPARE(z.Zoom(), DigitalZoom::kMaxZoom);
    z.SetCentre(QPointF(0.9, 0.9)); // panned to a corner at 4x
    z.Advance(-1, DigitalZoom::kDoublingMs);
    QCOMPARE(z.Zoom(), 2.0);
    QCOMPARE(z.CropRect(QSize(100, 100)), QRect(50, 50, 50, 50)); // still inside
    z.Advance(-1, 10 * DigitalZoom::kDoublingMs);
    QCOMPARE(z.Zoom(), 1.0);
    QVERIFY(!z.IsZoomed());
    QCOMPARE(z.CropRect(QSize(100, 100)), QRect(0, 0, 100, 100));
}

void TestDigitalZoom::onlyWhenCameraCannotZoom_data()
{
    QTest::addColumn<bool>("cameraZooms");
    QTest::newRow("camera without zoom") << false;
    QTest::newRow("camera zooms itself") << true;
}

void TestDigitalZoom::onlyWhenCameraCannotZoom()
{
    QFETCH(bool, cameraZooms);
    auto pView = ZoomedView(true);
    QVERIFY(pView);
    m_pMgr->LastCamera()->SetSupported(ScriptedCamera::ZoomInCmd, cameraZooms);
    m_pMgr->LastCamera()->SetSupported(ScriptedCamera::ZoomOutCmd, cameraZooms);
    // Holding the zoom-in button.
    pView->OnOneControlHappend(CODE_ZOOM_IN);
    QTest::qWait(300);
    pView->OnOneControlHappend(CODE_STOP);
    const double dZoom = pView->GetDigitalZoom().Zoom();
    QCOMPARE(dZoom > 1.1, !cameraZooms);
    QCOMPARE(pView->GetViewWidget()->GetZoomMark()->isVisible(), !cameraZooms);
    // Released: the zoom stays where it is.
    QTest::qWait(3 * VideoView::kZoomTickMs);
    QCOMPARE(pView->GetDigitalZoom().Zoom(), dZoom);
    if (cameraZooms)
        return;
    // Zoom out while held.
    pView->OnOneControlHappend(CODE_ZOOM_OUT);
    QTRY_VERIFY(pView->GetDigitalZoom().Zoom() < dZoom);
    pView->OnOneControlHappend(CODE_STOP);
}

void TestDigitalZoom::markShowsZoomAndResets()
{
    auto pView = ZoomedView();
    QVERIFY(pView);
    QLabel* pMark = pView->GetViewWidget()->GetZoomMark();
    QVERIFY(pMark->isVisible());
    QCOMPARE(pMark->text(), QString::number(pView->GetDigitalZoom().Zoom(), 'f', 1) + QChar(0x00D7));
    // In the top right corner of the picture.
    const QRect rcPicture = pView->GetRenderWidget()->geometry();
    QVERIFY(rcPicture.contains(pMark->geometry()));
    QVERIFY(pMark->geometry().right() > rcPicture.center().x());
    QVERIFY(pMark->geometry().top() < rcPicture.center().y());

    // Double-clicking the mark goes back to 1x.
    QTest::mouseDClick(pMark, Qt::LeftButton);
    QCOMPARE(pView->GetDigitalZoom().Zoom(), 1.0);
    QVERIFY(!pMark->isVisible());

    // So does the 0 key.
    pView = ZoomedView();
    QVERIFY(pView);
    QTest::keyClick(pView.get(), Qt::Key_0);
    QCOMPARE(pView->GetDigitalZoom().Zoom(), 1.0);
    QVERIFY(!pView->GetViewWidget()->GetZoomMark()->isVisible());
}

void TestDigitalZoom::panFollowsTheScreen_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QPointF>("rightOnScreen"); // the picture direction shown as "right"
    QTest::newRow("0") << 0 << false << QPointF(1, 0);
    QTest::newRow("0 mirrored") << 0 << true << QPointF(-1, 0);
    QTest::newRow("90") << 90 << false << QPointF(0, -1);
    QTest::newRow("90 mirrored") << 90 << true << QPointF(0, 1);
    QTest::newRow("180") << 180 << false << QPointF(-1, 0);
    QTest::newRow("180 mirrored") << 180 << true << QPointF(1, 0);
    QTest::newRow("270") << 270 << false << QPointF(0, 1);
    QTest::newRow("270 mirrored") << 270 << true << QPointF(0, -1);
}

void TestDigitalZoom::panFollowsTheScreen()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QPointF, rightOnScreen);
    auto pView = ZoomedView();
    QVERIFY(pView);
    for (int a = 0; a < angle; a += 90)
        pView->OnOneControlHappend(CODE_ROTATE);
    if (mirror)
        pView->OnOneControlHappend(CODE_MIRROR);

    // The right arrow shows what lies to the right on the screen.
    const QPointF start = pView->GetDigitalZoom().Centre();
    QTest::keyClick(pView.get(), Qt::Key_Right);
    const QPointF moved = pView->GetDigitalZoom().Centre() - start;
    QVERIFY2(QPointF::dotProduct(moved, rightOnScreen) > 0.01
                 && qAbs(QPointF::dotProduct(moved, QPointF(rightOnScreen.y(), rightOnScreen.x()))) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));

    // Dragging with the middle button to the right pulls the picture along:
    // the crop moves the other way, by the dragged distance.
    VideoRenderWidget* pWidget = pView->GetRenderWidget();
    const QPointF before = pView->GetDigitalZoom().Centre();
    const QPoint from(pWidget->width() / 2, pWidget->height() / 2);
    SendMouse(*pWidget, QEvent::MouseButtonPress, from, Qt::MiddleButton);
    SendMouse(*pWidget, QEvent::MouseMove, from + QPoint(10, 0), Qt::MiddleButton);
    SendMouse(*pWidget, QEvent::MouseMove, from + QPoint(40, 0), Qt::MiddleButton);
    SendMouse(*pWidget, QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::MiddleButton);
    const QPointF dragged = pView->GetDigitalZoom().Centre() - before;
    QVERIFY2(QPointF::dotProduct(dragged, rightOnScreen) < -0.01,
             qPrintable(QStringLiteral("%1,%2").arg(dragged.x()).arg(dragged.y())));
    // 40 widget pixels are 40 * picture/widget shown pixels, 1/zoom of that on the picture.
    const QRect source = pWidget->SourceRect();
    const double dScale = double(source.width()) / pWidget->width();
    const bool bTurned = angle == 90 || angle == 270;
    const double dExpected = 40 * dScale / pView->GetDigitalZoom().Zoom() / (bTurned ? 120.0 : 160.0);
    QVERIFY2(qAbs(qAbs(QPointF::dotProduct(dragged, rightOnScreen)) - dExpected) < 0.02,
             qPrintable(QString::number(QPointF::dotProduct(dragged, rightOnScreen))));
    // No remark was drawn by the middle button.
    QCOMPARE(PixelProbe::InkCount(static_cast<QTRender*>(pView->GetRender())->Remarks().Layer()), 0);
}

void TestDigitalZoom::strokeLandsUnderMouseWhenZoomed_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    for (int angle : {0, 90, 180, 270})
        for (bool mirror : {false, true})
            QTest::addRow("%d%s", angle, mirror ? " mirrored" : "") << angle << mirror;
}

// Under a 2x zoom, turned and mirrored, a line dragged on the display shows
// under the mouse, over the zoomed picture.
void TestDigitalZoom::strokeLandsUnderMouseWhenZoomed()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    constexpr int W = 160, H = 120;
    VideoRenderWidget widget;
    const bool turned = angle == 90 || angle == 270;
    widget.resize(turned ? H : W, turned ? W : H);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.SetImage(Quarters(W, H));
    widget.SetRotation(angle);
    widget.SetMirrorFlag(mirror);
    auto* render = static_cast<QTRender*>(widget.GetRender());
    render->SetMirror(mirror);
    render->SetCrop(QRectF(0.0, 0.0, 0.5, 0.5)); // the red quarter, enlarged
    render->SetRemarkType(1);
    render->SetPen(QPen(QColor(0, 0, 0), 3));

    const QPoint from(15, 20);
    const QPoint to(turned ? 60 : 100, turned ? 100 : 60);
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton);

    QVERIFY(render->RenderOutput());
    const QImage output = render->GetOutputPixmap()->convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(output.size(), widget.size());
    for (const QPoint& p : {from, to, (from + to) / 2})
        QVERIFY2(PixelProbe::Differs(output, p, Qt::red, 2), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    // Away from the line the whole picture is the enlarged red quarter.
    for (const QPoint& p : {QPoint(from.x(), to.y()), QPoint(2, output.height() - 3), QPoint(output.width() - 3, 2)})
        QVERIFY2(Near(output.pixel(p), Qt::red), qPrintable(QColor(output.pixel(p)).name()));
}

void TestDigitalZoom::snapshotShowsZoomedPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    m_pStore->setValue(QStringLiteral("Setting/SavePath"), dir.path());
    auto pView = ZoomedView();
    QVERIFY(pView);
    // Pan to the top left corner: the red quarter fills the picture at 2x and more.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(pView.get(), Qt::Key_Left);
        QTest::keyClick(pView.get(), Qt::Key_Up);
    }
    QVERIFY(pView->GetRenderWidget()->grab().size().isValid()); // a paint
    QVERIFY(static_cast<QTRender*>(pView->GetRender())->RenderOutput());
    pView->OnSetControlHappend(0);
    const QStringList files = QDir(dir.path() + QStringLiteral("/Screenshot")).entryList({QStringLiteral("*.jpg")});
    QCOMPARE(files.size(), 1);
    const QImage shot(dir.path() + QStringLiteral("/Screenshot/") + files.first());
    QVERIFY(!shot.isNull());
    for (const QPoint& p : {QPoint(5, 5), QPoint(shot.width() - 6, 5), QPoint(5, shot.height() - 6),
                            QPoint(shot.width() - 6, shot.height() - 6), QPoint(shot.width() / 2, shot.height() / 2)})
        QVERIFY2(Near(shot.pixel(p), Qt::red), qPrintable(QColor(shot.pixel(p)).name()));
    // The zoom mark is a widget over the picture, not part of it: the
    // snapshot's top right corner is picture.
}

QTEST_MAIN(TestDigitalZoom)
#include "tst_digitalzoom.moc"
