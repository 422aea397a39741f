#include "sources/ICamera.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/UvcDescriptorParser.h"
#include "sources/uvc/UvcDeviceList.h"
#include "sources/uvc/V4l2CaptureDevice.h"

#include <QtTest>

#include <linux/usb/video.h>
#include <linux/videodev2.h>

#include "support/FakeV4l2Io.h"
#include "support/JpegSamples.h"

namespace {

constexpr uint32_t kCamera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
const char* const kInterfaceDir = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";

// One camera at /dev/video0 (and its metadata node) with MJPEG sizes and,
// when bDescriptors, the sysfs files that lead to extension unit nUnit.
void SetUpCamera(FakeV4l2Io& io, bool bDescriptors, uint8_t nUnit = 4)
{
    io.m_vecNodes = {{"/dev/video0", "Document Camera", kCamera, true},
                     {"/dev/video1", "Document Camera", V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, true}};
    io.m_vecSizes = {{1920, 1080, {{1, 30}, {1, 15}}}, {1280, 720, {{1, 30}}}};
    if (!bDescriptors)
        return;
    io.m_links["/sys/class/video4linux/video0/device"] = kInterfaceDir;
    io.m_files[std::string(kInterfaceDir) + "/bInterfaceNumber"] = {'0', '0', '\n'};
    std::vector<uint8_t> desc = {0x09, 0x04, 0x00, 0x00, 0x01, 0x0E, 0x01, 0x00, 0x02, // VideoControl interface
                                 0x1A, 0x24, 0x06, nUnit};
    desc.insert(desc.end(), UvcDescriptorParser::kVendorUnitGuid, UvcDescriptorParser::kVendorUnitGuid + 16);
    desc.insert(desc.end(), {0x08, 0x01, 0x02, 0x01, 0xFF, 0x00});
    io.m_files[std::string(kInterfaceDir) + "/../descriptors"] = desc;
}

struct CameraRelease
{
    void operator()(ICamera* p) const { if (p) p->Release(); }
};
using CameraPtr = std::unique_ptr<ICamera, CameraRelease>;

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
    const std::pair<QColor, QColor> halves{at(w / 4), at(3 * w / 4)};
    *pSize = QSize(w, h);
    camera.UnlockFrame();
    return halves;
}

// An uncompressed picture, left half pure red, right half pure green, in
// limited-range BT.601 as USB cameras send it.
std::vector<uint8_t> RedGreenSample(bool bNv12, int w, int h)
{
    struct Yuv { uint8_t y, u, v; };
    const Yuv red{81, 90, 240}, green{145, 54, 34};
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
    void listsCaptureNodesInOrder();
    void formatsFromSizesAndIntervals();
    void noMjpegNoCamera();
    void uncompressedOnlyWhereNoMjpeg();
    void uncompressedPictureConverted_data();
    void uncompressedPictureConverted();
    void busyCameraGivesNoCamera();
    void streamsSamplesIntoCamera();
    void commandsReachExtensionUnit_data();
    void commandsReachExtensionUnit();
    void unplugEndsCaptureQuietly();
    void unplugKeepsLastPicture();
};

void TestV4l2CaptureDevice::listsCaptureNodesInOrder()
{
    FakeV4l2Io io;
    const std::string longCard(32, 'X'); // fills the card field, no NUL
    io.m_vecNodes = {{"/dev/video0", "Integrated Camera", kCamera, true},
                     {"/dev/video1", "Integrated Camera", V4L2_CAP_META_CAPTURE, true},
                     {"/dev/video2", "", kCamera, false}, // no permission
                     {"/dev/video3", longCard, kCamera, true},
                     {"/dev/video4", "Loopback out", V4L2_CAP_VIDEO_OUTPUT, true},
                     {"/dev/video10", "Integrated Camera", kCamera, true}};
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    QCOMPARE(list.GetCount(), 4);
    QCOMPARE(QByteArray(list.GetName(0)), QByteArray("Integrated Camera"));
    QCOMPARE(QByteArray(list.GetName(1)), QByteArray()); // listed, without a name
    QCOMPARE(QByteArray(list.GetName(2)), QByteArray(longCard.c_str()));
    QCOMPARE(QByteArray(list.GetName(3)), QByteArray("Integrated Camera"));
    QCOMPARE(list.Find("Integrated Camera"), 0);
    QCOMPARE(io.OpenDescriptors(), 0); // the scan closes what it opened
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
    const std::vector<std::tuple<int, int, long long>> expected = {
        {1920, 1080, 333333}, {1920, 1080, 666666}, {1280, 720, 333333}, {640, 480, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(formats[i].nWidth, std::get<0>(expected[i]));
        QCOMPARE(formats[i].nHeight, std::get<1>(expected[i]));
        QCOMPARE((long long)formats[i].llFrameInterval, std::get<2>(expected[i]));
    }
    QVERIFY(!V4l2CaptureDevice::OpenNode("/dev/video1", io)); // metadata node
}

void TestV4l2CaptureDevice::noMjpegNoCamera()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    io.m_bHasMjpeg = false;
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    QCOMPARE(list.CreateCamera(0, 0), static_cast<ICamera*>(nullptr));
    QCOMPARE(io.OpenDescriptors(), 0);
}

