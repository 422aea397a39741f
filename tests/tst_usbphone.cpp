#include "sources/Globals.h"
#include "sources/DeviceMgr.h"
#include "sources/ICamera.h"
#include "sources/uvc/ICaptureDevice.h"
#include "sources/phone/AndroidUsbDevices.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

#include <set>

#include "support/LocalListener.h"
#include "support/PhoneSimProcess.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedUsbRelay.h"
#include "support/TestSupport.h"

Q_DECLARE_METATYPE(std::set<int32_t>)

// A phone end to end: the phone simulator listens on the relay's first local
// ports, the loopback relay reports it attached, and the phone list, the
// device manager, the viewer and the program's --grab all reach its pictures.
class TestUsbPhone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void phoneListOpensCamera();
    void cameraNeedsRelayedPorts_data();
    void cameraNeedsRelayedPorts();
    void deviceManagerListsPhoneLast();
    void viewerShowsPhonePictures();
    void grabWritesPhonePicture();

private:
    static QString LoopbackFolder() { return TestSupport::BinaryPath("tools/relay-loopback"); }
    static std::unique_ptr<AndroidUsbDevices> LoopbackPhones()
    {
        return std::make_unique<AndroidUsbDevices>(LoopbackFolder().toStdString());
    }
    static UvcDeviceList::Backend NoUsbCameras()
    {
        return { [] { return std::vector<UvcDeviceList::Node>(); },
                 [](const std::string&, CameraError*) { return std::unique_ptr<ICaptureDevice>(); } };
    }
    // The simulator's test picture: moving, in colour, certainly not one flat colour.
    static bool LooksLikeSimulatorPicture(const QImage& image);

    PhoneSimProcess m_sim;
};

void TestUsbPhone::initTestCase()
{
    // The loopback relay takes the first listening port of each range.
    if (!LocalListener(LocalListener::AnyV4, 15000).IsListening()
        || !LocalListener(LocalListener::AnyV4, 25544).IsListening())
        QSKIP("ports 15000 or 25544 are in use on this machine");
    QVERIFY(m_sim.Start({ "--command-port", "15000", "--video-port", "25544" }));
    QCOMPARE(m_sim.CommandPort(), quint16(15000));
    QCOMPARE(m_sim.VideoPort(), quint16(25544));
}

bool TestUsbPhone::LooksLikeSimulatorPicture(const QImage& image)
{
    if (image.width() != 640 || image.height() != 480)
        return false;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 16)
        for (int x = 0; x < image.width(); x += 16)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return colours.size() >= 4;
}

