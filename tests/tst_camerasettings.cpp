// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Per-camera brightness, zoom, manual focus position, picture size and the
// view's digital zoom, through the real view and the scripted V4L2 device:
// what the user moved is written to the camera again when it is opened,
// plugged back in or the program started again; each camera (by its USB
// identity) keeps its own; a value outside a camera's range is moved inside
// it; a picture size kept by the camera's name in an older config.ini still
// counts; of two cameras of one name, the one unplugged is waited for.
#include "sources/CameraErrorText.h"
#include "sources/DeviceMgr.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/UvcDeviceList.h"
#include "support/ControlTables.h"
#include "support/FakeV4l2Io.h"
#include "support/JpegSamples.h"
#include "support/ModalAnswer.h"
#include "support/ScopedSettings.h"
#include "view/ControlCode.h"
#include "view/PictureSizeChoice.h"
#include "view/SettingCode.h"
#include "view/SettingDlg.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <linux/videodev2.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

using Writes = std::vector<FakeV4l2Io::ControlWrite>;
using Levels = QMap<QString, int>;

constexpr uint32_t kCamera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
constexpr uint32_t BR = V4L2_CID_BRIGHTNESS, ZA = V4L2_CID_ZOOM_ABSOLUTE, FA = V4L2_CID_FOCUS_ABSOLUTE,
                   AF = V4L2_CID_FOCUS_AUTO;
const char* const kName = "USB Document Camera";

QString Describe(const Writes& writes)
{
    QStringList parts;
    for (const auto& w : writes)
        parts << QStringLiteral("%1=%2").arg(QString::number(w.nId, 16)).arg(w.nValue);
    return QStringLiteral("[%1]").arg(parts.join(QLatin1Char(' ')));
}

std::vector<uint8_t> Text(const std::string& str)
{
    return std::vector<uint8_t>(str.begin(), str.end());
}

// The controls of a kind of camera (ControlTables), or those of a camera
// with the vendor unit that also reports standard brightness and zoom.
std::vector<StandardControl> Controls(const QString& strKind)
{
    return ControlTables::Camera(strKind == "vendor" ? QStringLiteral("zoom absolute") : strKind);
}

// The camera that answers at strNode ("video0"): a USB device with vendor
// 1234, product 5678 and serial number pszSerial (null: none, so that it is
// known by its name alone), and the vendor unit when strKind is "vendor".
void Attach(FakeV4l2Io& io, const std::string& strNode, const char* pszSerial, const QString& strKind)
{
    if (strKind == "vendor")
        io.AddExtensionUnit(strNode, 4, true); // its interface has the unit's descriptors
    std::string& strInterface = io.m_links["/sys/class/video4linux/" + strNode + "/device"];
    if (strInterface.empty())
        strInterface = std::string("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0");
    io.m_files[strInterface + "/../idVendor"] = Text("1234\n");
    io.m_files[strInterface + "/../idProduct"] = Text("5678\n");
    if (pszSerial)
        io.m_files[strInterface + "/../serial"] = Text(std::string(pszSerial) + "\n");
    else
        io.m_files.erase(strInterface + "/../serial");
}

// Node strNode ("video1") sits on USB port nPort of the hub, so that two
// cameras plugged in at once each have their own sysfs files.
void PlaceOnPort(FakeV4l2Io& io, const std::string& strNode, int nPort)
{
    io.m_links["/sys/class/video4linux/" + strNode + "/device"] =
        "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(nPort) + "/1-" + std::to_string(nPort) + ":1.0";
}

// One camera of a kind at /dev/video0, freshly powered.
void SetUpCamera(FakeV4l2Io& io, const QString& strKind, const char* pszSerial = "DOC-1")
{
    io.m_vecNodes = {{"/dev/video0", kName, kCamera, true}};
    io.m_vecSizes = {{1920, 1080, {{1, 30}}}, {1280, 720, {{1, 30}}}, {640, 480, {{1, 30}}}};
    io.m_vecControls = Controls(strKind);
    Attach(io, "video0", pszSerial, strKind);
}

