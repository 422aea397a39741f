// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/DeviceCommands.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// --grab in-process, against scripted cameras.
class TestDeviceCommands : public QObject
{
    Q_OBJECT
private slots:
    void grabWritesThePicture();
    void grabPassesOverPictureLargerThanItsBuffer_data();
    void grabPassesOverPictureLargerThanItsBuffer();
    void grabSaysWhyCameraCannotOpen_data();
    void grabSaysWhyCameraCannotOpen();
    void grabEndsEarlyWhenCameraIsLost();
};

void TestDeviceCommands::grabWritesThePicture()
{
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Cam");
    mgr.SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        // One plain colour lets the test compare a single pixel later and still know what it must
        // be.
        pCamera->SetFrame(32, 24, qRgb(200, 100, 50));
        return pCamera;
    });
    // The folder deletes itself with the picture in it when the test ends, whether or not a check
    // failed.
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("shot.png"));
    QString strError;
    QVERIFY2(DeviceCommands(mgr).Grab("Cam", strFile, 1000, &strError), qPrintable(strError));
    const QImage written(strFile);
    QCOMPARE(written.size(), QSize(32, 24));
    // Pixel 31,23 is the last one of a 32 by 24 picture, so a lost row or a wrong row length shows
    // up here.
    QCOMPARE(written.pixel(31, 23), qRgb(200, 100, 50));
    QVERIFY(!mgr.LastCamera()->IsLocked());
}

void TestDeviceCommands::grabPassesOverPictureLargerThanItsBuffer_data()
{
    QTest::addColumn<QSize>("reported");
    QTest::newRow("ten times the rows") << QSize(32, 240);
    // The smallest excess in whole rows: at 4 bytes a pixel, 25 rows need 3200 bytes and the 24 in
    // the buffer hold 3072.
    QTest::newRow("one row more") << QSize(32, 25);
    // 65536 pixels of 4 bytes are 262144 bytes a row, and 32768 such rows are 2^33 bytes. Cut to
    // 32 bits that product is 0, which would seem to fit any buffer, so this row needs 64-bit
    // arithmetic to be refused.
    QTest::newRow("row bytes overflow int") << QSize(1 << 16, 1 << 15);
}

void TestDeviceCommands::grabPassesOverPictureLargerThanItsBuffer()
{
    QFETCH(QSize, reported);
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Cam");
    mgr.SetFactory([reported](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(32, 24, qRgb(200, 100, 50));
        // Only the size told to the caller changes; the buffer still holds the 32 by 24 picture
        // set above.
        pCamera->SetReportedSize(reported);
        return pCamera;
    });
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("shot.png"));
    QString strError;
    // No usable picture ever comes, so Grab runs until its time-out; 100 ms keeps each row short.
    QVERIFY(!DeviceCommands(mgr).Grab("Cam", strFile, 100, &strError));
    QVERIFY2(strError.contains(QStringLiteral("no picture")), qPrintable(strError));
    QVERIFY(!QFileInfo::exists(strFile));
    ScriptedCamera* pCamera = mgr.LastCamera();
    // Shows that Grab was handed pictures and turned them down. Without this, a camera that
    // delivered nothing would pass the checks above as well.
    QVERIFY(pCamera->SuccessfulLocks() > 0);
    // A picture that is passed over must be unlocked just like one that is used.
    QCOMPARE(pCamera->UnlockCalls(), pCamera->SuccessfulLocks());
    QCOMPARE(pCamera->ProtocolErrors(), 0);
}

void TestDeviceCommands::grabSaysWhyCameraCannotOpen_data()
{
    // The error travels as an int, which test columns take without further declaration, and is
    // cast back to CameraError in the test.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("busy") << int(CameraError::Busy) << "in use by another program";
    QTest::newRow("no permission") << int(CameraError::NoPermission) << "add yourself to the video group";
    QTest::newRow("no USB bandwidth") << int(CameraError::NoBandwidth) << "not enough USB bandwidth";
    QTest::newRow("no MJPEG") << int(CameraError::NoFormat) << "no MJPEG, YUYV or NV12 format";
}

void TestDeviceCommands::grabSaysWhyCameraCannotOpen()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Cam");
    // Index 0 is the one device added above. No factory is set, since opening is meant to fail.
    mgr.SetOpenError(0, CameraError(error));
    QTemporaryDir dir;
    QString strError;
    QVERIFY(!DeviceCommands(mgr).Grab("Cam", dir.filePath(QStringLiteral("shot.png")), 1000, &strError));
    // The start, which names the camera, is the same for each row; the cause after it is checked
    // separately.
    QVERIFY2(strError.startsWith(QStringLiteral("cannot open camera \"Cam\": ")), qPrintable(strError));
    QVERIFY2(strError.contains(message), qPrintable(strError));
}

void TestDeviceCommands::grabEndsEarlyWhenCameraIsLost()
{
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Cam");
    mgr.SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetLost(); // unplugged before the first picture
        return pCamera;
    });
    QTemporaryDir dir;
    QString strError;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!DeviceCommands(mgr).Grab("Cam", dir.filePath(QStringLiteral("shot.png")), 10000, &strError));
    // Half of the 10000 ms time-out: roomy for a slow machine, yet out of reach for a Grab that
    // waits to the end.
    QVERIFY2(timer.elapsed() < 5000, "waited the whole time-out for a camera that is gone");
    QVERIFY2(strError.contains(QStringLiteral("disconnected")), qPrintable(strError));
}

QTEST_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
