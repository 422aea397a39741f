// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/AndroidUsbDevices.h"
#include "sources/phone/UsbRelayLibrary.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/TestSupport.h"

// The adb relay plug-in against a stand-in adb (tests/adb-standin/adb) that
// is the only program on PATH and records its argument lists.
class TestUsbRelayAdb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void deviceList_data();
    void deviceList();
    void refusedForwardFails();
    void missingAdbMeansNoPhone();
    void watcherRelaysThroughAdb();
    void phoneSwappedBetweenTwoPolls();
    void hungAdbCostsOneTimeOut();
    void programStartAndExitAreBounded_data();
    void programStartAndExitAreBounded();

private:
    void WriteFile(const QString& strName, const QByteArray& content);
    QStringList Calls(bool bWithoutDevices = true) const;

    QTemporaryDir m_dir;
    std::unique_ptr<UsbRelayLibrary> m_relay;
};

void TestUsbRelayAdb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::copy(TestSupport::SourcePath("tests/adb-standin/adb"), m_dir.filePath("adb")));
    QFile(m_dir.filePath("adb"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    // Set once before the plug-in starts any thread; no real adb can be found.
    qputenv("PATH", QFile::encodeName(m_dir.path()));
    m_relay = UsbRelayLibrary::Load(TestSupport::BinaryPath("tools/relay-adb").toStdString());
    QVERIFY(m_relay);
}

void TestUsbRelayAdb::init()
{
    QFile::remove(m_dir.filePath("hang"));
    m_relay->RemoveAll(); // forwardings a test before left behind
    QFile::remove(m_dir.filePath("calls.log"));
    QFile::remove(m_dir.filePath("refused"));
    QFile::remove(m_dir.filePath("devices"));
}

void TestUsbRelayAdb::WriteFile(const QString& strName, const QByteArray& content)
{
    // Written beside and renamed into place: the plug-in's poll may read at any time.
    QFile file(m_dir.filePath(strName + ".new"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QFile::remove(m_dir.filePath(strName));
    QVERIFY(QFile::rename(file.fileName(), m_dir.filePath(strName)));
}

QStringList TestUsbRelayAdb::Calls(bool bWithoutDevices) const
{
    QFile file(m_dir.filePath("calls.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList calls = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (bWithoutDevices)
        calls.removeAll(QStringLiteral("devices"));
    return calls;
}

void TestUsbRelayAdb::deviceList_data()
{
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("forwardCall");

    QTest::newRow("one phone") << QByteArray("SIM123\tdevice\n") << 0 << "-s SIM123 forward tcp:15000 tcp:5000";
    QTest::newRow("no phone") << QByteArray() << -4 << "forward tcp:15000 tcp:5000";
    QTest::newRow("debugging not allowed yet")
        << QByteArray("SIM123\tunauthorized\n") << -4 << "forward tcp:15000 tcp:5000";
    QTest::newRow("offline first, then a ready one")
        << QByteArray("OLD1\toffline\nNEW2\tdevice\n") << 0 << "-s NEW2 forward tcp:15000 tcp:5000";
    QTest::newRow("serial that reads like an option")
        << QByteArray("--help\tdevice\n") << -4 << "forward tcp:15000 tcp:5000";
    QTest::newRow("serial with shell characters is a plain argument")
        << QByteArray("a;b$(x)\tdevice\n") << 0 << "-s a;b$(x) forward tcp:15000 tcp:5000";
}

void TestUsbRelayAdb::deviceList()
{
    QFETCH(QByteArray, devices);
    QFETCH(int, status);
    QFETCH(QString, forwardCall);

    WriteFile("devices", devices);
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), status);
    QVERIFY(m_relay->RedirectTcpPort(15000, 5000) != 0);
    QCOMPARE(Calls().value(0), forwardCall);
    QVERIFY(Calls(false).contains("devices"));
}

void TestUsbRelayAdb::refusedForwardFails()
{
    WriteFile("devices", "SIM123\tdevice\n");
    WriteFile("refused", "tcp:15000\n");
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), 0);
    QCOMPARE(m_relay->RedirectTcpPort(15000, 5000), 0);
    QVERIFY(m_relay->RedirectTcpPort(15001, 5000) != 0);
    QCOMPARE(m_relay->RedirectTcpPort(0, 5000), 0); // not even asked
    m_relay->RemoveAll();
    // Only the forwarding it made is removed, never all of adb's.
    QCOMPARE(Calls(), QStringList({"-s SIM123 forward tcp:15000 tcp:5000", "-s SIM123 forward tcp:15001 tcp:5000",
                                   "-s SIM123 forward --remove tcp:15001"}));
}

void TestUsbRelayAdb::missingAdbMeansNoPhone()
{
    WriteFile("devices", "SIM123\tdevice\n");
    QVERIFY(QFile::rename(m_dir.filePath("adb"), m_dir.filePath("adb.away")));
    const int32_t nStatus = m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0);
    const int32_t nRedirect = m_relay->RedirectTcpPort(15000, 5000);
    QVERIFY(QFile::rename(m_dir.filePath("adb.away"), m_dir.filePath("adb")));
    QCOMPARE(nStatus, USB_RELAY_STATUS_NO_LINK);
    QCOMPARE(nRedirect, 0);
}

