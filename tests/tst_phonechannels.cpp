// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The socket layer and the two phone channels against a stand-in phone on a
// loopback port.
#include "support/LoopbackPeer.h"
#include "support/TestPackets.h"

#include "sources/phone/AndroidCommandChannel.h"
#include "sources/phone/AndroidVideoChannel.h"
#include "sources/phone/TcpSocket.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

// Payloads delivered by a video channel, collected across threads.
struct PayloadLog
{
    // Held for every access to payloads, since the channel's thread appends while the test polls.
    std::mutex lock;
    QList<QByteArray> payloads;
    void Add(const uint8_t* p, uint32_t n)
    {
        std::lock_guard<std::mutex> guard(lock);
        // Copies the bytes, so an entry does not depend on how long the channel keeps its buffer.
        // A length of 0 is logged as an empty entry and not skipped.
        payloads.append(QByteArray(reinterpret_cast<const char*>(p), int(n)));
    }
    // A deep copy, sharing nothing with the list the channel's thread appends to.
    QList<QByteArray> Get()
    {
        std::lock_guard<std::mutex> guard(lock);
        QList<QByteArray> copy;
        for (const QByteArray& payload : payloads)
            copy.append(QByteArray(payload.constData(), payload.size()));
        return copy;
    }
};

} // namespace

// Each test plays the phone itself through a LoopbackPeer, while a channel receives and calls back
// on a thread of its own. That is why counters are atomic, payloads go through PayloadLog, and
// effects of that thread are mostly awaited with the QTRY macros instead of being compared once.
class TestPhoneChannels : public QObject
{
    Q_OBJECT

private slots:
    void socketWithoutConnection();
    void socketConnectRefusedLeavesItReusable();
    void socketSecondConnectKeepsTheFirst();
    void socketSendToAClosedPeerFailsWithoutSignal();

    void commandChannelRejectsBadArguments();
    void commandChannelSendsHelloQueryAndControl();
    void commandChannelWalksTheHandshake();
    void commandChannelStopsReadingWhenThePhoneCloses();
    void commandChannelClosesOnAnImpossibleLength();
    void sendControlFailsOnceClosed();

    void videoChannelDeliversPayloads();
    void videoChannelClosesOnAnImpossibleLength();
    void videoChannelStopsReadingWhenThePhoneCloses();
    void videoChannelCanConnectAgain();
};

void TestPhoneChannels::socketWithoutConnection()
{
    TcpSocket socket;
    // Cleared first, so that the EINVAL checked below must come from this call. The code matters
    // because WaitReadable also returns false when nothing has arrived in time.
    errno = 0;
    QVERIFY(!socket.WaitReadable(1500));
    QCOMPARE(errno, EINVAL);
    QCOMPARE(socket.Close(), -1);
    QCOMPARE(socket.Shutdown(), -1);
    QCOMPARE(socket.Send("x", 1), -1);
}

void TestPhoneChannels::socketConnectRefusedLeavesItReusable()
{
    quint16 nPort;
    {
        // The inner scope yields a port number on which nobody listens any more.
        LoopbackPeer gone;
        nPort = gone.Port();
    }
    TcpSocket socket;
    QVERIFY(!socket.Connect("127.0.0.1", nPort));
    QVERIFY(!socket.IsOpen());
    // Created only after the refused attempt, so this listener cannot happen to be given the port
    // that is meant to refuse.
    LoopbackPeer peer;
    QVERIFY(socket.Connect("127.0.0.1", peer.Port()));
    QVERIFY(peer.Accept());
    // A wait of 0 just looks: the connection is open, but the peer has sent nothing yet.
    QVERIFY(!socket.WaitReadable(0));
    QVERIFY(peer.Send("hi"));
    QVERIFY(socket.WaitReadable(5000));
    char buffer[8];
    // The result is the number of bytes that arrived, 2, and not the 8 the buffer could hold.
    QCOMPARE(socket.Receive(buffer, sizeof buffer), 2);
    QCOMPARE(socket.Close(), 0);
    QCOMPARE(socket.Close(), -1);
}

void TestPhoneChannels::socketSecondConnectKeepsTheFirst()
{
    LoopbackPeer first;
    LoopbackPeer second;
    TcpSocket socket;
    // Connect can succeed before Accept is called, because the system completes connections to a
    // listening port by itself. This lets one thread play both ends throughout these tests.
    QVERIFY(socket.Connect("127.0.0.1", first.Port()));
    QVERIFY(!socket.Connect("127.0.0.1", second.Port()));
    QVERIFY(first.Accept());
    // The bytes must reach the first peer, which shows that the rejected second Connect left the
    // open connection in place.
    QCOMPARE(socket.Send("abc", 3), 3);
    QCOMPARE(first.Read(3), QByteArray("abc"));
}

