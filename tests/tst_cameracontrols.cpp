// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The control strip's camera buttons on every kind of USB camera, through the
// scripted V4L2 device: vendor commands for the camera with the vendor unit,
// standard control writes for the others, the digital zoom for a camera that
// cannot zoom; held zoom repeated until let go; failures said once; no control
// request on the caller's thread; the negative and black-and-white buttons
// offered where the camera has those colour effects.
#include "app/Stagora.h"
#include "app/StagoraResources.h"
#include "panels/ControlPanel.h"
#include "sources/CameraErrorText.h"
#include "sources/DeviceMgr.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/UvcDeviceList.h"
#include "support/CameraWarnings.h"
#include "support/ControlTables.h"
#include "support/FakeV4l2Io.h"
#include "support/GuiThreadHold.h"
#include "support/JpegSamples.h"
#include "support/ModalAnswer.h"
#include "support/ScopedSettings.h"
#include "view/CameraSession.h"
#include "view/ControlCode.h"
#include "view/SettingCode.h"
#include "view/VideoView.h"
#include "view/VideoViewWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <linux/videodev2.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Writes = std::vector<FakeV4l2Io::ControlWrite>;
using Op = std::function<bool(ICamera&)>;

constexpr uint32_t kCamera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;

struct CameraRelease
{
    void operator()(ICamera* p) const
    {
        if (p)
            p->Release();
    }
};
using CameraPtr = std::unique_ptr<ICamera, CameraRelease>;

UvcCamera& Uvc(ICamera& camera)
{
    return static_cast<UvcCamera&>(camera);
}

// A scripted camera at /dev/video0: the vendor unit ("vendor", which also
// reports standard zoom and brightness) or one of the control tables.
void SetUpCamera(FakeV4l2Io& io, const QString& strKind)
{
    io.m_vecNodes = {{"/dev/video0", "Camera", kCamera, true}};
    io.m_vecSizes = {{640, 480, {{1, 30}}}};
    if (strKind == "vendor") {
        io.AddExtensionUnit("video0", 4, true);
        io.m_vecControls = ControlTables::Camera("zoom absolute");
    } else {
        io.m_vecControls = ControlTables::Camera(strKind);
    }
}

// The vendor command codes among the extension-unit writes (every command is five writes).
QList<int> VendorCodes(const std::vector<FakeV4l2Io::XuQuery>& queries)
{
    QList<int> codes;
    for (size_t i = 0; i < queries.size(); i += 5)
        codes << (queries[i].vecData.size() == 4 ? queries[i].vecData[3] : -1);
    return codes;
}

// Shows the view and waits until its camera has sent what its opening queued.
bool ShowWithCamera(VideoView& view)
{
    view.resize(640, 480);
    view.show();
    return QTest::qWaitForWindowExposed(&view) && view.GetCamera() && Uvc(*view.GetCamera()).WaitCommandsSent(5000);
}

QString Describe(const Writes& writes)
{
    QStringList parts;
    for (const auto& w : writes)
        parts << QStringLiteral("%1=%2").arg(QString::number(w.nId, 16)).arg(w.nValue);
    return parts.join(QLatin1Char(' '));
}

// A scripted camera of a kind (SetUpCamera) and the USB camera opened on it.
struct Rig
{
    FakeV4l2Io io;
    UvcDeviceList list {UvcDeviceList::V4l2Backend(io)};
    CameraPtr pCamera;

    explicit Rig(const QString& strKind) { SetUpCamera(io, strKind); }
    // Opens the camera; with bWait, waits until its controls are known.
    bool Open(bool bWait = true)
    {
        list.Refresh();
        pCamera.reset(list.CreateCamera(0, 0));
        return pCamera && (!bWait || Camera().WaitCommandsSent(5000));
    }
    UvcCamera& Camera() { return Uvc(*pCamera); }
    bool WaitSent() { return Camera().WaitCommandsSent(5000); }
};

// Clicks the negative and black-and-white buttons of the window (a click on
// a greyed one does nothing), checks the camera's colour-effect writes, then
// unplugs the camera: nothing is offered until it is back.
void ClickEffectsThenUnplug(Stagora& window, FakeV4l2Io& io, bool bNegative, bool bBlackWhite)
{
    auto* pNegative = window.findChild<QPushButton*>(QStringLiteral("negativeButton"));
    auto* pBlackWhite = window.findChild<QPushButton*>(QStringLiteral("blackWhiteButton"));
    pNegative->click();
    pBlackWhite->click();
    QVERIFY(Uvc(*window.GetVideoView()->GetCamera()).WaitCommandsSent(5000));
    Writes expected;
    if (bNegative)
        expected.push_back({V4L2_CID_COLORFX, V4L2_COLORFX_NEGATIVE});
    if (bBlackWhite)
        expected.push_back({V4L2_CID_COLORFX, V4L2_COLORFX_BW});
    QVERIFY2(io.ControlWrites() == expected, qPrintable(Describe(io.ControlWrites())));

    io.Unplug();
    QTRY_VERIFY(!window.GetVideoView()->GetCamera());
    QVERIFY(!pNegative->isEnabled());
    QVERIFY(!pBlackWhite->isEnabled());
}

} // namespace

