// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/DeviceMgr.h"
#include "sources/phone/AndroidUsbDevices.h"
#include "sources/phone/UsbRelayLibrary.h"
#include "sources/uvc/ICaptureDevice.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <thread>

#include "support/ScriptedUsbRelay.h"
#include "support/TestSupport.h"

// The phone watcher: loading the relay plug-in, the first pass, re-checks on
// reported state changes, the port table, and what the device list sees.
class TestAndroidUsbDevices : public QObject
{
    Q_OBJECT
private slots:
    void pluginLoading_data();
    void pluginLoading();
    void programFolderWithoutPlugin();
    void installedPluginFolder_data();
    void installedPluginFolder();

    void changeCountCountsChangesOnly();

    void firstPass_data();
    void firstPass();
    void refusedLocalPortsMoveOn_data();
    void refusedLocalPortsMoveOn();
    void recheck_data();
    void recheck();

    void readersSeeConsistentState();
    void hungPluginHoldsNeitherStartNorExit();

    void deviceManagerList_data();
    void deviceManagerList();

private:
    // Reports a state that differs from the last one, so the watcher re-checks.
    static void ReportChange();
    // nChecks is the total number of re-checks since devices was built, not the number still to
    // come. The first pass is not part of it.
    static void WaitForChecks(const AndroidUsbDevices& devices, unsigned int nChecks);
};

using Redirects = std::vector<std::pair<int32_t, int32_t>>;
// The macro takes a single argument, and the comma inside the pair type would split it in two. The
// alias hides that comma.
Q_DECLARE_METATYPE(Redirects)
Q_DECLARE_METATYPE(std::set<int32_t>)

void TestAndroidUsbDevices::ReportChange()
{
    // The state outlives each call and is shared by all tests in the process. It alternates 1001,
    // 1000, 1001, so two calls in a row never report the same value, and neither value is one the
    // scripted relay is given as a status.
    static int32_t nState = 1000;
    nState = nState == 1000 ? 1001 : 1000;
    // The counter is static and keeps growing from test to test, so only the difference from this
    // reading means anything.
    const uint32_t nBefore = AndroidUsbDevices::GetChangeCount();
    AndroidUsbDevices::OnRelayState(nState);
    QCOMPARE(AndroidUsbDevices::GetChangeCount(), nBefore + 1);
}

// A failed comparison in this helper marks the test as failed but returns only from the helper;
// the caller carries on.
void TestAndroidUsbDevices::WaitForChecks(const AndroidUsbDevices& devices, unsigned int nChecks)
{
    // The match has to be exact: a count that has already gone past nChecks runs into the timeout.
    // Callers therefore wait after every single report, as the loop in readersSeeConsistentState
    // does with i.
    QTRY_COMPARE_WITH_TIMEOUT(devices.GetCompletedChecks(), nChecks, 10000);
}

void TestAndroidUsbDevices::pluginLoading_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("usable");

    const QString loopback = TestSupport::BinaryPath("tools/relay-loopback");
    QTest::newRow("missing folder") << QStringLiteral("/nonexistent/stagora") << false;
    QTest::newRow("empty folder name") << QString() << false;
    QTest::newRow("folder without the plug-in") << TestSupport::BinaryPath("tests") << false;
    QTest::newRow("plug-in lacking an entry point") << TestSupport::BinaryPath("tests/relay-incomplete") << false;
    // A relative path would depend on the working directory: never loaded.
    QTest::newRow("relative folder") << QDir::current().relativeFilePath(loopback) << false;
    QTest::newRow("loopback plug-in") << loopback << true;
}

// The same queries have to stay callable when no plug-in was loaded. The unusable rows check that
// each one gives its "nothing there" answer instead of failing.
void TestAndroidUsbDevices::pluginLoading()
{
    QFETCH(QString, folder);
    QFETCH(bool, usable);

    AndroidUsbDevices devices(folder.toStdString());
    QCOMPARE(devices.IsUsable(), usable);
    // Returns at once without a plug-in; with the loopback plug-in after its first pass.
    devices.WaitFirstPass();
    if (!usable) {
        QCOMPARE(devices.GetStatus(), -5);
        QCOMPARE(devices.GetCount(), 0);
        QCOMPARE(devices.GetName(0), nullptr);
        QCOMPARE(devices.Find("[USB Device]"), -1);
        // Both start at 1 so that the zeros below prove the refused call wrote to them. Starting
        // from 0, an untouched variable would pass as well.
        uint16_t nCommand = 1, nVideo = 1;
        QVERIFY(!devices.GetCameraPorts(0, &nCommand, &nVideo));
        QCOMPARE(nCommand, uint16_t(0));
        QCOMPARE(nVideo, uint16_t(0));
    } else {
        QCOMPARE(devices.GetStatus(), USB_RELAY_STATUS_READY);
    }
}

