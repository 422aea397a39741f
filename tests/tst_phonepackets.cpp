// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Packet format of the phone's command connection, the stream splitter and the
// state handshake, including hostile input from the phone.
#include "support/TestPackets.h"

#include "sources/phone/CommandStreamSplitter.h"
#include "sources/phone/PacketReader.h"
#include "sources/phone/PacketWriter.h"
#include "sources/phone/PhonePackets.h"
#include "sources/phone/PhoneStateMachine.h"

#include <QtTest>

#include <cstring>

namespace {

// Takes a deep copy, so a recorded packet stays intact when its source buffer is written again, as
// the single buffer in builtPacketsHaveTheirExactBytes_data() is for each row it serves.
QByteArray Bytes(const uint8_t* p, int n)
{
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

// The state machine with everything it sends and every ready report recorded.
struct Handshake
{
    // Both records are declared before the machine because members are constructed in this order,
    // so they exist before either callback can run. The callbacks capture this, so a copied or
    // moved Handshake would still record into the old object.
    QList<QByteArray> sent;
    int nReady = 0;
    // Returning n tells the machine that the whole packet was written, so these tests cover the
    // path where sending succeeds.
    PhoneStateMachine machine {[this](const uint8_t* p, int n) {
        sent.append(Bytes(p, n));
        return n;
    }};
    Handshake()
    {
        machine.SetReadyCallback([this] { ++nReady; });
    }
    // Hands over one whole packet with no splitter in between. The result tells whether the packet
    // was accepted, not whether it changed anything: an unknown sub-type is accepted too.
    bool Feed(const QByteArray& packet)
    {
        return machine.HandleStatePacket(reinterpret_cast<const uint8_t*>(packet.constData()), packet.size());
    }
};

// Feeds a byte stream to a splitter in the given pieces and records the packets.
struct Splitting
{
    CommandStreamSplitter splitter;
    QList<QByteArray> packets;
    // True means only that the stream is still usable. A read that ends inside a packet also gives
    // true, so the tests check packets separately.
    bool Feed(const QByteArray& bytes)
    {
        return splitter.Append(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(),
                               [this](const uint8_t* p, int n) { packets.append(Bytes(p, n)); });
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name then runs once per row, so the two names must stay in step.
class TestPhonePackets : public QObject
{
    Q_OBJECT

private slots:
    void builtPacketsHaveTheirExactBytes_data();
    void builtPacketsHaveTheirExactBytes();
    void helloIs110Bytes();
    void writerNeverPassesItsCapacity();
    void readerNeverPassesTheEnd();

    void validationDropsBrokenPackets_data();
    void validationDropsBrokenPackets();

    void replyInGroup3AsksForGroup1ThenReportCallsReadyOnce();
    void replyInGroup1CallsReadyEveryTime();
    void stateAckStoresTheLinkNumber();
    void requestListsMarkedParametersInOrder();
    void hostileStatePacketsAreDroppedWhole_data();
    void hostileStatePacketsAreDroppedWhole();

    void splitterHandlesAPacketSplitAnywhere();
    void splitterHandlesSeveralPacketsInOneRead();
    void splitterSkipsOtherKinds();
    void splitterAcceptsTheLargestPacket();
    void splitterBreaksOnImpossibleLengths_data();
    void splitterBreaksOnImpossibleLengths();
};

void TestPhonePackets::builtPacketsHaveTheirExactBytes_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    uint8_t buffer[PhonePackets::kFixedBufferSize] = {};
    // The length field counts the whole packet: head, length, two values and trailer make 5 * 4 =
    // 20 bytes, hence 14 00 00 00. The trailer is the bitwise NOT of the head: 0x7FFA0334 gives
    // 0x8005FCCB, stored low byte first as CB FC 05 80.
    int n = PhonePackets::BuildControl(buffer, sizeof buffer, 4, 0);
    QTest::newRow("control ZoomIn") << Bytes(
        buffer, n) << TestPackets::FromHex("34 03 FA 7F, 14 00 00 00, 04 00 00 00, 00 00 00 00, CB FC 05 80");
    n = PhonePackets::BuildStateQuery(buffer, sizeof buffer);
    QTest::newRow("state query") << Bytes(buffer, n)
                                 << TestPackets::FromHex("37 03 FA 7F, 10 00 00 00, 03 00 00 00, C8 FC 05 80");
    // Four different bytes in the link number make a wrong byte order visible: 0x01020304 must
    // appear as 04 03 02 01.
    n = PhonePackets::BuildStateAck(buffer, sizeof buffer, 0x01020304);
    QTest::newRow("state ack") << Bytes(
        buffer, n) << TestPackets::FromHex("37 03 FA 7F, 14 00 00 00, 02 00 00 00, 04 03 02 01, C8 FC 05 80");

    // This packet is built by the state machine itself, so it is caught through the send callback.
    // Its eight 32-bit fields give the length 0x20: head, length, sub-type 4, link 0, group 1, two
    // zero counts and trailer.
    Handshake handshake;
    handshake.machine.SendStateRequest(1);
    // value(0) gives an empty array if nothing was sent, so that failure shows up as a mismatch in
    // the row instead of an out-of-range access.
    QTest::newRow("empty state request")
        << handshake.sent.value(0)
        << TestPackets::FromHex("37 03 FA 7F, 20 00 00 00, 04 00 00 00, 00 00 00 00, 01 00 00 00, 00 00 00 00, "
                                "00 00 00 00, C8 FC 05 80");
}

void TestPhonePackets::builtPacketsHaveTheirExactBytes()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Comparing hex text makes a failure print readable bytes.
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TestPhonePackets::helloIs110Bytes()
{
    const std::string strId = "0123456789abcdef0123456789abcdef";
    uint8_t buffer[PhonePackets::kHelloBufferSize] = {};
    const int n = PhonePackets::BuildHello(buffer, sizeof buffer, strId, strId);
    // The sum is 8 for head and length, 36 for the first counted string, 4 for the integer
    // between, 36 for the second string, 22 for the fixed fields and 4 for the trailer: 110, or 6E
    // in the length field. The fixed fields start with two single bytes and include 16-bit values,
    // so padding or widening any of them would change the total.
    QCOMPARE(n, 110);
    const QByteArray id = QByteArray::fromStdString(strId);
    const QByteArray expected = TestPackets::FromHex("38 04 FA 7F, 6E 00 00 00") + TestPackets::Int32(32) + id
                                + TestPackets::Int32(0) + TestPackets::Int32(32) + id
                                + TestPackets::FromHex("03 14, 01 00 00 00, 01 00, 00 00, 00 00, 00 00, 00 00 00 00, "
                                                       "00 00 00 00, C7 FB 05 80");
    QCOMPARE(Bytes(buffer, n).toHex(' '), expected.toHex(' '));
}

void TestPhonePackets::writerNeverPassesItsCapacity()
{
    uint8_t buffer[16];
    // The writer is told 10 bytes although the array has 16, so a write past the capacity lands in
    // marked memory that the loop below can inspect.
    std::memset(buffer, 0xEE, sizeof buffer);
    PacketWriter writer(buffer, 10);
    writer.WriteInt64(1);
    QVERIFY(writer.Ok());
    writer.WriteInt32(2); // would end at 12
    QVERIFY(!writer.Ok());
    // These two bytes would fit, since 8 + 2 = 10. They are refused because a failure sticks;
    // otherwise a packet with a missing middle field could look complete.
    writer.WriteInt16(3); // refused after a failure
    QCOMPARE(writer.GetSize(), 8);
    // The check starts at 8, not 10, so it also shows that the refused 32-bit write left no
    // partial bytes inside the capacity.
    for (int i = 8; i < 16; ++i)
        QCOMPARE(int(buffer[i]), 0xEE);
    // Overwriting an earlier field keeps the high-water mark.
    PacketWriter second(buffer, 16);
    second.WriteInt32(1);
    second.WriteInt32(2);
    second.SetPosition(0);
    second.WriteInt32(7);
    // The size is the furthest point written and the position is where the next write goes.
    // Rewriting the first field moves the position from 0 to 4 while the size stays at 8.
    QCOMPARE(second.GetSize(), 8);
    QCOMPARE(second.GetPosition(), 4);
    // A string longer than the room left is not written at all.
    PacketWriter third(buffer, 16);
    // The 4-byte count and 13 characters need 17 bytes, one more than there is. The size of 0
    // checked below means that the count is not left behind without its text.
    third.WriteString(std::string(13, 'x'));
    QVERIFY(!third.Ok());
    QCOMPARE(third.GetSize(), 0);
}

void TestPhonePackets::readerNeverPassesTheEnd()
{
    // Eleven bytes serve every case: 05 00 00 00, then 61 62 63, then FF FF FF FF. Read as one
    // string, the count of 5 takes "abc" and the first two FF bytes.
    const QByteArray bytes = TestPackets::Int32(5) + "abc" + TestPackets::Int32(-1);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    PacketReader reader(p, bytes.size());
    QCOMPARE(reader.ReadString(), std::string("abc\xFF\xFF"));
    QVERIFY(reader.Ok());
    PacketReader exact(p, 7); // count 5, but only 3 bytes of text inside the 7
    QCOMPARE(exact.ReadString(), std::string());
    QVERIFY(!exact.Ok());
    // Starting at offset 7 leaves only the four FF bytes, so the count itself is readable and the
    // failure comes from its negative value.
    PacketReader negative(p + 7, 4);
    negative.SetPosition(0);
    QCOMPARE(negative.ReadString(), std::string()); // count -1
    QVERIFY(!negative.Ok());
    PacketReader shortRead(p, 3);
    QCOMPARE(shortRead.ReadInt32(), 0);
    QVERIFY(!shortRead.Ok());
    PacketReader wide(p, 8);
    // The low half holds the count 5 and the high half the bytes 61 62 63 FF, low byte first. The
    // cast to unsigned is for the comparison, as the top bit is set.
    QCOMPARE(quint64(wide.ReadInt64()), quint64(0xFF63626100000005ULL));
    QVERIFY(wide.Ok());
    // All 8 bytes are used up, so the read returns 0 and marks the reader failed. A zero alone is
    // therefore no sign of failure; Ok() has to be asked.
    QCOMPARE(wide.ReadInt16(), qint16(0));
    QVERIFY(!wide.Ok());
}

void TestPhonePackets::validationDropsBrokenPackets_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("accepted");
    // Sub-type 3 is a reply: link 9, group 1, no triples. It is 12 + 4 * 4 = 28 bytes long, and
    // each broken copy below changes one byte of it.
    const QByteArray good = TestPackets::State({3, 9, 1, 0});
    QTest::newRow("valid reply") << good << true;
    QByteArray bad = good;
    bad[bad.size() - 1] = 0x00;
    QTest::newRow("trailer not NOT head") << bad << false;
    bad = good;
    bad[2] = 0x00; // head loses bits of 0x7FFA0000
    QTest::newRow("head mark missing") << bad << false;
    bad = good;
    bad[4] = 0x10; // length field differs from the length handed over
    QTest::newRow("length field differs") << bad << false;
    QTest::newRow("sub-type 5 passes and is ignored") << TestPackets::State({5, 1, 1}) << true;
    QTest::newRow("reply cut before the group") << TestPackets::State({3, 9}) << false;
    QTest::newRow("no sub-type") << TestPackets::State({}) << false;
}

void TestPhonePackets::validationDropsBrokenPackets()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, accepted);
    Handshake handshake;
    QCOMPARE(handshake.Feed(packet), accepted);
    // A refused packet must leave no trace: no answer, no link number and no ready call. For
    // accepted rows only the return value matters here.
    if (!accepted) {
        QVERIFY(handshake.sent.isEmpty());
        QCOMPARE(handshake.machine.GetLinkNumber(), 0);
        QCOMPARE(handshake.nReady, 0);
    }
}

