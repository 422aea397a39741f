// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/UvcCamera.h"

#include <QtTest>

#include "support/JpegSamples.h"
#include "support/ScriptedCaptureDevice.h"
#include "support/UvcCameraRig.h"

#include <memory>
#include <thread>

namespace {

using Rig = UvcCameraRig;
using Bytes = std::vector<uint8_t>;

// Names the rig's static helper without its class, so the comparisons below stay short. The
// expected lists give one number for a whole command, not one for each write it takes.
QList<int> CommandCodes(const std::vector<ScriptedCaptureDevice::Write>& vecWrites)
{
    return UvcCameraRig::CommandCodes(vecWrites);
}

// Reads one pixel of a locked frame: four bytes each, in the order blue, green, red, alpha, with
// rows following each other without padding. In a picture 320 wide, the pixel at 10, 10 starts at
// byte (10 * 320 + 10) * 4 = 12840. The caller must hold the lock and keep x and y inside the
// picture, as nothing is checked here.
QColor PixelAt(const unsigned char* pBuffer, int nWidth, int x, int y)
{
    // The row is widened before the multiplication, so the offset is computed in size_t rather
    // than int.
    const unsigned char* p = pBuffer + (static_cast<size_t>(y) * nWidth + x) * 4;
    return QColor(p[2], p[1], p[0], p[3]);
}

// JPEG is lossy, so a solid colour comes back slightly off. Each colour channel may differ by up
// to nTolerance, that value included, while alpha must match exactly. An invalid QColor reads as
// opaque black, so a missing frame cannot pass for the bright colours these tests expect.
bool Near(const QColor& a, const QColor& b, int nTolerance = 10)
{
    return std::abs(a.red() - b.red()) <= nTolerance && std::abs(a.green() - b.green()) <= nTolerance
           && std::abs(a.blue() - b.blue()) <= nTolerance && a.alpha() == b.alpha();
}

// Locks a frame, returns the colour in its middle (invalid when no frame) and unlocks.
QColor ShownColour(UvcCamera& camera, QSize* pSize = nullptr)
{
    // pSize is written only when there is a frame; without one the caller's value stays as it was.
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    // A refused lock returns without UnlockFrame, since only a successful LockFrame has to be
    // paired with it.
    if (!camera.LockFrame(&pBuffer, &nSize, &w, &h))
        return QColor();
    // The colour is copied out before the unlock, because the buffer may be reused for a newer
    // picture afterwards.
    const QColor colour = PixelAt(pBuffer, w, w / 2, h / 2);
    if (pSize)
        *pSize = QSize(w, h);
    camera.UnlockFrame();
    return colour;
}

} // namespace

// Drives UvcCamera against a scripted capture device instead of hardware. A test normally opens
// the rig's camera, pushes JPEG samples in with Deliver and reads the picture back through
// LockFrame and UnlockFrame, or issues operations and looks at the control writes the device
// recorded. Each test builds its own rig, so no stream, queue or toggle state passes from one to
// the next. Qt Test runs a test once for each row of its _data function, if it has one.
class TestUvcCamera : public QObject
{
    Q_OBJECT
private slots:
    void formatChoice_data();
    void formatChoice();
    void openFails_data();
    void openFails();
    void secondOpenFails();

    void commandPayloads_data();
    void commandPayloads();
    void negativeToggles();
    void stopsAtFirstFailedWrite_data();
    void stopsAtFirstFailedWrite();

    void noFrameBeforeFirstSample();
    void sameFrameUntilNewerSample();
    void damagedSampleDropped_data();
    void damagedSampleDropped();
    void decodesEachSampleOnce();
    void lockedPictureStaysWhileNewOnesArrive();
    void notifiesNewPictureAndLoss();
    void commandsQueuedInOrder();
    void releaseDropsQueuedCommands();
    void reportsDecodedSize();
    void unplugMidStreamKeepsLastPicture();
};