void TestAndroidUsbDevices::programFolderWithoutPlugin()
{
    QCOMPARE(QString::fromStdString(UsbRelayLibrary::ProgramFolder()), QCoreApplication::applicationDirPath());
    // Checks the premise of this test: with a plug-in beside the test program, the list built
    // below without a folder could become usable.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/libUsbRelay.so"));
    AndroidUsbDevices devices;
    QVERIFY(!devices.IsUsable());
    devices.WaitFirstPass();
    QCOMPARE(devices.GetCount(), 0);
}

void TestAndroidUsbDevices::installedPluginFolder_data()
{
    QTest::addColumn<QStringList>("copies"); // folders under the prefix holding the plug-in
    QTest::addColumn<QString>("expected");   // the folder used; empty: none
    QTest::newRow("installed: <prefix>/lib/stagora") << QStringList {"lib/stagora"} << "lib/stagora";
    // Both places hold a copy here, so this row settles the order of the search; the rows with one
    // copy only show where it looks.
    QTest::newRow("next to the program wins") << QStringList {"bin", "lib/stagora"} << "bin";
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("not the library folder itself") << QStringList {"lib"} << QString();
}

// The program in <prefix>/bin finds the plug-in beside it or in the installed
// plug-in folder, and nowhere else; the plug-in found there works.
void TestAndroidUsbDevices::installedPluginFolder()
{
    QFETCH(QStringList, copies);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkdir("bin"));
    const QString plugin = TestSupport::BinaryPath("tools/relay-loopback/libUsbRelay.so");
    for (const QString& folder : copies) {
        // bin already exists at this point. mkpath accepts an existing folder, whereas mkdir would
        // report failure for the row that copies into bin.
        QVERIFY(QDir().mkpath(prefix.filePath(folder)));
        QVERIFY(QFile::copy(plugin, prefix.filePath(folder + "/libUsbRelay.so")));
    }
    // The working folder is never searched.
    const QString previous = QDir::currentPath();
    // The working folder is moved to one that does hold a plug-in. If it were searched, the rows
    // expecting no folder would find that copy and fail.
    QVERIFY(QDir::setCurrent(TestSupport::BinaryPath("tools/relay-loopback")));
    const std::string found = UsbRelayLibrary::PluginFolder(prefix.filePath("bin").toStdString());
    // Restored before the result is compared, because a failing comparison leaves the function and
    // later tests would then run in the wrong folder.
    QVERIFY(QDir::setCurrent(previous));
    // The empty case needs its own branch: filePath of an empty name gives the prefix folder
    // itself, not an empty string.
    QCOMPARE(QString::fromStdString(found), expected.isEmpty() ? QString() : prefix.filePath(expected));
    if (!expected.isEmpty())
        QVERIFY(UsbRelayLibrary::Load(found) != nullptr);
}

// Needs no list object, since the state and the counter are static. From a start of n the count
// goes to n+1 at the first 2000, stays there at the second, reaches n+2 at the first -4 and n+3
// when 2000 returns. A value seen earlier counts again as long as it differs from the one just
// before it.
void TestAndroidUsbDevices::changeCountCountsChangesOnly()
{
    const uint32_t nStart = AndroidUsbDevices::GetChangeCount();
    // The reported state is also the return value, for a repeated report as well as for a new one.
    QCOMPARE(AndroidUsbDevices::OnRelayState(2000), 2000);
    QCOMPARE(AndroidUsbDevices::OnRelayState(2000), 2000);
    QCOMPARE(AndroidUsbDevices::GetChangeCount(), nStart + 1);
    AndroidUsbDevices::OnRelayState(-4);
    AndroidUsbDevices::OnRelayState(-4);
    AndroidUsbDevices::OnRelayState(2000);
    QCOMPARE(AndroidUsbDevices::GetChangeCount(), nStart + 3);
}