void TestPhonePackets::replyInGroup3AsksForGroup1ThenReportCallsReadyOnce()
{
    Handshake handshake;
    // The fields are reply, link 77, group 3, then one triple: group 2, parameter 5, value 9.
    QVERIFY(handshake.Feed(TestPackets::State({3, 77, 3, 1, 2, 5, 9})));
    QCOMPARE(handshake.nReady, 0);
    QCOMPARE(handshake.sent.size(), 2);
    // The acknowledgement goes out before the request, and both already carry the link number 77
    // from the reply. The request lists no parameters, although the reply brought one.
    QCOMPARE(handshake.sent[0], TestPackets::State({2, 77}));
    QCOMPARE(handshake.sent[1], TestPackets::State({4, 77, 1, 0, 0}));
    QCOMPARE(handshake.machine.GetValue(2, 5), 9);

    // A report carries pairs for its own group before the triples: one pair, parameter 3 with
    // value 4, is stored under group 1. It also replaces the link number 77 with 78.
    QVERIFY(handshake.Feed(TestPackets::State({1, 78, 1, 1, 3, 4, 0})));
    QCOMPARE(handshake.nReady, 1);
    QCOMPARE(handshake.machine.GetLinkNumber(), 78);
    QCOMPARE(handshake.machine.GetValue(1, 3), 4);
    // The group was already 1, so this report is no change and the ready count stays. For reports
    // the move into group 1 counts, not the group itself.
    QVERIFY(handshake.Feed(TestPackets::State({1, 78, 1, 0, 0})));
    QCOMPARE(handshake.nReady, 1);
    // Leaving group 1 and coming back is a new move into group 1.
    QVERIFY(handshake.Feed(TestPackets::State({1, 78, 4, 0, 0})));
    QVERIFY(handshake.Feed(TestPackets::State({1, 78, 1, 0, 0})));
    QCOMPARE(handshake.nReady, 2);
    QCOMPARE(handshake.sent.size(), 2); // reports are not answered
}

