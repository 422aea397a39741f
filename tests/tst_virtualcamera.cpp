// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The virtual camera against a PipeWire session of the test's own: pictures
// offered to it are read back by a PipeWire consumer of the test's own, in
// every format offered, with the shape kept, again while still, and through
// a daemon that goes away and comes back.
#include "support/GstCameraReader.h"
#include "support/PipeWireReader.h"
#include "support/PipeWireSession.h"

#include "sources/CaptureClock.h"
#include "virtualcamera/FrameLayout.h"
#include "virtualcamera/FrameRateEstimate.h"
#include "virtualcamera/OfferedSizes.h"
#include "virtualcamera/SendPacer.h"
#include "virtualcamera/VirtualCamera.h"
#include "virtualcamera/VirtualCameraText.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// An upper limit and not a delay: the QTRY macros go on as soon as their condition holds.
constexpr int kWaitMs = 15000;
// The stand-in camera's picture interval.
constexpr int kFeedIntervalMs = 40;

// Four quadrants: red, green, blue, white; a width x height picture.
QImage Quadrants(int nWidth, int nHeight)
{
    // QImage does not clear its memory, so the four rectangles together have to cover every pixel.
    QImage image(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, nWidth / 2, nHeight / 2, QColor(220, 30, 30));
    // The right and lower quadrants take what the halving leaves over. A width of 5 is split into
    // 2 and 3, where two halves of 2 would leave a column unpainted.
    painter.fillRect(nWidth / 2, 0, nWidth - nWidth / 2, nHeight / 2, QColor(30, 200, 40));
    painter.fillRect(0, nHeight / 2, nWidth / 2, nHeight - nHeight / 2, QColor(40, 40, 210));
    painter.fillRect(nWidth / 2, nHeight / 2, nWidth - nWidth / 2, nHeight - nHeight / 2, QColor(240, 240, 240));
    return image;
}

// Allows for YUV conversion and its rounding. The quadrant colours are much further apart than 24
// in at least one channel, so a swapped quadrant or exchanged colour channels cannot pass.
bool Near(QRgb got, QColor want, int nTolerance = 24)
{
    return qAbs(qRed(got) - want.red()) <= nTolerance && qAbs(qGreen(got) - want.green()) <= nTolerance
           && qAbs(qBlue(got) - want.blue()) <= nTolerance;
}

QString Describe(QRgb rgb)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

// A camera stand-in: offers its picture with a fresh capture time every
// nIntervalMs, like the view does for each camera picture it composes.
class PictureFeeder
{
public:
    // The camera keeps a callback that points to this feeder, so the feeder has to live as long as
    // the camera may ask for pictures. The tests declare pFeeder before pCamera for that: locals
    // are destroyed in reverse order, the camera first.
    PictureFeeder(VirtualCamera& camera, const QImage& picture, int nIntervalMs)
        : m_camera(camera)
        , m_picture(picture)
    {
        // The second way for pictures to reach the camera: here it asks, while Offer pushes. The
        // time returned is that of the last offer, or -1 before the first, so asking again does
        // not make an old picture look new.
        camera.SetPictureSource([this](int64_t* pllCaptureUs) {
            *pllCaptureUs = m_llLast;
            return m_picture;
        });
        // The timer fires only while events are processed, which the QTRY macros and qWait do
        // while they wait. The connection ends with the timer, a member, so the lambda never runs
        // on a destroyed feeder.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Offer(); });
        m_timer.start(nIntervalMs);
    }
    // Nothing is sent from here. The new picture goes out with the next Offer or when the camera
    // asks for it.
    void SetPicture(const QImage& picture) { m_picture = picture; }
    // Stops the offers only; the camera can still fetch the picture through the source.
    void Pause() { m_timer.stop(); }
    void Offer()
    {
        // A fresh time on each offer makes the picture count as new even if its pixels are the
        // same. A still picture therefore needs Pause, not just an unchanged image.
        m_llLast = CaptureClock::NowUs();
        m_camera.OfferPicture(m_picture, m_llLast);
    }

private:
    VirtualCamera& m_camera;
    QImage m_picture;
    QTimer m_timer;
    int64_t m_llLast = -1;
};

} // namespace