Q_DECLARE_METATYPE(Writes)

class TestCameraControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { StagoraInitResources(); }
    void buttonsOnEveryKindOfCamera_data();
    void buttonsOnEveryKindOfCamera();
    void heldZoomRepeatsUntilLetGo();
    void failedWriteSaidOncePerControl();
    void noControlRequestOnCallersThread();
    void releaseDuringHeldZoomIsBounded();
    void sizeChangeWhileRequestStalls();
    void zoomButtonInTheView_data();
    void zoomButtonInTheView();
    void effectButtonsFollowTheCamera_data();
    void effectButtonsFollowTheCamera();
};

void TestCameraControls::buttonsOnEveryKindOfCamera_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QList<int>>("vendorCodes");
    QTest::addColumn<Writes>("writes");

    const uint32_t ZA = V4L2_CID_ZOOM_ABSOLUTE, ZC = V4L2_CID_ZOOM_CONTINUOUS, FR = V4L2_CID_FOCUS_RELATIVE,
                   AF = V4L2_CID_FOCUS_AUTO, BR = V4L2_CID_BRIGHTNESS, FX = V4L2_CID_COLORFX;
    const QStringList held {"zoom in", "stop", "focus near", "stop", "auto", "brighter", "negative"};

    // The vendor camera keeps its vendor commands (auto focus 53, 54 at open)
    // and gets no standard write, though it reports standard controls too.
    QTest::newRow("vendor unit") << "vendor" << held << QList<bool> {true, true, true, true, true, true, true}
                                 << QList<int> {53, 54, 49, 48, 52, 48, 53, 54, 65, 56} << Writes {};
    QTest::newRow("zoom absolute only") << "zoom absolute" << held
                                        << QList<bool> {true, true, false, true, false, true, false} << QList<int> {}
                                        << Writes {{ZA, 320}, {BR, 12}};
    QTest::newRow("zoom continuous") << "zoom continuous" << QStringList {"zoom in", "stop", "zoom out", "stop"}
                                     << QList<bool> {true, true, true, true} << QList<int> {}
                                     << Writes {{ZC, 3}, {ZC, 0}, {ZC, -3}, {ZC, 0}};
    QTest::newRow("focus relative") << "focus relative" << held
                                    << QList<bool> {false, true, true, true, true, false, false} << QList<int> {}
                                    << Writes {{AF, 0}, {FR, 1}, {FR, 0}, {AF, 1}};
    QTest::newRow("no zoom at all") << "no zoom" << QStringList {"zoom in",  "zoom out",        "focus far", "brighter",
                                                                 "negative", "black and white", "stop"}
                                    << QList<bool> {false, false, false, true, true, true, false} << QList<int> {}
                                    << Writes {{BR, 160}, {FX, V4L2_COLORFX_NEGATIVE}, {FX, V4L2_COLORFX_BW}};
    QTest::newRow("no controls") << "none" << QStringList {"zoom in", "auto", "brighter", "lamp", "stop"}
                                 << QList<bool> {false, false, false, false, false} << QList<int> {} << Writes {};
}

void TestCameraControls::buttonsOnEveryKindOfCamera()
{
    QFETCH(QString, camera);
    QFETCH(QStringList, buttons);
    QFETCH(QList<bool>, answers);
    QFETCH(Writes, writes);

    Rig rig(camera);
    QVERIFY(rig.Open());
    // A press is looked at alone: no repeat of a held step during the test.
    rig.Camera().SetRepeatIntervalMs(60000);
    const QMap<QString, Op> ops = {{"zoom in", &ICamera::ZoomIn},       {"zoom out", &ICamera::ZoomOut},
                                   {"focus near", &ICamera::FocusNear}, {"focus far", &ICamera::FocusFar},
                                   {"auto", &ICamera::AutoFocus},       {"brighter", &ICamera::Brighten},
                                   {"negative", &ICamera::Negative},    {"black and white", &ICamera::BlackWhite},
                                   {"lamp", &ICamera::LampOn},          {"stop", &ICamera::StopMotion}};
    QList<bool> actualAnswers;
    for (const QString& strButton : buttons) {
        QVERIFY2(ops.contains(strButton), qPrintable(strButton));
        actualAnswers << ops[strButton](*rig.pCamera);
    }
    QVERIFY(rig.WaitSent());
    QCOMPARE(actualAnswers, answers);
    QTEST(VendorCodes(rig.io.XuQueries()), "vendorCodes");
    const Writes actual = rig.io.ControlWrites();
    QVERIFY2(actual == writes, qPrintable(Describe(actual) + QStringLiteral(" expected ") + Describe(writes)));
}