UvcCamera* Uvc(VideoView& view)
{
    return static_cast<UvcCamera*>(view.GetCamera());
}

// Waits until the open camera's control requests are made and the view has
// taken in what the camera told of them.
bool Settle(VideoView& view)
{
    if (!view.GetCamera() || !Uvc(view)->WaitCommandsSent(5000))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// The view shown at 640 x 480, its camera settled.
bool ShowSettled(VideoView& view)
{
    view.resize(640, 480);
    view.show();
    return QTest::qWaitForWindowExposed(&view) && Settle(view);
}

// The levels kept for a camera key in config.ini.
Levels KeptLevels(QSettings* pSettings, const QString& strKey)
{
    Levels levels;
    pSettings->beginGroup(QStringLiteral("Cameras"));
    for (const QString& strGroup : pSettings->childGroups()) {
        if (QByteArray::fromPercentEncoding(strGroup.toUtf8()) != strKey.toUtf8())
            continue;
        for (const char* pszKey : {"Brightness", "Zoom", "Focus"}) {
            const QVariant value = pSettings->value(strGroup + QLatin1Char('/') + QLatin1String(pszKey));
            if (value.isValid())
                levels[QLatin1String(pszKey)] = value.toInt();
        }
    }
    pSettings->endGroup();
    return levels;
}

// The camera unplugged, then a camera plugged in at /dev/strNode, freshly
// powered (its controls at their defaults), as the camera of strKind with
// serial pszSerial; the view has looked at the device list again.
bool Swap(VideoView& view, FakeV4l2Io& io, const std::string& strNode, const QString& strKind, const char* pszSerial)
{
    io.Unplug();
    if (!QTest::qWaitFor([&] { return !view.GetCamera(); }, 5000))
        return false;
    io.m_vecControls = Controls(strKind);
    io.ClearControlWrites();
    Attach(io, strNode, pszSerial, strKind);
    io.Replug("/dev/" + strNode);
    view.OnDevicesChanged();
    return true;
}

// The camera unplugged and plugged back in (Swap); the view opens it again.
bool Replug(VideoView& view, FakeV4l2Io& io, const std::string& strNode, const QString& strKind, const char* pszSerial)
{
    return Swap(view, io, strNode, strKind, pszSerial)
           && QTest::qWaitFor([&] { return view.GetCamera() != nullptr; }, 3 * VideoView::kReopenIntervalMs)
           && Settle(view);
}

// The camera unplugged and another one of its model and name plugged in
// (Swap): the view waits for the one it had, until the user confirms the
// camera listed in the settings dialog.
bool PlugOther(VideoView& view, FakeV4l2Io& io, const std::string& strNode, const QString& strKind,
               const char* pszSerial)
{
    if (!Swap(view, io, strNode, strKind, pszSerial) || view.GetCamera()
        || view.GetMessage() != CameraErrorText::Disconnected())
        return false;
    ModalAnswer::Schedule([](QWidget* pDialog) { pDialog->findChild<QPushButton*>("okButton")->click(); });
    view.OnSetControlHappend(kSettingDialog);
    return view.GetCamera() && Settle(view);
}

// The camera hands the view a picture at the size it streams at; true once
// the view has shown it.
bool ShowPicture(VideoView& view, FakeV4l2Io& io)
{
    const int nShown = view.ShownPictures();
    io.PushSample(JpegSamples::Solid(int(io.m_nSetWidth), int(io.m_nSetHeight), Qt::darkCyan));
    return QTest::qWaitFor([&] { return view.ShownPictures() > nShown; }, 5000);
}

// A middle-button drag over the picture, from ptFrom to ptTo.
void DragPicture(VideoView& view, const QPoint& ptFrom, const QPoint& ptTo)
{
    QWidget* pPicture = view.GetRenderWidget();
    auto send = [pPicture](QEvent::Type type, const QPoint& pt, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pt, pPicture->mapToGlobal(pt), Qt::MiddleButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(pPicture, &event);
    };
    send(QEvent::MouseButtonPress, ptFrom, Qt::MiddleButton);
    send(QEvent::MouseMove, (ptFrom + ptTo) / 2, Qt::MiddleButton);
    send(QEvent::MouseMove, ptTo, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, ptTo, Qt::NoButton);
}

// What the user does to the digital zoom: "in" holds the zoom-in button
// until the picture is zoomed to 2x and lets it go; "right", "down" and "0"
// are keys; "drag" pulls the picture up and to the left with the middle
// button.
bool ZoomStep(VideoView& view, const QString& strStep)
{
    if (strStep == "in") {
        view.OnOneControlHappend(kControlZoomIn);
        const bool bZoomed = QTest::qWaitFor([&] { return view.GetDigitalZoom().Zoom() >= 2.0; }, 10000);
        view.OnOneControlHappend(kControlStopMotion);
        return bZoomed;
    }
    if (strStep == "drag") {
        DragPicture(view, QPoint(320, 240), QPoint(200, 170));
        return true;
    }
    static const QMap<QString, int> kKeys {{"right", Qt::Key_Right}, {"down", Qt::Key_Down}, {"0", Qt::Key_0}};
    return view.HandlePictureKey(kKeys.value(strStep));
}

// The digital zoom kept for a camera key in config.ini: zoom, centre x, centre y.
QList<double> KeptZoom(QSettings* pSettings, const QString& strKey)
{
    const QString strGroup = QStringLiteral("Cameras/") + QString::fromLatin1(strKey.toUtf8().toPercentEncoding(" ()"));
    QList<double> kept;
    for (const char* pszKey : {"DigitalZoom", "DigitalZoomX", "DigitalZoomY"})
        kept << pSettings->value(strGroup + QLatin1Char('/') + QLatin1String(pszKey), -1).toDouble();
    return kept;
}

} // namespace

