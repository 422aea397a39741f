// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The virtual camera fed by the real view: a scripted camera's pictures go
// through the view's composition (remarks, rotation, freeze, the message of
// an unplugged camera) into the PipeWire stream, which a consumer of the
// test's own reads back from a PipeWire session of the test's own. Also the
// program itself with --virtual-camera.
#include "support/ButtonPicture.h"
#include "support/PipeWireReader.h"
#include "support/PipeWireSession.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "support/TestSupport.h"

#include "annotation/RemarkLayer.h"
#include "app/StagoraResources.h"
#include "panels/VirtualCameraButton.h"
#include "sources/CaptureClock.h"
#include "view/ControlCode.h"
#include "view/IVideoRender.h"
#include "view/SettingDlg.h"
#include "view/SettingValues.h"
#include "view/VideoView.h"
#include "virtualcamera/VirtualCamera.h"
#include "virtualcamera/VirtualCameraText.h"

#include <QCheckBox>
#include <QPushButton>

#include <QPainter>
#include <QPen>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int kWaitMs = 15000;
// The scripted camera's rate.
constexpr int kCameraRate = 15;
constexpr int64_t kCameraIntervalUs = 1000000 / kCameraRate;

bool Near(QRgb got, QColor want, int nTolerance = 28)
{
    return qAbs(qRed(got) - want.red()) <= nTolerance && qAbs(qGreen(got) - want.green()) <= nTolerance
           && qAbs(qBlue(got) - want.blue()) <= nTolerance;
}

QString Describe(QRgb rgb)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

QImage Plain(QColor colour)
{
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Left half red, right half blue.
QImage Halves()
{
    QImage image = Plain(QColor(220, 30, 30));
    QPainter(&image).fillRect(320, 0, 320, 480, QColor(40, 40, 210));
    return image;
}

} // namespace

class TestVirtualCameraView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void streamShowsTheOutputPicture();
    void turnedPictureKeepsItsShape_data();
    void turnedPictureKeepsItsShape();
    void remarkAppearsInTheStream();
    void frozenPictureKeepsComing();
    void unpluggedCameraSendsTheMessage();
    void picturesComeAtTheCameraRate();
    void hiddenWindowStillSends();
    void commandLine_data();
    void commandLine();
    void settingsDialog_data();
    void settingsDialog();
    // Last: it stops the session's daemon and starts it again.
    void buttonShowsTheCamera();

private:
    // The view with the scripted camera delivering at kCameraRate, the
    // virtual camera switched on and published, and a reader streaming.
    // szReader: the size the reader asks for; empty takes the camera's.
    void StartAll(bool bShow = true, const QSize& szReader = QSize());
    // Delivers the next camera picture (a live camera).
    void Deliver();
    void WaitForFreshFrames(int nCount);
    ScriptedCamera* Camera() const { return m_pMgr->LastCamera(); }

    std::unique_ptr<PipeWireSession> m_pSession;
    std::unique_ptr<ScopedSettings> m_pSettings;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    std::unique_ptr<VirtualCamera> m_pCamera;
    std::unique_ptr<VideoView> m_pView;
    std::unique_ptr<PipeWireReader> m_pReader;
    QTimer m_feed;
    QImage m_picture;
    int64_t m_llNextCaptureUs = 0;
};

void TestVirtualCameraView::initTestCase()
{
    StagoraInitResources(); // the button pictures
    m_pSession = std::make_unique<PipeWireSession>();
    QString strError;
    QVERIFY2(m_pSession->Start(&strError), qPrintable(strError));
    connect(&m_feed, &QTimer::timeout, this, &TestVirtualCameraView::Deliver);
}

void TestVirtualCameraView::cleanupTestCase()
{
    m_pSession.reset();
}

void TestVirtualCameraView::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->SetFactory([](unsigned int) { return new ScriptedCamera(QStringLiteral("Cam")); });
    m_pMgr->AddDevice("Cam");
    m_picture = Halves();
}

