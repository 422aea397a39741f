// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/CaptureClock.h"
#include "sources/ICamera.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/UvcDeviceList.h"
#include "sources/uvc/V4l2CaptureDevice.h"

#include <QtTest>

#include <cstring>
#include <mutex>
#include <vector>

#include <linux/usb/video.h>
#include <linux/videodev2.h>

#include "support/CameraWarnings.h"
#include "support/ControlTables.h"
#include "support/FakeV4l2Io.h"
#include "support/GuiThreadHold.h"
#include "support/JpegSamples.h"

#include <thread>

namespace {

constexpr uint32_t kCamera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
// A stalled camera's control request: answered when the test says so (given
// up after this long all the same), or given up by the driver after its
// time-out (uvcvideo's 5 s, shortened).
constexpr int kNoAnswerMs = 20000;
constexpr int kDriverTimeoutMs = 1500;

// One camera at /dev/video0 (and its metadata node) with MJPEG sizes and,
// when bDescriptors, the sysfs files that lead to extension unit nUnit.
void SetUpCamera(FakeV4l2Io& io, bool bDescriptors, uint8_t nUnit = 4, bool bVendorGuid = true)
{
    io.m_vecNodes = {{"/dev/video0", "Document Camera", kCamera, true},
                     {"/dev/video1", "Document Camera", V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, true}};
    io.m_vecSizes = {{1920, 1080, {{1, 30}, {1, 15}}}, {1280, 720, {{1, 30}}}};
    if (bDescriptors)
        io.AddExtensionUnit("video0", nUnit, bVendorGuid);
}

struct CameraRelease
{
    void operator()(ICamera* p) const
    {
        if (p)
            p->Release();
    }
};
using CameraPtr = std::unique_ptr<ICamera, CameraRelease>;

// Waits until the camera has written every command it queued.
void WaitCommands(ICamera& camera)
{
    QVERIFY(static_cast<UvcCamera&>(camera).WaitCommandsSent(10000));
}

// Middle pixel of the current frame as a colour, invalid when there is none.
QColor ShownColour(ICamera& camera)
{
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    if (!camera.LockFrame(&pBuffer, &nSize, &w, &h))
        return QColor();
    const unsigned char* p = pBuffer + (size_t(h / 2) * w + w / 2) * 4;
    const QColor colour(p[2], p[1], p[0]);
    camera.UnlockFrame();
    return colour;
}

bool IsRed(const QColor& c)
{
    return c.isValid() && c.red() > 230 && c.green() < 30 && c.blue() < 30;
}

bool IsGreen(const QColor& c)
{
    return c.isValid() && c.red() < 30 && c.green() > 230 && c.blue() < 30;
}

// Colours of the frame's left and right quarter points on the middle row.
std::pair<QColor, QColor> ShownHalves(ICamera& camera, QSize* pSize)
{
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    if (!camera.LockFrame(&pBuffer, &nSize, &w, &h))
        return {};
    auto at = [&](int x) {
        const unsigned char* p = pBuffer + (size_t(h / 2) * w + x) * 4;
        return QColor(p[2], p[1], p[0]);
    };
    const std::pair<QColor, QColor> halves {at(w / 4), at(3 * w / 4)};
    *pSize = QSize(w, h);
    camera.UnlockFrame();
    return halves;
}

// An uncompressed picture, left half pure red, right half pure green, in
// limited-range BT.601 as USB cameras send it.
std::vector<uint8_t> RedGreenSample(bool bNv12, int w, int h)
{
    struct Yuv
    {
        uint8_t y, u, v;
    };
    const Yuv red {81, 90, 240}, green {145, 54, 34};
    auto colourAt = [&](int x) { return x < w / 2 ? red : green; };
    std::vector<uint8_t> sample;
    if (!bNv12) {
        for (int r = 0; r < h; ++r) {
            for (int x = 0; x < w; x += 2) {
                const Yuv c = colourAt(x);
                sample.insert(sample.end(), {c.y, c.u, c.y, c.v});
            }
        }
        return sample;
    }
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            sample.push_back(colourAt(x).y);
    for (int r = 0; r < h / 2; ++r) {
        for (int x = 0; x < w; x += 2)
            sample.insert(sample.end(), {colourAt(x).u, colourAt(x).v});
    }
    return sample;
}

} // namespace

