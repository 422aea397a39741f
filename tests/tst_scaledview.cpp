// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The view over a USB camera that decodes its Motion-JPEG samples to the size
// the view needs: which size reaches the screen for which view, that the
// screen stays as sharp as from the full picture, and that snapshots and
// recordings still get the full picture.
#include "sources/uvc/UvcCamera.h"
#include "support/FileMicrophone.h"
#include "support/MediaProbe.h"
#include "support/MessageBoxCatcher.h"
#include "support/PictureSsim.h"
#include "support/UvcViewRig.h"
#include "view/ControlCode.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QDir>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <memory>

namespace {

using Bytes = UvcViewRig::Bytes;
using Rig = UvcViewRig;

} // namespace

class TestScaledView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void decodeScale_data();
    void decodeScale();
    void screenAsSharpAsFromTheFullPicture_data();
    void screenAsSharpAsFromTheFullPicture();
    void snapshotAndRecordingGetTheFullPicture();
    void frozenPictureCostsNoDecoding();
};

void TestScaledView::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestScaledView::decodeScale_data()
{
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("turns");   // quarter turns of the view's rotate button
    QTest::addColumn<QSize>("shown"); // the picture the camera hands to the screen

    // The camera hands the picture at the size of the view's picture (the
    // view keeps the camera's shape: 929 x 697 shows 929 x 696 of a 4:3
    // camera), decoded at 1/2, 1/4 or 1/8 where that is still at least 1.5
    // times the size, its planes shrunk the rest of the way.
    QTest::newRow("8 MP in a 929 px view: 1/2, planes shrunk")
        << QSize(3264, 2448) << QSize(929, 697) << 1.0 << 0 << QSize(929, 696);
    QTest::newRow("8 MP in a 400 px view: 1/4, planes shrunk")
        << QSize(3264, 2448) << QSize(400, 300) << 1.0 << 0 << QSize(400, 300);
    QTest::newRow("1080p in a 600 px view: 1/2, planes shrunk")
        << QSize(1920, 1080) << QSize(600, 338) << 1.0 << 0 << QSize(600, 337);
    QTest::newRow("1080p in a 480 px view: 1/4, exactly its size")
        << QSize(1920, 1080) << QSize(480, 270) << 1.0 << 0 << QSize(480, 270);
    // Half the size would be shrunk by less than 1.5 the rest of the way
    // (blurred twice): the full planes are shrunk.
    QTest::newRow("1080p in a 929 px view: full planes shrunk")
        << QSize(1920, 1080) << QSize(929, 523) << 1.0 << 0 << QSize(929, 522);
    QTest::newRow("5 MP in a 929 px view: full planes shrunk")
        << QSize(2592, 1944) << QSize(929, 697) << 1.0 << 0 << QSize(929, 696);
    QTest::newRow("5 MP in a 600 px view: 1/2, planes shrunk")
        << QSize(2592, 1944) << QSize(600, 450) << 1.0 << 0 << QSize(600, 450);
    // Turned, the view is 522 x 697 and the picture is turned after it comes.
    QTest::newRow("5 MP turned a quarter in a 929 px view")
        << QSize(2592, 1944) << QSize(929, 697) << 1.0 << 1 << QSize(697, 522);
    // The digital zoom enlarges a part of the picture: more pixels needed.
    QTest::newRow("8 MP zoomed 2x: full planes shrunk")
        << QSize(3264, 2448) << QSize(929, 697) << 2.0 << 0 << QSize(1858, 1392);
    QTest::newRow("8 MP in a 400 px view zoomed 2x: 1/2, planes shrunk")
        << QSize(3264, 2448) << QSize(400, 300) << 2.0 << 0 << QSize(800, 600);
    QTest::newRow("1080p zoomed 3x: more than the camera has, full")
        << QSize(1920, 1080) << QSize(929, 523) << 3.0 << 0 << QSize(1920, 1080);
    // Never shown larger than itself: a small camera is always decoded in full.
    QTest::newRow("VGA in a larger view: full") << QSize(640, 480) << QSize(929, 697) << 1.0 << 0 << QSize(640, 480);
}

