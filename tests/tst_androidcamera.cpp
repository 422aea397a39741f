// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The phone camera end to end against the phone simulator: handshake, first
// picture, control packets, the frame lock, release while the phone keeps
// reporting ready.
#include "support/H264TestStream.h"
#include "support/LoopbackPeer.h"
#include "support/PhoneSimProcess.h"
#include "support/TestPackets.h"

#include "sources/phone/AndroidCamera.h"

#include <QtTest>

#include <memory>

namespace {

// Ends a camera through Release when the test leaves the scope.
struct CameraHolder
{
    AndroidCamera* pCamera = new AndroidCamera;
    ~CameraHolder()
    {
        if (pCamera)
            pCamera->Release();
    }
    AndroidCamera* operator->() const { return pCamera; }
};

struct Frame
{
    unsigned char* pData = nullptr;
    int nSize = 0;
    int nWidth = 0;
    int nHeight = 0;
};

// Locks, copies and unlocks one frame; returns an empty array when there is none.
QByteArray GrabFrame(ICamera* pCamera, Frame* pFrame = nullptr)
{
    Frame frame;
    if (!pCamera->LockFrame(&frame.pData, &frame.nSize, &frame.nWidth, &frame.nHeight))
        return QByteArray();
    const QByteArray copy(reinterpret_cast<const char*>(frame.pData), frame.nWidth * frame.nHeight * 4);
    pCamera->UnlockFrame();
    if (pFrame)
        *pFrame = frame;
    return copy;
}

// A stand-in phone on two loopback ports that reports group 1 at once.
struct StandInPhone
{
    LoopbackPeer commandPeer;
    LoopbackPeer videoPeer;
    bool OpenReady(AndroidCamera* pCamera)
    {
        return pCamera->Open(commandPeer.Port(), videoPeer.Port(), 0) && commandPeer.Accept()
               && commandPeer.Send(TestPackets::State({3, 1, 1, 0})) && videoPeer.Accept();
    }
};

} // namespace

class TestAndroidCamera : public QObject
{
    Q_OBJECT

private slots:
    void clientIdentifierIs32HexCharacters();
    void openFailsWithoutAPhone();
    void firstPictureArrivesAfterTheHandshake();
    void controlOperationsSendTheirCodes_data();
    void controlOperationsSendTheirCodes();
    void unsupportedOperationsSendNothing();
    void secondOpenFailsAndSendsNothing();
    void lockedFrameHoldsBackTheNextCopy();
    void phoneAlreadyInGroup1StartsVideoAtOnce();
    void releaseWhileThePhoneKeepsReportingReady();
    void lastPictureStaysWhenThePhoneGoesAway();
    void hostileVideoBeforeAndAfterSpsIsSurvived();
    void pictureSizeChangeKeepsTheLargerBuffer();
    void simulatorStreamsAVideoFile();

private:
    PhoneSimProcess m_sim;
};

void TestAndroidCamera::clientIdentifierIs32HexCharacters()
{
    // Made in the same instant, two cameras still greet as different clients.
    CameraHolder first;
    CameraHolder second;
    const QRegularExpression hex32("^[0-9a-f]{32}$");
    QVERIFY(hex32.match(QString::fromStdString(first->GetClientId())).hasMatch());
    QVERIFY(hex32.match(QString::fromStdString(second->GetClientId())).hasMatch());
    QVERIFY(first->GetClientId() != second->GetClientId());
}

void TestAndroidCamera::openFailsWithoutAPhone()
{
    LoopbackPeer nobody;
    nobody.StopListening();
    CameraHolder camera;
    QVERIFY(!camera->Open(nobody.Port(), nobody.Port(), 0));
    QVERIFY(!camera->IsOpen());
    Frame frame;
    QVERIFY(!camera->LockFrame(&frame.pData, &frame.nSize, &frame.nWidth, &frame.nHeight));
    QVERIFY(!camera->ZoomIn()); // nothing to send it to
}