class TestV4l2CaptureDevice : public QObject
{
    Q_OBJECT
private slots:
    void listsNodesThatCanWork();
    void formatsFromSizesAndIntervals();
    void startErrors_data();
    void startErrors();
    void busyCameraOpensLater();
    void uncompressedOnlyWhereNoFormat();
    void uncompressedPictureConverted_data();
    void uncompressedPictureConverted();
    void streamsSamplesIntoCamera();
    void errorFlaggedBuffersDropped();
    void stalledStream_data();
    void stalledStream();
    void commandsReachVendorUnitOnly_data();
    void commandsReachVendorUnitOnly();
    void slowControlDoesNotHoldCaller();
    void controlFailureLoggedOnce();
    void releaseLeavesStalledRequestBehind_data();
    void releaseLeavesStalledRequestBehind();
    void listEndWaitsForReleasedCamera_data();
    void listEndWaitsForReleasedCamera();
    void unplugEndsCaptureQuietly();
    void unplugKeepsLastPicture();
    void unplugAndReplugUnderNewPath();
};

void TestV4l2CaptureDevice::listsNodesThatCanWork()
{
    FakeV4l2Io io;
    const std::string longCard(32, 'X'); // fills the card field, no NUL
    io.m_vecNodes = {{"/dev/video0", "ipu6", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_IO_MC, true},
                     {"/dev/video1", "Integrated Camera", kCamera, true},
                     {"/dev/video2", "Integrated Camera", V4L2_CAP_META_CAPTURE, true},
                     {"/dev/video3", "", kCamera, false},               // no permission
                     {"/dev/video4", "", V4L2_CAP_META_CAPTURE, false}, // its metadata node
                     {"/dev/video5", longCard, kCamera, true},
                     {"/dev/video6", "Loopback out", V4L2_CAP_VIDEO_OUTPUT, true},
                     {"/dev/video7", "", kCamera, false}, // no permission, nothing in sysfs
                     {"/dev/video10", "Integrated Camera", kCamera, true}};
    auto text = [](const char* p) { return std::vector<uint8_t>(p, p + std::strlen(p)); };
    io.m_files["/sys/class/video4linux/video3/name"] = text("USB Document Camera\n");
    io.m_files["/sys/class/video4linux/video3/index"] = text("0\n");
    io.m_files["/sys/class/video4linux/video4/name"] = text("USB Document Camera\n");
    io.m_files["/sys/class/video4linux/video4/index"] = text("1\n");
    // USB identities: two cameras with a serial number (one of them
    // unreadable), one without.
    const struct
    {
        const char* pszNode;
        const char* pszUsb;
        const char* pszVendor;
        const char* pszProduct;
        const char* pszSerial; // null: none
    } usb[] = {{"video1", "1-3", "046d\n", "0825\n", "A1B2C3\n"},
               {"video3", "1-5", "1234\n", "5678\n", "DOC-7\n"},
               {"video10", "1-4", "0c45\n", "6366\n", nullptr}};
    for (const auto& device : usb) {
        const std::string strUsb = std::string("/sys/devices/pci0000:00/0000:00:14.0/usb1/") + device.pszUsb;
        const std::string strInterface = strUsb + "/" + device.pszUsb + ":1.0";
        io.m_links[std::string("/sys/class/video4linux/") + device.pszNode + "/device"] = strInterface;
        io.m_files[strInterface + "/../idVendor"] = text(device.pszVendor);
        io.m_files[strInterface + "/../idProduct"] = text(device.pszProduct);
        if (device.pszSerial)
            io.m_files[strInterface + "/../serial"] = text(device.pszSerial);
    }
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    const QList<QByteArray> expected = {"Integrated Camera", "USB Document Camera", QByteArray(longCard.c_str()), "",
                                        "Integrated Camera"};
    QList<QByteArray> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names << QByteArray(list.GetName(unsigned(i)));
    QCOMPARE(names, expected);
    QList<QByteArray> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids << QByteArray::fromStdString(list.GetUsbId(unsigned(i)));
    QCOMPARE(ids, (QList<QByteArray> {"usb:046d:0825:A1B2C3", "usb:1234:5678:DOC-7", "", "", ""}));
    QCOMPARE(list.Find("Integrated Camera"), 0);
    QCOMPARE(io.OpenDescriptors(), 0); // the scan closes what it opened

    // The unreadable camera says why it cannot be opened.
    CameraError eError = CameraError::None;
    QVERIFY(!list.CreateCamera(1, 0, &eError));
    QCOMPARE(eError, CameraError::NoPermission);
}