void TestPhonePackets::replyInGroup1CallsReadyEveryTime()
{
    Handshake handshake;
    for (int i = 1; i <= 3; ++i) {
        // Unlike a report, a reply in group 1 calls ready even when the group was 1 before, so i
        // replies give i calls.
        QVERIFY(handshake.Feed(TestPackets::State({3, 5, 1, 0})));
        QCOMPARE(handshake.nReady, i);
    }
    QCOMPARE(handshake.sent.size(), 3); // one kStateAck each, no request
    for (const QByteArray& packet : handshake.sent)
        QCOMPARE(packet, TestPackets::State({2, 5}));
}

void TestPhonePackets::stateAckStoresTheLinkNumber()
{
    Handshake handshake;
    // The link number is the third field, 42. The second field, 111, must not be taken for it,
    // which is why the two differ.
    QVERIFY(handshake.Feed(TestPackets::State({2, 111, 42})));
    QCOMPARE(handshake.machine.GetLinkNumber(), 42);
    QVERIFY(handshake.sent.isEmpty());
}

void TestPhonePackets::requestListsMarkedParametersInOrder()
{
    Handshake handshake;
    handshake.machine.SetParameter(3, 22, 30);
    handshake.machine.SetParameter(1, 7, 70);
    handshake.machine.SetParameter(1, 2, 20);
    handshake.machine.SetParameter(0, 5, 99); // group 0 is never listed
    handshake.machine.SetParameter(2, 0, 99); // parameter 0 is never listed
    handshake.machine.SetParameter(11, 1, 11);
    handshake.machine.SetParameter(12, 1, 1); // outside the table: ignored
    handshake.machine.SendStateRequest(1);
    QCOMPARE(handshake.sent.size(), 1);
    // After sub-type 4, link 0 and group 1 come two pairs for group 1, (2, 20) and (7, 70), then
    // two triples for other groups, (3, 22, 30) and (11, 1, 11). The order follows group and
    // parameter numbers, not the order of the SetParameter calls.
    QCOMPARE(handshake.sent[0], TestPackets::State({4, 0, 1, 2, 2, 20, 7, 70, 2, 3, 22, 30, 11, 1, 11}));

    // With every mark on the request reaches its longest form.
    Handshake full;
    // The loops also set group 0 and parameter 0, which add nothing to the request. The listed
    // values are all different from zero.
    for (int g = 0; g < PhoneStateMachine::kGroupCount; ++g)
        for (int k = 0; k < PhoneStateMachine::kParameterCount; ++k)
            full.machine.SetParameter(g, k, g * 100 + k);
    full.machine.SendStateRequest(1);
    QCOMPARE(full.sent.value(0).size(), PhoneStateMachine::kMaxStateRequestLength);
}