Q_DECLARE_METATYPE(Writes)
Q_DECLARE_METATYPE(Levels)

class TestCameraSettings : public QObject
{
    Q_OBJECT
private slots:
    void givenBackOnOpenAndReplug_data();
    void givenBackOnOpenAndReplug();
    void eachCameraItsOwn();
    void keptInsideTheCameraRange_data();
    void keptInsideTheCameraRange();
    void pictureSizeByIdentity_data();
    void pictureSizeByIdentity();
    void dialogKeepsPictureSizeByIdentity();
    void digitalZoomGivenBack_data();
    void digitalZoomGivenBack();
    void digitalZoomFromConfig_data();
    void digitalZoomFromConfig();
    void replugWaitsForTheSameCamera_data();
    void replugWaitsForTheSameCamera();
};

void TestCameraSettings::givenBackOnOpenAndReplug_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QList<int>>("controls"); // the buttons the user pressed
    QTest::addColumn<Levels>("kept");         // in config.ini
    QTest::addColumn<Writes>("writes");       // to the camera opened again

    QTest::newRow("brighter twice") << "no zoom" << QList<int> {kControlBrighten, kControlBrighten}
                                    << Levels {{"Brightness", 192}} << Writes {{BR, 192}};
    QTest::newRow("darker, zoomed in") << "zoom absolute"
                                       << QList<int> {kControlDarken, kControlZoomIn, kControlStopMotion}
                                       << Levels {{"Brightness", -12}, {"Zoom", 320}} << Writes {{BR, -12}, {ZA, 320}};
    // Autofocus is on at power-up: it goes off before the position is written.
    QTest::newRow("focused by hand") << "zoom continuous" << QList<int> {kControlFocusNear, kControlStopMotion}
                                     << Levels {{"Focus", 325}} << Writes {{AF, 0}, {FA, 325}};
    QTest::newRow("focused by hand, then auto")
        << "zoom continuous" << QList<int> {kControlFocusNear, kControlStopMotion, kControlAutoFocus}
        << Levels {{"Focus", 325}} << Writes {{AF, 1}};
    QTest::newRow("camera without the controls")
        << "none" << QList<int> {kControlBrighten, kControlZoomIn, kControlStopMotion, kControlFocusFar} << Levels {}
        << Writes {};
    // Vendor commands move the levels of a camera with the vendor unit in
    // steps of its own: no standard control is read or written for it.
    QTest::newRow("vendor unit") << "vendor" << QList<int> {kControlBrighten, kControlZoomIn, kControlStopMotion}
                                 << Levels {} << Writes {};
}