void TestV4l2CaptureDevice::formatsFromSizesAndIntervals()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    io.m_vecSizes.push_back({640, 480, {}}); // a size without intervals
    auto device = V4l2CaptureDevice::OpenNode("/dev/video0", io);
    QVERIFY(device);
    const std::vector<CaptureFormat> formats = device->Formats();
    QCOMPARE(formats.size(), size_t(4));
    const std::vector<std::tuple<int, int, long long>> expected = {{1920, 1080, 333333},
                                                                   {1920, 1080, 666666},
                                                                   {1280, 720, 333333},
                                                                   {640, 480, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(formats[i].nWidth, std::get<0>(expected[i]));
        QCOMPARE(formats[i].nHeight, std::get<1>(expected[i]));
        QCOMPARE((long long)formats[i].llFrameInterval, std::get<2>(expected[i]));
    }
    QVERIFY(!V4l2CaptureDevice::OpenNode("/dev/video1", io)); // metadata node
}

void TestV4l2CaptureDevice::startErrors_data()
{
    QTest::addColumn<int>("streamOnErrno");
    QTest::addColumn<uint>("maxPixels"); // STREAMON fails above this many pixels
    QTest::addColumn<QString>("setUp");  // "busy", "no permission", "no MJPEG" or ""
    QTest::addColumn<int>("error");      // CameraError
    QTest::addColumn<uint>("width");     // the width streaming started with (0: none)
    QTest::addColumn<int>("streamOns");  // STREAMON calls made

    const int nNone = int(CameraError::None);
    QTest::newRow("1080p fits") << 0 << 0u << "" << nNone << 1920u << 1;
    // Two cameras on one controller: uvcvideo cannot reserve the bandwidth.
    QTest::newRow("no bandwidth for 1080p (ENOSPC)") << ENOSPC << 1280u * 720 << "" << nNone << 1280u << 2;
    QTest::newRow("no bandwidth, host controller says EIO") << EIO << 640u * 480 << "" << nNone << 640u << 3;
    QTest::newRow("no bandwidth at any size") << ENOSPC << 0u << "" << int(CameraError::NoBandwidth) << 0u << 3;
    QTest::newRow("busy in another program") << 0 << 0u << "busy" << int(CameraError::Busy) << 0u << 0;
    QTest::newRow("no permission") << 0 << 0u << "no permission" << int(CameraError::NoPermission) << 0u << 0;
    QTest::newRow("no MJPEG format") << 0 << 0u << "no MJPEG" << int(CameraError::NoFormat) << 0u << 0;
}

void TestV4l2CaptureDevice::startErrors()
{
    QFETCH(int, streamOnErrno);
    QFETCH(uint, maxPixels);
    QFETCH(QString, setUp);
    FakeV4l2Io io;
    SetUpCamera(io, false);
    io.m_vecSizes.push_back({640, 480, {{1, 30}}});
    io.m_nStreamOnErrno = streamOnErrno;
    io.m_nStreamOnMaxPixels = maxPixels;
    io.m_bBusy = setUp == "busy";
    io.m_vecNodes[0].bOpenable = setUp != "no permission";
    io.m_bHasMjpeg = setUp != "no MJPEG";
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraError eError = CameraError::Failed;
    CameraPtr camera(list.CreateCamera(0, 0, &eError));
    QTEST(int(eError), "error");
    QCOMPARE(bool(camera), eError == CameraError::None);
    QTEST(camera ? io.m_nSetWidth : 0u, "width");
    QTEST(io.StreamOnCalls(), "streamOns");
    QCOMPARE(io.m_bStreaming, bool(camera));
    camera.reset();
    QTRY_COMPARE(io.OpenDescriptors(), 0); // once a control request under way has ended
}