void TestCameraControls::heldZoomRepeatsUntilLetGo()
{
    Rig rig("zoom absolute");
    QVERIFY(rig.Open());
    FakeV4l2Io& io = rig.io;
    QVERIFY(rig.pCamera->ZoomIn());
    // Held: a twentieth of the range every repeat, 300 -> 320 -> 340 ...
    QTRY_VERIFY(io.ControlWrites().size() >= 3);
    QVERIFY(rig.Camera().IsRepeatingMotion());
    QVERIFY(rig.pCamera->StopMotion());
    QVERIFY(rig.WaitSent());
    const Writes writes = io.ControlWrites();
    for (size_t i = 0; i < writes.size(); ++i)
        QCOMPARE(writes[i], (FakeV4l2Io::ControlWrite {V4L2_CID_ZOOM_ABSOLUTE, int32_t(320 + 20 * i)}));
    // Let go: not a single step more.
    QTRY_VERIFY(!rig.Camera().IsRepeatingMotion());
    QTest::qWait(4 * StandardControls::kRepeatIntervalMs);
    QCOMPARE(io.ControlWrites().size(), writes.size());

    // Zoom out from there, held through the end of the range: the steps stop
    // at the camera's minimum.
    QVERIFY(rig.pCamera->ZoomOut());
    QTRY_COMPARE(io.ControlValue(V4L2_CID_ZOOM_ABSOLUTE), 100);
    const size_t nAtEnd = io.ControlWrites().size();
    QTest::qWait(3 * StandardControls::kRepeatIntervalMs);
    QCOMPARE(io.ControlWrites().size(), nAtEnd);
    QVERIFY(rig.pCamera->StopMotion());
    QVERIFY(rig.WaitSent());
    QTRY_VERIFY(!rig.Camera().IsRepeatingMotion());
}

void TestCameraControls::failedWriteSaidOncePerControl()
{
    CameraWarnings warnings;
    Rig rig("no zoom");
    rig.io.m_controlErrors[V4L2_CID_BRIGHTNESS] = EIO;
    QVERIFY(rig.Open());
    for (int i = 0; i < 3; ++i)
        QVERIFY(rig.pCamera->Brighten());
    QVERIFY(rig.pCamera->Darken());
    QVERIFY(rig.WaitSent());
    QCOMPARE(warnings.Count(), 1);
    QCOMPARE(rig.io.ControlValue(V4L2_CID_BRIGHTNESS), 128); // left as it was
    // Another control that fails gets its own line.
    rig.io.m_controlErrors[V4L2_CID_COLORFX] = EPIPE;
    QVERIFY(rig.pCamera->Negative());
    QVERIFY(rig.pCamera->Negative());
    QVERIFY(rig.WaitSent());
    QCOMPARE(warnings.Count(), 2);
    QVERIFY(rig.io.ControlWrites().empty());

    // A held zoom whose write fails ends: nothing is repeated.
    Rig zoom("zoom absolute");
    zoom.io.m_controlErrors[V4L2_CID_ZOOM_ABSOLUTE] = EIO;
    QVERIFY(zoom.Open());
    QVERIFY(zoom.pCamera->ZoomIn());
    QVERIFY(zoom.WaitSent());
    QVERIFY(!zoom.Camera().IsRepeatingMotion());
    QCOMPARE(warnings.Count(), 3);
    QCOMPARE(zoom.io.ControlValue(V4L2_CID_ZOOM_ABSOLUTE), 300);
}