// The tests from fitRect to cameraRate check plain calculations and need no daemon. From formats
// on they run real cameras, most of them against the one session in m_pSession, so a test that
// stops its daemon has to start it again.
class TestVirtualCamera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fitRect_data();
    void fitRect();
    void layoutAsGStreamer_data();
    void layoutAsGStreamer();
    void offeredSizes_data();
    void offeredSizes();
    void pacing_data();
    void pacing();
    void cameraRate_data();
    void cameraRate();
    void formats_data();
    void formats();
    void shapeKept();
    void nodeSeenAsCamera();
    void stillPictureKeepsComing();
    void consumerLeavesAndReturns();
    void noDaemon();
    void daemonKilledAndBack();

private:
    // A camera switched on and published in the session, showing pictures
    // the pictures of a feeder made for it.
    std::unique_ptr<VirtualCamera> PublishedCamera(const QImage& picture, std::unique_ptr<PictureFeeder>& pFeeder);

    std::unique_ptr<PipeWireSession> m_pSession;
};

void TestVirtualCamera::initTestCase()
{
    m_pSession = std::make_unique<PipeWireSession>();
    QString strError;
    // If this check fails, Qt Test runs none of the test functions, so they can rely on the
    // session.
    QVERIFY2(m_pSession->Start(&strError), qPrintable(strError));
}

void TestVirtualCamera::cleanupTestCase()
{
    m_pSession.reset();
}

// Brings a camera from its start to Published, with the feeder already running so that there is a
// picture from the beginning. The feeder goes back to the caller, who has to keep it alive.
std::unique_ptr<VirtualCamera> TestVirtualCamera::PublishedCamera(const QImage& picture,
                                                                  std::unique_ptr<PictureFeeder>& pFeeder)
{
    auto pCamera = std::make_unique<VirtualCamera>();
    pFeeder = std::make_unique<PictureFeeder>(*pCamera, picture, kFeedIntervalMs);
    // The QTRY macros leave the enclosing function with a plain return, which does not compile
    // where a value is returned; hence the lambdas. A timeout marks the test as failed but leaves
    // only the lambda. Off has to be reached first, because SetOn has no effect while the camera
    // is Unavailable.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Off, kWaitMs); }();
    pCamera->SetOn(true);
    [&] { QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Published, kWaitMs); }();
    return pCamera;
}

void TestVirtualCamera::fitRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("fit");
    QTest::newRow("same size") << QSize(1280, 720) << QSize(1280, 720) << QRect(0, 0, 1280, 720);
    QTest::newRow("half size") << QSize(1920, 1080) << QSize(960, 540) << QRect(0, 0, 960, 540);
    // The height limits: 720 / 1200 = 0.6, so the width is 1600 * 0.6 = 960 and the bars are (1280
    // - 960) / 2 = 160.
    QTest::newRow("4:3 in 16:9, bars left and right")
        << QSize(1600, 1200) << QSize(1280, 720) << QRect(160, 0, 960, 720);
    // The width limits: half of 1280x720 is 640x360, and (480 - 360) / 2 = 60 rows stay free above
    // and below.
    QTest::newRow("16:9 in 4:3, bars above and below") << QSize(1280, 720) << QSize(640, 480) << QRect(0, 60, 640, 360);
    // 1080 * 1080 / 1920 = 607.5 becomes the even width 606. The centred left edge would be 657
    // and becomes 656. Formats that share one colour sample between two pixels need even positions
    // and sizes.
    QTest::newRow("turned picture") << QSize(1080, 1920) << QSize(1920, 1080) << QRect(656, 0, 606, 1080);
    // One row too many shrinks the picture by 766 / 767. The width of 1364.2 becomes 1364, and the
    // left edge of 1 is brought down to 0.
    QTest::newRow("odd sizes kept even") << QSize(1366, 767) << QSize(1366, 766) << QRect(0, 0, 1364, 766);
    QTest::newRow("no picture") << QSize() << QSize(640, 480) << QRect();
}