void TestAndroidUsbDevices::firstPass_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removeAllCalls");
    QTest::addColumn<Redirects>("redirects");

    // Each pair is the local port followed by the phone's port. The vectors are compared element
    // by element, so the order of the four calls is part of what is checked, not just the set of
    // ports.
    const Redirects all = {{15000, 5000}, {25544, 5544}, {35545, 5545}, {48080, 8080}};
    QTest::newRow("phone ready") << 0 << 1 << 1 << all;
    // Only status 0 leads to a listed phone. For the other statuses the relay must be left alone:
    // no removal of old redirects and no new ones.
    QTest::newRow("no phone (-4)") << -4 << 0 << 0 << Redirects();
    QTest::newRow("no link (-5)") << -5 << 0 << 0 << Redirects();
    QTest::newRow("other status (-2)") << -2 << 0 << 0 << Redirects();
    QTest::newRow("positive status") << 1 << 0 << 0 << Redirects();
}

void TestAndroidUsbDevices::firstPass()
{
    QFETCH(int, status);
    QFETCH(int, count);
    QFETCH(int, removeAllCalls);
    QFETCH(Redirects, redirects);

    // The list takes ownership of the relay. The raw pointer is kept only to read the call
    // counters and must not be deleted here.
    auto* relay = new ScriptedUsbRelay(status);
    AndroidUsbDevices devices {std::unique_ptr<IUsbRelay>(relay)};
    QVERIFY(devices.IsUsable());
    devices.WaitFirstPass();

    QCOMPARE(devices.GetStatus(), status);
    QCOMPARE(relay->AppInitializeCalls(), 1);
    QCOMPARE(relay->RemoveAllCalls(), removeAllCalls);
    QCOMPARE(relay->RedirectCalls(), redirects);
    QCOMPARE(devices.GetCount(), count);
    QCOMPARE(devices.GetName(0) != nullptr, count == 1);
    QCOMPARE(devices.GetName(1), nullptr);
    // Find returns an index, so 0 means the phone was found and -1 that it was not; a plain truth
    // test would read these the wrong way round.
    QCOMPARE(devices.Find("[USB Device]"), count == 1 ? 0 : -1);
    if (count == 1) {
        QCOMPARE(QByteArray(devices.GetName(0)), QByteArray("[USB Device]"));
        // The name has to match exactly: a different case, a trailing space or a null pointer
        // finds nothing.
        QCOMPARE(devices.Find("[usb device]"), -1);
        QCOMPARE(devices.Find("[USB Device] "), -1);
        QCOMPARE(devices.Find(nullptr), -1);
        // The lookup goes from the phone's port to the local one, the reverse of the order in the
        // redirect pairs.
        QCOMPARE(devices.GetLocalPort(5545), uint16_t(35545));
        QCOMPARE(devices.GetLocalPort(8080), uint16_t(48080));
    }
}

void TestAndroidUsbDevices::refusedLocalPortsMoveOn_data()
{
    QTest::addColumn<std::set<int32_t>>("refused");
    QTest::addColumn<int>("commandPort");
    QTest::addColumn<int>("videoPort");
    // With nothing refused there are four tries, one for each phone port, and each refusal adds
    // one. One refusal gives 5 and two give 6. Nine refused video ports give 4 + 9 = 13. Ten
    // refused command ports also give 13: ten failed tries plus one for each of the other three
    // ports.
    QTest::addColumn<int>("tries");

    // Covers the whole range for the command port, 15000 to 15009, so no candidate is left.
    std::set<int32_t> allCommand;
    for (int32_t p = 15000; p < 15010; ++p)
        allCommand.insert(p);
    QTest::newRow("first command port refused") << std::set<int32_t> {15000} << 15001 << 25544 << 5;
    QTest::newRow("two video ports refused") << std::set<int32_t> {25544, 25545} << 15000 << 25546 << 6;
    QTest::newRow("last of ten accepted")
        << std::set<int32_t> {25544, 25545, 25546, 25547, 25548, 25549, 25550, 25551, 25552} << 15000 << 25553 << 13;
    // All ten refused: no entry, yet the phone is listed; opening it then fails.
    QTest::newRow("all command ports refused") << allCommand << 0 << 25544 << 13;
}

