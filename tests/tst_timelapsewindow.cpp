// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Time-lapse in the window: started from the button over the picture and its
// dialog, the count and the time left shown while it runs, the display kept
// awake through the desktop's screen saver service (a stand-in on a session
// bus of the test's own), the pictures and the video in the snapshot folder.
#include "app/Stagora.h"
#include "panels/TimelapseBar.h"
#include "panels/TimelapseDialog.h"
#include "support/MediaProbe.h"
#include "support/OneCameraRoom.h"
#include "view/ControlCode.h"
#include "view/TimelapseSession.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The desktop's screen saver, as far as holding it off goes.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList m_inhibits;         // "application|reason"
    QList<unsigned int> m_released; // cookies given back
    unsigned int m_nNextCookie = 41;

public slots:
    unsigned int Inhibit(const QString& strApplication, const QString& strReason)
    {
        m_inhibits << strApplication + QLatin1Char('|') + strReason;
        return ++m_nNextCookie;
    }
    void UnInhibit(unsigned int nCookie) { m_released << nCookie; }
};

class TestTimelapseWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void runFromTheButtonOverThePicture();
    void resizeAndTurnKeepEveryPictureTheSize();
    void failedStartGivesTheDisplayBack();

private:
    QProcess m_bus;
    FakeScreenSaver m_saver;
};

void TestTimelapseWindow::initTestCase()
{
    // A session bus of our own; the bus ends with its child, a cat on our pipe.
    m_bus.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                     QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat")});
    QVERIFY2(m_bus.waitForStarted(5000), qPrintable(m_bus.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || !m_bus.waitForReadyRead(100), 10000);
    const QString strAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY2(!strAddress.isEmpty(), m_bus.readAllStandardError().constData());
    qputenv("DBUS_SESSION_BUS_ADDRESS", strAddress.toUtf8());

    QDBusConnection saverBus = QDBusConnection::connectToBus(strAddress, QStringLiteral("screensaver"));
    QVERIFY(saverBus.isConnected());
    QVERIFY(saverBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver,
                                    QDBusConnection::ExportAllSlots));
    QVERIFY(saverBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
}

void TestTimelapseWindow::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
    m_bus.closeWriteChannel();
    m_bus.waitForFinished(5000);
}

void TestTimelapseWindow::runFromTheButtonOverThePicture()
{
    OneCameraRoom room(QSize(320, 240), qRgb(30, 160, 60));
    qint64 llNow = 0;
    Stagora window(room.Settings(), room.DeviceMgr());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VideoView* pView = window.GetVideoView();
    pView->OnReadFrame();
    TimelapseSession* pSession = window.GetTimelapse();
    pSession->SetClock([&llNow] { return llNow; });
    TimelapseBar* pBar = window.GetTimelapseBar();

    // The button shows while the mouse is over the picture.
    QVERIFY(!pBar->isVisible());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(pView->GetRenderWidget(), &enter);
    QVERIFY(pBar->isVisible() && pBar->StartButton()->isVisible());
    QVERIFY(pBar->geometry().bottom() < pView->GetRenderWidget()->height());

    pBar->StartButton()->click();
    TimelapseDialog* pDialog = nullptr;
    QTRY_VERIFY((pDialog = window.findChild<TimelapseDialog*>()) && pDialog->isVisible());
    pDialog->SetValues(1, 1, 5); // every second for a minute, 5 pictures per second
    pDialog->accept();
    QVERIFY(pSession->IsRunning());
    QVERIFY(pBar->IsRunning());
    QVERIFY(pBar->StopButton()->isVisible());
    QTRY_COMPARE(m_saver.m_inhibits.size(), 1);

    // The leave of the mouse does not hide the running time-lapse.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pView->GetRenderWidget(), &leave);
    QVERIFY(pBar->isVisible());

    TimelapseRun* pRun = pSession->Run();
    QSignalSpy finished(pSession, &TimelapseSession::Finished);
    while (pRun->IsRunning()) {
        llNow += 100;
        if (llNow % 1000 == 0)
            pView->GetRenderWidget()->grab(); // the picture on screen, as a paint makes it
        pRun->Tick();
        if (llNow == 3000)
            QCOMPARE(pBar->StatusText(), QStringLiteral("延时摄影：4 张，剩余 00:57"));
    }
    QVERIFY(finished.count() || finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(!pBar->IsRunning());
    QVERIFY(!pBar->isVisible());
    QTRY_COMPARE(m_saver.m_released, QList<unsigned int> {m_saver.m_nNextCookie});
    auto* pMessage = window.findChild<QMessageBox*>(QStringLiteral("timelapseMessage"));
    QVERIFY(pMessage && pMessage->isVisible());
    QVERIFY2(pMessage->text().contains(QStringLiteral("60 张图片")), qPrintable(pMessage->text()));

    // Pictures and video in a folder of their own in the snapshot folder.
    const QFileInfo video(pRun->Plan().strVideoFile);
    QCOMPARE(video.dir().absolutePath(), QDir(pRun->Plan().strFolder).absolutePath());
    QCOMPARE(QFileInfo(video.dir().absolutePath()).dir().absolutePath(), QDir(room.SnapshotDir()).absolutePath());
    QCOMPARE(video.dir().entryList({"picture-*.jpg"}, QDir::Files).size(), 60);
    const QImage first(pRun->PictureFiles().first());
    QCOMPARE(first.size(), QSize(320, 240));
    QVERIFY(qAbs(qGreen(first.pixel(160, 120)) - 160) < 12);
    MediaProbe probe(video.filePath());
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().first().llFrames, 60LL);
    QCOMPARE(probe.Streams().first().dFrameRate, 5.0);
}