void TestVirtualCameraView::cleanup()
{
    m_feed.stop();
    m_pReader.reset();
    m_pView.reset();
    m_pCamera.reset();
    m_pMgr.reset();
    m_pSettings.reset();
}

void TestVirtualCameraView::Deliver()
{
    // Capture times one camera interval apart, as a camera stamps them.
    m_llNextCaptureUs = std::max(m_llNextCaptureUs + kCameraIntervalUs, CaptureClock::NowUs() - kCameraIntervalUs);
    if (ScriptedCamera* pCamera = Camera())
        pCamera->SetFrame(m_picture, m_llNextCaptureUs);
}

void TestVirtualCameraView::StartAll(bool bShow, const QSize& szReader)
{
    m_pCamera = std::make_unique<VirtualCamera>();
    m_pView = std::make_unique<VideoView>(m_pSettings->Settings(), m_pMgr.get());
    m_pView->resize(640, 480);
    m_pView->SetVirtualCamera(m_pCamera.get());
    QVERIFY(Camera());
    m_llNextCaptureUs = CaptureClock::NowUs();
    Deliver();
    m_feed.start(1000 / kCameraRate);
    if (bShow) {
        m_pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pView.get()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pCamera->GetState(), VirtualCamera::State::Off, kWaitMs);
    m_pCamera->SetOn(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_pCamera->GetState(), VirtualCamera::State::Published, kWaitMs);
    if (bShow) // the size and the rate offered come from the pictures painted
        QTRY_VERIFY_WITH_TIMEOUT(m_pView->ShownPictures() >= 8, kWaitMs);
    m_pReader = std::make_unique<PipeWireReader>(QStringLiteral("BGRx"), szReader);
    QVERIFY(m_pReader->Start());
    QTRY_COMPARE_WITH_TIMEOUT(m_pCamera->GetState(), VirtualCamera::State::Streaming, kWaitMs);
    WaitForFreshFrames(3);
}

void TestVirtualCameraView::WaitForFreshFrames(int nCount)
{
    const int nBefore = m_pReader->Frames();
    QTRY_VERIFY_WITH_TIMEOUT(m_pReader->Frames() >= nBefore + nCount, kWaitMs);
}

void TestVirtualCameraView::streamShowsTheOutputPicture()
{
    StartAll();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_pReader->Size(), QSize(640, 480));
    const QImage frame = m_pReader->LastFrame();
    QVERIFY2(Near(frame.pixel(100, 240), QColor(220, 30, 30)), qPrintable(Describe(frame.pixel(100, 240))));
    QVERIFY2(Near(frame.pixel(540, 240), QColor(40, 40, 210)), qPrintable(Describe(frame.pixel(540, 240))));
    // What the camera shows next is what the stream shows next.
    m_picture = Plain(QColor(30, 200, 40));
    QTRY_VERIFY_WITH_TIMEOUT(Near(m_pReader->LastFrame().pixel(540, 240), QColor(30, 200, 40)), kWaitMs);
}

void TestVirtualCameraView::turnedPictureKeepsItsShape_data()
{
    QTest::addColumn<QSize>("asked"); // empty: the camera's own size
    QTest::newRow("reader of the camera's size") << QSize();
    QTest::newRow("reader of a size of its own") << QSize(640, 480);
}

void TestVirtualCameraView::turnedPictureKeepsItsShape()
{
    // Turned by 90 degrees the output is 480 x 640: the stream keeps the
    // size it agreed on and shows the whole picture upright, bars beside it.
    QFETCH(QSize, asked);
    StartAll(true, asked);
    if (QTest::currentTestFailed())
        return;
    m_pView->OnOneControlHappend(kControlRotate);
    QTRY_VERIFY_WITH_TIMEOUT(Near(m_pReader->LastFrame().pixel(20, 240), Qt::black), kWaitMs);
    const QImage frame = m_pReader->LastFrame();
    QCOMPARE(frame.size(), QSize(640, 480));
    QCOMPARE(m_pReader->Size(), QSize(640, 480));
    QVERIFY2(Near(frame.pixel(620, 240), Qt::black), qPrintable(Describe(frame.pixel(620, 240))));
    // Turned clockwise, the left (red) half is on top.
    QVERIFY2(Near(frame.pixel(320, 100), QColor(220, 30, 30)), qPrintable(Describe(frame.pixel(320, 100))));
    QVERIFY2(Near(frame.pixel(320, 380), QColor(40, 40, 210)), qPrintable(Describe(frame.pixel(320, 380))));
}