void TestAndroidUsbDevices::refusedLocalPortsMoveOn()
{
    QFETCH(std::set<int32_t>, refused);
    QFETCH(int, commandPort);
    QFETCH(int, videoPort);
    QFETCH(int, tries);

    auto* relay = new ScriptedUsbRelay(USB_RELAY_STATUS_READY, refused);
    AndroidUsbDevices devices {std::unique_ptr<IUsbRelay>(relay)};
    devices.WaitFirstPass();

    QCOMPARE(devices.GetCount(), 1);
    uint16_t nCommand = 0, nVideo = 0;
    // This succeeds even in the row where every command port is refused, with nCommand at 0. A
    // true result says that the phone is listed, not that both ports can be used.
    QVERIFY(devices.GetCameraPorts(0, &nCommand, &nVideo));
    QCOMPARE(int(nCommand), commandPort);
    QCOMPARE(int(nVideo), videoPort);
    QCOMPARE(int(devices.GetLocalPort(5000)), commandPort);
    QCOMPARE(int(relay->RedirectCalls().size()), tries);
    // Never tried past the tenth port, never another phone port's range.
    for (const auto& call : relay->RedirectCalls()) {
        // The distance from the first local port of the range belonging to this phone port. 15001
        // for 5000 gives 1 and passes; 25544 tried for 5000 would give 10544 and fail.
        const int nOffset = call.first
                            - (call.second == 5000   ? 15000
                               : call.second == 5544 ? 25544
                               : call.second == 5545 ? 35545
                                                     : 48080);
        QVERIFY2(nOffset >= 0 && nOffset < 10, qPrintable(QString::number(call.first)));
    }
    QVERIFY(!devices.GetCameraPorts(1, &nCommand, &nVideo));
}

void TestAndroidUsbDevices::recheck_data()
{
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("nextStatus");
    QTest::addColumn<int>("count");
    // These totals include the first pass. A start at status 0 already accounts for one removal
    // and four redirects, so "1 and 4" after such a start means the re-check did nothing more.
    QTest::addColumn<int>("removeAllCalls"); // after the re-check
    QTest::addColumn<int>("redirectCalls");  // after the re-check
    QTest::addColumn<QString>("nextName");   // the phone's name at the re-check

    QTest::newRow("attach after no phone") << -5 << 0 << 1 << 1 << 4 << "phone-1";
    QTest::newRow("attach after no phone (-4)") << -4 << 0 << 1 << 1 << 4 << "phone-1";
    // The same phone still being ready must not tear down its redirects, as that would cut a
    // connection in use.
    QTest::newRow("ready while ready relays nothing again") << 0 << 0 << 1 << 1 << 4 << "phone-1";
    // Unplugging adds a second removal but no redirects, so the redirect total stays at 4.
    QTest::newRow("unplug (-4)") << 0 << -4 << 0 << 2 << 4 << "phone-1";
    QTest::newRow("unplug (-5)") << 0 << -5 << 0 << 2 << 4 << "phone-1";
    QTest::newRow("no phone while not ready changes nothing") << -5 << -4 << 0 << 0 << 0 << "phone-1";
    // A status that is none of 0, -4 and -5 is still returned by GetStatus, but it neither lists
    // nor drops the phone.
    QTest::newRow("-2 while ready changes nothing") << 0 << -2 << 1 << 1 << 4 << "phone-1";
    QTest::newRow("-2 while not ready changes nothing") << -4 << -2 << 0 << 0 << 0 << "phone-1";
    QTest::newRow("below -5 changes nothing") << 0 << -6 << 1 << 1 << 4 << "phone-1";
    QTest::newRow("above 0 changes nothing") << 0 << 7 << 1 << 1 << 4 << "phone-1";
    // The status is 0 both times, so only the changed name shows that this is another phone. Old
    // redirects are removed and all four are made again: 2 removals, 8 redirects.
    QTest::newRow("another phone while ready relays again") << 0 << 0 << 1 << 2 << 8 << "phone-2";
    QTest::newRow("another phone while unplugged") << 0 << -4 << 0 << 2 << 4 << "phone-2";
}

void TestAndroidUsbDevices::recheck()
{
    QFETCH(int, firstStatus);
    QFETCH(int, nextStatus);
    QFETCH(int, count);
    QFETCH(int, removeAllCalls);
    QFETCH(int, redirectCalls);
    QFETCH(QString, nextName);

    auto* relay = new ScriptedUsbRelay(firstStatus);
    AndroidUsbDevices devices {std::unique_ptr<IUsbRelay>(relay)};
    devices.WaitFirstPass();
    // The first pass is not counted as a check, which is why the wait below is for 1.
    QCOMPARE(devices.GetCompletedChecks(), 0u);

    // Status and name are set before the report, because the watcher may question the relay as
    // soon as the report arrives.
    relay->SetStatus(nextStatus);
    relay->SetDeviceName(nextName.toStdString());
    ReportChange();
    WaitForChecks(devices, 1);

    QCOMPARE(relay->AppInitializeCalls(), 2);
    // The status comes from asking the plug-in again. The number passed by ReportChange, 1000 or
    // 1001, only wakes the watcher and never shows up here.
    QCOMPARE(devices.GetStatus(), nextStatus);
    QCOMPARE(devices.GetCount(), count);
    QCOMPARE(devices.Find("[USB Device]"), count == 1 ? 0 : -1);
    QCOMPARE(relay->RemoveAllCalls(), removeAllCalls);
    QCOMPARE(int(relay->RedirectCalls().size()), redirectCalls);
    QCOMPARE(devices.GetLocalPort(5544), uint16_t(count == 1 ? 25544 : 0));

    // No report, no check: the watcher does not poll the plug-in by itself.
    QTest::qWait(150);
    QCOMPARE(relay->AppInitializeCalls(), 2);
}

