// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/DeviceMgr.h"
#include "sources/ICamera.h"
#include "sources/uvc/UvcDeviceList.h"

#include <QtTest>

#include "support/ScriptedCaptureDevice.h"

#include <memory>
#include <set>

namespace {

// A backend with the given names; opening a path gives a scripted camera
// unless the path is listed in setBusy (then the camera cannot stream) or
// setGone (then the node cannot be opened).
struct FakeBackend
{
    // The position in this vector is the list index. The scan reads the vector anew on each call,
    // so a test changes it and calls Refresh() to imitate cameras coming and going.
    std::vector<std::string> vecNames;
    std::set<std::string> setBusy;
    std::set<std::string> setGone;
    // Written before the path is judged, so a node that fails to open is recorded too.
    std::vector<std::string> vecOpened;

    // Both callbacks capture this, so the FakeBackend has to outlive the list or manager built
    // from it and stay at its address. The tests declare it first, which makes it the last to be
    // destroyed.
    UvcDeviceList::Backend Make()
    {
        UvcDeviceList::Backend backend;
        backend.scan = [this] {
            std::vector<UvcDeviceList::Node> nodes;
            // Paths go up in steps of two: three names give /dev/video0, /dev/video2 and
            // /dev/video4. Code that took the list index for the node number would open the wrong
            // path.
            for (size_t i = 0; i < vecNames.size(); ++i)
                nodes.push_back({"/dev/video" + std::to_string(i * 2), vecNames[i]});
            return nodes;
        };
        backend.open = [this](const std::string& strPath, CameraError* pError) -> std::unique_ptr<ICaptureDevice> {
            vecOpened.push_back(strPath);
            if (setGone.count(strPath)) {
                *pError = CameraError::Gone;
                return nullptr;
            }
            *pError = CameraError::None;
            // The only format is 640x480 with an interval of 400000 units of 100 ns, which is 25
            // frames a second.
            auto device = std::make_unique<ScriptedCaptureDevice>(std::vector<CaptureFormat> {{640, 480, 400000}},
                                                                  std::make_shared<ScriptedCaptureDevice::State>());
            // A busy camera still opens without error; the failure shows only when streaming
            // starts. This exercises a different path from setGone, where there is no device at
            // all.
            if (setBusy.count(strPath))
                device->m_eStartError = CameraError::Busy;
            return device;
        };
        return backend;
    }
};

struct CameraRelease
{
    void operator()(ICamera* p) const
    {
        if (p)
            p->Release();
    }
};
using CameraPtr = std::unique_ptr<ICamera, CameraRelease>;

} // namespace

// Each slot ending in _data fills the rows for the slot it is named after, which then runs once
// per row. The test slots build their own FakeBackend, so no state passes from one to the next.
class TestUvcDeviceList : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void namesAreCut_data();
    void namesAreCut();
    void indexLimits();
    void refreshRescans();
    void createCamera();
    void managerOrder_data();
    void managerOrder();
    void managerWithoutCameras();
    void managerCreatesDemoCamera();
};

void TestUvcDeviceList::find_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("index");
    const QStringList two {"USB Camera", "Document Camera"};
    QTest::newRow("exact") << two << QByteArray("Document Camera") << 1;
    QTest::newRow("prefix of a name") << two << QByteArray("Document") << -1;
    QTest::newRow("longer than a name") << two << QByteArray("USB Camera 2") << -1;
    QTest::newRow("other case") << two << QByteArray("usb camera") << -1;
    QTest::newRow("same name twice: the first") << QStringList {"A", "Cam", "Cam"} << QByteArray("Cam") << 1;
    QTest::newRow("empty list") << QStringList {} << QByteArray("Cam") << -1;
    // An empty query is an ordinary name to match, unlike a null one, which find() expects to give
    // -1 in this row as well.
    QTest::newRow("empty name finds the unnamed entry") << QStringList {"Cam", ""} << QByteArray("") << 1;
}

void TestUvcDeviceList::find()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArray, query);
    FakeBackend fake;
    for (const QString& name : names)
        fake.vecNames.push_back(name.toStdString());
    UvcDeviceList list(fake.Make());
    QTEST(list.Find(query.constData()), "index");
    QCOMPARE(list.Find(nullptr), -1);
}

void TestUvcDeviceList::namesAreCut_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<QByteArray>("listed");
    QTest::newRow("short") << QByteArray("Cam") << QByteArray("Cam");
    QTest::newRow("511 bytes kept") << QByteArray(511, 'a') << QByteArray(511, 'a');
    QTest::newRow("600 bytes cut to 511") << QByteArray(600, 'b') << QByteArray(511, 'b');
    // The explicit length of 7 keeps the bytes after the NUL, which the constructor would
    // otherwise drop.
    QTest::newRow("ends at a NUL byte") << QByteArray("Cam\0era", 7) << QByteArray("Cam");
    // The space ends the last hex escape. Without it the C and a of Cam would be read as further
    // hex digits.
    QTest::newRow("UTF-8 bytes unchanged") << QByteArray("\xE4\xB8\xAD Cam") << QByteArray("\xE4\xB8\xAD Cam");
}

void TestUvcDeviceList::namesAreCut()
{
    QFETCH(QByteArray, reported);
    QFETCH(QByteArray, listed);
    FakeBackend fake;
    // Built from pointer and size so that an embedded NUL reaches the list instead of ending the
    // string here.
    fake.vecNames = {std::string(reported.constData(), size_t(reported.size()))};
    UvcDeviceList list(fake.Make());
    QCOMPARE(QByteArray(list.GetName(0)), listed);
    QCOMPARE(list.Find(listed.constData()), 0);
    // A name that was cut is no longer found by its full form: 600 bytes do not match the 511
    // listed. The NUL row is left out because its query, read as a C string, is just "Cam" and
    // does match.
    if (reported != listed && !reported.contains('\0'))
        QCOMPARE(list.Find(reported.constData()), -1);
}