void TestVirtualCamera::fitRect()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, frame);
    QFETCH(QRect, fit);
    QCOMPARE(FrameLayout::FitRect(picture, frame), fit);
}

void TestVirtualCamera::layoutAsGStreamer_data()
{
    // Every row: the planes where GStreamer's video info (the layout
    // pipewiresrc gives its pictures) puts them. Odd widths and heights and
    // rows that are not whole 4-byte words are where layouts part.
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("avFormat");
    QTest::addColumn<QSize>("size");
    // Pairs the names GStreamer uses with FFmpeg's for the same byte order, for example YUY2 with
    // YUYV422. A wrong pair would compare the layouts of two different formats.
    const struct
    {
        const char* pszName;
        AVPixelFormat eAv;
    } formats[] = {{"I420", AV_PIX_FMT_YUV420P}, {"NV12", AV_PIX_FMT_NV12}, {"YUY2", AV_PIX_FMT_YUYV422},
                   {"UYVY", AV_PIX_FMT_UYVY422}, {"BGRx", AV_PIX_FMT_BGR0}, {"RGBx", AV_PIX_FMT_RGB0},
                   {"RGB", AV_PIX_FMT_RGB24}};
    for (const auto& format : formats)
        for (const QSize& size : {QSize(1280, 720), QSize(1054, 592), QSize(1366, 768), QSize(1279, 719), QSize(2, 2)})
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2x%3").arg(format.pszName).arg(size.width()).arg(size.height())))
                << QString::fromLatin1(format.pszName) << int(format.eAv) << size;
}

void TestVirtualCamera::layoutAsGStreamer()
{
    QFETCH(QString, format);
    QFETCH(int, avFormat);
    QFETCH(QSize, size);
    const GstCameraReader::Layout want = GstCameraReader::VideoInfoLayout(format, size);
    // With no planes the loop below would compare nothing, so an unknown format has to fail here.
    QVERIFY(want.nPlanes > 0);
    const FrameLayout layout = FrameLayout::For(AVPixelFormat(avFormat), size.width(), size.height());
    QCOMPARE(layout.nPlanes, want.nPlanes);
    // Offsets matter as much as strides: a reader that assumes another start for the colour planes
    // shows wrong colours although the brightness is right.
    for (int i = 0; i < want.nPlanes; ++i) {
        QCOMPARE(layout.anStride[i], want.anStride[i]);
        QCOMPARE(qint64(layout.allOffset[i]), want.allOffset[i]);
    }
    QCOMPARE(qint64(layout.llSize), want.llSize);
}

void TestVirtualCamera::offeredSizes_data()
{
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QVector<QSize>>("offered");
    // The camera's own size comes first and is not repeated when it is also one of the standard
    // sizes.
    QTest::newRow("16:9 camera, its size first")
        << QSize(1920, 1080) << QVector<QSize> {{1920, 1080}, {1280, 720}, {640, 360}};
    QTest::newRow("smaller 16:9 camera") << QSize(854, 480)
                                         << QVector<QSize> {{854, 480}, {1920, 1080}, {1280, 720}, {640, 360}};
    // The 4:3 sizes are added behind the 16:9 ones only for a camera of that shape; the other rows
    // do not have them.
    QTest::newRow("4:3 camera, 4:3 sizes too")
        << QSize(1600, 1200)
        << QVector<QSize> {{1600, 1200}, {1920, 1080}, {1280, 720}, {640, 360}, {1440, 1080}, {960, 720}, {640, 480}};
    QTest::newRow("turned 16:9 camera") << QSize(720, 1280)
                                        << QVector<QSize> {{720, 1280}, {1920, 1080}, {1280, 720}, {640, 360}};
    // Odd sides are rounded down, 1055 to 1054 and 593 to 592, so no row or column has to be
    // invented.
    QTest::newRow("odd sides made even") << QSize(1055, 593)
                                         << QVector<QSize> {{1054, 592}, {1920, 1080}, {1280, 720}, {640, 360}};
    // Without a picture 1280x720 leads the list, ahead of the larger 1920x1080.
    QTest::newRow("no picture yet") << QSize() << QVector<QSize> {{1280, 720}, {1920, 1080}, {640, 360}};
    // The longer side is brought to 8192 and the other follows: 9000 * 8192 / 20000 = 3686.4,
    // which becomes 3686.
    QTest::newRow("huge picture kept in bounds")
        << QSize(20000, 9000) << QVector<QSize> {{8192, 3686}, {1920, 1080}, {1280, 720}, {640, 360}};
}