void TestPhonePackets::hostileStatePacketsAreDroppedWhole_data()
{
    QTest::addColumn<QByteArray>("packet");
    // report: link, group, pairs..., triples...; reply: link, group, triples...
    QTest::newRow("report group 12") << TestPackets::State({1, 9, 12, 0, 0});
    // Negative numbers need a lower bound check of their own, as a test against the table size
    // alone would let -1 through.
    QTest::newRow("report group -1") << TestPackets::State({1, 9, -1, 0, 0});
    QTest::newRow("report parameter 23") << TestPackets::State({1, 9, 1, 1, 23, 5, 0});
    QTest::newRow("report parameter -1") << TestPackets::State({1, 9, 1, 1, -1, 5, 0});
    QTest::newRow("report triple group 12") << TestPackets::State({1, 9, 1, 0, 1, 12, 1, 5});
    // Three pairs would need six integers, but only three follow the count.
    QTest::newRow("report pair count beyond packet") << TestPackets::State({1, 9, 1, 3, 1, 5, 0});
    // A count must be checked without a 32-bit product: 0x7FFFFFFF pairs of 8 bytes wrap to -8,
    // which is less than any space left.
    QTest::newRow("report pair count huge") << TestPackets::State({1, 9, 1, 0x7FFFFFFF, 1, 5, 0});
    QTest::newRow("report pair count negative") << TestPackets::State({1, 9, 1, -2, 0});
    QTest::newRow("report triple count negative") << TestPackets::State({1, 9, 1, 0, -1});
    QTest::newRow("report without triple count") << TestPackets::State({1, 9, 1, 0});
    QTest::newRow("reply group 99") << TestPackets::State({3, 9, 99, 0});
    // The same trap for triples: 0x40000000 * 12 is 0x300000000, whose low 32 bits are 0, so a
    // wrapped product would seem to fit.
    QTest::newRow("reply triple count huge") << TestPackets::State({3, 9, 1, 0x40000000, 1, 1, 1});
    QTest::newRow("reply triple parameter 99") << TestPackets::State({3, 9, 1, 1, 2, 99, 1});
    QTest::newRow("reply triple cut short") << TestPackets::State({3, 9, 1, 1, 2, 3});
    QTest::newRow("ack cut short") << TestPackets::State({2, 9});
}