// The watcher publishes the ready flag together with the port map: a reader
// never sees a listed phone without its ports, or ports without a phone.
void TestAndroidUsbDevices::readersSeeConsistentState()
{
    auto* relay = new ScriptedUsbRelay(USB_RELAY_STATUS_READY);
    AndroidUsbDevices devices {std::unique_ptr<IUsbRelay>(relay)};
    devices.WaitFirstPass();

    std::atomic<bool> bStop {false};
    std::atomic<int> nBad {0};
    std::atomic<int> nReadyReads {0};
    std::atomic<int> nEmptyReads {0};
    std::thread reader([&] {
        while (!bStop.load()) {
            uint16_t nCommand = 0, nVideo = 0;
            // The return value and both ports come from one call. Checking with GetCount first and
            // asking for the ports afterwards could straddle a change and report a mismatch that
            // is none.
            if (devices.GetCameraPorts(0, &nCommand, &nVideo)) {
                nReadyReads.fetch_add(1);
                // These are the first ports of their ranges, which is what the relay grants when
                // it is given no ports to refuse.
                if (nCommand != 15000 || nVideo != 25544)
                    nBad.fetch_add(1);
            } else {
                nEmptyReads.fetch_add(1);
                if (nCommand != 0 || nVideo != 0)
                    nBad.fetch_add(1);
            }
        }
    });

    // Odd rounds unplug the phone and even rounds bring it back. Waiting for each check keeps
    // reports from merging, so the reader gets to see both states over and over.
    for (unsigned int i = 1; i <= 16; ++i) {
        relay->SetStatus(i % 2 ? USB_RELAY_STATUS_NO_PHONE : USB_RELAY_STATUS_READY);
        ReportChange();
        WaitForChecks(devices, i);
        QCOMPARE(devices.GetCount(), i % 2 ? 0 : 1);
    }
    bStop = true;
    // The reader uses devices and the local counters by reference, so it has to end before the
    // results are read and the function returns.
    reader.join();
    QCOMPARE(nBad.load(), 0);
    // Without at least one read in each state, a count of zero bad reads would prove nothing.
    QVERIFY(nReadyReads.load() > 0);
    QVERIFY(nEmptyReads.load() > 0);
}

// A plug-in whose AppInitialize never returns: start-up waits for it a
// bounded time and goes on without the phone, which is listed once the plug-in
// answers; the list's end does not wait for it either.
void TestAndroidUsbDevices::hungPluginHoldsNeitherStartNorExit()
{
    auto pbHold = std::make_shared<std::atomic<bool>>(true);
    auto* relay = new ScriptedUsbRelay(USB_RELAY_STATUS_READY);
    // Set before the list is built, since its watcher may call AppInitialize right after
    // construction.
    relay->HoldAppInitialize(pbHold);
    QElapsedTimer timer;
    timer.start();
    {
        // Built inside its own block so that the list is destroyed at the closing brace, while the
        // timer outside goes on and measures how long that takes.
        auto devices = std::make_unique<AndroidUsbDevices>(std::unique_ptr<IUsbRelay>(relay));
        QVERIFY(!devices->WaitFirstPass());
        QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
        // Proves that the wait was really used up and not skipped; the 100 ms allow for timer
        // inaccuracy.
        QVERIFY(timer.elapsed() >= AndroidUsbDevices::kFirstPassWaitMs - 100);
        QCOMPARE(devices->GetCount(), 0);
        timer.start();
        QVERIFY(!devices->WaitFirstPass()); // the wait is spent: no second one
        QVERIFY(timer.elapsed() < 100);

        *pbHold = false; // the plug-in answers late: the phone is listed
        QTRY_COMPARE_WITH_TIMEOUT(devices->GetCount(), 1, 5000);
        // The result changes from false to true once the late first pass is done, even though the
        // wait itself was spent long before.
        QVERIFY(devices->WaitFirstPass());

        ReportChange(); // the watcher goes into the plug-in again, which hangs
        *pbHold = true;
        // The first pass made one call, so a count of 2 means the re-check has reached the
        // plug-in.
        QTRY_COMPARE_WITH_TIMEOUT(relay->AppInitializeCalls(), 2, 5000);
        // Restarted as the last step in the block, so the check after it covers little more than
        // the destructor.
        timer.start();
    }
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // The watcher left behind ends once the plug-in lets it go; the relay
    // it uses is still alive.
    *pbHold = false;
    // Gives the released watcher time to finish before the next test starts.
    QTest::qWait(100);
}