// An index outside the list selects the first format instead of failing: with three formats, 7
// gives 1920 x 1080 again. The -1 row covers a caller that passes "no choice" through the unsigned
// parameter, where it becomes the largest uint and takes the same path.
void TestUvcCamera::formatChoice_data()
{
    QTest::addColumn<uint>("formatIndex");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qlonglong>("interval");
    QTest::newRow("first") << 0u << 1920 << 1080 << 333333LL;
    QTest::newRow("third") << 2u << 640 << 480 << 666666LL;
    QTest::newRow("beyond the list") << 7u << 1920 << 1080 << 333333LL;
    QTest::newRow("-1 as unsigned") << uint(-1) << 1920 << 1080 << 333333LL;
}

void TestUvcCamera::formatChoice()
{
    QFETCH(uint, formatIndex);
    // The three entries differ in width, height and interval alike, so a mix of two formats cannot
    // pass.
    Rig rig({{1920, 1080, 333333}, {1280, 720, 400000}, {640, 480, 666666}});
    QCOMPARE(rig.pCamera->Open(formatIndex), CameraError::None);
    QVERIFY(rig.pCamera->IsOpen());
    QCOMPARE(rig.pCamera->Formats().size(), size_t(3));
    // The started values are what the device was asked to stream; the camera's own FormatWidth and
    // FormatHeight must agree with them.
    QTEST(rig.pState->started.nWidth, "width");
    QTEST(rig.pState->started.nHeight, "height");
    // QTEST compares against a column of exactly the same type, hence the cast to the qlonglong
    // declared in the data function.
    QTEST(qlonglong(rig.pState->started.llFrameInterval), "interval");
    QTEST(rig.pCamera->FormatWidth(), "width");
    QTEST(rig.pCamera->FormatHeight(), "height");
}

// Each row sets one cause only, so the expected error can be told from the busy flag alone.
void TestUvcCamera::openFails_data()
{
    QTest::addColumn<bool>("noFormats");
    QTest::addColumn<bool>("busy");
    QTest::newRow("no MJPEG format") << true << false;
    QTest::newRow("busy in another program") << false << true;
}

// Goes through UvcCamera::Create rather than the rig, because the failure has to reach the caller
// as a null camera together with an error code.
void TestUvcCamera::openFails()
{
    QFETCH(bool, noFormats);
    QFETCH(bool, busy);
    // The state is shared and kept here because the device itself is moved into Create; the
    // recorded writes can still be read after that.
    auto pState = std::make_shared<ScriptedCaptureDevice::State>();
    auto device = std::make_unique<ScriptedCaptureDevice>(
        noFormats ? std::vector<CaptureFormat> {} : std::vector<CaptureFormat> {{1280, 720, 400000}}, pState);
    // Has to be set before the move below, which leaves this pointer empty.
    if (busy)
        device->m_eStartError = CameraError::Busy;
    // Starts as None, so a Create that returned null without filling in the reason would fail the
    // comparison.
    CameraError eError = CameraError::None;
    QCOMPARE(UvcCamera::Create(std::move(device), 0, &eError), static_cast<ICamera*>(nullptr));
    QCOMPARE(eError, busy ? CameraError::Busy : CameraError::NoFormat);
    QVERIFY(pState->vecWrites.empty()); // no commands to a camera that is not streaming
}

// Opening an open camera is refused without disturbing it: the stream stays open and the
// auto-focus commands of the first open are not sent again.
void TestUvcCamera::secondOpenFails()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    const size_t nWrites = rig.Writes().size();
    QCOMPARE(rig.pCamera->Open(0), CameraError::Failed);
    QVERIFY(rig.pCamera->IsOpen());
    QCOMPARE(rig.Writes().size(), nWrites);
}