void TestV4l2CaptureDevice::uncompressedOnlyWhereNoFormat()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    io.m_vecYuyvSizes = {{1280, 720, {{1, 10}}}, {640, 480, {{1, 30}, {1, 15}}}};
    io.m_vecNv12Sizes = {{640, 480, {{1, 30}}}, {320, 240, {{1, 30}}}};
    auto device = V4l2CaptureDevice::OpenNode("/dev/video0", io);
    QVERIFY(device);
    const std::vector<CaptureFormat> formats = device->Formats();
    using P = CaptureFormat::Pixels;
    const std::vector<std::tuple<int, int, long long, P>> expected = {
        {1920, 1080, 333333, P::Mjpeg}, {1920, 1080, 666666, P::Mjpeg}, {1280, 720, 333333, P::Mjpeg},
        {640, 480, 333333, P::Yuyv},    {640, 480, 666666, P::Yuyv},    {320, 240, 333333, P::Nv12}};
    QCOMPARE(formats.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(formats[i].nWidth, std::get<0>(expected[i]));
        QCOMPARE(formats[i].nHeight, std::get<1>(expected[i]));
        QCOMPARE((long long)formats[i].llFrameInterval, std::get<2>(expected[i]));
        QVERIFY(formats[i].ePixels == std::get<3>(expected[i]));
    }
}

void TestV4l2CaptureDevice::uncompressedPictureConverted_data()
{
    QTest::addColumn<bool>("nv12");
    QTest::newRow("YUYV") << false;
    QTest::newRow("NV12") << true;
}

void TestV4l2CaptureDevice::uncompressedPictureConverted()
{
    QFETCH(bool, nv12);
    FakeV4l2Io io;
    SetUpCamera(io, false);
    io.m_bHasMjpeg = false;
    (nv12 ? io.m_vecNv12Sizes : io.m_vecYuyvSizes) = {{64, 32, {{1, 30}}}};
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    QCOMPARE(io.m_nSetPixelFormat, uint32_t(nv12 ? V4L2_PIX_FMT_NV12 : V4L2_PIX_FMT_YUYV));

    // A truncated sample is not a picture.
    std::vector<uint8_t> sample = RedGreenSample(nv12, 64, 32);
    io.PushSample(std::vector<uint8_t>(sample.begin(), sample.begin() + sample.size() / 2));
    QTest::qWait(100);
    QSize size;
    QVERIFY(!ShownHalves(*camera, &size).first.isValid());

    io.PushSample(sample);
    QTRY_VERIFY(ShownHalves(*camera, &size).first.isValid());
    const auto halves = ShownHalves(*camera, &size);
    QCOMPARE(size, QSize(64, 32));
    QVERIFY2(IsRed(halves.first), qPrintable(halves.first.name()));
    QVERIFY2(IsGreen(halves.second), qPrintable(halves.second.name()));
}

void TestV4l2CaptureDevice::busyCameraOpensLater()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    io.m_bBusy = true;
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    QCOMPARE(list.GetCount(), 1);
    QCOMPARE(list.CreateCamera(0, 0), static_cast<ICamera*>(nullptr));
    QCOMPARE(io.OpenDescriptors(), 0);
    io.m_bBusy = false; // the other program has let go
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    QVERIFY(camera->IsOpen());
}

