// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The phone path against phones that misbehave: a phone that never reads, a
// port that never accepts, a flood of ready reports and pictures above the
// size limit. Nothing may hold the calling thread for long, and Release
// always ends in bounded time.
#include "support/H264TestStream.h"
#include "support/HostilePhone.h"
#include "support/LoopbackPeer.h"
#include "support/ProcessMemory.h"
#include "support/TestPackets.h"

#include "sources/FfmpegLog.h"
#include "sources/phone/AndroidCamera.h"
#include "sources/phone/TcpSocket.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Ends a camera through Release when the test leaves the scope.
struct CameraHolder
{
    AndroidCamera* pCamera = new AndroidCamera;
    ~CameraHolder() { Release(); }
    void Release()
    {
        if (pCamera)
            pCamera->Release();
        pCamera = nullptr;
    }
    AndroidCamera* operator->() const { return pCamera; }
};

bool HasFrame(ICamera* pCamera)
{
    unsigned char* pData = nullptr;
    int nSize = 0, nWidth = 0, nHeight = 0;
    if (!pCamera->LockFrame(&pData, &nSize, &nWidth, &nHeight))
        return false;
    pCamera->UnlockFrame();
    return true;
}

} // namespace

class TestPhoneHostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FfmpegLog::Install(); }

    void phoneThatNeverReadsHoldsNothing_data();
    void phoneThatNeverReadsHoldsNothing();
    void connectToAPortThatNeverAcceptsGivesUp();
    void connectInProgressCanBeCancelled();
    void readyFloodRestartsVideoOnceASecond();
    void streamAboveTheSizeLimitIsDropped_data();
    void streamAboveTheSizeLimitIsDropped();
};

void TestPhoneHostile::phoneThatNeverReadsHoldsNothing_data()
{
    QTest::addColumn<bool>("releaseAtOnce");
    QTest::newRow("commands until the connection breaks") << false;
    QTest::newRow("release while the phone floods") << true;
}