// The codes column lists the expected commands in order. Opening sends the same pair as AutoFocus,
// 53 then 54. The last four operations are ones this camera does not carry out: they return false
// and must send nothing, hence the empty lists.
void TestUvcCamera::commandPayloads_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("result");
    QTest::newRow("open") << "open" << QList<int> {53, 54} << true;
    QTest::newRow("AutoFocus") << "AutoFocus" << QList<int> {53, 54} << true;
    QTest::newRow("LampOn") << "LampOn" << QList<int> {72} << true;
    QTest::newRow("LampOff") << "LampOff" << QList<int> {73} << true;
    QTest::newRow("ZoomIn") << "ZoomIn" << QList<int> {49} << true;
    QTest::newRow("ZoomOut") << "ZoomOut" << QList<int> {50} << true;
    QTest::newRow("Brighten") << "Brighten" << QList<int> {65} << true;
    QTest::newRow("Darken") << "Darken" << QList<int> {64} << true;
    QTest::newRow("FocusFar") << "FocusFar" << QList<int> {51} << true;
    QTest::newRow("FocusNear") << "FocusNear" << QList<int> {52} << true;
    QTest::newRow("BlackWhite") << "BlackWhite" << QList<int> {80} << true;
    QTest::newRow("SpareCommand") << "SpareCommand" << QList<int> {81} << true;
    QTest::newRow("StopMotion") << "StopMotion" << QList<int> {48} << true;
    QTest::newRow("Rotate") << "Rotate" << QList<int> {} << false;
    QTest::newRow("Mirror") << "Mirror" << QList<int> {} << false;
    QTest::newRow("Freeze") << "Freeze" << QList<int> {} << false;
    QTest::newRow("Mosaic") << "Mosaic" << QList<int> {} << false;
}

// The "open" row looks at what Open itself sent; the other rows clear those writes first, so that
// only the operation's own commands are compared.
void TestUvcCamera::commandPayloads()
{
    QFETCH(QString, operation);
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    // Stays true for the "open" row, which calls no operation and expects true.
    bool bResult = true;
    if (operation != "open") {
        rig.ClearWrites();
        UvcCamera& c = *rig.pCamera;
        const QMap<QString, std::function<bool()>> ops = {{"AutoFocus", [&] { return c.AutoFocus(); }},
                                                          {"LampOn", [&] { return c.LampOn(); }},
                                                          {"LampOff", [&] { return c.LampOff(); }},
                                                          {"ZoomIn", [&] { return c.ZoomIn(); }},
                                                          {"ZoomOut", [&] { return c.ZoomOut(); }},
                                                          {"Brighten", [&] { return c.Brighten(); }},
                                                          {"Darken", [&] { return c.Darken(); }},
                                                          {"FocusFar", [&] { return c.FocusFar(); }},
                                                          {"FocusNear", [&] { return c.FocusNear(); }},
                                                          {"BlackWhite", [&] { return c.BlackWhite(); }},
                                                          {"SpareCommand", [&] { return c.SpareCommand(); }},
                                                          {"StopMotion", [&] { return c.StopMotion(); }},
                                                          {"Rotate", [&] { return c.Rotate(); }},
                                                          {"Mirror", [&] { return c.Mirror(); }},
                                                          {"Freeze", [&] { return c.Freeze(); }},
                                                          {"Mosaic", [&] { return c.Mosaic(); }}};
        // The map is const, so looking up an unknown name would give an empty std::function, and
        // calling that throws. The check turns a misspelt row into an ordinary test failure.
        QVERIFY(ops.contains(operation));
        bResult = ops[operation]();
    }
    QTEST(bResult, "result");
    QTEST(CommandCodes(rig.Writes()), "codes");
}

// One operation serves both directions, so the camera has to remember which code it sent last: 56
// first, then 55, then 56 again. Open does not count as a toggle.
void TestUvcCamera::negativeToggles()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    rig.ClearWrites();
    QVERIFY(rig.pCamera->Negative());
    QVERIFY(rig.pCamera->Negative());
    QVERIFY(rig.pCamera->Negative());
    QCOMPARE(CommandCodes(rig.Writes()), (QList<int> {56, 55, 56}));
}