void TestVirtualCameraView::remarkAppearsInTheStream()
{
    StartAll();
    if (QTest::currentTestFailed())
        return;
    IVideoRender* pRender = m_pView->GetRender();
    pRender->SetRemarkType(RemarkLayer::OpLine);
    pRender->SetPen(QPen(QColor(255, 255, 0), 9));
    pRender->MousePress(40, 240);
    pRender->MouseMove(600, 240, true);
    pRender->MouseRelease(600, 240);
    QTRY_VERIFY_WITH_TIMEOUT(Near(m_pReader->LastFrame().pixel(100, 240), QColor(255, 255, 0)), kWaitMs);
    const QImage frame = m_pReader->LastFrame();
    QVERIFY2(Near(frame.pixel(540, 240), QColor(255, 255, 0)), qPrintable(Describe(frame.pixel(540, 240))));
    QVERIFY2(Near(frame.pixel(100, 200), QColor(220, 30, 30)), qPrintable(Describe(frame.pixel(100, 200))));
}

void TestVirtualCameraView::frozenPictureKeepsComing()
{
    StartAll();
    if (QTest::currentTestFailed())
        return;
    m_pView->OnOneControlHappend(kControlFreeze); // in software: the view stops reading
    QVERIFY(m_pView->IsFrozen());
    WaitForFreshFrames(2);
    m_picture = Plain(QColor(30, 200, 40)); // the camera goes on, the picture stays
    m_pCamera->TakeStatistics();
    WaitForFreshFrames(10);
    const StreamStatistics stats = m_pCamera->TakeStatistics();
    QVERIFY2(stats.nSent >= 10, qPrintable(QString::number(stats.nSent)));
    QCOMPARE(stats.nNewSent, 0);
    QVERIFY2(Near(m_pReader->LastFrame().pixel(540, 240), QColor(40, 40, 210)),
             qPrintable(Describe(m_pReader->LastFrame().pixel(540, 240))));
}

void TestVirtualCameraView::unpluggedCameraSendsTheMessage()
{
    m_picture = Plain(QColor(200, 200, 200));
    StartAll();
    if (QTest::currentTestFailed())
        return;
    m_feed.stop();
    Camera()->SetLost(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pView->GetMessage().isEmpty(), kWaitMs);
    // The last picture with the message over its middle, and still coming.
    QTRY_VERIFY_WITH_TIMEOUT(qGray(m_pReader->LastFrame().pixel(320, 240)) < 120
                                 || qGray(m_pReader->LastFrame().pixel(320, 240)) > 240,
                             kWaitMs);
    WaitForFreshFrames(5);
    const QImage frame = m_pReader->LastFrame();
    QVERIFY2(Near(frame.pixel(10, 10), QColor(200, 200, 200)), qPrintable(Describe(frame.pixel(10, 10))));
    int nDark = 0;
    for (int x = 200; x < 440; ++x)
        nDark += qGray(frame.pixel(x, 240)) < 120 ? 1 : 0;
    QVERIFY2(nDark > 20, qPrintable(QString::number(nDark)));
}