void TestUsbPhone::phoneListOpensCamera()
{
    AndroidUsbDevices devices(LoopbackFolder().toStdString());
    devices.WaitFirstPass();
    QCOMPARE(devices.GetCount(), 1);
    QVERIFY(devices.CreateCamera(1, 0) == nullptr);

    ICamera* pCamera = devices.CreateCamera(0, 0);
    QVERIFY(pCamera);
    QVERIFY(pCamera->IsOpen());
    QImage picture;
    auto grab = [&] {
        unsigned char* pBuffer = nullptr;
        int nSize = 0, nWidth = 0, nHeight = 0;
        if (!pCamera->LockFrame(&pBuffer, &nSize, &nWidth, &nHeight))
            return false;
        picture = QImage(pBuffer, nWidth, nHeight, nWidth * 4, QImage::Format_ARGB32).copy();
        pCamera->UnlockFrame();
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(grab(), 15000);
    QVERIFY(LooksLikeSimulatorPicture(picture));

    const int nControls = m_sim.LinesStartingWith("control 4 ").size();
    QVERIFY(pCamera->ZoomIn());
    QVERIFY(m_sim.WaitForLines("control 4 ", nControls + 1));
    pCamera->Release();
}

void TestUsbPhone::cameraNeedsRelayedPorts_data()
{
    QTest::addColumn<std::set<int32_t>>("refused");
    QTest::addColumn<bool>("opens");

    std::set<int32_t> allCommand, allVideo;
    for (int32_t i = 0; i < 10; ++i) {
        allCommand.insert(15000 + i);
        allVideo.insert(25544 + i);
    }
    QTest::newRow("both relayed") << std::set<int32_t>{} << true;
    QTest::newRow("no command port") << allCommand << false;
    // The command link still opens; pictures need the video port.
    QTest::newRow("no video port") << allVideo << true;
}

void TestUsbPhone::cameraNeedsRelayedPorts()
{
    QFETCH(std::set<int32_t>, refused);
    QFETCH(bool, opens);

    AndroidUsbDevices devices{ std::make_unique<ScriptedUsbRelay>(USB_RELAY_STATUS_READY, refused) };
    devices.WaitFirstPass();
    QCOMPARE(devices.GetCount(), 1);
    ICamera* pCamera = devices.CreateCamera(0, 0);
    QCOMPARE(pCamera != nullptr, opens);
    if (pCamera)
        pCamera->Release();
}

void TestUsbPhone::deviceManagerListsPhoneLast()
{
    DeviceMgr mgr(NoUsbCameras(), true, LoopbackPhones);
    QCOMPARE(mgr.GetCount(), 2);
    QCOMPARE(QByteArray(mgr.GetName(0)), QByteArray("Demo Camera"));
    QCOMPARE(QByteArray(mgr.GetName(1)), QByteArray("[USB Device]"));
    QCOMPARE(mgr.GetName(2), nullptr);
    QCOMPARE(mgr.Find("[USB Device]"), 1);
    QCOMPARE(mgr.CreateCamera(2, 0), nullptr);
    ICamera* pCamera = mgr.CreateCamera(1, 0);
    QVERIFY(pCamera);
    pCamera->Release();
}

void TestUsbPhone::viewerShowsPhonePictures()
{
    ScopedSettings settings;
    DeviceMgr mgr(NoUsbCameras(), false, LoopbackPhones);
    g_pDeviceMgr = &mgr;
    g_baDeviceOverride = "[USB Device]";
    {
        VideoView view;
        view.resize(800, 600);
        view.show();
        QVERIFY(view.GetCamera());
        QTRY_COMPARE_WITH_TIMEOUT(view.GetFrameWidth(), 640, 15000);
        QCOMPARE(view.GetFrameHeight(), 480);
        // The frame pump feeds the renderer; a paint makes the output picture.
        auto output = [&] {
            view.GetRenderWidget()->grab();
            const QImage* pOutput = view.GetRender()->GetOutputPixmap();
            return pOutput ? pOutput->copy() : QImage();
        };
        const QImage first = output();
        QVERIFY(LooksLikeSimulatorPicture(first.scaled(640, 480)));
        // The simulator's picture moves, and the view keeps up with it.
        QTRY_VERIFY_WITH_TIMEOUT(output() != first, 10000);
    }
    g_baDeviceOverride.clear();
    g_pDeviceMgr = nullptr;
}

void TestUsbPhone::grabWritesPhonePicture()
{
    // The program loads the relay only from its own folder: run a copy there.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(TestSupport::BinaryPath("stagora"), dir.filePath("stagora")));
    QVERIFY(QFile::copy(LoopbackFolder() + "/libUsbRelay.so", dir.filePath("libUsbRelay.so")));
    QFile(dir.filePath("stagora")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.start(dir.filePath("stagora"), { "--device", "[USB Device]", "--grab", dir.filePath("shot.png") });
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    QImage shot(dir.filePath("shot.png"));
    QVERIFY(LooksLikeSimulatorPicture(shot));

    // Without the relay next to it the phone is not there.
    QVERIFY(QFile::remove(dir.filePath("libUsbRelay.so")));
    program.start(dir.filePath("stagora"), { "--device", "[USB Device]", "--grab", dir.filePath("none.png") });
    QVERIFY(program.waitForFinished(30000));
    QVERIFY(program.exitCode() != 0);
    QVERIFY(!QFile::exists(dir.filePath("none.png")));
}

QTEST_MAIN(TestUsbPhone)
#include "tst_usbphone.moc"