void TestPhoneChannels::socketSendToAClosedPeerFailsWithoutSignal()
{
    LoopbackPeer peer;
    TcpSocket socket;
    QVERIFY(socket.Connect("127.0.0.1", peer.Port()));
    QVERIFY(peer.Accept());
    peer.CloseConnection();
    // The end of the stream shows as readable with a receive of 0.
    QVERIFY(socket.WaitReadable(5000));
    char c;
    QCOMPARE(socket.Receive(&c, 1), 0);
    // Writing on: the first send may still be accepted, a later one fails
    // with EPIPE instead of killing the process with SIGPIPE.
    int nResult = 0;
    // Stops at the first failed send; 100 rounds only bound the loop, as how many sends are
    // accepted before the failure depends on timing.
    for (int i = 0; i < 100 && nResult >= 0; ++i)
        nResult = socket.Send("data", 4);
    QCOMPARE(nResult, -1);
}

void TestPhoneChannels::commandChannelRejectsBadArguments()
{
    LoopbackPeer peer;
    AndroidCommandChannel channel;
    // Rejected arguments must leave the channel unused, so that the valid Connect further down
    // still works on the same object.
    QVERIFY(!channel.Connect(nullptr, peer.Port(), {}));
    QVERIFY(!channel.Connect("", peer.Port(), {}));
    QVERIFY(!channel.Connect("127.0.0.1", 0, {}));
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(!channel.Connect("127.0.0.1", peer.Port(), {}));
    // Stop has to come before the attempt on the closed port; otherwise that Connect would fail
    // merely because the channel is still connected.
    channel.Stop();
    QVERIFY(!channel.IsConnected());
    peer.StopListening();
    QVERIFY(!channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(!channel.IsConnected());
}

void TestPhoneChannels::commandChannelSendsHelloQueryAndControl()
{
    LoopbackPeer peer;
    AndroidCommandChannel channel;
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(peer.Accept());
    const std::string strId(32, 'a');
    QVERIFY(channel.SendHello(strId, strId));
    channel.SendStateQuery();
    QVERIFY(channel.SendControl(2001, 0));
    // The hello takes 110 bytes. The packets after it take 12 bytes plus 4 for each value: 16 for
    // the query with one value, 20 for the control with two.
    const QByteArray received = peer.Read(110 + 16 + 20);
    QCOMPARE(received.size(), 146);
    // The second group of four bytes is the packet's length, low byte first: 6E is 110, so the
    // header itself is counted. The control then starts at 110 + 16 = 126.
    QCOMPARE(received.left(8), TestPackets::FromHex("38 04 FA 7F 6E 00 00 00"));
    QCOMPARE(received.mid(110, 16), TestPackets::State({3}));
    QCOMPARE(received.mid(126), TestPackets::Command(0x0334, {2001, 0}));
    channel.Stop();
}

void TestPhoneChannels::commandChannelWalksTheHandshake()
{
    LoopbackPeer peer;
    AndroidCommandChannel channel;
    std::atomic<int> nReady {0};
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), [&nReady] { ++nReady; }));
    QVERIFY(peer.Accept());
    // A state reply in group 3, split inside its header, and another kind.
    const QByteArray reply = TestPackets::State({3, 41, 3, 0});
    // The first packet is of another kind and must draw no answer. The 6 bytes sent with it end
    // inside the length field of the reply, so the channel has to keep them until the rest comes.
    QVERIFY(peer.Send(TestPackets::Command(0x0334, {1, 2}) + reply.left(6)));
    QVERIFY(peer.Send(reply.mid(6)));
    // The reply's second value, 41, comes back in both answers. Group 3 is answered by an
    // acknowledgement of 20 bytes and a further packet of 32, and does not count as ready yet.
    QCOMPARE(peer.Read(20 + 32), TestPackets::State({2, 41}) + TestPackets::State({4, 41, 1, 0, 0}));
    QCOMPARE(nReady.load(), 0);
    // The same packet twice must give one ready report, not two.
    QVERIFY(peer.Send(TestPackets::State({1, 41, 1, 0, 0}) + TestPackets::State({1, 41, 1, 0, 0})));
    QTRY_COMPARE(nReady.load(), 1);
    // A reply in group 1 is acknowledged and reports ready again.
    QVERIFY(peer.Send(TestPackets::State({3, 42, 1, 0})));
    QCOMPARE(peer.Read(20), TestPackets::State({2, 42}));
    QTRY_COMPARE(nReady.load(), 2);
    channel.Stop();
    // The waits above end as soon as the count is reached, so a surplus report could slip past
    // them; the count after Stop would show it.
    QCOMPARE(nReady.load(), 2);
}

void TestPhoneChannels::commandChannelStopsReadingWhenThePhoneCloses()
{
    LoopbackPeer peer;
    AndroidCommandChannel channel;
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(peer.Accept());
    QVERIFY(channel.IsReceiving());
    peer.CloseConnection();
    // The receive loop ends instead of polling a socket that stays readable.
    QTRY_VERIFY(!channel.IsReceiving());
    QVERIFY(channel.IsConnected()); // still owned until Stop
    channel.Stop();
    QVERIFY(!channel.IsConnected());
}