void TestCameraSettings::givenBackOnOpenAndReplug()
{
    QFETCH(QString, camera);
    QFETCH(QList<int>, controls);
    QFETCH(Levels, kept);
    QFETCH(Writes, writes);

    ScopedSettings settings;
    FakeV4l2Io io;
    SetUpCamera(io, camera);
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    const QString strKey = QStringLiteral("usb:1234:5678:DOC-1");
    {
        VideoView view(settings.Settings(), &mgr);
        QVERIFY(ShowSettled(view));
        // A held step is looked at alone: the press and its release.
        Uvc(view)->SetRepeatIntervalMs(60000);
        QVERIFY2(io.ControlWrites().empty(), qPrintable(Describe(io.ControlWrites()))); // nothing to give back yet
        for (int nControl : controls) { // one press after the other has been carried out
            view.OnOneControlHappend(nControl);
            QVERIFY(Settle(view));
        }
        QCOMPARE(KeptLevels(settings.Settings(), strKey), kept);

        // Unplugged and plugged back in (powered off meanwhile): given back.
        QVERIFY(Replug(view, io, "video1", camera, "DOC-1"));
        QVERIFY2(io.ControlWrites() == writes,
                 qPrintable(Describe(io.ControlWrites()) + " expected " + Describe(writes)));
        QCOMPARE(KeptLevels(settings.Settings(), strKey), kept);
    }

    // The program started again, the camera powered off meanwhile.
    settings.Settings()->sync();
    io.m_vecControls = Controls(camera);
    io.ClearControlWrites();
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(Settle(view));
    QVERIFY2(io.ControlWrites() == writes, qPrintable(Describe(io.ControlWrites()) + " expected " + Describe(writes)));
    for (const FakeV4l2Io::ControlWrite& write : writes)
        QCOMPARE(io.ControlValue(write.nId), write.nValue); // and the camera took them
}

void TestCameraSettings::eachCameraItsOwn()
{
    // Two cameras of one model and one name, told apart by their serial
    // numbers, plugged in one after the other at the same USB port, each
    // chosen in the settings when it comes (the view waits for the one it had).
    ScopedSettings settings;
    FakeV4l2Io io;
    SetUpCamera(io, "no zoom", "LEFT");
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(ShowSettled(view));
    view.OnOneControlHappend(kControlBrighten);
    QVERIFY(Settle(view));
    QCOMPARE(io.ControlValue(BR), 160);

    // The other camera: nothing of the first one's is written to it.
    QVERIFY(PlugOther(view, io, "video1", "no zoom", "RIGHT"));
    QVERIFY2(io.ControlWrites().empty(), qPrintable(Describe(io.ControlWrites())));
    view.OnOneControlHappend(kControlDarken);
    view.OnOneControlHappend(kControlDarken);
    QVERIFY(Settle(view));
    QCOMPARE(io.ControlValue(BR), 64);

    // The first one back: its own brightness.
    QVERIFY(PlugOther(view, io, "video2", "no zoom", "LEFT"));
    QVERIFY2(io.ControlWrites() == (Writes {{BR, 160}}), qPrintable(Describe(io.ControlWrites())));
    QCOMPARE(KeptLevels(settings.Settings(), "usb:1234:5678:LEFT"), (Levels {{"Brightness", 160}}));
    QCOMPARE(KeptLevels(settings.Settings(), "usb:1234:5678:RIGHT"), (Levels {{"Brightness", 64}}));

    // And the second one again.
    QVERIFY(PlugOther(view, io, "video3", "no zoom", "RIGHT"));
    QVERIFY2(io.ControlWrites() == (Writes {{BR, 64}}), qPrintable(Describe(io.ControlWrites())));
}