void TestVirtualCamera::offeredSizes()
{
    QFETCH(QSize, camera);
    QFETCH(QVector<QSize>, offered);
    const std::vector<QSize> sizes = OfferedSizes::For(camera);
    QCOMPARE(QVector<QSize>(sizes.begin(), sizes.end()), offered);
}

void TestVirtualCamera::pacing_data()
{
    // Interval 100 ms; what was sent when, and when the next picture goes out.
    QTest::addColumn<qint64>("lastSentMs"); // -1: nothing yet
    QTest::addColumn<qint64>("lastNewMs");  // the last new picture sent
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<bool>("newPicture");
    QTest::addColumn<qint64>("sendAtMs");
    QTest::newRow("first picture: at once") << qint64(-1) << qint64(-1) << qint64(500) << true << qint64(500);
    QTest::newRow("new, in time: at once") << qint64(1000) << qint64(1000) << qint64(1100) << true << qint64(1100);
    QTest::newRow("new, a little early: at once")
        << qint64(1000) << qint64(1000) << qint64(1080) << true << qint64(1080);
    // A new picture has to keep three quarters of the interval from the last one sent: 1000 + 75 =
    // 1075. The picture at 1080 in the row above is past that point and goes at once.
    QTest::newRow("new, during a burst of repaints: held back")
        << qint64(1000) << qint64(1000) << qint64(1010) << true << qint64(1075);
    // The last picture sent was a new one, so another is probably near and the repeat waits until
    // 1000 + 150.
    QTest::newRow("live camera, repeat waits one and a half")
        << qint64(1000) << qint64(1000) << qint64(1001) << false << qint64(1150);
    // The last one sent, at 2000, was itself a repeat, so the next follows after a plain interval,
    // at 2100.
    QTest::newRow("still picture, repeat every interval")
        << qint64(2000) << qint64(1000) << qint64(2001) << false << qint64(2100);
    QTest::newRow("late repeat: at once") << qint64(2000) << qint64(1000) << qint64(2300) << false << qint64(2300);
}

void TestVirtualCamera::pacing()
{
    QFETCH(qint64, lastSentMs);
    QFETCH(qint64, lastNewMs);
    QFETCH(qint64, nowMs);
    QFETCH(bool, newPicture);
    QFETCH(qint64, sendAtMs);
    SendPacer pacer;
    pacer.SetIntervalUs(100000);
    // Rebuilds the history in order of time: first the new picture, then a repeat if something was
    // sent after it. Equal times mean that the new picture was the last one sent, and it must not
    // be entered a second time as a repeat.
    if (lastNewMs >= 0)
        pacer.Sent(lastNewMs * 1000, true);
    if (lastSentMs >= 0 && lastSentMs != lastNewMs)
        pacer.Sent(lastSentMs * 1000, false);
    QCOMPARE(pacer.SendAtUs(nowMs * 1000, newPicture), sendAtMs * 1000);
}

