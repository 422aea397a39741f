// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The virtual camera read by other people's programs, the way video-call
// programs read a camera: GStreamer's pipewiresrc (GNOME's camera programs
// and many tools), against a PipeWire daemon and WirePlumber of the test's
// own. The view composes a live scripted camera's pictures with a remark
// drawn over them; every format offered is read at the camera's own size and
// at sizes a program may ask for, and each picture read is compared with the
// picture the view composed (SSIM, letterboxed to the size read).
#include "support/GstCameraReader.h"
#include "support/PictureSsim.h"
#include "support/PipeWireSession.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"

#include "annotation/RemarkLayer.h"
#include "sources/CaptureClock.h"
#include "view/ControlCode.h"
#include "view/IVideoRender.h"
#include "view/VideoView.h"
#include "virtualcamera/FrameLayout.h"
#include "virtualcamera/VirtualCamera.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QPen>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 20000;
constexpr int kCameraRate = 15;
constexpr int64_t kCameraIntervalUs = 1000000 / kCameraRate;
constexpr double kMinSsim = 0.95;
// The camera's picture: the size a program that does not choose is offered.
constexpr QSize kCameraSize(1280, 720);

// A page-like camera picture: coloured blocks, writing, lines and a
// gradient; bMirrored swaps it left for right (a visibly different picture).
QImage CameraPicture(bool bMirrored)
{
    QImage image(kCameraSize, QImage::Format_RGB32);
    image.fill(QColor(235, 232, 220));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1280, 0);
    gradient.setColorAt(0, QColor(30, 40, 160));
    gradient.setColorAt(1, QColor(250, 200, 40));
    painter.fillRect(0, 560, 1280, 160, gradient);
    painter.fillRect(60, 60, 300, 200, QColor(200, 30, 30));
    painter.fillRect(420, 60, 200, 200, QColor(30, 170, 60));
    QFont font = painter.font();
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < 6; ++i)
        painter.drawText(680, 100 + i * 70, QStringLiteral("Line %1: the quick brown fox").arg(i + 1));
    painter.setPen(QPen(QColor(20, 20, 90), 6));
    for (int i = 0; i < 8; ++i)
        painter.drawLine(60 + i * 70, 300, 120 + i * 70, 520);
    painter.end();
    return bMirrored ? image.mirrored(true, false) : image;
}

// The picture as a reader of szFrame sees it: whole, its shape kept, black
// bars around it.
QImage Letterboxed(const QImage& picture, const QSize& szFrame)
{
    QImage frame(szFrame, QImage::Format_RGB32);
    frame.fill(Qt::black);
    const QRect rcFit = FrameLayout::FitRect(picture.size(), szFrame);
    QPainter(&frame).drawImage(rcFit, picture.scaled(rcFit.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return frame;
}

// Waits until fnDone holds or msTimeout passes (by the clock: the check
// itself may take a while), processing events meanwhile.
bool WaitUntil(const std::function<bool()>& fnDone, int msTimeout = kWaitMs)
{
    QDeadlineTimer deadline(msTimeout);
    while (!fnDone()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class TestVirtualCameraReaders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void gstreamer_data();
    void gstreamer();
    void turnOffered_data();
    void turnOffered();

private:
    void Deliver();
    // The picture the view composes now (what its window shows).
    QImage Composed() const;
    // Waits until the picture read matches the view's, and says how close
    // it came.
    bool ShowsComposed(const std::function<QImage()>& fnFrame, double* pdSsim) const;

    std::unique_ptr<PipeWireSession> m_pSession;
    std::unique_ptr<ScopedSettings> m_pSettings;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    std::unique_ptr<VirtualCamera> m_pCamera;
    std::unique_ptr<VideoView> m_pView;
    QTimer m_feed;
    QImage m_picture;
    int64_t m_llNextCaptureUs = 0;
};

void TestVirtualCameraReaders::initTestCase()
{
    m_pSession = std::make_unique<PipeWireSession>();
    QString strError;
    QVERIFY2(m_pSession->Start(&strError), qPrintable(strError));
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->SetFactory([](unsigned int) { return new ScriptedCamera(QStringLiteral("Cam")); });
    m_pMgr->AddDevice("Cam");
    m_picture = CameraPicture(false);
    connect(&m_feed, &QTimer::timeout, this, &TestVirtualCameraReaders::Deliver);

    m_pCamera = std::make_unique<VirtualCamera>();
    m_pView = std::make_unique<VideoView>(m_pSettings->Settings(), m_pMgr.get());
    m_pView->resize(800, 500);
    m_pView->SetVirtualCamera(m_pCamera.get());
    QVERIFY(m_pMgr->LastCamera());
    m_llNextCaptureUs = CaptureClock::NowUs();
    Deliver();
    m_feed.start(1000 / kCameraRate);
    m_pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pView.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_pCamera->GetState(), VirtualCamera::State::Off, kWaitMs);
    m_pCamera->SetOn(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_pCamera->GetState(), VirtualCamera::State::Published, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_pView->ShownPictures() >= 8, kWaitMs);

    // A remark across the picture: the call sees what the window shows.
    IVideoRender* pRender = m_pView->GetRender();
    pRender->SetRemarkType(RemarkLayer::OpLine);
    pRender->SetPen(QPen(QColor(255, 0, 200), 11));
    pRender->MousePress(60, 420);
    pRender->MouseMove(700, 80, true);
    pRender->MouseRelease(700, 80);
    QTRY_VERIFY_WITH_TIMEOUT(!Composed().isNull(), kWaitMs);
}

void TestVirtualCameraReaders::cleanupTestCase()
{
    m_feed.stop();
    m_pView.reset();
    m_pCamera.reset();
    m_pMgr.reset();
    m_pSettings.reset();
    m_pSession.reset();
}

void TestVirtualCameraReaders::Deliver()
{
    m_llNextCaptureUs = std::max(m_llNextCaptureUs + kCameraIntervalUs, CaptureClock::NowUs() - kCameraIntervalUs);
    if (ScriptedCamera* pCamera = m_pMgr->LastCamera())
        pCamera->SetFrame(m_picture, m_llNextCaptureUs);
}

QImage TestVirtualCameraReaders::Composed() const
{
    const QImage* pOutput = m_pView->GetRender()->GetOutputPixmap();
    return pOutput ? pOutput->convertToFormat(QImage::Format_RGB32) : QImage();
}

bool TestVirtualCameraReaders::ShowsComposed(const std::function<QImage()>& fnFrame, double* pdSsim) const
{
    const QImage frame = fnFrame();
    const QImage composed = Composed();
    if (frame.isNull() || composed.isNull())
        return false;
    *pdSsim = PictureSsim::Ssim(frame, Letterboxed(composed, frame.size()));
    return *pdSsim >= kMinSsim;
}

void TestVirtualCameraReaders::gstreamer_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size"); // empty: the camera's own
    for (const char* pszFormat : {"I420", "NV12", "YUY2", "UYVY", "BGRx", "RGBx", "RGB"}) {
        const QString strFormat = QString::fromLatin1(pszFormat);
        QTest::newRow(qPrintable(strFormat + QStringLiteral(" camera's size"))) << strFormat << QSize();
        for (const QSize& size : {QSize(1054, 592), QSize(1366, 768), QSize(640, 480)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(strFormat).arg(size.width()).arg(size.height())))
                << strFormat << size;
    }
}

void TestVirtualCameraReaders::gstreamer()
{
    QFETCH(QString, format);
    QFETCH(QSize, size);
    m_picture = CameraPicture(false);
    GstCameraReader reader(format, size);
    QVERIFY2(reader.Start(), qPrintable(reader.Error()));
    QTRY_VERIFY_WITH_TIMEOUT(reader.Frames() >= 3 || !reader.Error().isEmpty(), kWaitMs);
    QVERIFY2(reader.Error().isEmpty(), qPrintable(reader.Error()));
    QCOMPARE(reader.Size(), size.isEmpty() ? kCameraSize : size);

    // The picture read is the one composed, and it follows the camera live.
    double dSsim = 0;
    const auto fnFrame = [&reader] { return reader.LastFrame(); };
    QVERIFY2(WaitUntil([&] { return ShowsComposed(fnFrame, &dSsim); }),
             qPrintable(QStringLiteral("SSIM %1").arg(dSsim)));
    const QImage before = reader.LastFrame();
    m_picture = CameraPicture(true);
    QVERIFY2(WaitUntil(
                 [&] { return ShowsComposed(fnFrame, &dSsim) && PictureSsim::Ssim(reader.LastFrame(), before) < 0.8; }),
             qPrintable(QStringLiteral("SSIM %1").arg(dSsim)));
    QVERIFY2(reader.Error().isEmpty(), qPrintable(reader.Error()));
}

void TestVirtualCameraReaders::turnOffered_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size"); // empty: the camera's own
    QTest::newRow("I420 camera's size") << QStringLiteral("I420") << QSize();
    QTest::newRow("YUY2 camera's size") << QStringLiteral("YUY2") << QSize();
    QTest::newRow("NV12 1054x592") << QStringLiteral("NV12") << QSize(1054, 592);
}

