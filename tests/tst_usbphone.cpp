// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/CameraErrorText.h"
#include "sources/DeviceMgr.h"
#include "sources/ICamera.h"
#include "sources/phone/AndroidUsbDevices.h"
#include "sources/phone/TcpSocket.h"
#include "sources/uvc/ICaptureDevice.h"
#include "view/CameraSession.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

#include "support/GuiThreadHold.h"
#include "support/HostilePhone.h"
#include "support/LocalListener.h"
#include "support/PhoneSimProcess.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedUsbRelay.h"
#include "support/TestSupport.h"

Q_DECLARE_METATYPE(std::set<int32_t>)

// A phone end to end: the phone simulator listens on the relay's first free
// local ports, the loopback relay reports it attached, and the phone list, the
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
    void pictureReturnsAfterUnplugAndReplug_data();
    void pictureReturnsAfterUnplugAndReplug();
    void phoneThatDoesNotAnswerIsSaidSo();
    void silentPhoneNeverHoldsTheWindow();

private:
    static QString LoopbackFolder() { return TestSupport::BinaryPath("tools/relay-loopback"); }
    static std::unique_ptr<AndroidUsbDevices> LoopbackPhones()
    {
        return std::make_unique<AndroidUsbDevices>(LoopbackFolder().toStdString());
    }
    static UvcDeviceList::Backend NoUsbCameras()
    {
        return {[] { return std::vector<UvcDeviceList::Node>(); },
                [](const std::string&, CameraError*) { return std::unique_ptr<ICaptureDevice>(); }};
    }
    // The simulator's test picture: moving, in colour, certainly not one flat colour.
    static bool LooksLikeSimulatorPicture(const QImage& image);
    // What the view shows: the frame pump feeds the renderer, a paint makes the output picture.
    static QImage OutputPicture(VideoView& view)
    {
        view.GetRenderWidget()->grab();
        const QImage* pOutput = view.GetRender()->GetOutputPixmap();
        return pOutput ? pOutput->copy() : QImage();
    }

    bool StartSimulator()
    {
        return m_sim.Start(
                   {"--command-port", QString::number(m_nCommandPort), "--video-port", QString::number(m_nVideoPort)})
               && m_sim.CommandPort() == m_nCommandPort && m_sim.VideoPort() == m_nVideoPort;
    }
    // Plugs the loopback phone in (the file exists and names the simulator's
    // ports, the only ones the relay forwards) or out.
    void SetPlugged(bool bPlugged)
    {
        if (bPlugged) {
            QFile file(m_phoneDir.filePath("phone"));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(m_nCommandPort) + ' ' + QByteArray::number(m_nVideoPort) + '\n');
        } else {
            QFile::remove(m_phoneDir.filePath("phone"));
        }
    }

    QTemporaryDir m_phoneDir;
    PhoneSimProcess m_sim;
    // The first free ports of the relay's two ranges; the phone list tries
    // the taken ones first and is refused them.
    uint16_t m_nCommandPort = 0;
    uint16_t m_nVideoPort = 0;
};

void TestUsbPhone::initTestCase()
{
    // Ports that other programs on this machine hold are passed over.
    m_nCommandPort = LocalListener::FirstFreePort(AndroidUsbDevices::kRelayedPorts[0].nFirstLocalPort,
                                                  AndroidUsbDevices::kLocalPortsPerPhonePort);
    m_nVideoPort = LocalListener::FirstFreePort(AndroidUsbDevices::kRelayedPorts[1].nFirstLocalPort,
                                                AndroidUsbDevices::kLocalPortsPerPhonePort);
    QVERIFY2(m_nCommandPort && m_nVideoPort, "every local port the phone list tries is taken");
    // The loopback relay counts the phone as plugged in while this file
    // exists; it reads the variable once, when it is first used.
    QVERIFY(m_phoneDir.isValid());
    SetPlugged(true);
    qputenv("STAGORA_LOOPBACK_PHONE_FILE", QFile::encodeName(m_phoneDir.filePath("phone")));
    QVERIFY(StartSimulator());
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

    // Every port of a range but the simulator's is refused; "all" refuses
    // the simulator's too.
    auto refused = [](int nRange, uint16_t nSimulator, bool bAll) {
        std::set<int32_t> ports;
        const uint16_t nFirst = AndroidUsbDevices::kRelayedPorts[nRange].nFirstLocalPort;
        for (int32_t i = 0; i < AndroidUsbDevices::kLocalPortsPerPhonePort; ++i)
            if (bAll || nFirst + i != nSimulator)
                ports.insert(nFirst + i);
        return ports;
    };
    auto both = [&](bool bNoCommand, bool bNoVideo) {
        std::set<int32_t> ports = refused(0, m_nCommandPort, bNoCommand);
        const std::set<int32_t> video = refused(1, m_nVideoPort, bNoVideo);
        ports.insert(video.begin(), video.end());
        return ports;
    };
    QTest::newRow("both relayed") << both(false, false) << true;
    QTest::newRow("no command port") << both(true, false) << false;
    // The command link still opens; pictures need the video port.
    QTest::newRow("no video port") << both(false, true) << true;
}