void TestVirtualCamera::cameraRate_data()
{
    QTest::addColumn<QVector<qint64>>("captureMs");
    QTest::addColumn<int>("rate");
    // Three pictures give only two intervals, which is too little for an estimate; 0 stands for
    // unknown.
    QTest::newRow("too few to say") << QVector<qint64> {0, 33, 66} << 0;
    QTest::newRow("30 per second") << QVector<qint64> {0, 33, 67, 100, 133, 167, 200} << 30;
    // Equal capture times are one picture. The five different times span 267 ms in four steps of
    // about 67 ms, which is 15 per second; counting all nine entries would give about twice that.
    QTest::newRow("15, each picture composed twice (repaints)")
        << QVector<qint64> {0, 0, 67, 67, 133, 133, 200, 267, 267} << 15;
    // The pause of 5000 ms must not enter the estimate. A plain average over all six intervals
    // would be 889 ms, about one picture per second.
    QTest::newRow("15 with a freeze in between") << QVector<qint64> {0, 67, 133, 200, 5200, 5267, 5333} << 15;
    QTest::newRow("jittery 25") << QVector<qint64> {0, 40, 78, 120, 160, 199, 240, 281} << 25;
    QTest::newRow("unknown times do not count") << QVector<qint64> {-1, 0, -1, 100, 200, 300} << 10;
}

void TestVirtualCamera::cameraRate()
{
    QFETCH(QVector<qint64>, captureMs);
    QFETCH(int, rate);
    FrameRateEstimate estimate;
    // An unknown time has to arrive as exactly -1, so it is not converted to microseconds like the
    // others.
    for (qint64 llMs : captureMs)
        estimate.Add(llMs < 0 ? -1 : llMs * 1000);
    QCOMPARE(estimate.Rate(), rate);
}

void TestVirtualCamera::formats_data()
{
    QTest::addColumn<QString>("format");
    for (const char* pszFormat : {"YUY2", "I420", "NV12", "UYVY", "BGRx", "RGBx", "RGB"})
        QTest::newRow(pszFormat) << QString::fromLatin1(pszFormat);
}

void TestVirtualCamera::formats()
{
    QFETCH(QString, format);
    const QImage picture = Quadrants(640, 360);
    std::unique_ptr<PictureFeeder> pFeeder;
    auto pCamera = PublishedCamera(picture, pFeeder);
    PipeWireReader reader(format);
    QVERIFY(reader.Start());
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Streaming, kWaitMs);
    // Streaming only says that a reader is connected; the frames show that pictures really arrive.
    QTRY_VERIFY_WITH_TIMEOUT(reader.Frames() >= 3, kWaitMs);
    QCOMPARE(reader.Size(), QSize(640, 360));
    // Asks the sending side which format it used, in addition to what the reader received.
    QCOMPARE(pCamera->TakeStatistics().strFormat, format);
    const QImage frame = reader.LastFrame();
    QCOMPARE(frame.size(), QSize(640, 360));
    // The middle of each quadrant, a quarter of the way in (640 / 4 = 160, 360 / 4 = 90), far from
    // the borders where shared colour samples mix.
    const struct
    {
        QPoint pt;
        QColor colour;
    } probes[] = {{{160, 90}, QColor(220, 30, 30)},
                  {{480, 90}, QColor(30, 200, 40)},
                  {{160, 270}, QColor(40, 40, 210)},
                  {{480, 270}, QColor(240, 240, 240)}};
    for (const auto& probe : probes)
        QVERIFY2(Near(frame.pixel(probe.pt), probe.colour), qPrintable(QStringLiteral("at %1,%2: %3")
                                                                           .arg(probe.pt.x())
                                                                           .arg(probe.pt.y())
                                                                           .arg(Describe(frame.pixel(probe.pt)))));
}

void TestVirtualCamera::shapeKept()
{
    // A program that asks for 4:3 gets the 16:9 picture whole, black above and below.
    std::unique_ptr<PictureFeeder> pFeeder;
    auto pCamera = PublishedCamera(Quadrants(1280, 720), pFeeder);
    PipeWireReader reader(QStringLiteral("I420"), QSize(640, 480));
    QVERIFY(reader.Start());
    QTRY_VERIFY_WITH_TIMEOUT(reader.Frames() >= 3, kWaitMs);
    const QImage frame = reader.LastFrame();
    QCOMPARE(frame.size(), QSize(640, 480));
    // The picture fills rows 60 to 419 of the 480, so rows 20 and 460 lie in the bars. The two
    // probes after them lie within the red and the white quadrant, which meet at (320, 240).
    QVERIFY2(Near(frame.pixel(320, 20), Qt::black), qPrintable(Describe(frame.pixel(320, 20))));
    QVERIFY2(Near(frame.pixel(320, 460), Qt::black), qPrintable(Describe(frame.pixel(320, 460))));
    QVERIFY2(Near(frame.pixel(160, 140), QColor(220, 30, 30)), qPrintable(Describe(frame.pixel(160, 140))));
    QVERIFY2(Near(frame.pixel(480, 340), QColor(240, 240, 240)), qPrintable(Describe(frame.pixel(480, 340))));
}