void TestVirtualCameraView::picturesComeAtTheCameraRate()
{
    StartAll();
    if (QTest::currentTestFailed())
        return;
    // The rate offered is the camera's own.
    QCOMPARE(m_pReader->Rate(), kCameraRate);
    // Each new camera picture goes out (newest wins only when two come
    // within the sending of one), and a live picture is not sent twice over.
    m_pCamera->TakeStatistics();
    const int nShownBefore = m_pView->ShownPictures();
    QTRY_VERIFY_WITH_TIMEOUT(m_pView->ShownPictures() >= nShownBefore + 2 * kCameraRate, kWaitMs);
    const StreamStatistics stats = m_pCamera->TakeStatistics();
    const int nShown = m_pView->ShownPictures() - nShownBefore;
    QVERIFY2(stats.nNewSent >= nShown / 2 && stats.nNewSent <= nShown + 1,
             qPrintable(QStringLiteral("%1 new of %2 shown").arg(stats.nNewSent).arg(nShown)));
    QVERIFY2(stats.nSent <= stats.nNewSent + nShown / 4,
             qPrintable(QStringLiteral("%1 sent, %2 new").arg(stats.nSent).arg(stats.nNewSent)));
    QCOMPARE(int(stats.vecNew.size()), stats.nNewSent);
}

void TestVirtualCameraView::hiddenWindowStillSends()
{
    // A window that is not on the screen paints nothing; the pictures are
    // composed for the stream all the same.
    StartAll(false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_pView->isVisible());
    m_picture = Plain(QColor(30, 200, 40));
    QTRY_VERIFY_WITH_TIMEOUT(Near(m_pReader->LastFrame().pixel(320, 240), QColor(30, 200, 40)), kWaitMs);
}

void TestVirtualCameraView::commandLine_data()
{
    QTest::addColumn<bool>("withDaemon");
    QTest::newRow("published") << true;
    QTest::newRow("no daemon: says why, runs on") << false;
}

void TestVirtualCameraView::commandLine()
{
    QFETCH(bool, withDaemon);
    std::unique_ptr<PipeWireSession> pEmpty;
    if (!withDaemon)
        pEmpty = std::make_unique<PipeWireSession>(); // a runtime folder without a daemon
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("STAGORA_LANG"), QStringLiteral("en"));
    program.setProcessEnvironment(env);
    program.start(TestSupport::BinaryPath(QStringLiteral("stagora")),
                  {QStringLiteral("--demo"), QStringLiteral("--virtual-camera")});
    QVERIFY(program.waitForStarted(10000));
    if (withDaemon) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_pSession->NodeProps(QStringLiteral("stagora")).isEmpty(), kWaitMs);
        PipeWireReader reader;
        QVERIFY(reader.Start());
        QTRY_VERIFY_WITH_TIMEOUT(reader.Frames() >= 3, kWaitMs);
        QVERIFY(!reader.LastFrame().isNull());
    } else {
        QByteArray baErr;
        QTRY_VERIFY_WITH_TIMEOUT((baErr += program.readAllStandardError()).contains("PipeWire"), kWaitMs);
        QVERIFY2(baErr.contains("not running"), baErr.constData());
        QTest::qWait(300);
        QCOMPARE(program.state(), QProcess::Running);
    }
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
}

void TestVirtualCameraView::settingsDialog_data()
{
    QTest::addColumn<bool>("withDaemon");
    QTest::newRow("switched on, and kept") << true;
    QTest::newRow("no daemon: greyed out with the reason") << false;
}