void TestPhonePackets::hostileStatePacketsAreDroppedWhole()
{
    QFETCH(QByteArray, packet);
    Handshake handshake;
    QVERIFY(!handshake.Feed(packet));
    QVERIFY(handshake.sent.isEmpty());
    QCOMPARE(handshake.nReady, 0);
    // Each packet with a link field carries a readable 9 there, so a 0 here shows that nothing is
    // stored before the rest of the packet has been checked.
    QCOMPARE(handshake.machine.GetLinkNumber(), 0);
    QCOMPARE(handshake.machine.GetCurrentGroup(), 0);
    for (int g = 0; g < PhoneStateMachine::kGroupCount; ++g)
        for (int k = 0; k < PhoneStateMachine::kParameterCount; ++k)
            QCOMPARE(handshake.machine.GetValue(g, k), 0);
}

void TestPhonePackets::splitterHandlesAPacketSplitAnywhere()
{
    const QByteArray first = TestPackets::State({3, 1, 3, 0});
    const QByteArray second = TestPackets::State({1, 2, 1, 1, 4, 4, 0});
    const QByteArray stream = first + second;
    // Every cut into two reads and every cut into three, header bytes included.
    for (int a = 1; a < stream.size(); ++a) {
        // Starting b at a makes the middle read empty, which covers the cuts into two; b stays
        // below the stream size, so the last read has at least one byte.
        for (int b = a; b < stream.size(); ++b) {
            Splitting splitting;
            QVERIFY(splitting.Feed(stream.left(a)));
            QVERIFY(splitting.Feed(stream.mid(a, b - a)));
            // The first packet has 28 bytes. With a = 10, a cut at b = 27 must have delivered
            // nothing yet, while b = 28 must have delivered one packet: it may not wait for bytes
            // of the next.
            if (a < first.size())
                QCOMPARE(splitting.packets.size(), b < first.size() ? 0 : 1);
            QVERIFY(splitting.Feed(stream.mid(b)));
            QCOMPARE(splitting.packets.size(), 2);
            QCOMPARE(splitting.packets[0], first);
            QCOMPARE(splitting.packets[1], second);
            QCOMPARE(splitting.splitter.HeldCount(), 0);
        }
    }
    // Byte by byte.
    Splitting single;
    for (char c : stream)
        QVERIFY(single.Feed(QByteArray(1, c)));
    // The parentheses are needed because the preprocessor would take the comma inside the braces
    // as a separator of macro arguments.
    QCOMPARE(single.packets, (QList<QByteArray> {first, second}));
}