void TestUsbPhone::cameraNeedsRelayedPorts()
{
    QFETCH(std::set<int32_t>, refused);
    QFETCH(bool, opens);

    AndroidUsbDevices devices {std::make_unique<ScriptedUsbRelay>(USB_RELAY_STATUS_READY, refused)};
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
    {
        VideoView view(settings.Settings(), &mgr, "[USB Device]");
        view.resize(800, 600);
        view.show();
        QVERIFY(view.GetCamera());
        QTRY_COMPARE_WITH_TIMEOUT(view.GetFrameWidth(), 640, 15000);
        QCOMPARE(view.GetFrameHeight(), 480);
        // The frame pump feeds the renderer; a paint makes the output picture.
        auto output = [&] { return OutputPicture(view); };
        const QImage first = output();
        QVERIFY(LooksLikeSimulatorPicture(first.scaled(640, 480)));
        // The simulator's picture moves, and the view keeps up with it.
        QTRY_VERIFY_WITH_TIMEOUT(output() != first, 10000);
    }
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
    program.start(dir.filePath("stagora"), {"--device", "[USB Device]", "--grab", dir.filePath("shot.png")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    QImage shot(dir.filePath("shot.png"));
    QVERIFY(LooksLikeSimulatorPicture(shot));

    // Without the relay next to it the phone is not there.
    QVERIFY(QFile::remove(dir.filePath("libUsbRelay.so")));
    program.start(dir.filePath("stagora"), {"--device", "[USB Device]", "--grab", dir.filePath("none.png")});
    QVERIFY(program.waitForFinished(30000));
    QVERIFY(program.exitCode() != 0);
    QVERIFY(!QFile::exists(dir.filePath("none.png")));
}

// Unplugging the phone ends its connections and takes it off the list: the
// view says the camera is disconnected over the last picture. Plugged back
// in, the phone is listed again and its pictures come back by themselves.
void TestUsbPhone::pictureReturnsAfterUnplugAndReplug_data()
{
    QTest::addColumn<bool>("serviceFirst"); // the phone's camera service listens before the phone is attached
    QTest::newRow("service already running") << true;
    QTest::newRow("service starts after the phone is attached") << false;
}

void TestUsbPhone::pictureReturnsAfterUnplugAndReplug()
{
    QFETCH(bool, serviceFirst);
    ScopedSettings settings;
    DeviceMgr mgr(NoUsbCameras(), false, LoopbackPhones);
    {
        VideoView view(settings.Settings(), &mgr, "[USB Device]");
        view.resize(800, 600);
        view.show();
        QVERIFY(view.GetCamera());
        QTRY_COMPARE_WITH_TIMEOUT(view.GetFrameWidth(), 640, 15000);
        QVERIFY(view.GetMessage().isEmpty());

        SetPlugged(false);
        m_sim.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(view.GetCamera() == nullptr, 10000);
        QCOMPARE(view.GetMessage(), CameraErrorText::Disconnected());
        QTRY_COMPARE_WITH_TIMEOUT(mgr.GetCount(), 0, 10000);
        auto output = [&] { return OutputPicture(view); };
        const QImage last = output();
        QVERIFY(LooksLikeSimulatorPicture(last.scaled(640, 480))); // kept under the message

        if (serviceFirst) {
            QVERIFY(StartSimulator());
            SetPlugged(true);
        } else {
            // Attached, but nothing answers yet: the view says so and keeps trying.
            SetPlugged(true);
            QTRY_COMPARE_WITH_TIMEOUT(view.GetMessage(), CameraErrorText::Window(CameraError::NoAnswer), 10000);
            QVERIFY(!view.GetCamera());
            QVERIFY(StartSimulator());
        }
        QTRY_VERIFY_WITH_TIMEOUT(view.GetCamera() != nullptr, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(view.GetMessage().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(output() != last, 15000);
        QVERIFY(LooksLikeSimulatorPicture(output().scaled(640, 480)));
    }
}

// The phone is listed, but nothing answers on the port relayed to its command
// port: the reason given is that the phone did not answer.
void TestUsbPhone::phoneThatDoesNotAnswerIsSaidSo()
{
    // The relay forwards only a command port where nothing listens.
    const uint16_t nFirst = AndroidUsbDevices::kRelayedPorts[0].nFirstLocalPort;
    const uint16_t nSilent = LocalListener::FirstFreePort(nFirst, AndroidUsbDevices::kLocalPortsPerPhonePort);
    QVERIFY2(nSilent, "every local port the phone list tries is taken");
    std::set<int32_t> refused;
    for (int i = 0; i < AndroidUsbDevices::kLocalPortsPerPhonePort; ++i)
        if (nFirst + i != nSilent)
            refused.insert(nFirst + i);
    DeviceMgr mgr(NoUsbCameras(), false, [refused] {
        return std::make_unique<AndroidUsbDevices>(std::make_unique<ScriptedUsbRelay>(USB_RELAY_STATUS_READY, refused));
    });
    QCOMPARE(mgr.GetCount(), 1);
    QCOMPARE(mgr.CreateCamera(0, 0), nullptr);
    QCOMPARE(mgr.LastOpenError(), CameraError::NoAnswer);
    QVERIFY(CameraErrorText::CommandLine(CameraError::NoAnswer).contains("phone did not answer"));
    QVERIFY(!CameraErrorText::Window(CameraError::NoAnswer).isEmpty());
}

// The phone is listed but its command port never accepts (a phone that hangs):
// the view tries to open it again every second, each connect waiting 3 s,
// without the window ever standing still; once the phone answers, its
// pictures come.
void TestUsbPhone::silentPhoneNeverHoldsTheWindow()
{
    m_sim.Stop();
    std::set<int32_t> refused; // every local port but the simulator's two
    for (const int nRange : {0, 1}) {
        const uint16_t nFirst = AndroidUsbDevices::kRelayedPorts[nRange].nFirstLocalPort;
        for (int i = 0; i < AndroidUsbDevices::kLocalPortsPerPhonePort; ++i)
            if (nFirst + i != m_nCommandPort && nFirst + i != m_nVideoPort)
                refused.insert(nFirst + i);
    }
    DeviceMgr mgr(NoUsbCameras(), false, [refused] {
        return std::make_unique<AndroidUsbDevices>(std::make_unique<ScriptedUsbRelay>(USB_RELAY_STATUS_READY, refused));
    });
    QCOMPARE(mgr.GetCount(), 1);
    ScopedSettings settings;
    auto silent = std::make_unique<FullBacklogListener>(m_nCommandPort);
    VideoView view(settings.Settings(), &mgr, "[USB Device]");
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.GetCamera());
    QCOMPARE(view.GetMessage(), CameraErrorText::Window(CameraError::NoAnswer));
    // The window's first paints (fonts loaded, the message laid out) are
    // done before the measurement: it is about the reopen attempts.
    view.grab();
    QCoreApplication::processEvents();

    // A timer on the GUI thread: the longest time between two of its ticks
    // over several reopen attempts, less the time the machine gave the
    // thread no processor.
    GuiThreadHold hold;
    hold.Start();
    QVERIFY(hold.KnowsWaiting());
    QTest::qWait(3 * TcpSocket::kConnectTimeoutMs / 2 + 2 * CameraSession::kReopenIntervalMs);
    hold.Stop();
    QVERIFY2(hold.LongestMs() < 100,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(hold.LongestMs())));
    QVERIFY(!view.GetCamera());

    // The phone answers now: the next attempt opens it.
    silent.reset();
    QVERIFY(StartSimulator());
    QTRY_VERIFY_WITH_TIMEOUT(view.GetCamera() != nullptr, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(view.GetMessage().isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(LooksLikeSimulatorPicture(OutputPicture(view).scaled(640, 480)), 15000);
}

QTEST_MAIN(TestUsbPhone)
#include "tst_usbphone.moc"