void TestCameraSettings::keptInsideTheCameraRange_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<Levels>("stored"); // config.ini, e.g. from another model of the same name
    QTest::addColumn<Writes>("writes");

    // "zoom absolute": brightness -64..64, zoom 100..500; "no zoom":
    // brightness 0..255 in sixteens; "one-shot focus": focus 0..250 in
    // fives; "zoom continuous": autofocus on, focus 0..1023.
    QTest::newRow("above the range") << "zoom absolute" << Levels {{"Brightness", 240}, {"Zoom", 900}}
                                     << Writes {{BR, 64}, {ZA, 500}};
    QTest::newRow("below the range") << "zoom absolute" << Levels {{"Brightness", -500}, {"Zoom", 0}}
                                     << Writes {{BR, -64}, {ZA, 100}};
    QTest::newRow("between two steps") << "no zoom" << Levels {{"Brightness", 100}} << Writes {{BR, 96}};
    QTest::newRow("past the last step") << "no zoom" << Levels {{"Brightness", 255}} << Writes {{BR, 240}};
    QTest::newRow("focus off the grid") << "one-shot focus" << Levels {{"Focus", 123}} << Writes {{FA, 120}};
    QTest::newRow("focus under autofocus")
        << "zoom continuous" << Levels {{"Focus", 5000}} << Writes {{AF, 0}, {FA, 1023}};
    QTest::newRow("levels the camera lacks") << "no zoom" << Levels {{"Zoom", 300}, {"Focus", 20}} << Writes {};
    QTest::newRow("read-only and inactive controls")
        << "locked" << Levels {{"Brightness", 10}, {"Zoom", 200}, {"Focus", 10}} << Writes {};
    QTest::newRow("not a number") << "no zoom" << Levels {} << Writes {};
}

void TestCameraSettings::keptInsideTheCameraRange()
{
    QFETCH(QString, camera);
    QFETCH(Levels, stored);
    QFETCH(Writes, writes);

    // A camera without a serial number is known by its name.
    ScopedSettings settings;
    settings.Settings()->setValue(QStringLiteral("Cameras/Desk/AutoFocus"), 0);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.Settings()->setValue(QStringLiteral("Cameras/Desk/") + it.key(), it.value());
    if (stored.isEmpty())
        settings.Settings()->setValue(QStringLiteral("Cameras/Desk/Brightness"), QStringLiteral("bright"));
    settings.Settings()->sync();
    FakeV4l2Io io;
    SetUpCamera(io, camera, nullptr);
    io.m_vecNodes[0].strCard = "Desk";
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(Settle(view));
    QVERIFY2(io.ControlWrites() == writes, qPrintable(Describe(io.ControlWrites()) + " expected " + Describe(writes)));
    // What the user left is kept as it was, for the camera it came from.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(settings.Settings()->value(QStringLiteral("Cameras/Desk/") + it.key()).toInt(), it.value());
}