// A command is five writes, so the rows cover its start, its inside and its end.
void TestUvcCamera::stopsAtFirstFailedWrite_data()
{
    QTest::addColumn<int>("failingWrite"); // within the ZoomIn command, 0 based
    QTest::newRow("first write refused") << 0;
    QTest::newRow("second write refused") << 1;
    QTest::newRow("last write refused") << 4;
}

// A refused write ends its command: the writes before it have reached the device, and the ones
// after it are not tried.
void TestUvcCamera::stopsAtFirstFailedWrite()
{
    QFETCH(int, failingWrite);
    Rig rig;
    // The device counts from its first write, and clearing the record does not restart that count.
    // With failingWrite 1 the limit is 11: writes 0 to 9 belong to the open, write 10 is accepted
    // and write 11 is refused, which leaves one recorded write.
    rig.pDevice->m_nFailWritesFrom = 10 + failingWrite; // the open's auto-focus pair takes 10 writes
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    rig.ClearWrites();
    // SendCommand gives the real outcome of the writes, unlike ZoomIn at the end of this test.
    QVERIFY(!rig.pCamera->SendCommand(49));
    const auto writes = rig.Writes();
    QCOMPARE(int(writes.size()), failingWrite);
    // The accepted writes must be the leading payloads of the command, in order. In the row that
    // fails at 0 there are none, and the loop does not run.
    const auto expected = UvcCamera::CommandPayloads(49);
    for (int i = 0; i < failingWrite; ++i)
        QCOMPARE(writes[i].vecData, Bytes(expected[i].begin(), expected[i].end()));
    // The operation still reports that the camera handles zoom itself.
    QVERIFY(rig.pCamera->ZoomIn());
}

// A refused lock must leave the caller's variables alone, so they are filled with values that no
// real frame would give.
void TestUvcCamera::noFrameBeforeFirstSample()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    // Only compared, never read through.
    unsigned char* pBuffer = reinterpret_cast<unsigned char*>(0x1);
    int nSize = -5, w = -5, h = -5;
    QVERIFY(!rig.pCamera->LockFrame(&pBuffer, &nSize, &w, &h));
    QCOMPARE(pBuffer, reinterpret_cast<unsigned char*>(0x1));
    QCOMPARE(w, -5);
    QCOMPARE(h, -5);
}

// A locked buffer is stable, and a picture stays available until a newer one replaces it.
void TestUvcCamera::sameFrameUntilNewerSample()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    rig.pDevice->Deliver(JpegSamples::Solid(320, 240, Qt::red));
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    QVERIFY(rig.pCamera->LockFrame(&pBuffer, &nSize, &w, &h));
    QCOMPARE(QSize(w, h), QSize(320, 240));
    // The size is in bytes at four per pixel, so at least 320 * 240 * 4 = 307200 here.
    QVERIFY(nSize >= w * h * 4);
    QVERIFY(Near(PixelAt(pBuffer, w, 10, 10), QColor(255, 0, 0)));
    // A sample arriving while the frame is locked leaves the locked picture alone.
    rig.pDevice->Deliver(JpegSamples::Solid(320, 240, Qt::blue));
    // Reads through the pointer obtained before the blue sample arrived, so a decoder writing into
    // the locked buffer would show up as blue.
    QVERIFY(Near(PixelAt(pBuffer, w, 10, 10), QColor(255, 0, 0)));
    rig.pCamera->UnlockFrame();
    QVERIFY(Near(ShownColour(*rig.pCamera), QColor(0, 0, 255)));
    QVERIFY(Near(ShownColour(*rig.pCamera), QColor(0, 0, 255))); // no newer sample: same picture
}