void TestV4l2CaptureDevice::streamsSamplesIntoCamera()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 1)); // 1920x1080 at 15 frames a second
    QVERIFY(camera);
    QCOMPARE(io.m_nSetWidth, 1920u);
    QCOMPARE(io.m_nSetHeight, 1080u);
    // uvcvideo keeps intervals in 100 ns units too, so this is what it gets.
    QCOMPARE(io.m_nSetNumerator * 10000000ull / io.m_nSetDenominator, 666666ull);
    QVERIFY(io.m_bStreaming);
    QVERIFY(!ShownColour(*camera).isValid());

    io.PushSample(JpegSamples::Solid(320, 180, Qt::red));
    QTRY_VERIFY(IsRed(ShownColour(*camera)));
    // More samples than buffers: every buffer goes back to the driver at once,
    // and only the newest of a backlog is decoded.
    for (int i = 0; i < 10; ++i)
        io.PushSample(JpegSamples::Solid(320, 180, i == 9 ? Qt::blue : Qt::red));
    QTRY_COMPARE(ShownColour(*camera).blue() > 200, true);
    QVERIFY(static_cast<UvcCamera&>(*camera).DecodedSamples() <= 11);
    camera.reset();
    QTRY_COMPARE(io.OpenDescriptors(), 0); // once a control request under way has ended
    QVERIFY(!io.m_bStreaming);
}

void TestV4l2CaptureDevice::errorFlaggedBuffersDropped()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    io.PushSample(JpegSamples::Solid(64, 48, Qt::red));
    QTRY_VERIFY(IsRed(ShownColour(*camera)));
    // The driver flags a buffer whose USB transfer failed; its bytes are a
    // complete-looking JPEG here, so only the flag can keep it off the screen.
    io.PushFlaggedSample(JpegSamples::Solid(64, 48, Qt::blue), V4L2_BUF_FLAG_ERROR);
    io.PushSample(JpegSamples::Solid(64, 48, Qt::green));
    QTRY_VERIFY(ShownColour(*camera).green() > 200);
    QCOMPARE(camera->FrameGeneration(), uint64_t(2));
}

void TestV4l2CaptureDevice::stalledStream_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("restarts");
    QTest::addColumn<bool>("lost");
    QTest::newRow("a restart brings it back") << false << 1 << false;
    QTest::newRow("restarts do not help: lost") << true << V4l2CaptureDevice::kMaxRestarts << true;
}

void TestV4l2CaptureDevice::stalledStream()
{
    QFETCH(bool, sticky);
    FakeV4l2Io io;
    SetUpCamera(io, false);
    auto device = V4l2CaptureDevice::OpenNode("/dev/video0", io);
    QVERIFY(device);
    device->SetStallLimitMs(200); // ten frame intervals at 30 a second still count: 333 ms
    std::atomic<int> nSamples {0}, nLost {0};
    CaptureSinks sinks;
    sinks.sample = [&](const CaptureSample&) { ++nSamples; };
    sinks.lost = [&] { ++nLost; };
    QCOMPARE(device->Start(device->Formats().front(), sinks), CameraError::None);
    io.PushSample(JpegSamples::Solid(32, 32, Qt::red));
    QTRY_COMPARE(nSamples.load(), 1);

    // USB transfer errors: the node stays, the stream delivers nothing more.
    io.Stall(sticky);
    io.PushSample(JpegSamples::Solid(32, 32, Qt::blue));
    if (sticky) {
        QTRY_COMPARE(nLost.load(), 1);
        QVERIFY(device->IsLost());
        QCOMPARE(nSamples.load(), 1);
    } else {
        QTRY_COMPARE(nSamples.load(), 2); // the restarted stream delivers again
        QCOMPARE(nLost.load(), 0);
    }
    // (This camera sends nothing more, so it would be restarted again later.)
    const int nRestarts = device->Restarts();
    QCOMPARE(io.StreamOnCalls(), 1 + nRestarts);
    QTEST(nRestarts, "restarts");
    QTEST(device->IsLost(), "lost");
    device.reset();
    QCOMPARE(nLost.load(), sticky ? 1 : 0);
    QCOMPARE(io.OpenDescriptors(), 0);
}

void TestV4l2CaptureDevice::commandsReachVendorUnitOnly_data()
{
    QTest::addColumn<bool>("descriptors");
    QTest::addColumn<bool>("vendorGuid");
    QTest::newRow("vendor unit found in sysfs") << true << true;
    QTest::newRow("only another vendor's unit") << true << false;
    QTest::newRow("no descriptors") << false << true;
}