void TestCameraControls::noControlRequestOnCallersThread()
{
    Rig rig("zoom continuous");
    // A camera slow to answer: every control request takes 100 ms.
    rig.io.m_nControlDelayMs = 100;
    QVERIFY(rig.Open(false)); // the controls are asked for on the worker
    rig.Camera().SetRepeatIntervalMs(60000);
    ICamera& camera = *rig.pCamera;
    camera.ZoomIn();
    camera.StopMotion();
    camera.FocusNear();
    camera.StopMotion();
    camera.AutoFocus();
    QVERIFY(rig.Camera().WaitCommandsSent(10000));
    const auto threads = rig.io.ControlThreads();
    QVERIFY(!threads.empty());
    QVERIFY(!threads.count(std::this_thread::get_id()));
    // Every request made, in the order of the buttons.
    const Writes expected {{V4L2_CID_ZOOM_CONTINUOUS, 3},
                           {V4L2_CID_ZOOM_CONTINUOUS, 0},
                           {V4L2_CID_FOCUS_AUTO, 0},
                           {V4L2_CID_FOCUS_ABSOLUTE, 325},
                           {V4L2_CID_FOCUS_AUTO, 1}};
    QVERIFY2(rig.io.ControlWrites() == expected, qPrintable(Describe(rig.io.ControlWrites())));
}

void TestCameraControls::releaseDuringHeldZoomIsBounded()
{
    Rig rig("zoom absolute");
    QVERIFY(rig.Open());
    rig.io.m_nControlDelayMs = 300; // each read and write of a step
    QVERIFY(rig.pCamera->ZoomIn());
    QTRY_VERIFY(!rig.io.ControlWrites().empty());
    QElapsedTimer timer;
    timer.start();
    const size_t nWrites = rig.io.ControlWrites().size();
    rig.pCamera.reset(); // released while the zoom is still held
    // Neither the request under way nor the held motion is waited for.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QStringLiteral("release took %1 ms").arg(timer.elapsed())));
    // The request under way ends, then the device is closed; the motion
    // is not repeated.
    QTRY_COMPARE(rig.io.OpenDescriptors(), 0);
    QVERIFY(rig.io.ControlWrites().size() <= nWrites + 1);
}

void TestCameraControls::sizeChangeWhileRequestStalls()
{
    ScopedSettings settings;
    FakeV4l2Io io;
    SetUpCamera(io, "vendor");
    io.m_vecSizes = {{640, 480, {{1, 30}}}, {320, 240, {{1, 30}}}};
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    {
        VideoView view(settings.Settings(), &mgr);
        QVERIFY(ShowWithCamera(view));
        QCOMPARE(io.m_nSetWidth, 640u);
        const int nAnswered = io.AnsweredRequests();

        // The camera stops answering control requests; the zoom button waits on it.
        io.StallControls(20000);
        view.OnOneControlHappend(kControlZoomIn);
        QTRY_COMPARE(io.StalledRequests(), 1);

        // Another picture size: the camera is released and opened again at
        // once. The released camera still holds the device: the window says
        // why it waits rather than open it twice.
        bool bAnswered = false;
        ModalAnswer::Schedule([&](QWidget* pDialog) {
            bAnswered = true;
            pDialog->findChild<QComboBox*>("sizeCB")->setCurrentIndex(1);
            pDialog->findChild<QPushButton*>("okButton")->click();
        });
        view.OnSetControlHappend(kSettingDialog);
        QVERIFY(bAnswered);
        QVERIFY(!view.GetCamera());
        QCOMPARE(view.GetMessage(), CameraErrorText::Window(CameraError::Closing));
        QCOMPARE(io.OpenDescriptors(), 1);

        // The window goes on while it waits and when it opens the camera.
        GuiThreadHold hold;
        hold.Start();
        QVERIFY(hold.KnowsWaiting());
        QTest::qWait(2 * CameraSession::kReopenIntervalMs);
        QVERIFY(!view.GetCamera());
        // The camera answers: the released one ends its request and closes
        // the device, and the view opens the camera at the new size.
        io.AnswerControls();
        QTRY_VERIFY(view.GetCamera());
        QTest::qWait(50);
        hold.Stop();
        QVERIFY2(hold.LongestMs() < 100,
                 qPrintable(QStringLiteral("the window stood still for %1 ms").arg(hold.LongestMs())));
        QVERIFY(view.GetMessage().isEmpty());
        QCOMPARE(io.m_nSetWidth, 320u);
        QCOMPARE(io.OpenDescriptors(), 1);
        QVERIFY(Uvc(*view.GetCamera()).WaitCommandsSent(5000));
        // After the open's auto focus (two commands of five writes) the
        // stalled first write of the zoom was made, nothing more of it; the
        // new camera's auto focus came next.
        const std::vector<FakeV4l2Io::XuQuery> queries = io.XuQueries();
        QCOMPARE(nAnswered, 10);
        QVERIFY(queries.size() >= 12);
        QCOMPARE(queries[10].vecData, (std::vector<uint8_t> {0x20, 0x46, 0xB4, 49}));
        QCOMPARE(queries[11].vecData, (std::vector<uint8_t> {0x20, 0x46, 0xB4, 53}));
        io.PushSample(JpegSamples::Solid(320, 240, Qt::red));
        QTRY_VERIFY(view.GetCamera()->FrameGeneration() > 0);
    }
}