void TestUvcCamera::damagedSampleDropped_data()
{
    QTest::addColumn<QByteArray>("sample");
    QTest::addColumn<bool>("shown"); // a complete, sound sample is shown; the others are not

    // Test columns hold QByteArray, so the vector's bytes are copied into one; the vector may go
    // away afterwards.
    auto bytes = [](const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())); };
    // The cut and padded rows derive from this one sound sample, so they differ from it only in
    // the damage named.
    const Bytes blue = JpegSamples::Halves(64, 48, Qt::blue, Qt::blue);
    QTest::newRow("sound sample") << bytes(blue) << true;
    Bytes padded = blue;
    padded.resize(blue.size() + 300, 0); // a bulk camera's zero-filled transfer
    QTest::newRow("zero padding after the end marker") << bytes(padded) << true;
    QTest::newRow("cut in half") << bytes(Bytes(blue.begin(), blue.begin() + blue.size() / 2)) << false;
    QTest::newRow("header only") << bytes(Bytes(blue.begin(), blue.begin() + 40)) << false;
    // A JPEG ends with a two-byte marker, which is what the last two bytes are. The picture data
    // before it is complete, yet the sample must still be refused.
    QTest::newRow("end marker missing") << bytes(Bytes(blue.begin(), blue.end() - 2)) << false;
    QTest::newRow("no JPEG at all") << bytes(JpegSamples::Garbage(5000)) << false;
    QTest::newRow("damaged picture data, end marker kept") << bytes(JpegSamples::Damaged(64, 48)) << false;
}

// A good red picture comes first, so a blue frame means the sample was shown and a red one means
// it was dropped.
void TestUvcCamera::damagedSampleDropped()
{
    QFETCH(QByteArray, sample);
    QFETCH(bool, shown);
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    rig.pDevice->Deliver(JpegSamples::Halves(64, 48, Qt::red, Qt::red));
    QVERIFY(Near(ShownColour(*rig.pCamera), QColor(255, 0, 0), 12));
    QCOMPARE(rig.pCamera->FrameGeneration(), uint64_t(1));

    rig.pDevice->Deliver(Bytes(sample.begin(), sample.end()));
    // A damaged sample is never shown, not even in part: the newest good
    // picture stays, whole, and no new picture is announced.
    for (int i = 0; i < 3; ++i) {
        unsigned char* pBuffer = nullptr;
        int nSize = 0, w = 0, h = 0;
        QVERIFY(rig.pCamera->LockFrame(&pBuffer, &nSize, &w, &h));
        const QColor expected = shown ? QColor(0, 0, 255) : QColor(255, 0, 0);
        // For a picture 48 high these are rows 0, 24 and 47. A decoder that fails part way down
        // would leave the top changed and the bottom old, which a single pixel could miss.
        for (int y : {0, h / 2, h - 1})
            QVERIFY2(Near(PixelAt(pBuffer, w, w / 2, y), expected, 12), qPrintable(QString("row %1").arg(y)));
        rig.pCamera->UnlockFrame();
    }
    // The red picture is generation 1, and only a sample that is shown moves it to 2.
    QCOMPARE(rig.pCamera->FrameGeneration(), uint64_t(shown ? 2 : 1));

    // The stream goes on: the next good sample is shown at once.
    rig.pDevice->Deliver(JpegSamples::Halves(64, 48, Qt::green, Qt::green));
    QVERIFY(Near(ShownColour(*rig.pCamera), QColor(0, 255, 0), 12));
}