// The window made smaller and the picture turned during a run: every picture
// keeps the camera's full size (the turned ones fitted in on black), and the
// video has it too.
void TestTimelapseWindow::resizeAndTurnKeepEveryPictureTheSize()
{
    const QSize camera(1280, 960);
    OneCameraRoom room(camera, qRgb(200, 40, 40));
    qint64 llNow = 0;
    Stagora window(room.Settings(), room.DeviceMgr());
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VideoView* pView = window.GetVideoView();
    pView->OnReadFrame();
    TimelapseSession* pSession = window.GetTimelapse();
    pSession->SetClock([&llNow] { return llNow; });
    QSignalSpy finished(pSession, &TimelapseSession::Finished);
    QVERIFY(pSession->Start(1, 6, 5));
    TimelapseRun* pRun = pSession->Run();
    while (pRun->IsRunning()) {
        llNow += 500;
        if (llNow == 2000) {
            // The picture on screen larger, still smaller than the camera's.
            const int nWidth = pView->GetRenderWidget()->width();
            window.resize(window.width() + 200, window.height() + 150);
            QTRY_VERIFY2(pView->GetRenderWidget()->width() > nWidth,
                         qPrintable(QString::number(pView->GetRenderWidget()->width())));
        }
        if (llNow == 4000) {
            pView->OnOneControlHappend(kControlRotate);
            QCOMPARE(pView->GetRotateAngle(), 90);
        }
        pView->OnReadFrame();
        QCoreApplication::processEvents();
        pRun->Tick();
    }
    QVERIFY(finished.count() || finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    const QStringList files = pRun->PictureFiles();
    QCOMPARE(files.size(), 6);
    for (const QString& strFile : files)
        QCOMPARE(QImage(strFile).size(), camera);
    // Turned: the picture stands upright in the middle, black bars beside it.
    const QImage last(files.last());
    QVERIFY(qRed(last.pixel(640, 480)) > 170);
    QVERIFY(qRed(last.pixel(40, 480)) < 30 && qRed(last.pixel(1240, 480)) < 30);
    MediaProbe probe(pRun->Plan().strVideoFile);
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.FirstPicture().size(), camera);
}

// A time-lapse that cannot start (its folder cannot be made) gives the hold
// on the display back, even though it ended before the screen saver answered.
void TestTimelapseWindow::failedStartGivesTheDisplayBack()
{
    OneCameraRoom room(QSize(320, 240), qRgb(30, 160, 60));
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    room.Settings()->setValue(QStringLiteral("Setting/SavePath"), strFile);
    Stagora window(room.Settings(), room.DeviceMgr());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TimelapseSession* pSession = window.GetTimelapse();
    QSignalSpy finished(pSession, &TimelapseSession::Finished);
    const int nInhibits = m_saver.m_inhibits.size();
    QVERIFY(!pSession->Start(1, 60, 5));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(!pSession->IsRunning());
    // The hold was asked for; once granted, it is given back.
    QTRY_COMPARE(m_saver.m_inhibits.size(), nInhibits + 1);
    QTRY_VERIFY(m_saver.m_released.contains(m_saver.m_nNextCookie));
}

QTEST_MAIN(TestTimelapseWindow)
#include "tst_timelapsewindow.moc"