void TestCameraControls::zoomButtonInTheView_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("digitalZoom");
    QTest::addColumn<QList<int>>("vendorCodes"); // after the open's auto focus
    QTest::addColumn<bool>("zoomWrites");
    QTest::newRow("vendor unit") << "vendor" << false << QList<int> {49, 48} << false;
    QTest::newRow("standard zoom") << "zoom absolute" << false << QList<int> {} << true;
    QTest::newRow("webcam without zoom") << "no zoom" << true << QList<int> {} << false;
}

void TestCameraControls::zoomButtonInTheView()
{
    QFETCH(QString, camera);
    QFETCH(bool, digitalZoom);
    QFETCH(bool, zoomWrites);

    ScopedSettings settings;
    FakeV4l2Io io;
    SetUpCamera(io, camera);
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    {
        VideoView view(settings.Settings(), &mgr);
        QVERIFY(ShowWithCamera(view));

        // The zoom-in button held for a moment, then let go.
        view.OnOneControlHappend(kControlZoomIn);
        QTest::qWait(300);
        view.OnOneControlHappend(kControlStopMotion);
        QVERIFY(Uvc(*view.GetCamera()).WaitCommandsSent(5000));
        QTRY_VERIFY(!Uvc(*view.GetCamera()).IsRepeatingMotion());

        QCOMPARE(view.GetDigitalZoom().Zoom() > 1.1, digitalZoom);
        QCOMPARE(view.GetViewWidget()->GetZoomMark()->isVisible(), digitalZoom);
        QList<int> codes = VendorCodes(io.XuQueries());
        if (camera == "vendor") {
            QCOMPARE(codes.mid(0, 2), (QList<int> {53, 54}));
            codes = codes.mid(2);
        }
        QTEST(codes, "vendorCodes");
        const Writes writes = io.ControlWrites();
        QCOMPARE(!writes.empty(), zoomWrites);
        for (const auto& w : writes)
            QCOMPARE(w.nId, uint32_t(V4L2_CID_ZOOM_ABSOLUTE));
        if (zoomWrites)
            QVERIFY(io.ControlValue(V4L2_CID_ZOOM_ABSOLUTE) > 300);
    }
}

void TestCameraControls::effectButtonsFollowTheCamera_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("blackWhite");
    QTest::newRow("colour effects") << "no zoom" << true << true;
    QTest::newRow("black and white only") << "black and white only" << false << true;
    QTest::newRow("other effects only") << "sepia only" << false << false;
    QTest::newRow("effects control disabled") << "locked" << false << false;
    QTest::newRow("vendor unit") << "vendor" << false << false;
    QTest::newRow("demo camera") << "demo" << false << false;
}

void TestCameraControls::effectButtonsFollowTheCamera()
{
    QFETCH(QString, camera);
    QFETCH(bool, negative);
    QFETCH(bool, blackWhite);

    ScopedSettings settings;
    FakeV4l2Io io;
    const bool bDemo = camera == "demo";
    if (!bDemo)
        SetUpCamera(io, camera);
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), bDemo);
    {
        Stagora window(settings.Settings(), &mgr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.GetVideoView()->GetCamera());
        auto* pNegative = window.findChild<QPushButton*>(QStringLiteral("negativeButton"));
        auto* pBlackWhite = window.findChild<QPushButton*>(QStringLiteral("blackWhiteButton"));
        QVERIFY(pNegative && pBlackWhite);
        // The controls are known, and the camera's notice of it is queued.
        QVERIFY(Uvc(*window.GetVideoView()->GetCamera()).WaitCommandsSent(5000));
        QCoreApplication::processEvents();
        QCOMPARE(pNegative->isEnabled(), negative);
        QCOMPARE(pBlackWhite->isEnabled(), blackWhite);
        if (bDemo) {
            // Still greyed once the demo camera has shown pictures.
            QTest::qWait(300);
            QVERIFY(!pNegative->isEnabled() && !pBlackWhite->isEnabled());
        } else {
            ClickEffectsThenUnplug(window, io, negative, blackWhite);
        }
    }
}

QTEST_MAIN(TestCameraControls)
#include "tst_cameracontrols.moc"