void TestPhonePackets::splitterHandlesSeveralPacketsInOneRead()
{
    QList<QByteArray> expected;
    QByteArray stream;
    for (int i = 0; i < 50; ++i) {
        expected.append(TestPackets::State({1, i, 1, 0, 0}));
        stream += expected.last();
    }
    const QByteArray tail = TestPackets::State({2, 0, 5});
    // Five bytes hold the head and one byte of the length, so the splitter must keep them and not
    // act on a partial length.
    stream += tail.left(5);
    Splitting splitting;
    QVERIFY(splitting.Feed(stream)); // more than one buffer's worth, copied in as it fits
    QCOMPARE(splitting.packets, expected);
    QVERIFY(splitting.Feed(tail.mid(5)));
    QCOMPARE(splitting.packets.last(), tail);
}

void TestPhonePackets::splitterSkipsOtherKinds()
{
    Splitting splitting;
    const QByteArray control = TestPackets::Command(0x0334, {4, 0});
    const QByteArray hello = TestPackets::Command(0x0438, {1, 2, 3});
    const QByteArray state = TestPackets::State({2, 0, 1});
    // Packets of other kinds are dropped but still measured by their length field; otherwise the
    // state packet between them would not be found.
    QVERIFY(splitting.Feed(control + hello + state + control));
    QCOMPARE(splitting.packets, QList<QByteArray> {state});
}

void TestPhonePackets::splitterAcceptsTheLargestPacket()
{
    QList<qint32> body {5};
    // Each entry adds 4 bytes to the fixed 12, so the loop ends with 509 entries: 12 + 4 * 509 =
    // 2048.
    while (12 + 4 * body.size() < CommandStreamSplitter::kBufferSize - 1)
        body.append(0);
    QByteArray packet = TestPackets::State(body); // 2048 bytes
    packet.insert(packet.size() - 4, '\0');       // 2049 bytes
    // The extra byte went in before the trailer, so the length field must be rewritten to 2049, or
    // the packet would be cut one byte early.
    packet.replace(4, 4, TestPackets::Int32(packet.size()));
    QCOMPARE(packet.size(), CommandStreamSplitter::kBufferSize);
    Splitting splitting;
    // Two in a row show that the full buffer is emptied completely before the second packet is
    // taken in.
    QVERIFY(splitting.Feed(packet + packet));
    QCOMPARE(splitting.packets.size(), 2);
}

void TestPhonePackets::splitterBreaksOnImpossibleLengths_data()
{
    QTest::addColumn<qint32>("length");
    QTest::newRow("0") << 0;
    // One less than the 12 bytes that head, length and trailer need by themselves. The row 2050 is
    // likewise one above the largest length accepted.
    QTest::newRow("11") << 11;
    QTest::newRow("2050") << 2050;
    QTest::newRow("-12") << -12;
    QTest::newRow("INT_MAX") << qint32(0x7FFFFFFF);
    QTest::newRow("INT_MIN") << qint32(0x80000000);
}

void TestPhonePackets::splitterBreaksOnImpossibleLengths()
{
    QFETCH(qint32, length);
    const QByteArray good = TestPackets::State({2, 0, 1});
    QByteArray bad = TestPackets::State({1, 1, 1, 0, 0});
    bad.replace(4, 4, TestPackets::Int32(length));
    Splitting splitting;
    // One read holds all three packets. The good one after the bad must not be delivered, because
    // with a false length its start can't be known.
    QVERIFY(!splitting.Feed(good + bad + good));
    QCOMPARE(splitting.packets, QList<QByteArray> {good}); // what came before is still handled
    QVERIFY(splitting.splitter.IsBroken());
    QVERIFY(!splitting.Feed(good)); // stays broken until the connection is made again
    splitting.splitter.Reset();
    QVERIFY(splitting.Feed(good));
    QCOMPARE(splitting.packets.size(), 2);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPhonePackets)
#include "tst_phonepackets.moc"