void TestAndroidCamera::firstPictureArrivesAfterTheHandshake()
{
    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--size", "320x240"}));
    CameraHolder camera;
    Frame frame;
    QVERIFY(!camera->LockFrame(&frame.pData, &frame.nSize, &frame.nWidth, &frame.nHeight));
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QVERIFY(camera->IsOpen());
    QVERIFY(!camera->LockFrame(&frame.pData, &frame.nSize, &frame.nWidth, &frame.nHeight)); // lock left free
    QTRY_VERIFY_WITH_TIMEOUT(!GrabFrame(camera.pCamera, &frame).isEmpty(), 15000);
    QCOMPARE(frame.nWidth, 320);
    QCOMPARE(frame.nHeight, 240);
    QVERIFY(frame.nSize >= 320 * 240 * 4);

    // The simulator saw the hello (twice the same identifier, 110 bytes), the
    // query, one kStateAck and kStateRequest for group 1 per reply.
    const QString strId = QString::fromStdString(camera->GetClientId());
    QCOMPARE(sim.LinesStartingWith("hello "), QStringList {"hello " + strId + " " + strId + " length 110"});
    QCOMPARE(sim.LinesStartingWith("state-query").size(), 1);
    QVERIFY(sim.WaitForLines("state-request ", 1));
    QVERIFY(sim.LinesStartingWith("state-request ").first().contains("group 1 pairs 0 triples 0"));
    // Ready is reported once per reply that finds the phone in group 1. The
    // query normally reaches the simulator before the request does, but when
    // the sending thread is held up the query is answered with group 1 and
    // the video channel is (correctly) opened a second time.
    const int nVideoClients = sim.LinesStartingWith("video-client").size();
    QVERIFY2(nVideoClients == 1 || nVideoClients == 2, qPrintable(QString::number(nVideoClients)));
    // The first column of the test picture is the white bar.
    const QByteArray picture = GrabFrame(camera.pCamera);
    const auto* p = reinterpret_cast<const uint8_t*>(picture.constData()) + (100 * 320 + 4) * 4;
    QVERIFY2(p[0] > 200 && p[1] > 200 && p[2] > 200 && p[3] == 255,
             qPrintable(QByteArray(reinterpret_cast<const char*>(p), 4).toHex()));
}

void TestAndroidCamera::controlOperationsSendTheirCodes_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("code");
    const int codes[] = {8, 2005, 2005, 4, 5, 2, 3, 9, 10, 2001, 2002, 6};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(qPrintable(QString("operation %1").arg(i))) << i << codes[i];
}

void TestAndroidCamera::controlOperationsSendTheirCodes()
{
    QFETCH(int, operation);
    QFETCH(int, code);
    if (!m_sim.CommandPort())
        QVERIFY(m_sim.Start({"--size", "160x120"}));
    CameraHolder camera;
    QVERIFY(camera->Open(m_sim.CommandPort(), m_sim.VideoPort(), 0));
    const int nBefore = m_sim.LinesStartingWith("control ").size();
    ICamera* pCamera = camera.pCamera;
    using Operation = bool (ICamera::*)();
    const Operation operations[] = {&ICamera::AutoFocus, &ICamera::LampOn,   &ICamera::LampOff, &ICamera::ZoomIn,
                                    &ICamera::ZoomOut,   &ICamera::Brighten, &ICamera::Darken,  &ICamera::FocusFar,
                                    &ICamera::FocusNear, &ICamera::Mirror,   &ICamera::Freeze,  &ICamera::StopMotion};
    QVERIFY((pCamera->*operations[operation])());
    QVERIFY(m_sim.WaitForLines("control ", nBefore + 1));
    QCOMPARE(m_sim.LinesStartingWith("control ").last(), QString("control %1 0").arg(code));
}

void TestAndroidCamera::unsupportedOperationsSendNothing()
{
    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--size", "160x120"}));
    CameraHolder camera;
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QVERIFY(!camera->Rotate());
    QVERIFY(!camera->Negative());
    QVERIFY(!camera->BlackWhite());
    QVERIFY(!camera->SpareCommand());
    QVERIFY(!camera->Mosaic());
    // A control sent afterwards is the first one the phone sees.
    QVERIFY(camera->ZoomOut());
    QVERIFY(sim.WaitForLines("control ", 1));
    QCOMPARE(sim.LinesStartingWith("control "), QStringList {"control 5 0"});
}

