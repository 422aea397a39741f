// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Wall-clock bounds of the USB camera's command queue: a slow camera must
// not hold the caller. A timing test (CTest label "timing"): it measures real
// time, so it does not run under the sanitizers.
#include "sources/uvc/UvcCamera.h"

#include <QtTest>

#include "support/UvcCameraRig.h"

class TestUvcCameraTiming : public QObject
{
    Q_OBJECT
private slots:
    void slowCommandsDoNotHoldTheCaller();
    void releaseWaitsForOneWriteOnly();
};

void TestUvcCameraTiming::slowCommandsDoNotHoldTheCaller()
{
    UvcCameraRig rig;
    // Synchronous writes would hold the caller for (2 + 3) * 5 * 150 ms,
    // almost 4 s.
    rig.pState->nWriteDelayMs = 150;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    QVERIFY(rig.pCamera->ZoomIn());
    QVERIFY(rig.pCamera->StopMotion());
    QVERIFY(rig.pCamera->Negative());
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString("the caller was held %1 ms").arg(timer.elapsed())));
    rig.pState->nWriteDelayMs = 0;
    QCOMPARE(UvcCameraRig::CommandCodes(rig.Writes()), (QList<int> {53, 54, 49, 48, 56}));
}

void TestUvcCameraTiming::releaseWaitsForOneWriteOnly()
{
    UvcCameraRig rig;
    rig.pState->nWriteDelayMs = 300;
    QCOMPARE(rig.pCamera->Open(0), CameraError::None);
    for (int i = 0; i < 10; ++i)
        rig.pCamera->ZoomIn();
    QElapsedTimer timer;
    timer.start();
    rig.pCamera.reset();
    // Fifty queued writes of 300 ms would take 15 s.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString("release took %1 ms").arg(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestUvcCameraTiming)
#include "tst_uvccameratiming.moc"