void TestScaledView::decodeScale()
{
    QFETCH(QSize, camera);
    QFETCH(QSize, view);
    QFETCH(double, zoom);
    QFETCH(int, turns);
    QFETCH(QSize, shown);

    Rig rig(camera);
    const auto pView = rig.NewView(view);
    VideoView& videoView = *pView;
    QVERIFY(videoView.GetCamera());
    videoView.SetDigitalZoom(zoom);
    const Bytes sample = Rig::Sample(Rig::Page(camera));
    rig.Show(videoView, sample);
    for (int i = 0; i < turns; ++i)
        videoView.OnOneControlHappend(kControlRotate);
    rig.Show(videoView, sample);
    QCOMPARE(videoView.GetShownPictureSize(), shown);
    // Whatever reaches the screen, the view lays out and maps the mouse by
    // the camera's own size.
    QCOMPARE(QSize(videoView.GetFrameWidth(), videoView.GetFrameHeight()), camera);
}

// What the screen shows from the picture the camera decoded for the view is
// as close to the page shrunk perfectly (the exact area average of the page
// itself) as the full picture shrunk the same way, within 0.005 SSIM.
void TestScaledView::screenAsSharpAsFromTheFullPicture_data()
{
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QSize>("shown"); // the view's picture, in a 929 x 697 view

    QTest::newRow("1080p: full planes shrunk") << QSize(1920, 1080) << QSize(929, 522);
    QTest::newRow("5 MP: full planes shrunk") << QSize(2592, 1944) << QSize(929, 696);
    QTest::newRow("8 MP: 1/2, planes shrunk") << QSize(3264, 2448) << QSize(929, 696);
}

void TestScaledView::screenAsSharpAsFromTheFullPicture()
{
    QFETCH(QSize, camera);
    QFETCH(QSize, shown);

    Rig rig(camera);
    const auto pView = rig.NewView(QSize(929, 697));
    VideoView& view = *pView;
    QVERIFY(view.GetCamera());
    const QImage page = Rig::Page(camera);
    const Bytes sample = Rig::Sample(page);
    rig.Show(view, sample);
    QCOMPARE(view.GetShownPictureSize(), shown);

    const QImage screen = view.GetRenderWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.size(), shown);
    const QImage ideal = Rig::AreaShrunk(page, shown);
    const QImage fromFull = Rig::AreaShrunk(Rig::Decoded(sample), shown);
    const double dScreen = PictureSsim::Ssim(screen, ideal);
    const double dFull = PictureSsim::Ssim(fromFull, ideal);
    QVERIFY2(dScreen >= dFull - 0.005, qPrintable(QStringLiteral("SSIM %1 on screen, %2 from the full picture")
                                                      .arg(dScreen, 0, 'f', 5)
                                                      .arg(dFull, 0, 'f', 5)));
}

