// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/AndroidUsbDevices.h"
#include "sources/phone/UsbRelayLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/LocalListener.h"
#include "support/TestSupport.h"

// The loopback relay plug-in: a port "forwards" exactly when something
// listens on it (and the phone file, which stands for the phone's cable,
// names it when it names ports).
class TestUsbRelayLoopback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void redirectFollowsListener_data();
    void redirectFollowsListener();
    void unpluggedPhoneRelaysNothing();
    void briefUnplugIsReported();
    void watcherFollowsPlugAndUnplug();

private:
    void Plug(bool bAttached);

    QTemporaryDir m_dir;
    QString m_strPhoneFile;
    QByteArray m_baPhonePorts; // written into the phone file: the only ports relayed
    std::unique_ptr<UsbRelayLibrary> m_relay;
};

void TestUsbRelayLoopback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Read by the plug-in when it is first used, so set before loading it.
    m_strPhoneFile = m_dir.filePath("phone");
    qputenv("STAGORA_LOOPBACK_PHONE_FILE", QFile::encodeName(m_strPhoneFile));
    m_relay = UsbRelayLibrary::Load(TestSupport::BinaryPath("tools/relay-loopback").toStdString());
    QVERIFY(m_relay);
}

void TestUsbRelayLoopback::init()
{
    m_baPhonePorts.clear();
    Plug(true);
}

void TestUsbRelayLoopback::Plug(bool bAttached)
{
    if (bAttached) {
        QFile file(m_strPhoneFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_baPhonePorts);
    } else {
        QFile::remove(m_strPhoneFile);
    }
}

void TestUsbRelayLoopback::redirectFollowsListener_data()
{
    QTest::addColumn<int>("address");

    QTest::newRow("127.0.0.1") << int(LocalListener::LoopbackV4);
    QTest::newRow("0.0.0.0") << int(LocalListener::AnyV4);
    QTest::newRow("::1") << int(LocalListener::LoopbackV6);
    QTest::newRow("any (dual stack)") << int(LocalListener::AnyV6);
}

void TestUsbRelayLoopback::redirectFollowsListener()
{
    QFETCH(int, address);

    LocalListener server(LocalListener::Address(address), 0);
    if (!server.IsListening())
        QSKIP("address not available on this machine");
    const int nPort = server.Port();
    QVERIFY(m_relay->RedirectTcpPort(nPort, 5000) != 0);
    server.Close();
    QCOMPARE(m_relay->RedirectTcpPort(nPort, 5000), 0);

    QCOMPARE(m_relay->RedirectTcpPort(0, 5000), 0);
    QCOMPARE(m_relay->RedirectTcpPort(nPort, 0), 0);
    QCOMPARE(m_relay->RedirectTcpPort(70000, 5000), 0);
}

void TestUsbRelayLoopback::unpluggedPhoneRelaysNothing()
{
    LocalListener server(LocalListener::LoopbackV4, 0);
    QVERIFY(server.IsListening());
    QVERIFY(m_relay->RedirectTcpPort(server.Port(), 5000) != 0);
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), USB_RELAY_STATUS_READY);

    Plug(false);
    QCOMPARE(m_relay->RedirectTcpPort(server.Port(), 5000), 0);
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), USB_RELAY_STATUS_NO_PHONE);
}

// The caller acted on the "no phone" status it was given, so the phone's
// return must be reported even when the plug-in's own polling never saw it gone.
void TestUsbRelayLoopback::briefUnplugIsReported()
{
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), USB_RELAY_STATUS_READY);
    const uint32_t nBefore = AndroidUsbDevices::GetChangeCount();
    Plug(false);
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), USB_RELAY_STATUS_NO_PHONE);
    Plug(true);
    QTRY_VERIFY_WITH_TIMEOUT(AndroidUsbDevices::GetChangeCount() >= nBefore + 2, 10000);
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), USB_RELAY_STATUS_READY);
}

// First pass without a phone, then the phone is plugged in (its first local
// command port is taken by nobody, the second is the simulator), unplugged
// and plugged again; the state callback drives every change.
void TestUsbRelayLoopback::watcherFollowsPlugAndUnplug()
{
    // Free ports, the command one past the first of its range; the phone file
    // names them, so the relay refuses every other port of the ranges.
    const uint16_t nFirstCommand = AndroidUsbDevices::kRelayedPorts[0].nFirstLocalPort;
    const int nPorts = AndroidUsbDevices::kLocalPortsPerPhonePort;
    const uint16_t nCommandPort = LocalListener::FirstFreePort(nFirstCommand + 1, nPorts - 1);
    const uint16_t nVideoPort =
        LocalListener::FirstFreePort(AndroidUsbDevices::kRelayedPorts[1].nFirstLocalPort, nPorts);
    QVERIFY2(nCommandPort && nVideoPort, "every local port the phone list tries is taken");
    LocalListener command(LocalListener::LoopbackV4, nCommandPort);
    LocalListener video(LocalListener::LoopbackV4, nVideoPort);
    QVERIFY(command.IsListening() && video.IsListening());
    m_baPhonePorts = QByteArray::number(nCommandPort) + ' ' + QByteArray::number(nVideoPort);
    // Another program's listener is not the phone's.
    Plug(true);
    LocalListener other(LocalListener::LoopbackV4, 0);
    QVERIFY(other.IsListening());
    QCOMPARE(m_relay->RedirectTcpPort(other.Port(), 5000), 0);
    QVERIFY(m_relay->RedirectTcpPort(nCommandPort, 5000) != 0);

    Plug(false);
    QTRY_COMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), USB_RELAY_STATUS_NO_PHONE);
    AndroidUsbDevices devices(TestSupport::BinaryPath("tools/relay-loopback").toStdString());
    QVERIFY(devices.IsUsable());
    devices.WaitFirstPass();
    QCOMPARE(devices.GetStatus(), USB_RELAY_STATUS_NO_PHONE);
    QCOMPARE(devices.GetCount(), 0);

    for (int round = 0; round < 2; ++round) {
        Plug(true);
        QTRY_COMPARE_WITH_TIMEOUT(devices.GetCount(), 1, 10000);
        QCOMPARE(QByteArray(devices.GetName(0)), QByteArray("[USB Device]"));
        uint16_t nCommand = 0, nVideo = 0;
        QVERIFY(devices.GetCameraPorts(0, &nCommand, &nVideo));
        QCOMPARE(nCommand, nCommandPort);
        QCOMPARE(nVideo, nVideoPort);

        Plug(false);
        QTRY_COMPARE_WITH_TIMEOUT(devices.GetCount(), 0, 10000);
        QCOMPARE(devices.GetName(0), nullptr);
        QCOMPARE(devices.Find("[USB Device]"), -1);
        QVERIFY(!devices.GetCameraPorts(0, &nCommand, &nVideo));
        QCOMPARE(devices.GetLocalPort(5000), uint16_t(0));
    }
}

QTEST_GUILESS_MAIN(TestUsbRelayLoopback)
#include "tst_usbrelayloopback.moc"