// The whole path: the watcher's first pass relays through adb (the first
// command port is refused), the plug-in's poll notices the unplug and the
// watcher drops the forwardings, then the phone comes back.
void TestUsbRelayAdb::watcherRelaysThroughAdb()
{
    WriteFile("devices", "SIM123\tdevice\n");
    WriteFile("refused", "tcp:15000\n");
    AndroidUsbDevices devices(TestSupport::BinaryPath("tools/relay-adb").toStdString());
    QVERIFY(devices.IsUsable());
    devices.WaitFirstPass();
    QCOMPARE(devices.GetCount(), 1);
    uint16_t nCommand = 0, nVideo = 0;
    QVERIFY(devices.GetCameraPorts(0, &nCommand, &nVideo));
    QCOMPARE(nCommand, uint16_t(15001));
    QCOMPARE(nVideo, uint16_t(25544));
    QCOMPARE(Calls(), QStringList({"-s SIM123 forward tcp:15000 tcp:5000", "-s SIM123 forward tcp:15001 tcp:5000",
                                   "-s SIM123 forward tcp:25544 tcp:5544", "-s SIM123 forward tcp:35545 tcp:5545",
                                   "-s SIM123 forward tcp:48080 tcp:8080"}));

    WriteFile("devices", "");
    QTRY_COMPARE_WITH_TIMEOUT(devices.GetCount(), 0, 15000);
    QCOMPARE(devices.GetLocalPort(5000), uint16_t(0));
    QCOMPARE(Calls().mid(5),
             QStringList({"-s SIM123 forward --remove tcp:15001", "-s SIM123 forward --remove tcp:25544",
                          "-s SIM123 forward --remove tcp:35545", "-s SIM123 forward --remove tcp:48080"}));

    WriteFile("refused", "");
    WriteFile("devices", "SIM123\tdevice\n");
    QTRY_COMPARE_WITH_TIMEOUT(devices.GetCount(), 1, 15000);
    QVERIFY(devices.GetCameraPorts(0, &nCommand, &nVideo));
    QCOMPARE(nCommand, uint16_t(15000));
    QCOMPARE(Calls().value(9), QStringLiteral("-s SIM123 forward tcp:15000 tcp:5000"));
}