// The view shows a 5 MP camera at its own 929 x 696 picture; the photo
// button and a recording still take the full picture, as sharp as the camera
// sent it: closer to the full decode than even the picture decoded at half
// its size, enlarged, could be.
void TestScaledView::snapshotAndRecordingGetTheFullPicture()
{
    const QSize camera(2592, 1944);
    Rig rig(camera);
    QTemporaryDir saveDir;
    QVERIFY(saveDir.isValid());
    QSettings* pStore = rig.settings.Settings();
    pStore->setValue(QStringLiteral("Setting/SavePath"), saveDir.path());
    pStore->setValue(QStringLiteral("Setting/SaveResolution"), 2);   // up to 2592x1944
    pStore->setValue(QStringLiteral("Setting/RecordResolution"), 2); // the camera's own size, up to 1080 rows
    FileMicrophone mic;
    QVERIFY(mic.IsValid());

    const auto pView = rig.NewView(QSize(929, 697));
    VideoView& view = *pView;
    QVERIFY(view.GetCamera());
    const Bytes sample = Rig::Sample(Rig::Page(camera));
    rig.Show(view, sample);
    QCOMPARE(view.GetShownPictureSize(), QSize(929, 696));
    const QImage full = Rig::Decoded(sample);
    const QImage half = Rig::Decoded(sample, 2);
    QCOMPARE(half.size(), QSize(1296, 972));

    // The photo.
    MessageBoxCatcher warnings;
    view.OnSetControlHappend(0);
    QCOMPARE(warnings.Count(), 0);
    const QStringList shots = QDir(saveDir.filePath("Screenshot")).entryList(QDir::Files);
    QCOMPARE(shots.size(), 1);
    const QImage shot = QImageReader(saveDir.filePath("Screenshot/" + shots.first())).read();
    QCOMPARE(shot.size(), camera);
    const double dShot = PictureSsim::Ssim(shot, full);
    const double dHalfEnlarged =
        PictureSsim::Ssim(half.scaled(camera, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), full);
    QVERIFY2(dShot > dHalfEnlarged + 0.02, qPrintable(QStringLiteral("SSIM %1 against the full picture; the half "
                                                                     "picture enlarged: %2")
                                                          .arg(dShot, 0, 'f', 5)
                                                          .arg(dHalfEnlarged, 0, 'f', 5)));

    // A recording: every picture it takes is decoded to cover the
    // recording's size (larger than the view's), from the full planes.
    const QSize recorded(1440, 1080);
    view.OnSetControlHappend(1);
    QVERIFY2(view.IsRecording(), qPrintable(warnings.Texts().join(' ')));
    for (int i = 0; i < 6; ++i) {
        rig.pDevice->Deliver(sample);
        view.OnReadFrame();
        // The first, decoded for the view before the recording began, is
        // decoded again in full from its sample.
        QCOMPARE(view.GetShownPictureSize(), i == 0 ? camera : recorded);
        QTest::qWait(100);
    }
    view.OnSetControlHappend(1);
    QVERIFY(!view.IsRecording());
    const QStringList files = QDir(saveDir.filePath("Record")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    MediaProbe probe(saveDir.filePath("Record/" + files.first()));
    QVERIFY(probe.IsOpen());
    const QImage first = probe.FirstPicture();
    QCOMPARE(first.size(), recorded);
    const QImage fullRecorded = Rig::AreaShrunk(full, recorded);
    const double dRecorded = PictureSsim::Ssim(first, fullRecorded);
    const double dHalfRecorded =
        PictureSsim::Ssim(half.scaled(recorded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), fullRecorded);
    QVERIFY2(dRecorded > dHalfRecorded, qPrintable(QStringLiteral("SSIM %1 against the full picture; the half "
                                                                  "picture enlarged: %2")
                                                       .arg(dRecorded, 0, 'f', 5)
                                                       .arg(dHalfRecorded, 0, 'f', 5)));
    // Back to the size the screen needs once the recording is over.
    rig.Show(view, sample);
    QCOMPARE(view.GetShownPictureSize(), QSize(929, 696));
}

// While the picture is frozen the camera decodes nothing; live again, the
// next sample is shown.
void TestScaledView::frozenPictureCostsNoDecoding()
{
    const QSize camera(1920, 1080);
    Rig rig(camera);
    const auto pView = rig.NewView(QSize(600, 338));
    VideoView& view = *pView;
    QVERIFY(view.GetCamera());
    const Bytes sample = Rig::Sample(Rig::Page(camera));
    rig.Show(view, sample);
    const int nShown = view.ShownPictures();
    view.OnOneControlHappend(kControlFreeze); // the camera cannot: the view holds the picture
    QVERIFY(view.IsFrozen());
    auto* pCamera = static_cast<UvcCamera*>(view.GetCamera());
    const int nDecoded = pCamera->DecodedSamples();
    for (int i = 0; i < 5; ++i) {
        rig.pDevice->Deliver(sample);
        view.OnReadFrame();
    }
    QCOMPARE(pCamera->DecodedSamples(), nDecoded);
    QCOMPARE(view.ShownPictures(), nShown);
    view.OnOneControlHappend(kControlFreeze);
    QVERIFY(!view.IsFrozen());
    rig.pDevice->Deliver(sample);
    view.OnReadFrame();
    QCOMPARE(pCamera->DecodedSamples(), nDecoded + 1);
    QCOMPARE(view.ShownPictures(), nShown + 1);
}

QTEST_MAIN(TestScaledView)
#include "tst_scaledview.moc"