void TestVirtualCamera::nodeSeenAsCamera()
{
    std::unique_ptr<PictureFeeder> pFeeder;
    auto pCamera = PublishedCamera(Quadrants(320, 240), pFeeder);
    QJsonObject props;
    // The assignment is part of the condition: each try asks the session again, and the answer
    // that ends the wait is the one checked below.
    QTRY_VERIFY_WITH_TIMEOUT(!(props = m_pSession->NodeProps(QStringLiteral("stagora"))).isEmpty(), kWaitMs);
    QCOMPARE(props.value(QStringLiteral("media.class")).toString(), QStringLiteral("Video/Source"));
    QCOMPARE(props.value(QStringLiteral("media.role")).toString(), QStringLiteral("Camera"));
    QCOMPARE(props.value(QStringLiteral("node.description")).toString(), QStringLiteral("Stagora"));
    // Switched off, it is gone.
    pCamera->SetOn(false);
    // The camera's own state changes at once, while the session drops the node a little later and
    // has to be waited for.
    QCOMPARE(pCamera->GetState(), VirtualCamera::State::Off);
    QTRY_VERIFY_WITH_TIMEOUT(m_pSession->NodeProps(QStringLiteral("stagora")).isEmpty(), kWaitMs);
}

void TestVirtualCamera::stillPictureKeepsComing()
{
    // A frozen picture (no new picture at all) keeps being sent.
    std::unique_ptr<PictureFeeder> pFeeder;
    auto pCamera = PublishedCamera(Quadrants(320, 240), pFeeder);
    PipeWireReader reader;
    QVERIFY(reader.Start());
    QTRY_VERIFY_WITH_TIMEOUT(reader.Frames() >= 3, kWaitMs);
    pFeeder->Pause();
    // The last fed picture may still be on its way; counting starts after it.
    const int nPaused = reader.Frames();
    QTRY_VERIFY_WITH_TIMEOUT(reader.Frames() >= nPaused + 2, kWaitMs);
    // Each call returns what was counted since the call before, so this one throws away the
    // pictures sent while the feeder still ran.
    pCamera->TakeStatistics();
    const int nBefore = reader.Frames();
    StreamStatistics stats;
    // Runs again on each try of the wait below and has to add up the parts, because taking the
    // statistics also clears them.
    const auto fnAdd = [&] {
        const StreamStatistics more = pCamera->TakeStatistics();
        stats.nSent += more.nSent;
        stats.nNewSent += more.nNewSent;
        return stats.nSent >= 10 && reader.Frames() >= nBefore + 10;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fnAdd(), kWaitMs);
    // Everything sent since the pause was a repeat of the last picture.
    QCOMPARE(stats.nNewSent, 0);
    QVERIFY(Near(reader.LastFrame().pixel(80, 60), QColor(220, 30, 30)));
}