// Another phone in place of the first, with no poll in between that saw no
// phone: the ports are relayed again, to the new phone, and the old phone's
// forwardings are removed.
void TestUsbRelayAdb::phoneSwappedBetweenTwoPolls()
{
    WriteFile("devices", "SIM123\tdevice\n");
    AndroidUsbDevices devices(TestSupport::BinaryPath("tools/relay-adb").toStdString());
    devices.WaitFirstPass();
    QCOMPARE(devices.GetCount(), 1);
    QCOMPARE(devices.GetRelayCount(), 1u);

    WriteFile("devices", "OTHER9\tdevice\n");
    QTRY_COMPARE_WITH_TIMEOUT(devices.GetRelayCount(), 2u, 15000);
    QCOMPARE(devices.GetCount(), 1);
    const QStringList calls = Calls();
    const int nNew = calls.indexOf("-s OTHER9 forward tcp:15000 tcp:5000");
    QVERIFY2(nNew > 0, qPrintable(calls.join('|')));
    QVERIFY(calls.indexOf("-s SIM123 forward --remove tcp:15000") >= 0);
    QVERIFY(calls.indexOf("-s SIM123 forward --remove tcp:15000") < nNew);
    QVERIFY(calls.contains("-s OTHER9 forward tcp:25544 tcp:5544"));
}

// An adb that never returns from "forward" costs one time-out: the other
// ports are not tried against it until "adb devices" answers again.
void TestUsbRelayAdb::hungAdbCostsOneTimeOut()
{
    WriteFile("devices", "SIM123\tdevice\n");
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), 0);
    WriteFile("hang", "forward\n");
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_relay->RedirectTcpPort(15000, 5000), 0);
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    timer.start();
    for (int i = 1; i < 10; ++i)
        QCOMPARE(m_relay->RedirectTcpPort(15000 + i, 5000), 0);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(Calls().size(), 1);

    QFile::remove(m_dir.filePath("hang"));
    QCOMPARE(m_relay->AppInitialize(&AndroidUsbDevices::OnRelayState, 0, 0), 0);
    QVERIFY(m_relay->RedirectTcpPort(15000, 5000) != 0);
}

void TestUsbRelayAdb::programStartAndExitAreBounded_data()
{
    QTest::addColumn<QByteArray>("hang");
    QTest::newRow("adb answers") << QByteArray();
    QTest::newRow("adb devices never returns") << QByteArray("devices\n");
    QTest::newRow("adb forward never returns") << QByteArray("forward\n");
}

// The program with the adb relay next to it lists the cameras and ends in a
// few seconds whatever adb does, and takes back its own forwardings only.
void TestUsbRelayAdb::programStartAndExitAreBounded()
{
    QFETCH(QByteArray, hang);
    QTemporaryDir program;
    QVERIFY(QFile::copy(TestSupport::BinaryPath("stagora"), program.filePath("stagora")));
    QVERIFY(QFile::copy(TestSupport::BinaryPath("tools/relay-adb/libUsbRelay.so"), program.filePath("libUsbRelay.so")));
    QFile(program.filePath("stagora")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    WriteFile("devices", "SIM123\tdevice\n");
    if (!hang.isEmpty())
        WriteFile("hang", hang);

    QProcess stagora;
    QElapsedTimer timer;
    timer.start();
    stagora.start(program.filePath("stagora"), {"--list-devices"});
    // Before, 41 calls of 10 s each kept it for 412 s.
    QVERIFY(stagora.waitForFinished(20000));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(stagora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(stagora.exitCode(), 0);
    const QStringList calls = Calls();
    for (const QString& call : calls)
        QVERIFY2(!call.contains("--remove-all"), qPrintable(call));
    if (hang.isEmpty()) {
        QCOMPARE(QString::fromUtf8(stagora.readAllStandardOutput()), QStringLiteral("0\t[USB Device]\n"));
        // At exit the program removed what it forwarded.
        for (const char* pszPort : {"15000", "25544", "35545", "48080"})
            QVERIFY2(calls.contains(QStringLiteral("-s SIM123 forward --remove tcp:") + pszPort),
                     qPrintable(calls.join('|')));
    }
}

QTEST_GUILESS_MAIN(TestUsbRelayAdb)
#include "tst_usbrelayadb.moc"