void TestV4l2CaptureDevice::commandsReachVendorUnitOnly()
{
    QFETCH(bool, descriptors);
    QFETCH(bool, vendorGuid);
    FakeV4l2Io io;
    SetUpCamera(io, descriptors, 7, vendorGuid);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    WaitCommands(*camera); // what the camera offers is known
    // Without the vendor unit (and without a standard zoom control) the
    // camera declines zoom, so that the view zooms digitally.
    QCOMPARE(camera->ZoomIn(), descriptors && vendorGuid);
    WaitCommands(*camera);
    const auto queries = io.XuQueries();
    if (!descriptors || !vendorGuid) {
        // Nowhere to write: not a single byte reaches the camera's other controls.
        QVERIFY(queries.empty());
        return;
    }
    // Auto focus (53, 54) at open, then zoom in (49): three commands of five writes.
    QCOMPARE(queries.size(), size_t(15));
    const uint8_t aCodes[] = {53, 54, 49};
    for (size_t i = 0; i < queries.size(); ++i) {
        QCOMPARE(int(queries[i].nUnit), 7);
        QCOMPARE(int(queries[i].nSelector), 4);
        QCOMPARE(int(queries[i].nQuery), int(UVC_SET_CUR));
        const auto payload = UvcCamera::CommandPayloads(aCodes[i / 5])[i % 5];
        QCOMPARE(queries[i].vecData, std::vector<uint8_t>(payload.begin(), payload.end()));
    }
}

void TestV4l2CaptureDevice::slowControlDoesNotHoldCaller()
{
    FakeV4l2Io io;
    SetUpCamera(io, true);
    // uvcvideo waits up to 5 s for a control request; this camera takes 300 ms
    // for each, so sending them on the caller's thread would hold it for the
    // 20 writes below: 6 s.
    io.m_nXuDelayMs = 300;
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    QElapsedTimer timer;
    timer.start();
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    io.PushSample(JpegSamples::Solid(64, 48, Qt::red));
    QVERIFY(camera->ZoomIn());
    QVERIFY(camera->StopMotion());
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString("held for %1 ms").arg(timer.elapsed())));
    // Pictures keep coming while the control requests wait.
    QTRY_VERIFY(IsRed(ShownColour(*camera)));
    io.m_nXuDelayMs = 0;
    WaitCommands(*camera);
    QList<int> codes;
    for (const auto& q : io.XuQueries()) {
        if (q.vecData.size() == 4 && q.vecData[1] == 0x46)
            codes << q.vecData[3];
    }
    QCOMPARE(codes, (QList<int> {53, 54, 49, 48}));
    QCOMPARE(io.XuQueries().size(), size_t(20));
}

void TestV4l2CaptureDevice::controlFailureLoggedOnce()
{
    FakeV4l2Io io;
    SetUpCamera(io, true);
    io.m_nXuErrno = EPIPE; // the camera stalls the control request
    CameraWarnings warnings;
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    camera->ZoomIn();
    camera->ZoomOut();
    WaitCommands(*camera);
    // Four commands each stopped at their first write: one kind, one line.
    QCOMPARE(io.XuQueries().size(), size_t(4));
    QCOMPARE(warnings.Count(), 1);
    io.m_nXuErrno = ETIMEDOUT; // another kind of failure gets its own line
    camera->StopMotion();
    camera->StopMotion();
    WaitCommands(*camera);
    QCOMPARE(warnings.Count(), 2);
}

void TestV4l2CaptureDevice::releaseLeavesStalledRequestBehind_data()
{
    QTest::addColumn<bool>("vendor");  // a vendor command, or a standard zoom
    QTest::addColumn<bool>("answers"); // the camera answers at last, or the driver gives up
    QTest::newRow("vendor command, camera answers") << true << true;
    QTest::newRow("vendor command, request times out") << true << false;
    QTest::newRow("standard zoom, camera answers") << false << true;
    QTest::newRow("standard zoom, request times out") << false << false;
}