void TestV4l2CaptureDevice::uncompressedOnlyWhereNoMjpeg()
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

void TestV4l2CaptureDevice::busyCameraGivesNoCamera()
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
    // More samples than buffers: every buffer goes back to the driver at once.
    for (int i = 0; i < 10; ++i)
        io.PushSample(JpegSamples::Solid(320, 180, i == 9 ? Qt::blue : Qt::red));
    QTRY_COMPARE(ShownColour(*camera).blue() > 200, true);
    camera.reset();
    QVERIFY(!io.m_bStreaming);
    QCOMPARE(io.OpenDescriptors(), 0);
}

void TestV4l2CaptureDevice::commandsReachExtensionUnit_data()
{
    QTest::addColumn<bool>("descriptors");
    QTest::newRow("unit found in sysfs") << true;
    QTest::newRow("no descriptors") << false;
}

void TestV4l2CaptureDevice::commandsReachExtensionUnit()
{
    QFETCH(bool, descriptors);
    FakeV4l2Io io;
    SetUpCamera(io, descriptors, 7);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    ICamera* pCamera = list.CreateCamera(0, 0);
    CameraPtr camera(pCamera);
    QVERIFY(camera);
    QVERIFY(camera->ZoomIn());
    const auto queries = io.XuQueries();
    if (!descriptors) {
        QVERIFY(queries.empty()); // nowhere to write: every write fails quietly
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

void TestV4l2CaptureDevice::unplugEndsCaptureQuietly()
{
    FakeV4l2Io io;
    SetUpCamera(io, false);
    auto device = V4l2CaptureDevice::OpenNode("/dev/video0", io);
    QVERIFY(device);
    std::atomic<int> nSamples{0};
    QVERIFY(device->Start(device->Formats().front(), [&](const uint8_t*, size_t) { ++nSamples; }));
    io.PushSample(JpegSamples::Solid(32, 32, Qt::red));
    io.PushSample(JpegSamples::Solid(32, 32, Qt::red));
    QTRY_COMPARE(nSamples.load(), 2);
    QVERIFY(!device->IsLost());

    io.Unplug();
    QTRY_VERIFY(device->IsLost());
    // The capture thread has ended: it no longer polls the dead node.
    const int nPolls = io.PollCalls();
    QTest::qWait(5 * V4l2CaptureDevice::kPollTimeoutMs);
    QCOMPARE(io.PollCalls(), nPolls);
    QCOMPARE(nSamples.load(), 2);
    device->Stop();
    device.reset();
    QCOMPARE(io.OpenDescriptors(), 0);
}

void TestV4l2CaptureDevice::unplugKeepsLastPicture()
{
    FakeV4l2Io io;
    SetUpCamera(io, true);
    UvcDeviceList list(UvcDeviceList::V4l2Backend(io));
    CameraPtr camera(list.CreateCamera(0, 0));
    QVERIFY(camera);
    io.PushSample(JpegSamples::Solid(64, 64, Qt::red));
    QTRY_VERIFY(IsRed(ShownColour(*camera)));
    io.Unplug();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(IsRed(ShownColour(*camera)));
        QVERIFY(camera->LampOn()); // writes fail now; the call still returns
        QTest::qWait(20);
    }
    camera.reset();
    QCOMPARE(io.OpenDescriptors(), 0);
}

QTEST_GUILESS_MAIN(TestV4l2CaptureDevice)
#include "tst_v4l2capturedevice.moc"