void TestAndroidCamera::secondOpenFailsAndSendsNothing()
{
    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--size", "160x120"}));
    CameraHolder camera;
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QVERIFY(!camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QVERIFY(camera->IsOpen());
    QVERIFY(camera->Darken()); // marks the end of what the camera sent
    QVERIFY(sim.WaitForLines("control ", 1));
    QCOMPARE(sim.LinesStartingWith("hello ").size(), 1);
    QCOMPARE(sim.LinesStartingWith("command-client").size(), 1);
}

void TestAndroidCamera::lockedFrameHoldsBackTheNextCopy()
{
    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--size", "320x240"}));
    CameraHolder camera;
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!GrabFrame(camera.pCamera).isEmpty(), 15000);

    Frame frame;
    QVERIFY(camera->LockFrame(&frame.pData, &frame.nSize, &frame.nWidth, &frame.nHeight));
    const QByteArray held(reinterpret_cast<const char*>(frame.pData), frame.nWidth * frame.nHeight * 4);
    // The test picture moves with every picture; while the frame is locked
    // the phone sends three more, and none may be copied in.
    const int nSent = sim.LinesStartingWith("video-picture ").size();
    QVERIFY(sim.WaitForLines("video-picture ", nSent + 3));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame.pData), frame.nWidth * frame.nHeight * 4), held);
    camera->UnlockFrame();
    // Once unlocked a newer picture comes in.
    QTRY_VERIFY_WITH_TIMEOUT(GrabFrame(camera.pCamera) != held, 10000);
}

void TestAndroidCamera::phoneAlreadyInGroup1StartsVideoAtOnce()
{
    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--size", "160x120", "--start-group", "1"}));
    CameraHolder camera;
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!GrabFrame(camera.pCamera).isEmpty(), 15000);
    // Two replies in group 1 (to the hello and to the query): ready each time,
    // so the video connection was made twice; no request was needed.
    QVERIFY(sim.WaitForLines("video-client", 2));
    QCOMPARE(sim.LinesStartingWith("state-request").size(), 0);
    QCOMPARE(sim.LinesStartingWith("state-ack ").size(), 2);
}

void TestAndroidCamera::releaseWhileThePhoneKeepsReportingReady()
{
    // A phone that floods the desktop with ready replies: every reply restarts
    // the video channel on the command thread while Release stops it.
    LoopbackPeer commandPeer;
    LoopbackPeer videoPeer;
    for (int nRound = 0; nRound < 20; ++nRound) {
        AndroidCamera* pCamera = new AndroidCamera;
        QVERIFY(pCamera->Open(commandPeer.Port(), videoPeer.Port(), 0));
        QVERIFY(commandPeer.Accept());
        QByteArray flood;
        for (int i = 0; i < 50; ++i)
            flood += TestPackets::State({3, i, 1, 0});
        QVERIFY(commandPeer.Send(flood));
        QTest::qWait(nRound % 5);
        pCamera->Release();
        QVERIFY(commandPeer.WaitClosedByDesktop());
        commandPeer.CloseConnection();
        while (videoPeer.Accept(0))
            videoPeer.CloseConnection();
    }
}

void TestAndroidCamera::lastPictureStaysWhenThePhoneGoesAway()
{
    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--size", "160x120"}));
    CameraHolder camera;
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!GrabFrame(camera.pCamera).isEmpty(), 15000);
    sim.Stop();
    QVERIFY(sim.LinesStartingWith("stopped").size() == 1);
    const QByteArray last = GrabFrame(camera.pCamera);
    QVERIFY(!last.isEmpty());
    QTest::qWait(100);
    QCOMPARE(GrabFrame(camera.pCamera), last);
    QVERIFY(camera->IsOpen());
    // The phone closed the link: a command has nowhere to go, and says so.
    QTRY_VERIFY(camera->IsLost());
    QVERIFY(!camera->ZoomIn());
}