void TestVirtualCameraView::settingsDialog()
{
    QFETCH(bool, withDaemon);
    std::unique_ptr<PipeWireSession> pEmpty;
    if (!withDaemon)
        pEmpty = std::make_unique<PipeWireSession>();
    VirtualCamera camera;
    QTRY_VERIFY_WITH_TIMEOUT(camera.GetState() != VirtualCamera::State::Checking, kWaitMs);
    SettingDlg dialog(m_pSettings->Settings(), m_pMgr.get());
    dialog.SetVirtualCamera(&camera);
    auto* pBox = dialog.findChild<QCheckBox*>(QStringLiteral("virtualCameraBox"));
    QVERIFY(pBox);
    QVERIFY(!pBox->isChecked());
    if (!withDaemon) {
        QVERIFY(!pBox->isEnabled());
        QCOMPARE(pBox->toolTip(), VirtualCameraText::Problem(VirtualCameraProblem::NoDaemon, QString()));
        return;
    }
    QVERIFY(pBox->isEnabled());
    pBox->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    QVERIFY(camera.IsOn());
    QCOMPARE(SettingValues::Read(m_pSettings->Settings(), "Setting", "VirtualCamera", false).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(camera.GetState(), VirtualCamera::State::Published, kWaitMs);
    // Opened again, the box shows it on; unticked, it goes off.
    SettingDlg again(m_pSettings->Settings(), m_pMgr.get());
    again.SetVirtualCamera(&camera);
    auto* pAgainBox = again.findChild<QCheckBox*>(QStringLiteral("virtualCameraBox"));
    QVERIFY(pAgainBox->isChecked());
    pAgainBox->setChecked(false);
    again.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    QCOMPARE(camera.GetState(), VirtualCamera::State::Off);
    QCOMPARE(SettingValues::Read(m_pSettings->Settings(), "Setting", "VirtualCamera", true).toBool(), false);
}

void TestVirtualCameraView::buttonShowsTheCamera()
{
    VirtualCamera camera;
    QWidget picture;
    picture.resize(640, 480);
    VirtualCameraButton button(&picture, &camera, m_pSettings->Settings());
    QPushButton* pButton = &button;
    QCOMPARE(pButton->objectName(), QStringLiteral("virtualCameraButton"));
    // Beside the full-screen button in the picture's corner.
    QCOMPARE(pButton->geometry(),
             QRect(PictureButton::PlaceIn(picture.size(), 1), QSize(PictureButton::kSize, PictureButton::kSize)));
    QTRY_VERIFY_WITH_TIMEOUT(pButton->isEnabled(), kWaitMs);
    QVERIFY(!pButton->isChecked());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("VirtualCamera.png")));
    QCOMPARE(pButton->toolTip(), VirtualCameraText::Tooltip(camera));

    // On: checked, the selected picture, the choice kept; a reader makes
    // the tooltip say it is in use.
    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(camera.IsOn());
    QVERIFY(pButton->isChecked());
    QVERIFY(ButtonPicture::Shows(pButton, ButtonPicture::Sel(QStringLiteral("VirtualCamera.png"))));
    QCOMPARE(SettingValues::Read(m_pSettings->Settings(), "Setting", "VirtualCamera", false).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(camera.GetState(), VirtualCamera::State::Published, kWaitMs);
    QCOMPARE(pButton->toolTip(), VirtualCameraText::Tooltip(camera));
    {
        PipeWireReader reader;
        QVERIFY(reader.Start());
        QTRY_COMPARE_WITH_TIMEOUT(camera.GetState(), VirtualCamera::State::Streaming, kWaitMs);
        QCOMPARE(pButton->toolTip(), VirtualCameraText::Tooltip(camera));
        QVERIFY(pButton->isChecked());
    }

    // The daemon goes away: greyed out and unchecked, saying so; back:
    // usable again.
    m_pSession->KillDaemon();
    QTRY_VERIFY_WITH_TIMEOUT(!pButton->isEnabled(), kWaitMs);
    QVERIFY(!pButton->isChecked());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("VirtualCamera.png")));
    QCOMPARE(pButton->toolTip(), VirtualCameraText::Problem(VirtualCameraProblem::DaemonGone, QString()));
    QString strError;
    QVERIFY2(m_pSession->StartDaemon(&strError), qPrintable(strError));
    QTRY_VERIFY_WITH_TIMEOUT(pButton->isEnabled(), kWaitMs);
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(camera.GetState(), VirtualCamera::State::Published, kWaitMs);
    // Off again, and the choice with it.
    QTest::mouseClick(pButton, Qt::LeftButton);
    QCOMPARE(camera.GetState(), VirtualCamera::State::Off);
    QVERIFY(!pButton->isChecked());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("VirtualCamera.png")));
    QCOMPARE(SettingValues::Read(m_pSettings->Settings(), "Setting", "VirtualCamera", true).toBool(), false);
}

QTEST_MAIN(TestVirtualCameraView)
#include "tst_virtualcameraview.moc"