// Decoding is tied to the arrival of a sample and not to reading, so the decode counter and the
// generation must stand still however often the frame is locked.
void TestUvcCamera::decodesEachSampleOnce()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    QCOMPARE(rig.pCamera->FrameGeneration(), uint64_t(0));
    rig.pDevice->Deliver(JpegSamples::Solid(320, 240, Qt::red));
    // Twenty frame-pump ticks without a new sample decode nothing again.
    for (int i = 0; i < 20; ++i)
        QVERIFY(Near(ShownColour(*rig.pCamera), QColor(255, 0, 0)));
    QCOMPARE(rig.pCamera->DecodedSamples(), 1);
    QCOMPARE(rig.pCamera->FrameGeneration(), uint64_t(1));

    // Each new sample is decoded once, when it arrives, and the newest is shown.
    rig.pDevice->Deliver(JpegSamples::Solid(320, 240, Qt::blue));
    rig.pDevice->Deliver(JpegSamples::Solid(320, 240, Qt::green));
    // The blue sample is counted although no reader ever locked it.
    QCOMPARE(rig.pCamera->DecodedSamples(), 3);
    QCOMPARE(rig.pCamera->FrameGeneration(), uint64_t(3));
    for (int i = 0; i < 5; ++i)
        QVERIFY(Near(ShownColour(*rig.pCamera), QColor(0, 255, 0), 12));
    QCOMPARE(rig.pCamera->DecodedSamples(), 3);
}

void TestUvcCamera::lockedPictureStaysWhileNewOnesArrive()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    rig.pDevice->Deliver(JpegSamples::Solid(160, 120, Qt::red), 1000);
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    QVERIFY(rig.pCamera->LockFrame(&pBuffer, &nSize, &w, &h));
    QCOMPARE(rig.pCamera->GetFrameTime(), int64_t(1000));
    // Three samples decoded while the reader holds its picture: it stays.
    int64_t llTime = 2000;
    // The time is raised before each delivery, so blue, green and yellow carry 3000, 4000 and
    // 5000.
    for (const QColor& c : {QColor(Qt::blue), QColor(Qt::green), QColor(Qt::yellow)}) {
        rig.pDevice->Deliver(JpegSamples::Solid(160, 120, c), llTime += 1000);
        QVERIFY(Near(PixelAt(pBuffer, w, 5, 5), QColor(255, 0, 0)));
    }
    rig.pCamera->UnlockFrame();
    QVERIFY(Near(ShownColour(*rig.pCamera), QColor(255, 255, 0), 12));
    QVERIFY(rig.pCamera->LockFrame(&pBuffer, &nSize, &w, &h));
    QCOMPARE(rig.pCamera->GetFrameTime(), int64_t(5000)); // the time travels with its picture
    rig.pCamera->UnlockFrame();
    // The red picture and the three that arrived during the lock: pictures that no reader saw
    // count as well.
    QCOMPARE(rig.pCamera->FrameGeneration(), uint64_t(4));
}

// The callback tells the reader that something changed, either a new picture or the loss of the
// camera, and the two share one counter here.
void TestUvcCamera::notifiesNewPictureAndLoss()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    std::atomic<int> nNotified {0};
    rig.pCamera->SetFrameNotify([&] { ++nNotified; });
    rig.pDevice->Deliver(JpegSamples::Solid(64, 48, Qt::red));
    QCOMPARE(nNotified.load(), 1);
    rig.pDevice->Deliver(JpegSamples::Garbage(300)); // no new picture, nothing to say
    QCOMPARE(nNotified.load(), 1);

    QVERIFY(!rig.pCamera->IsLost());
    rig.pDevice->Lose();
    QVERIFY(rig.pCamera->IsLost());
    // One notification for the loss, on top of the one for the red picture.
    QCOMPARE(nNotified.load(), 2);
    QVERIFY(Near(ShownColour(*rig.pCamera), QColor(255, 0, 0))); // the last picture can still be shown

    // The callback refers to nNotified, which is declared after the rig and so destroyed before
    // it. Removing the callback here keeps the camera from touching a dead counter during its own
    // teardown.
    rig.pCamera->SetFrameNotify(nullptr);
    rig.pDevice->Deliver(JpegSamples::Solid(64, 48, Qt::blue));
    QCOMPARE(nNotified.load(), 2);
}