void TestCameraSettings::pictureSizeByIdentity_data()
{
    QTest::addColumn<QStringList>("entries"); // config.ini's picture-size entries: camera, width
    QTest::addColumn<int>("width");           // the camera streams at

    const QString strOwn = QStringLiteral("usb:1234:5678:DOC-1");
    QTest::newRow("none") << QStringList {} << 1920;
    // Written when the choice was kept by the camera's name.
    QTest::newRow("older entry by name") << QStringList {kName, "1280"} << 1280;
    QTest::newRow("own entry") << QStringList {strOwn, "640"} << 640;
    QTest::newRow("own entry before the older one") << QStringList {kName, "1280", strOwn, "640"} << 640;
    QTest::newRow("another camera's entry") << QStringList {"usb:1234:5678:DOC-2", "640"} << 1920;
}

void TestCameraSettings::pictureSizeByIdentity()
{
    QFETCH(QStringList, entries);
    QFETCH(int, width);

    ScopedSettings settings;
    for (int i = 0; i + 1 < entries.size(); i += 2) {
        const int nWidth = entries[i + 1].toInt();
        PictureSizeChoice::Write(*settings.Settings(), entries[i], {nWidth, nWidth * 9 / 16, 333333});
    }
    FakeV4l2Io io;
    SetUpCamera(io, "none");
    io.m_vecSizes = {{1920, 1080, {{1, 30}}}, {1280, 720, {{1, 30}}}, {640, 360, {{1, 30}}}};
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(view.GetCamera());
    QCOMPARE(int(io.m_nSetWidth), width);
}

void TestCameraSettings::dialogKeepsPictureSizeByIdentity()
{
    // An older config.ini chose 1280 x 720 for cameras of this name.
    ScopedSettings settings;
    PictureSizeChoice::Write(*settings.Settings(), kName, {1280, 720, 333333});
    FakeV4l2Io io;
    SetUpCamera(io, "none", "DOC-1");
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    {
        SettingDlg dlg(settings.Settings(), &mgr);
        auto* pSizes = dlg.findChild<QComboBox*>("sizeCB");
        QCOMPARE(pSizes->currentIndex(), 1); // the older choice
        pSizes->setCurrentIndex(2);
        dlg.findChild<QPushButton*>("okButton")->click();
    }
    // Kept for this camera; another of the same name keeps the older choice.
    CaptureFormat format;
    QVERIFY(PictureSizeChoice::Read(*settings.Settings(), "usb:1234:5678:DOC-1", kName, &format));
    QCOMPARE(format.nWidth, 640);
    QVERIFY(PictureSizeChoice::Read(*settings.Settings(), "usb:1234:5678:DOC-2", kName, &format));
    QCOMPARE(format.nWidth, 1280);

    VideoView view(settings.Settings(), &mgr);
    QVERIFY(view.GetCamera());
    QCOMPARE(int(io.m_nSetWidth), 640);
}

void TestCameraSettings::digitalZoomGivenBack_data()
{
    QTest::addColumn<QStringList>("steps"); // ZoomStep
    QTest::addColumn<QSize>("size");        // the picture size at the next start
    QTest::addColumn<bool>("corner");       // left in the bottom right corner

    const QSize szSame(1920, 1080);
    QTest::newRow("held zoom in") << QStringList {"in"} << szSame << false;
    QTest::newRow("panned with the keys") << QStringList {"in", "right", "right", "down"} << szSame << false;
    QTest::newRow("dragged with the middle button") << QStringList {"in", "drag"} << szSame << false;
    QTest::newRow("back to 1x") << QStringList {"in", "right", "0"} << szSame << false;
    // Another shape of picture: the crop stays in the corner, inside it.
    QStringList corner {"in"};
    for (int i = 0; i < 8; ++i)
        corner << "right"
               << "down";
    QTest::newRow("in the corner, then 640 x 480") << corner << QSize(640, 480) << true;
    QTest::newRow("in the corner, then 1280 x 720") << corner << QSize(1280, 720) << true;
}