void TestV4l2CaptureDevice::releaseLeavesStalledRequestBehind()
{
    QFETCH(bool, vendor);
    QFETCH(bool, answers);
    FakeV4l2Io io;
    SetUpCamera(io, vendor);
    if (!vendor)
        io.m_vecControls = ControlTables::Camera("zoom absolute");
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    WaitCommands(*camera); // the open's auto focus, or its look at the controls
    io.PushSample(JpegSamples::Solid(64, 48, Qt::red));
    QTRY_VERIFY(IsRed(ShownColour(*camera)));
    const int nAnswered = io.AnsweredRequests();
    io.StallControls(answers ? kNoAnswerMs : kDriverTimeoutMs);
    QVERIFY(camera->ZoomIn());
    QVERIFY(camera->StopMotion());
    QTRY_COMPARE(io.StalledRequests(), 1);

    // Released while the request waits: the caller's thread does not wait.
    GuiThreadHold hold;
    hold.Start();
    QVERIFY(hold.KnowsWaiting());
    QTest::qWait(30);
    camera.reset();
    QTest::qWait(30);
    hold.Stop();
    QVERIFY2(hold.LongestMs() < 100,
             qPrintable(QStringLiteral("the release held the thread %1 ms").arg(hold.LongestMs())));
    // The device is still held by the request: not opened twice meanwhile.
    CameraError eError = CameraError::None;
    QVERIFY(!list.CreateCamera(0, 0, &eError));
    QCOMPARE(eError, CameraError::Closing);
    QCOMPARE(io.OpenDescriptors(), 1);

    // The request ends; nothing follows it (neither the rest of the zoom nor
    // the stop), the stream stops and the device is closed.
    if (answers)
        io.AnswerControls();
    QTRY_COMPARE_WITH_TIMEOUT(io.OpenDescriptors(), 0, 2 * kDriverTimeoutMs + 5000);
    QCOMPARE(io.StalledRequests(), 0);
    QCOMPARE(io.AnsweredRequests(), nAnswered + (answers ? 1 : 0));
    QVERIFY(!io.m_bStreaming);

    // Free again: it opens and shows pictures.
    io.AnswerControls();
    camera.reset(list.CreateCamera(0, 0, &eError));
    QVERIFY(camera);
    QCOMPARE(eError, CameraError::None);
    io.PushSample(JpegSamples::Solid(64, 48, Qt::green));
    QTRY_VERIFY(IsGreen(ShownColour(*camera)));
}

void TestV4l2CaptureDevice::listEndWaitsForReleasedCamera_data()
{
    QTest::addColumn<bool>("answers"); // while the list ends, or the driver gives up
    QTest::newRow("camera answers while the list ends") << true;
    QTest::newRow("request times out") << false;
}

void TestV4l2CaptureDevice::listEndWaitsForReleasedCamera()
{
    QFETCH(bool, answers);
    FakeV4l2Io io;
    SetUpCamera(io, true);
    int nAnswered = 0;
    std::thread answer;
    {
        UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
        CameraPtr camera(list.CreateCamera(0, 0));
        QVERIFY(camera);
        WaitCommands(*camera);
        nAnswered = io.AnsweredRequests();
        io.StallControls(answers ? kNoAnswerMs : kDriverTimeoutMs);
        QVERIFY(camera->LampOn());
        QTRY_COMPARE(io.StalledRequests(), 1);
        camera.reset();
        QCOMPARE(io.OpenDescriptors(), 1);
        if (answers) {
            answer = std::thread([&io] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                io.AnswerControls();
            });
        }
        // The program ends, the list with it, while the request waits.
    }
    if (answer.joinable())
        answer.join();
    // The list's end has waited for the released camera: its request has
    // ended and its device is closed; nothing of it runs on to use the V4L2
    // calls this test is about to end.
    QCOMPARE(io.StalledRequests(), 0);
    QCOMPARE(io.AnsweredRequests(), nAnswered + (answers ? 1 : 0));
    QCOMPARE(io.OpenDescriptors(), 0);
    QVERIFY(!io.m_bStreaming);
}