void TestVirtualCameraReaders::turnOffered()
{
    // Turned by 90 degrees while GStreamer reads: pipewiresrc keeps the size
    // it took and sees the whole upright picture letterboxed into it; the
    // upright size is what the next reader is offered.
    QFETCH(QString, format);
    QFETCH(QSize, size);
    m_picture = CameraPicture(false);
    GstCameraReader reader(format, size);
    QVERIFY2(reader.Start(), qPrintable(reader.Error()));
    QVERIFY(WaitUntil([&] { return reader.Frames() >= 3 || !reader.Error().isEmpty(); }));
    const QSize szRead = reader.Size();
    QCOMPARE(szRead, size.isEmpty() ? kCameraSize : size);
    QVERIFY(szRead.width() > szRead.height());
    m_pView->OnOneControlHappend(kControlRotate);
    const auto upright = qScopeGuard([this] {
        for (int i = 0; i < 3; ++i) // a full turn: as it was for the next row
            m_pView->OnOneControlHappend(kControlRotate);
        WaitUntil([this] { return Composed().width() > Composed().height(); });
    });
    QVERIFY(WaitUntil([this] { return Composed().height() > Composed().width(); }));
    double dSsim = 0;
    const auto fnFrame = [&reader] { return reader.LastFrame(); };
    QVERIFY2(WaitUntil([&] { return ShowsComposed(fnFrame, &dSsim); }),
             qPrintable(QStringLiteral("SSIM %1").arg(dSsim)));
    QCOMPARE(reader.Size(), szRead);
    QVERIFY2(reader.Error().isEmpty(), qPrintable(reader.Error()));
    reader.Stop();
    if (!size.isEmpty())
        return;
    GstCameraReader next(format);
    QVERIFY2(next.Start(), qPrintable(next.Error()));
    QVERIFY(WaitUntil([&] { return next.Frames() >= 3 || !next.Error().isEmpty(); }));
    QCOMPARE(next.Size(), kCameraSize.transposed()); // upright
    const auto fnNext = [&next] { return next.LastFrame(); };
    QVERIFY2(WaitUntil([&] { return ShowsComposed(fnNext, &dSsim); }),
             qPrintable(QStringLiteral("SSIM %1").arg(dSsim)));
}

QTEST_MAIN(TestVirtualCameraReaders)
#include "tst_virtualcamerareaders.moc"