void TestCameraSettings::digitalZoomGivenBack()
{
    QFETCH(QStringList, steps);
    QFETCH(QSize, size);
    QFETCH(bool, corner);

    // Two cameras of one model and name that cannot zoom (the view zooms
    // them), plugged in one after the other.
    ScopedSettings settings;
    FakeV4l2Io io;
    SetUpCamera(io, "no zoom", "LEFT");
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    const QString strLeft = QStringLiteral("usb:1234:5678:LEFT");
    double dZoom = 0;
    QPointF ptCentre;
    {
        VideoView view(settings.Settings(), &mgr);
        QVERIFY(ShowSettled(view));
        QVERIFY(ShowPicture(view, io));
        for (const QString& strStep : steps)
            QVERIFY2(ZoomStep(view, strStep), qPrintable(strStep));
        dZoom = view.GetDigitalZoom().Zoom();
        ptCentre = view.GetDigitalZoom().Centre();
        QCOMPARE(dZoom > 1.0, steps.last() != "0");
        QCOMPARE(ptCentre != QPointF(0.5, 0.5), steps.size() > 1 && steps.last() != "0");
        QCOMPARE(KeptZoom(settings.Settings(), strLeft), (QList<double> {dZoom, ptCentre.x(), ptCentre.y()}));

        // The other camera: its own zoom (none yet); the first one's back.
        QVERIFY(PlugOther(view, io, "video1", "no zoom", "RIGHT"));
        QCOMPARE(view.GetDigitalZoom().Zoom(), 1.0);
        QCOMPARE(view.GetDigitalZoom().Centre(), QPointF(0.5, 0.5));
        QVERIFY(PlugOther(view, io, "video2", "no zoom", "LEFT"));
        QCOMPARE(view.GetDigitalZoom().Zoom(), dZoom);
        QCOMPARE(view.GetDigitalZoom().Centre(), ptCentre);
    }

    // The program started again, the camera at another picture size.
    PictureSizeChoice::Write(*settings.Settings(), strLeft, {size.width(), size.height(), 333333});
    settings.Settings()->sync();
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(Settle(view));
    QCOMPARE(QSize(int(io.m_nSetWidth), int(io.m_nSetHeight)), size);
    QCOMPARE(view.GetDigitalZoom().Zoom(), dZoom);
    const QRect rcCrop = view.GetDigitalZoom().CropRect(size);
    QVERIFY(QRect(QPoint(0, 0), size).contains(rcCrop));
    QCOMPARE(rcCrop.size(), QSize(int(std::lround(size.width() / dZoom)), int(std::lround(size.height() / dZoom))));
    if (corner)
        QCOMPARE(rcCrop.bottomRight(), QPoint(size.width() - 1, size.height() - 1));
    else
        QCOMPARE(view.GetDigitalZoom().Centre(), ptCentre);
}

void TestCameraSettings::digitalZoomFromConfig_data()
{
    QTest::addColumn<QStringList>("stored"); // DigitalZoom, DigitalZoomX, DigitalZoomY
    QTest::addColumn<QRect>("crop");         // of the 640 x 480 picture

    QTest::newRow("nothing kept") << QStringList {} << QRect(0, 0, 640, 480);
    QTest::newRow("2x in the middle") << QStringList {"2", "0.5", "0.5"} << QRect(160, 120, 320, 240);
    QTest::newRow("4x, top right") << QStringList {"4", "0.875", "0.125"} << QRect(480, 0, 160, 120);
    // Edited by hand, or kept by another program: inside 1x..4x and the picture.
    QTest::newRow("beyond 4x, off the picture") << QStringList {"9", "1.5", "-2"} << QRect(480, 0, 160, 120);
    QTest::newRow("below 1x") << QStringList {"0.5", "0.1", "0.9"} << QRect(0, 0, 640, 480);
    QTest::newRow("2x, centre too near the edge") << QStringList {"2", "0.9", "0.1"} << QRect(320, 0, 320, 240);
    QTest::newRow("not numbers") << QStringList {"much", "left", "nan"} << QRect(0, 0, 640, 480);
}