void TestV4l2CaptureDevice::unplugEndsCaptureQuietly()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    auto device = V4l2CaptureDevice::OpenNode("/dev/video0", io);
    QVERIFY(device);
    std::atomic<int> nSamples {0}, nLost {0};
    std::mutex mutex;
    std::vector<int64_t> times;
    CaptureSinks sinks;
    sinks.sample = [&](const CaptureSample& sample) {
        std::lock_guard<std::mutex> lock(mutex);
        times.push_back(sample.llTimestampUs);
        ++nSamples;
    };
    sinks.lost = [&] { ++nLost; };
    QCOMPARE(device->Start(device->Formats().front(), sinks), CameraError::None);
    // The driver's monotonic stamp is the capture time; a sample without one
    // gets the time it was taken from the driver.
    const int64_t llStamped = CaptureClock::NowUs() - 80000;
    io.PushSample(JpegSamples::Solid(32, 32, Qt::red), llStamped);
    QTRY_COMPARE(nSamples.load(), 1);
    const int64_t llBefore = CaptureClock::NowUs();
    io.PushSample(JpegSamples::Solid(32, 32, Qt::red));
    QTRY_COMPARE(nSamples.load(), 2);
    {
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(times[0], llStamped);
        QVERIFY(times[1] >= llBefore && times[1] <= CaptureClock::NowUs());
    }
    QVERIFY(!device->IsLost());

    io.Unplug();
    QTRY_VERIFY(device->IsLost());
    QCOMPARE(nLost.load(), 1);
    // The capture thread has ended: it no longer polls the dead node.
    const int nPolls = io.PollCalls();
    QTest::qWait(5 * V4l2CaptureDevice::kPollTimeoutMs);
    QCOMPARE(io.PollCalls(), nPolls);
    device->Stop();
    device.reset();
    QCOMPARE(nLost.load(), 1);
    QCOMPARE(io.OpenDescriptors(), 0);
}

void TestV4l2CaptureDevice::unplugKeepsLastPicture()
{
    FakeV4l2Io io;
    SetUpCamera(io, true);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    io.PushSample(JpegSamples::Solid(64, 48, Qt::red));
    QTRY_VERIFY(IsRed(ShownColour(*camera)));
    io.Unplug();
    QTRY_VERIFY(camera->IsLost());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(IsRed(ShownColour(*camera)));
        QVERIFY(camera->LampOn()); // writes fail now; the call still returns
        QTest::qWait(20);
    }
    camera.reset();
    QTRY_COMPARE(io.OpenDescriptors(), 0); // once a control request under way has ended
}

void TestV4l2CaptureDevice::unplugAndReplugUnderNewPath()
{
    FakeV4l2Io io;
    SetUpCamera(io, true);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    std::atomic<int> nNotified {0};
    camera->SetFrameNotify([&] { ++nNotified; });
    io.PushSample(JpegSamples::Solid(64, 48, Qt::red));
    QTRY_VERIFY(IsRed(ShownColour(*camera)));

    io.Unplug();
    QTRY_VERIFY(camera->IsLost()); // said, not just noticed
    QVERIFY(nNotified.load() >= 2);
    list.Refresh();
    QCOMPARE(list.Find("Document Camera"), -1);
    camera->SetFrameNotify(nullptr);
    camera.reset();
    QTRY_COMPARE(io.OpenDescriptors(), 0); // once a control request under way has ended

    // Back on another port: uvcvideo gives it the next free node.
    io.Replug("/dev/video2");
    list.Refresh();
    const int nIndex = list.Find("Document Camera");
    QCOMPARE(nIndex, 0);
    camera.reset(list.CreateCamera(unsigned(nIndex), 0));
    QVERIFY(camera);
    io.PushSample(JpegSamples::Solid(64, 48, Qt::blue));
    QTRY_VERIFY(ShownColour(*camera).blue() > 200);
}

QTEST_GUILESS_MAIN(TestV4l2CaptureDevice)
#include "tst_v4l2capturedevice.moc"