// The phone sends state replies without end and reads nothing, so every
// reply's answer piles up. Camera commands from the calling (GUI) thread
// return at once, the desktop gives the connection up, and Release ends.
void TestPhoneHostile::phoneThatNeverReadsHoldsNothing()
{
    QFETCH(bool, releaseAtOnce);
    FloodingPhone phone(TestPackets::State({3, 7, 3, 0}));
    LoopbackPeer videoPeer;
    CameraHolder camera;
    QVERIFY(camera->Open(phone.Port(), videoPeer.Port(), 0));
    QElapsedTimer timer;
    if (!releaseAtOnce) {
        // Commands are queued, never sent from this thread, so each returns
        // at once; they are accepted until the phone has taken nothing for
        // the stall limit and the desktop gives the connection up.
        QVERIFY(camera->ZoomIn());
        QTRY_VERIFY_WITH_TIMEOUT(!camera->ZoomIn(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(camera->IsLost(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(phone.EndedByDesktop() == 1, 10000);
    }
    QTest::qWait(200);
    timer.start();
    camera.Release();
    QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
}

void TestPhoneHostile::connectToAPortThatNeverAcceptsGivesUp()
{
    FullBacklogListener nobody;
    QVERIFY(nobody.Port() != 0);
    QElapsedTimer timer;
    timer.start();
    CameraHolder camera;
    QVERIFY(!camera->Open(nobody.Port(), nobody.Port(), 0));
    // Without a time-out the connect waits about two minutes.
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(timer.elapsed() >= TcpSocket::kConnectTimeoutMs - 100);
    QVERIFY(!camera->IsOpen());
}

void TestPhoneHostile::connectInProgressCanBeCancelled()
{
    FullBacklogListener nobody;
    std::atomic<bool> bCancel {false};
    std::thread canceller([&bCancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bCancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    TcpSocket socket;
    const bool bConnected = socket.Connect("127.0.0.1", nobody.Port(), 60000, &bCancel);
    const int nError = errno;
    canceller.join();
    QVERIFY(!bConnected);
    QCOMPARE(nError, ECANCELED);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!socket.IsOpen());
}

// Hundreds of ready replies a second: the video connection is restarted
// once a second, not for each of them.
void TestPhoneHostile::readyFloodRestartsVideoOnceASecond()
{
    LoopbackPeer commandPeer;
    LoopbackPeer videoPeer;
    CameraHolder camera;
    QVERIFY(camera->Open(commandPeer.Port(), videoPeer.Port(), 0));
    QVERIFY(commandPeer.Accept());
    int nVideoConnections = 0;
    QElapsedTimer timer;
    timer.start();
    int nReplies = 0;
    while (timer.elapsed() < 2500) {
        QVERIFY(commandPeer.Send(TestPackets::State({3, nReplies++, 1, 0})));
        while (videoPeer.Accept(0))
            ++nVideoConnections;
        QTest::qWait(2);
    }
    QTest::qWait(300);
    while (videoPeer.Accept(0))
        ++nVideoConnections;
    QVERIFY(nReplies > 300);
    // At 0 s, 1 s and 2 s (and one late delivery at most).
    QVERIFY2(nVideoConnections >= 2 && nVideoConnections <= 4, qPrintable(QString::number(nVideoConnections)));
}

void TestPhoneHostile::streamAboveTheSizeLimitIsDropped_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("atFirstSps");
    QTest::newRow("first SPS 15872x15872") << 15872 << 15872 << true;
    QTest::newRow("first SPS 8192x8192") << 8192 << 8192 << true;
    QTest::newRow("later SPS 15872x15872") << 15872 << 15872 << false;
}

// The video connection is closed and memory stays flat; the camera stays
// open, and a good stream on the next connection shows pictures again.
void TestPhoneHostile::streamAboveTheSizeLimitIsDropped()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, atFirstSps);
    H264TestStream stream;
    QVERIFY2(stream.Encode(64, 64, 4), qPrintable(stream.Error()));
    const QByteArray claim = stream.FirstUnitClaiming(width, height);
    QVERIFY(!claim.isEmpty());

    LoopbackPeer commandPeer;
    LoopbackPeer videoPeer;
    CameraHolder camera;
    QVERIFY(camera->Open(commandPeer.Port(), videoPeer.Port(), 0));
    QVERIFY(commandPeer.Accept());
    QVERIFY(commandPeer.Send(TestPackets::State({3, 1, 1, 0})));
    QVERIFY(videoPeer.Accept());
    QVERIFY(ProcessMemory::ResetPeak());
    const int64_t nBefore = ProcessMemory::ResidentBytes();
    QByteArray bytes;
    if (!atFirstSps) {
        for (const QByteArray& unit : stream.Units())
            bytes += TestPackets::Video(unit);
    }
    for (int i = 0; i < 3; ++i)
        bytes += TestPackets::Video(claim) + TestPackets::Video(stream.Units().value(1));
    QVERIFY(videoPeer.Send(bytes));
    QVERIFY(videoPeer.WaitClosedByDesktop());
    QVERIFY2(ProcessMemory::PeakBytes() - nBefore < 64 * 1024 * 1024,
             qPrintable(QString::number((ProcessMemory::PeakBytes() - nBefore) >> 20) + " MiB"));
    QVERIFY(camera->IsOpen());

    // The next ready report (a second later at the most) connects again, and
    // decoding starts afresh at the new stream's SPS.
    QVERIFY(commandPeer.Send(TestPackets::State({3, 2, 1, 0})));
    QVERIFY(videoPeer.Accept(5000));
    bytes.clear();
    for (int i = 0; i < 3; ++i)
        for (const QByteArray& unit : stream.Units())
            bytes += TestPackets::Video(unit);
    QVERIFY(videoPeer.Send(bytes));
    QTRY_VERIFY_WITH_TIMEOUT(HasFrame(camera.pCamera), 5000);
}

QTEST_GUILESS_MAIN(TestPhoneHostile)
#include "tst_phonehostile.moc"