void TestPhoneChannels::commandChannelClosesOnAnImpossibleLength()
{
    LoopbackPeer peer;
    AndroidCommandChannel channel;
    std::atomic<int> nReady {0};
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), [&nReady] { ++nReady; }));
    QVERIFY(peer.Accept());
    QByteArray bad = TestPackets::State({1, 1, 1, 0, 0});
    // Bytes 4 to 7 hold the length: the header now announces 100000 bytes for a packet of 32.
    bad.replace(4, 4, TestPackets::Int32(100000));
    // The valid reply travels in the same send, ahead of the bad packet. It is in group 1 and thus
    // accounts for the one ready report expected below.
    QVERIFY(peer.Send(TestPackets::State({3, 1, 1, 0}) + bad));
    QVERIFY(peer.WaitClosedByDesktop());
    QCOMPARE(nReady.load(), 1); // the packet before it was still handled
    QTRY_VERIFY(!channel.IsReceiving());
    channel.Stop();
}

void TestPhoneChannels::sendControlFailsOnceClosed()
{
    LoopbackPeer peer;
    AndroidCommandChannel channel;
    QVERIFY(!channel.SendControl(4, 0)); // never connected
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(peer.Accept());
    QVERIFY(channel.SendControl(4, 0));
    channel.Stop();
    QVERIFY(!channel.SendControl(4, 0));
    QVERIFY(channel.SendHello("x", "y")); // always true, as the camera relies on
}

void TestPhoneChannels::videoChannelDeliversPayloads()
{
    LoopbackPeer peer;
    AndroidVideoChannel channel;
    PayloadLog log;
    QVERIFY(!channel.Connect("", peer.Port(), {}));
    QVERIFY(!channel.Connect("127.0.0.1", 0, {}));
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), [&log](const uint8_t* p, uint32_t n) { log.Add(p, n); }));
    QVERIFY(!channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(peer.Accept());
    const QByteArray big(300000, 'q');
    // The empty payload in the middle must be delivered as an entry of its own, which makes three
    // and not two.
    const QByteArray stream = TestPackets::Video("first") + TestPackets::Video(QByteArray()) + TestPackets::Video(big);
    // Pieces of 7777 bytes ignore packet borders: the first holds both small packets and the start
    // of the big one, which then has to be put together from some 39 pieces.
    for (int i = 0; i < stream.size(); i += 7777)
        QVERIFY(peer.Send(stream.mid(i, 7777)));
    QTRY_COMPARE(log.Get().size(), 3);
    QCOMPARE(log.Get()[0], QByteArray("first"));
    QCOMPARE(log.Get()[1], QByteArray());
    QCOMPARE(log.Get()[2], big);
    channel.Stop();
}

void TestPhoneChannels::videoChannelClosesOnAnImpossibleLength()
{
    LoopbackPeer peer;
    AndroidVideoChannel channel;
    PayloadLog log;
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), [&log](const uint8_t* p, uint32_t n) { log.Add(p, n); }));
    QVERIFY(peer.Accept());
    // The callback takes an unsigned length, in which -5 would read as 4294967291. The channel has
    // to give up at the header, so only the payload before it is logged.
    QVERIFY(peer.Send(TestPackets::Video("ok") + TestPackets::VideoWithLength(-5, "zzzz")));
    QVERIFY(peer.WaitClosedByDesktop());
    QTRY_VERIFY(!channel.IsReceiving());
    QCOMPARE(log.Get(), QList<QByteArray> {"ok"});
    channel.Stop();
}

void TestPhoneChannels::videoChannelStopsReadingWhenThePhoneCloses()
{
    LoopbackPeer peer;
    AndroidVideoChannel channel;
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), {}));
    QVERIFY(peer.Accept());
    // These 20 bytes end inside the header, so the loop has to stop while it is still waiting for
    // the remainder of a packet.
    QVERIFY(peer.Send(TestPackets::Video("abc").left(20)));
    peer.CloseConnection();
    QTRY_VERIFY(!channel.IsReceiving());
    channel.Stop();
}

void TestPhoneChannels::videoChannelCanConnectAgain()
{
    LoopbackPeer peer;
    AndroidVideoChannel channel;
    PayloadLog log;
    auto fnData = [&log](const uint8_t* p, uint32_t n) { log.Add(p, n); };
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), fnData));
    QVERIFY(peer.Accept());
    QVERIFY(peer.Send(TestPackets::Video("one").left(34))); // cut off inside the payload
    // Gives the channel time to take in the partial packet; stopped too early, it would hold no
    // leftover and the test would show nothing.
    QTest::qWait(50);
    channel.Stop();
    QVERIFY(channel.Connect("127.0.0.1", peer.Port(), fnData));
    QVERIFY(peer.Accept());
    // A new connection starts with a fresh header.
    QVERIFY(peer.Send(TestPackets::Video("two")));
    // The log must hold exactly this one entry. Were the remains of the first connection kept, the
    // start of the new header would be taken for the missing end of the old payload.
    QTRY_COMPARE(log.Get(), QList<QByteArray> {"two"});
    channel.Stop();
}

// Sockets, threads and the QTRY waits need no more than a core application, so the test runs
// without a display.
QTEST_GUILESS_MAIN(TestPhoneChannels)
#include "tst_phonechannels.moc"