void TestUvcDeviceList::indexLimits()
{
    FakeBackend fake;
    fake.vecNames = {"A", "B"};
    UvcDeviceList list(fake.Make());
    QCOMPARE(list.GetCount(), 2);
    QVERIFY(list.GetName(1));
    QCOMPARE(list.GetName(2), static_cast<const char*>(nullptr));
    // This is what Find()'s -1 becomes when it is passed on unchecked as an index.
    QCOMPARE(list.GetName(unsigned(-1)), static_cast<const char*>(nullptr));
    QCOMPARE(list.CreateCamera(2, 0), static_cast<ICamera*>(nullptr));
    QCOMPARE(list.CreateCamera(unsigned(-1), 0), static_cast<ICamera*>(nullptr));
    QVERIFY(fake.vecOpened.empty()); // out of range never touches a device
}

void TestUvcDeviceList::refreshRescans()
{
    FakeBackend fake;
    fake.vecNames = {"A"};
    UvcDeviceList list(fake.Make());
    // Declared after the list, so the camera is released before the list ends.
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    fake.vecNames = {"B", "C"};
    list.Refresh();
    QCOMPARE(list.GetCount(), 2);
    QCOMPARE(QByteArray(list.GetName(0)), QByteArray("B"));
    QCOMPARE(list.Find("A"), -1);
    QVERIFY(camera->IsOpen()); // a camera does not depend on the list it came from
}

void TestUvcDeviceList::createCamera()
{
    FakeBackend fake;
    fake.vecNames = {"Busy", "Gone", "Fine"};
    fake.setBusy = {"/dev/video0"};
    fake.setGone = {"/dev/video2"};
    UvcDeviceList list(fake.Make());
    QCOMPARE(list.CreateCamera(0, 0), static_cast<ICamera*>(nullptr));
    QCOMPARE(list.CreateCamera(1, 0), static_cast<ICamera*>(nullptr));
    // Format index 5 lies beyond the single format on offer, yet an open camera is expected.
    CameraPtr camera(list.CreateCamera(2, 5));
    QVERIFY(camera);
    QVERIFY(camera->IsOpen());
    // One entry per call, in order: a failed camera is neither retried nor replaced by the next
    // one.
    QCOMPARE(fake.vecOpened, (std::vector<std::string> {"/dev/video0", "/dev/video2", "/dev/video4"}));
}

void TestUvcDeviceList::managerOrder_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("USB only") << false << QStringList {"Cam A", "Cam B"};
    QTest::newRow("USB, then the demo camera") << true << QStringList {"Cam A", "Cam B", "Demo Camera"};
}

void TestUvcDeviceList::managerOrder()
{
    QFETCH(bool, demo);
    QFETCH(QStringList, expected);
    FakeBackend fake;
    fake.vecNames = {"Cam A", "Cam B"};
    DeviceMgr mgr(fake.Make(), demo);
    QCOMPARE(mgr.GetCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(QString::fromUtf8(mgr.GetName(unsigned(i))), expected[i]);
        QCOMPARE(mgr.Find(expected[i].toUtf8().constData()), i);
    }
    QCOMPARE(mgr.GetName(unsigned(expected.size())), static_cast<const char*>(nullptr));
    QCOMPARE(mgr.GetName(unsigned(-1)), static_cast<const char*>(nullptr));
    QCOMPARE(mgr.CreateCamera(unsigned(expected.size()), 0), static_cast<ICamera*>(nullptr));
    QCOMPARE(mgr.CreateCamera(unsigned(-1), 0), static_cast<ICamera*>(nullptr));
    QCOMPARE(mgr.Find("Demo"), -1);
    if (!demo)
        QCOMPARE(mgr.Find("Demo Camera"), -1);

    // A USB camera that happens to carry the demo camera's name is found first.
    fake.vecNames = {"Demo Camera"};
    // The rescan replaces two USB cameras with one. With the demo camera on, it moves from index 2
    // to 1 and the count is 2.
    mgr.Refresh();
    QCOMPARE(mgr.Find("Demo Camera"), 0);
    QCOMPARE(mgr.GetCount(), demo ? 2 : 1);
}

void TestUvcDeviceList::managerWithoutCameras()
{
    FakeBackend fake;
    DeviceMgr mgr(fake.Make(), false);
    QCOMPARE(mgr.GetCount(), 0);
    QCOMPARE(mgr.GetName(0), static_cast<const char*>(nullptr));
    // With no entries, even the empty name has nothing to match.
    QCOMPARE(mgr.Find(""), -1);
    QCOMPARE(mgr.CreateCamera(0, 0), static_cast<ICamera*>(nullptr));
}

void TestUvcDeviceList::managerCreatesDemoCamera()
{
    FakeBackend fake;
    fake.vecNames = {"Cam A"};
    DeviceMgr mgr(fake.Make(), true);
    // Index 1 is the first after the single USB camera, hence the demo camera.
    CameraPtr demo(mgr.CreateCamera(1, 0));
    QVERIFY(demo);
    QVERIFY(demo->IsOpen());
    QCOMPARE(fake.vecOpened.size(), size_t(0)); // the demo camera is no USB node
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    // The first picture may not be ready when the camera opens, so the lock is tried repeatedly
    // for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(demo->LockFrame(&pBuffer, &nSize, &w, &h), 10000);
    QCOMPARE(QSize(w, h), QSize(1280, 720));
    demo->UnlockFrame();
}

QTEST_GUILESS_MAIN(TestUvcDeviceList)
#include "tst_uvcdevicelist.moc"