void TestCameraSettings::digitalZoomFromConfig()
{
    QFETCH(QStringList, stored);
    QFETCH(QRect, crop);

    ScopedSettings settings;
    const char* const kKeys[] = {"DigitalZoom", "DigitalZoomX", "DigitalZoomY"};
    for (int i = 0; i < stored.size(); ++i)
        settings.Settings()->setValue(QStringLiteral("Cameras/Desk/") + kKeys[i], stored[i]);
    settings.Settings()->sync();
    FakeV4l2Io io;
    SetUpCamera(io, "no zoom", nullptr);
    io.m_vecNodes[0].strCard = "Desk";
    io.m_vecSizes = {{640, 480, {{1, 30}}}};
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(ShowSettled(view));
    QVERIFY(ShowPicture(view, io));
    QCOMPARE(view.GetDigitalZoom().CropRect(QSize(view.GetFrameWidth(), view.GetFrameHeight())), crop);
}

void TestCameraSettings::replugWaitsForTheSameCamera_data()
{
    QTest::addColumn<QByteArray>("openSerial");  // of the camera open (empty: none)
    QTest::addColumn<QByteArray>("otherSerial"); // of the other one
    QTest::addColumn<bool>("waits");             // for the one unplugged

    QTest::newRow("both with serial numbers") << QByteArray("LEFT") << QByteArray("RIGHT") << true;
    QTest::newRow("the other without one") << QByteArray("LEFT") << QByteArray() << true;
    QTest::newRow("the open one without one") << QByteArray() << QByteArray("RIGHT") << true;
    // Nothing tells them apart: the name is all there is.
    QTest::newRow("neither with one") << QByteArray() << QByteArray() << false;
}

void TestCameraSettings::replugWaitsForTheSameCamera()
{
    QFETCH(QByteArray, openSerial);
    QFETCH(QByteArray, otherSerial);
    QFETCH(bool, waits);

    // Two cameras of one model and name, at video0 and video1, on two ports.
    ScopedSettings settings;
    FakeV4l2Io io;
    SetUpCamera(io, "no zoom", openSerial.isEmpty() ? nullptr : openSerial.constData());
    io.m_vecNodes.push_back({"/dev/video1", kName, kCamera, true});
    PlaceOnPort(io, "video1", 4);
    Attach(io, "video1", otherSerial.isEmpty() ? nullptr : otherSerial.constData(), "no zoom");
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);
    VideoView view(settings.Settings(), &mgr);
    QVERIFY(ShowSettled(view));
    QCOMPARE(io.OpenNodes(), (std::set<std::string> {"/dev/video0"}));

    // The open one unplugged: the list is read again, the other one still in it.
    io.Unplug("/dev/video0");
    QVERIFY(QTest::qWaitFor([&] { return !view.GetCamera(); }, 5000));
    view.OnDevicesChanged();
    if (!waits) {
        QVERIFY(view.GetCamera());
        QCOMPARE(io.OpenNodes(), (std::set<std::string> {"/dev/video1"}));
        return;
    }
    QVERIFY(!view.GetCamera());
    QCOMPARE(view.GetMessage(), CameraErrorText::Disconnected());
    QVERIFY(io.OpenNodes().empty());

    // Back, at another port and node: the same camera opens, the other one stays untouched.
    PlaceOnPort(io, "video2", 5);
    Attach(io, "video2", openSerial.isEmpty() ? nullptr : openSerial.constData(), "no zoom");
    io.Replug("/dev/video2");
    view.OnDevicesChanged();
    QVERIFY(view.GetCamera());
    QVERIFY(Settle(view));
    QCOMPARE(io.OpenNodes(), (std::set<std::string> {"/dev/video2"}));
    QCOMPARE(view.GetCameraName(), QByteArray(kName));
}

QTEST_MAIN(TestCameraSettings)
#include "tst_camerasettings.moc"