void TestAndroidCamera::hostileVideoBeforeAndAfterSpsIsSurvived()
{
    // A stand-in phone: ready at once, then video payloads that are too short
    // for a start code, not an SPS, an SPS without a picture, and garbage.
    StandInPhone phone;
    CameraHolder camera;
    QVERIFY(phone.OpenReady(camera.pCamera));
    LoopbackPeer& videoPeer = phone.videoPeer;
    QByteArray stream = TestPackets::Video(QByteArray()) + TestPackets::Video("\0\0\0") + TestPackets::Video("\0\0\0\1")
                        + TestPackets::Video(QByteArray("\0\0\0\1\x65", 5) + QByteArray(100, '\x11'))
                        + TestPackets::Video(QByteArray("\0\0\0\1\x67\x64", 6)); // truncated SPS
    const QByteArray sps = TestPackets::FromHex("00000001 67640028acd940780227e5c044000003000400000300a03c60c658");
    stream += TestPackets::Video(sps); // a real SPS, no picture: decoding starts
    QByteArray garbage(5000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 131 + 7);
    stream += TestPackets::Video(QByteArray("\0\0\0\1\x65", 5) + garbage) + TestPackets::Video(QByteArray());
    QVERIFY(videoPeer.Send(stream));
    QVERIFY(videoPeer.Send(TestPackets::VideoWithLength(0x7FFFFFFF, QByteArray())));
    QVERIFY(videoPeer.WaitClosedByDesktop()); // the impossible length closes the video connection
    Frame frame;
    QVERIFY(!camera->LockFrame(&frame.pData, &frame.nSize, &frame.nWidth, &frame.nHeight));
    QVERIFY(camera->IsOpen());
}

void TestAndroidCamera::pictureSizeChangeKeepsTheLargerBuffer()
{
    H264TestStream big;
    QVERIFY(big.Encode(1280, 720, 4));
    H264TestStream small;
    QVERIFY(small.Encode(640, 480, 4));
    StandInPhone phone;
    CameraHolder camera;
    QVERIFY(phone.OpenReady(camera.pCamera));
    LoopbackPeer& videoPeer = phone.videoPeer;

    // Pictures before the first SPS are dropped: the camera stays without a frame.
    QByteArray stream;
    for (int i = 1; i < big.Units().size(); ++i)
        stream += TestPackets::Video(big.Units()[i]);
    for (const QByteArray& unit : big.Units())
        stream += TestPackets::Video(unit);
    QVERIFY(videoPeer.Send(stream));
    Frame frame;
    QTRY_VERIFY_WITH_TIMEOUT(!GrabFrame(camera.pCamera, &frame).isEmpty(), 10000);
    QCOMPARE(frame.nWidth, 1280);
    QCOMPARE(frame.nHeight, 720);
    QCOMPARE(frame.nSize, 1280 * 720 * 4);

    stream.clear();
    for (const QByteArray& unit : small.Units())
        stream += TestPackets::Video(unit);
    QVERIFY(videoPeer.Send(stream));
    QTRY_VERIFY_WITH_TIMEOUT((GrabFrame(camera.pCamera, &frame), frame.nWidth == 640), 10000);
    QCOMPARE(frame.nHeight, 480);
    QCOMPARE(frame.nSize, 1280 * 720 * 4); // the larger buffer is kept
    // The picture is the 640x480 one: its top-left quadrant is red.
    const QByteArray picture = GrabFrame(camera.pCamera);
    const auto* p = reinterpret_cast<const uint8_t*>(picture.constData()) + (100 * 640 + 100) * 4;
    QVERIFY2(p[2] > 150 && p[1] < 60 && p[0] < 60, qPrintable(QByteArray(reinterpret_cast<const char*>(p), 4).toHex()));
}

void TestAndroidCamera::simulatorStreamsAVideoFile()
{
    const QString strFfmpeg = QStandardPaths::findExecutable("ffmpeg");
    QVERIFY2(!strFfmpeg.isEmpty(), "the ffmpeg program (Debian package ffmpeg) makes the input file");
    QTemporaryDir dir;
    const QString strFile = dir.filePath("clip.mkv");
    QProcess make;
    make.start(strFfmpeg, {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=176x144:rate=10", "-t", "1", "-c:v",
                           "mpeg4", strFile});
    QVERIFY(make.waitForFinished(30000));
    QCOMPARE(make.exitCode(), 0);

    PhoneSimProcess sim;
    QVERIFY(sim.Start({"--input", strFile}));
    CameraHolder camera;
    QVERIFY(camera->Open(sim.CommandPort(), sim.VideoPort(), 0));
    Frame frame;
    QTRY_VERIFY_WITH_TIMEOUT(!GrabFrame(camera.pCamera, &frame).isEmpty(), 15000);
    QCOMPARE(frame.nWidth, 176);
    QCOMPARE(frame.nHeight, 144);

    PhoneSimProcess missing;
    QVERIFY(!missing.Start({"--input", dir.filePath("none.mkv")}));
}

QTEST_GUILESS_MAIN(TestAndroidCamera)
#include "tst_androidcamera.moc"