void TestVirtualCamera::consumerLeavesAndReturns()
{
    std::unique_ptr<PictureFeeder> pFeeder;
    auto pCamera = PublishedCamera(Quadrants(320, 240), pFeeder);
    auto pReader = std::make_unique<PipeWireReader>();
    QVERIFY(pReader->Start());
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Streaming, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pReader->Frames() >= 3, kWaitMs);

    // Nobody reads: the camera stays published and holds no picture (the
    // picture's pixels are no longer shared with it).
    pReader.reset();
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Published, kWaitMs);
    QImage picture = Quadrants(320, 240);
    pFeeder->SetPicture(picture);
    // Time for about five offers at 40 ms, enough for the camera to take hold of the picture if it
    // were going to.
    QTest::qWait(200);
    // The feeder lets go of the picture here. If the camera had kept a copy, the pixels would
    // still be shared and isDetached would be false.
    pFeeder->SetPicture(QImage(picture.size(), picture.format()));
    QVERIFY(picture.isDetached());
    pCamera->TakeStatistics();
    QTest::qWait(200);
    QCOMPARE(pCamera->TakeStatistics().nSent, 0);

    // A new reader gets the current picture.
    pFeeder->SetPicture(Quadrants(320, 240).mirrored(true, false));
    // No events are processed between SetPicture and Pause, so this picture is never offered. The
    // reader can only get it because the camera asks its picture source.
    pFeeder->Pause(); // even a still one
    pReader = std::make_unique<PipeWireReader>();
    QVERIFY(pReader->Start());
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Streaming, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pReader->Frames() >= 3, kWaitMs);
    QVERIFY2(Near(pReader->LastFrame().pixel(80, 60), QColor(30, 200, 40)),
             qPrintable(Describe(pReader->LastFrame().pixel(80, 60))));
}

void TestVirtualCamera::noDaemon()
{
    // A session folder without a daemon: the camera cannot be switched on
    // and says why.
    PipeWireSession empty;
    VirtualCamera camera;
    QTRY_COMPARE_WITH_TIMEOUT(camera.GetState(), VirtualCamera::State::Unavailable, kWaitMs);
    QCOMPARE(camera.GetProblem(), VirtualCameraProblem::NoDaemon);
    QVERIFY(!VirtualCameraText::Tooltip(camera).isEmpty());
    // Switching on is refused straight away and not remembered for later, so IsOn stays false.
    camera.SetOn(true);
    QCOMPARE(camera.GetState(), VirtualCamera::State::Unavailable);
    QVERIFY(!camera.IsOn());
}

void TestVirtualCamera::daemonKilledAndBack()
{
    std::unique_ptr<PictureFeeder> pFeeder;
    auto pCamera = PublishedCamera(Quadrants(320, 240), pFeeder);
    auto pReader = std::make_unique<PipeWireReader>();
    QVERIFY(pReader->Start());
    QTRY_VERIFY_WITH_TIMEOUT(pReader->Frames() >= 3, kWaitMs);

    // The daemon dies mid-stream: the stream ends, the camera says so.
    m_pSession->KillDaemon();
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Unavailable, kWaitMs);
    // A daemon that was there and went away is told apart from one that was never found, which is
    // NoDaemon in the test above.
    QCOMPARE(pCamera->GetProblem(), VirtualCameraProblem::DaemonGone);
    QVERIFY(!pCamera->IsOn());
    pReader.reset();
    // The feeder still runs and makes about seven offers in this time; none of them may crash the
    // camera or change its state.
    QTest::qWait(300); // pictures keep coming to a camera without a stream
    QCOMPARE(pCamera->GetState(), VirtualCamera::State::Unavailable);

    // Back: it can be switched on again, and is read again.
    QString strError;
    QVERIFY2(m_pSession->StartDaemon(&strError), qPrintable(strError));
    // The camera returns to Off and not to Published: a daemon that comes back does not switch it
    // on again by itself.
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Off, kWaitMs);
    pCamera->SetOn(true);
    QTRY_COMPARE_WITH_TIMEOUT(pCamera->GetState(), VirtualCamera::State::Published, kWaitMs);
    // The first reader belonged to the daemon that was killed, so a new one is needed.
    pReader = std::make_unique<PipeWireReader>();
    QVERIFY(pReader->Start());
    QTRY_VERIFY_WITH_TIMEOUT(pReader->Frames() >= 3, kWaitMs);
    QVERIFY(Near(pReader->LastFrame().pixel(80, 60), QColor(220, 30, 30)));
}

QTEST_MAIN(TestVirtualCamera)
#include "tst_virtualcamera.moc"