void TestUvcCamera::commandsQueuedInOrder()
{
    Rig rig;
    // A camera that takes its time with every control request (how long the
    // caller is held is measured in tst_uvccameratiming).
    rig.pState->nWriteDelayMs = 150;
    // The open alone queues ten writes of 150 ms, so the operations below are issued while earlier
    // commands are still waiting.
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    QVERIFY(rig.pCamera->ZoomIn());
    QVERIFY(rig.pCamera->StopMotion());
    QVERIFY(rig.pCamera->Negative());
    // Lets the rest of the queue run without delay, which shortens the test.
    rig.pState->nWriteDelayMs = 0;

    const auto writes = rig.Writes();
    // Every command whole and in the order given: the stop never overtakes the zoom.
    QCOMPARE(CommandCodes(writes), (QList<int> {53, 54, 49, 48, 56}));
    // No write may happen on the calling thread, as that would hold the caller for the length of
    // the request.
    for (const auto& w : writes)
        QVERIFY(w.thread != std::this_thread::get_id());
}

// Open and the ten zooms ask for 10 + 50 writes of 300 ms each. Fewer than five recorded writes
// means that not even the first command was completed before the release.
void TestUvcCamera::releaseDropsQueuedCommands()
{
    Rig rig;
    rig.pState->nWriteDelayMs = 300;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    for (int i = 0; i < 10; ++i)
        rig.pCamera->ZoomIn();
    rig.pCamera.reset(); // Release: waits for the write under way only
    // The state is shared with the test, so the record can be read after the camera is gone.
    QVERIFY(rig.pState->vecWrites.size() < 5);
}

// The size of a frame comes from the decoded JPEG and not from the chosen format, which
// FormatWidth keeps reporting unchanged.
void TestUvcCamera::reportsDecodedSize()
{
    Rig rig({{1920, 1080, 333333}});
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    rig.pDevice->Deliver(JpegSamples::Solid(640, 360, Qt::yellow));
    QSize size;
    QVERIFY(ShownColour(*rig.pCamera, &size).isValid());
    QCOMPARE(size, QSize(640, 360));
    QCOMPARE(rig.pCamera->FormatWidth(), 1920);
    // Larger than the format as well: 2000 * 1100 * 4 = 8800000 bytes against 8294400 for 1920 x
    // 1080, so a buffer sized from the format would not hold it.
    rig.pDevice->Deliver(JpegSamples::Solid(2000, 1100, Qt::yellow));
    QVERIFY(ShownColour(*rig.pCamera, &size).isValid());
    QCOMPARE(size, QSize(2000, 1100));
}

void TestUvcCamera::unplugMidStreamKeepsLastPicture()
{
    Rig rig;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    std::vector<Bytes> samples;
    // Only the last sample is magenta, so seeing that colour proves the newest picture is on show
    // and not an earlier one.
    for (int i = 0; i < 30; ++i)
        samples.push_back(JpegSamples::Solid(96, 64, i < 29 ? Qt::gray : Qt::magenta));
    // The samples are delivered from the device's own thread, so the loop below locks and unlocks
    // while new pictures are being stored. The colours it reads depend on timing and are ignored.
    rig.pDevice->PlayThenUnplug(samples);
    // Read while the device is playing, as the frame timer would.
    while (!rig.pState->bPlayerDone.load())
        ShownColour(*rig.pCamera);
    // A reader that keeps locking frames must not make the device skip samples.
    QCOMPARE(rig.pState->nDelivered.load(), 30);
    // After the unplug the newest picture comes up and stays on show.
    ShownColour(*rig.pCamera);
    for (int i = 0; i < 3; ++i)
        QVERIFY(Near(ShownColour(*rig.pCamera), QColor(255, 0, 255)));
    rig.pCamera.reset(); // Release joins the device's thread
    QVERIFY(rig.pState->bStopped);
}

// An application object without a GUI is enough, since QColor and QSize need no display. The moc
// file is included because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestUvcCamera)
#include "tst_uvccamera.moc"