void TestAndroidUsbDevices::deviceManagerList_data()
{
    QTest::addColumn<QStringList>("usbCameras");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("phoneStatus");
    QTest::addColumn<QStringList>("list");
    // Find returns the first match in list order: USB cameras, then the demo camera, then the
    // phone. With two entries of the same name the USB camera at 0 wins over the phone at 1.
    QTest::addColumn<int>("phoneIndex"); // Find("[USB Device]")

    QTest::newRow("two USB cameras and a phone")
        << QStringList {"Cam A", "Cam B"} << false << 0 << QStringList {"Cam A", "Cam B", "[USB Device]"} << 2;
    QTest::newRow("demo camera before the phone")
        << QStringList {} << true << 0 << QStringList {"Demo Camera", "[USB Device]"} << 1;
    QTest::newRow("no phone") << QStringList {"Cam A"} << true << -4 << QStringList {"Cam A", "Demo Camera"} << -1;
    QTest::newRow("USB camera with the phone's name comes first")
        << QStringList {"[USB Device]"} << false << 0 << QStringList {"[USB Device]", "[USB Device]"} << 0;
    QTest::newRow("nothing at all") << QStringList {} << false << -5 << QStringList {} << -1;
}

void TestAndroidUsbDevices::deviceManagerList()
{
    QFETCH(QStringList, usbCameras);
    QFETCH(bool, demo);
    QFETCH(int, phoneStatus);
    QFETCH(QStringList, list);
    QFETCH(int, phoneIndex);

    UvcDeviceList::Backend usb;
    // The names are captured by value, so the scan does not depend on this function's variables
    // whenever the manager runs it.
    usb.scan = [usbCameras] {
        std::vector<UvcDeviceList::Node> nodes;
        for (int i = 0; i < usbCameras.size(); ++i)
            nodes.push_back({"/dev/video" + std::to_string(i), usbCameras[i].toStdString()});
        return nodes;
    };
    // Opening always yields no camera; this test looks at the list and at indexes out of range,
    // never at a picture.
    usb.open = [](const std::string&, CameraError*) { return std::unique_ptr<ICaptureDevice>(); };
    DeviceMgr mgr(usb, demo, [phoneStatus] {
        return std::make_unique<AndroidUsbDevices>(std::make_unique<ScriptedUsbRelay>(phoneStatus));
    });

    // Nothing here waits for the phone's first pass, so the rows with a phone hold only if the
    // manager has seen to that before it answers.
    QCOMPARE(mgr.GetCount(), list.size());
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(QString::fromUtf8(mgr.GetName(unsigned(i))), list[i]);
    QCOMPARE(mgr.GetName(unsigned(list.size())), nullptr);
    // unsigned(-1) is the largest index there is. Adding 1 to it wraps round to 0, so a bounds
    // check written as index + 1 <= count would let it through.
    QCOMPARE(mgr.GetName(unsigned(-1)), nullptr);
    QCOMPARE(mgr.CreateCamera(unsigned(-1), 0), nullptr);
    QCOMPARE(mgr.CreateCamera(unsigned(list.size()), 0), nullptr);
    QCOMPARE(mgr.Find("[USB Device]"), phoneIndex);
    // A refresh with unchanged devices must neither lose entries nor add them twice.
    mgr.Refresh();
    QCOMPARE(mgr.GetCount(), list.size());
}

// Creates a QCoreApplication, which applicationDirPath and the waiting macros rely on, but needs
// no display.
QTEST_GUILESS_MAIN(TestAndroidUsbDevices)
#include "tst_androidusbdevices.moc"
