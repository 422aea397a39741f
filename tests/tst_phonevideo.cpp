// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The phone's video stream: packet framing, the SPS size reader and H.264
// decoding to BGRA, on streams made by the real encoder.
#include "support/H264TestStream.h"
#include "support/ProcessMemory.h"
#include "support/TestPackets.h"

#include "sources/FfmpegLog.h"
#include "sources/phone/H264Decoder.h"
#include "sources/phone/ParseSpsSize.h"
#include "sources/phone/VideoPacketAssembler.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Plays the part of the connection: it copies bytes straight into the assembler and records each
// payload that comes out.
struct Framing
{
    VideoPacketAssembler assembler;
    QList<QByteArray> payloads;
    // Feeds bytes in pieces of nPiece (or as much as the assembler wants).
    bool Feed(const QByteArray& bytes, int nPiece = 1 << 30)
    {
        for (int i = 0; i < bytes.size();) {
            // Wanted() is the most that may be copied to WritePointer(), so a piece never runs
            // past the part being filled, even when more input is at hand.
            const int n = std::min({nPiece, assembler.Wanted(), int(bytes.size() - i)});
            // A broken assembler wants 0 bytes. Without this exit i would stop advancing and the
            // loop would never end.
            if (n <= 0)
                return false;
            // The pointer is asked for again on each turn, since the place to write moves with
            // every Commit().
            std::memcpy(assembler.WritePointer(), bytes.constData() + i, size_t(n));
            if (!assembler.Commit(n, [this](const uint8_t* p, uint32_t nLength) {
                    payloads.append(QByteArray(reinterpret_cast<const char*>(p), int(nLength)));
                }))
                return false;
            i += n;
        }
        return true;
    }
};

// constData() is not null even for an empty array, so the null pointer case has to call
// ParseSpsSize() directly.
bool Sps(const QByteArray& sps, int* pnWidth, int* pnHeight)
{
    return ParseSpsSize(reinterpret_cast<const uint8_t*>(sps.constData()), sps.size(), pnWidth, pnHeight);
}

// Colour of a BGRA pixel as 0xRRGGBB.
unsigned PixelAt(const uint8_t* pBgra, int nWidth, int x, int y)
{
    // Rows follow each other without padding, so (40, 40) at width 320 lies at (40 * 320 + 40) * 4
    // = 51360. Widening y first keeps the product out of int range limits. The bytes 10 20 30 FF
    // give 0x302010.
    const uint8_t* p = pBgra + (size_t(y) * nWidth + x) * 4;
    return unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
}

// Compares blue, green and red separately, so a large error in one channel can't be hidden by the
// others. With a tolerance of 24, red 0xFF against 0xE8 differs by 23 and passes; against 0xE6 it
// differs by 25 and fails. The casts to int matter because an unsigned difference would wrap.
bool Near(unsigned a, unsigned b, int nTolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > nTolerance)
            return false;
    return true;
}

} // namespace

class TestPhoneVideo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the other slots, so the log handling is installed
    // before a decoder is opened.
    void initTestCase() { FfmpegLog::Install(); }

    void packetInManySmallReadsIsDeliveredOnce();
    void emptyPayloadIsDeliveredAfterItsTrailer();
    void smallerPacketReusesTheBuffer();
    void impossiblePayloadLengthsBreakTheStream_data();
    void impossiblePayloadLengthsBreakTheStream();

    void spsSizeOfEncodedStreams_data();
    void spsSizeOfEncodedStreams();
    void truncatedSpsReturnsFalse();
    void otherNalTypesReturnFalse();

    void decodesARealStreamInColour();
    void bytesThatCompleteNoFrameDecodeNothing();
    void sizeChangeReallocatesTheBgraBuffer();
    void garbageDecodesNothingAndDoesNotCrash();

    void picturesAboveTheSizeLimitAreRefused_data();
    void picturesAboveTheSizeLimitAreRefused();
    void unitThatNeverEndsResetsTheParser();
};

void TestPhoneVideo::packetInManySmallReadsIsDeliveredOnce()
{
    QByteArray payload;
    // Steps of 7 run through all 256 byte values before repeating, so a lost, doubled or shifted
    // byte at a read border changes the payload.
    for (int i = 0; i < 1000; ++i)
        payload += char(i * 7);
    const QByteArray stream = TestPackets::Video(payload) + TestPackets::Video("xyz");
    // An empty packet is 36 bytes, 32 of header and 4 of trailer, so 31 and 33 end a read just
    // before and just after the header. Size 1 stops at every possible border.
    for (int nPiece : {1, 3, 7, 31, 33, 100}) {
        Framing framing;
        QVERIFY(framing.Feed(stream, nPiece));
        QCOMPARE(framing.payloads.size(), 2);
        QCOMPARE(framing.payloads[0], payload);
        QCOMPARE(framing.payloads[1], QByteArray("xyz"));
    }
}

void TestPhoneVideo::emptyPayloadIsDeliveredAfterItsTrailer()
{
    Framing framing;
    const QByteArray packet = TestPackets::Video(QByteArray());
    QCOMPARE(packet.size(), 36);
    QVERIFY(framing.Feed(packet.left(35)));
    // A payload of length 0 must not be reported as soon as the header is complete. With 35 of 36
    // bytes in, the last trailer byte is missing, and taking the next packet then would start it
    // one byte off.
    QCOMPARE(framing.payloads.size(), 0); // the 4 trailing bytes are still awaited
    QVERIFY(framing.Feed(packet.mid(35)));
    QCOMPARE(framing.payloads, QList<QByteArray> {QByteArray()});
}

void TestPhoneVideo::smallerPacketReusesTheBuffer()
{
    Framing framing;
    QVERIFY(framing.Feed(TestPackets::Video(QByteArray(5000, 'a'))));
    // The buffer takes the payload and its 4 trailer bytes: 5000 + 4. The later 10-byte packet
    // needs only 14 and leaves the capacity alone.
    QCOMPARE(framing.assembler.PayloadCapacity(), 5004);
    QVERIFY(framing.Feed(TestPackets::Video(QByteArray(10, 'b'))));
    QCOMPARE(framing.assembler.PayloadCapacity(), 5004);
    // The payload must have its own length of 10, not show leftover bytes from the larger packet
    // before it.
    QCOMPARE(framing.payloads.last(), QByteArray(10, 'b'));
}

void TestPhoneVideo::impossiblePayloadLengthsBreakTheStream_data()
{
    QTest::addColumn<qint32>("length");
    QTest::newRow("-1") << -1;
    QTest::newRow("INT_MIN") << qint32(0x80000000);
    QTest::newRow("INT_MAX") << qint32(0x7FFFFFFF);
    QTest::newRow("just above the limit") << qint32(VideoPacketAssembler::kMaxPayload + 1);
    // 0x7FFFFFFC + 4 is 0x80000000, which no longer fits a signed 32-bit value, so the limit must
    // be tested before the trailer is added.
    QTest::newRow("2^31 - 4 (L + 4 would overflow)") << qint32(0x7FFFFFFC);
}

void TestPhoneVideo::impossiblePayloadLengthsBreakTheStream()
{
    QFETCH(qint32, length);
    Framing framing;
    // The valid packet comes first, so the check that follows also shows that it was delivered
    // before the stream broke.
    QVERIFY(!framing.Feed(TestPackets::Video("ok") + TestPackets::VideoWithLength(length, "abcdef")));
    QCOMPARE(framing.payloads, QList<QByteArray> {"ok"});
    QVERIFY(framing.assembler.IsBroken());
    // Wanting nothing is how the assembler stops its caller from reading on; Framing::Feed()
    // relies on it.
    QCOMPARE(framing.assembler.Wanted(), 0);
    QVERIFY(framing.assembler.PayloadCapacity() < 1024); // nothing was allocated for it
}

void TestPhoneVideo::spsSizeOfEncodedStreams_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    QTest::addColumn<int>("profileIdc");
    // The SPS counts whole 16-pixel macroblocks: 1080 / 16 = 67.5 becomes 68, and 68 * 16 = 1088.
    // The cropping back to 1080 is not applied by this reader, so the expected size is the coded
    // one.
    QTest::newRow("1920x1080 high") << 1920 << 1080 << "high" << 1920 << 1088 << 100;
    QTest::newRow("1280x720 baseline") << 1280 << 720 << "baseline" << 1280 << 720 << 66;
    QTest::newRow("640x480 main") << 640 << 480 << "main" << 640 << 480 << 77;
    // Both sides need rounding here: 200 becomes 13 * 16 = 208 and 120 becomes 8 * 16 = 128. High
    // profile also places extra fields ahead of the size, which baseline and main do not have.
    QTest::newRow("200x120 high") << 200 << 120 << "high" << 208 << 128 << 100;
}

void TestPhoneVideo::spsSizeOfEncodedStreams()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, profile);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);
    QFETCH(int, profileIdc);
    H264TestStream stream;
    QVERIFY2(stream.Encode(width, height, 1, profile), qPrintable(stream.Error()));
    const QByteArray sps = stream.Sps();
    QVERIFY(sps.size() > 4);
    // Byte 0 is the NAL header and byte 1 the profile. Checking it makes sure that the encoder
    // really used the profile whose SPS layout the row is meant to cover.
    QCOMPARE(int(uint8_t(sps[1])), profileIdc);
    int nWidth = 0, nHeight = 0;
    QVERIFY(Sps(sps, &nWidth, &nHeight));
    QCOMPARE(nWidth, expectedWidth);
    QCOMPARE(nHeight, expectedHeight);
}

void TestPhoneVideo::truncatedSpsReturnsFalse()
{
    H264TestStream stream;
    QVERIFY(stream.Encode(1920, 1080, 1, "high"));
    const QByteArray sps = stream.Sps();
    int nWidth = 0, nHeight = 0;
    QVERIFY(Sps(sps, &nWidth, &nHeight));
    // Find the shortest prefix that still holds the size; every shorter one fails.
    int nShortest = sps.size();
    // Fields after the size are not needed by the reader, so a cut there still succeeds. The loop
    // drops one byte at a time until the first failure, which leaves the exact border.
    while (nShortest > 1 && Sps(sps.left(nShortest - 1), &nWidth, &nHeight))
        --nShortest;
    // The NAL header, profile, constraint flags and level take the first 4 bytes, so the size
    // can't be complete within them.
    QVERIFY(nShortest > 4);
    for (int n = 0; n < nShortest; ++n) {
        // Copy to a buffer of exactly n bytes so that a read beyond it is caught
        // by a memory checker.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size_t(std::max(n, 1))]);
        std::memcpy(exact.get(), sps.constData(), size_t(n));
        // A value that no stream can give shows that a failed call leaves the width as it was. It
        // has to be set again on each turn.
        nWidth = -7;
        QVERIFY2(!ParseSpsSize(exact.get(), n, &nWidth, &nHeight), qPrintable(QString::number(n)));
        QCOMPARE(nWidth, -7);
    }
    // A stream of zero bits never ends its Exp-Golomb code.
    const QByteArray zeros = QByteArray(1, '\x67') + QByteArray(64, '\0');
    // The first byte, 0x67, has type 7 and passes the type check, so the refusal must come from
    // the bit reader. Such a code counts zeros up to a 1 bit, and the count has to stop at the end
    // of the data.
    QVERIFY(!Sps(zeros, &nWidth, &nHeight));
}

void TestPhoneVideo::otherNalTypesReturnFalse()
{
    H264TestStream stream;
    QVERIFY(stream.Encode(320, 240, 1));
    QByteArray pps = stream.Sps();
    // Keeps the upper three bits and sets the low five, the NAL type, to 8. The rest is still a
    // valid SPS, so only the type can be the reason for the refusal.
    pps[0] = char((pps[0] & 0xE0) | 8);
    int nWidth = 0, nHeight = 0;
    QVERIFY(!Sps(pps, &nWidth, &nHeight));
    // A null pointer must be refused even though the length says that 10 bytes are there.
    QVERIFY(!ParseSpsSize(nullptr, 10, &nWidth, &nHeight));
}

void TestPhoneVideo::decodesARealStreamInColour()
{
    H264TestStream stream;
    QVERIFY(stream.Encode(320, 240, 5));
    H264Decoder decoder;
    QVERIFY(decoder.Open());
    int nWidth = 0, nHeight = 0;
    int nPictures = 0;
    for (const QByteArray& unit : stream.Units())
        nPictures += decoder.Decode(reinterpret_cast<const uint8_t*>(unit.constData()), unit.size(), &nWidth, &nHeight);
    // The parser hands a frame on when the next one begins, so the last one waits.
    QVERIFY(nPictures >= 4);
    QCOMPARE(nWidth, 320);
    QCOMPARE(nHeight, 240);
    QCOMPARE(decoder.GetBgraSize(), 320 * 240 * 4);
    const uint8_t* pBgra = decoder.GetBgraBuffer();
    QVERIFY(pBgra);
    // One point in each quarter of the picture, well away from the middle lines and the edges,
    // where compression blurs colours together.
    const QPoint probes[] = {{40, 40}, {280, 40}, {40, 200}, {280, 200}};
    for (const QPoint& probe : probes) {
        const unsigned nExpected = H264TestStream::ColourAt(probe.x(), probe.y(), 320, 240);
        const unsigned nActual = PixelAt(pBgra, 320, probe.x(), probe.y());
        // The tolerance allows for lossy compression and the conversion between YUV and RGB.
        // Swapped red and blue channels would be much further off for a strong colour.
        QVERIFY2(Near(nActual, nExpected, 24), qPrintable(QString("%1,%2: %3 instead of %4")
                                                              .arg(probe.x())
                                                              .arg(probe.y())
                                                              .arg(nActual, 6, 16, QChar('0'))
                                                              .arg(nExpected, 6, 16, QChar('0'))));
    }
    QVERIFY(decoder.Close());
    // Close() gives up the picture buffer, so pBgra must not be read after this point.
    QVERIFY(!decoder.GetBgraBuffer());
}

void TestPhoneVideo::bytesThatCompleteNoFrameDecodeNothing()
{
    H264TestStream stream;
    QVERIFY(stream.Encode(160, 128, 3));
    H264Decoder decoder;
    QVERIFY(decoder.Open());
    int nWidth = 0, nHeight = 0;
    const QByteArray first = stream.Units()[0];
    // Half of the first picture completes nothing.
    QCOMPARE(decoder.Decode(reinterpret_cast<const uint8_t*>(first.constData()), first.size() / 2, &nWidth, &nHeight),
             0);
    QVERIFY(!decoder.GetBgraBuffer());
    // The size outputs are written only when there is a picture; a caller's earlier values survive
    // a call that returns 0.
    QCOMPARE(nWidth, 0);
}

void TestPhoneVideo::sizeChangeReallocatesTheBgraBuffer()
{
    H264TestStream big;
    QVERIFY(big.Encode(1920, 1080, 2, "high"));
    H264TestStream small;
    QVERIFY(small.Encode(640, 480, 3));
    H264Decoder decoder;
    QVERIFY(decoder.Open());
    // The phone camera starts from the SPS size.
    int nWidth = 0, nHeight = 0;
    QVERIFY(Sps(big.Sps(), &nWidth, &nHeight));
    QCOMPARE(nHeight, 1088);
    // Both streams go in with one call, so the size changes in the middle of a single Decode().
    const QByteArray all = big.All() + small.All();
    int nPictures = decoder.Decode(reinterpret_cast<const uint8_t*>(all.constData()), all.size(), &nWidth, &nHeight);
    // Of the five frames the last one is still held, and the test leaves room for one more to be
    // missing.
    QVERIFY(nPictures >= 3);
    QCOMPARE(nWidth, 640);
    QCOMPARE(nHeight, 480);
    // The buffer size follows the latest picture, 640 * 480 * 4 = 1228800 bytes, rather than
    // staying at the larger size from before.
    QCOMPARE(decoder.GetBgraSize(), 640 * 480 * 4);

    H264Decoder first;
    QVERIFY(first.Open());
    nWidth = 1920;
    nHeight = 1088;
    const QByteArray units = big.All();
    QVERIFY(first.Decode(reinterpret_cast<const uint8_t*>(units.constData()), units.size(), &nWidth, &nHeight) >= 1);
    // The starting value of 1088 came from the uncropped SPS size. Decode() replaces it with the
    // cropped height, so a caller must take the size again after decoding.
    QCOMPARE(nHeight, 1080);
    QCOMPARE(first.GetBgraSize(), 1920 * 1080 * 4);
}

void TestPhoneVideo::garbageDecodesNothingAndDoesNotCrash()
{
    H264Decoder decoder;
    QVERIFY(decoder.Open());
    QByteArray garbage;
    quint32 nSeed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // A fixed seed gives the same bytes on every run, and unsigned overflow wraps by
        // definition. The byte is taken from bit 16 up because the low bits of such a generator
        // repeat quickly.
        nSeed = nSeed * 1103515245u + 12345u;
        garbage += char(nSeed >> 16);
        // Adds 50 start codes, each with a 0x65 header for a key frame slice, so that the noise
        // gets past the parser and reaches the decoder. The length 5 is given because the text
        // starts with zero bytes.
        if (i % 4000 == 0)
            garbage += QByteArray("\0\0\0\1\x65", 5);
    }
    int nWidth = 0, nHeight = 0;
    decoder.Decode(reinterpret_cast<const uint8_t*>(garbage.constData()), garbage.size(), &nWidth, &nHeight);
    // A real stream still decodes afterwards.
    H264TestStream stream;
    QVERIFY(stream.Encode(320, 240, 3));
    // Two copies allow the first to suffer from garbage still held in the parser while the second
    // starts afresh.
    const QByteArray all = stream.All() + stream.All();
    QVERIFY(decoder.Decode(reinterpret_cast<const uint8_t*>(all.constData()), all.size(), &nWidth, &nHeight) >= 1);
    QCOMPARE(nWidth, 320);
}

void TestPhoneVideo::picturesAboveTheSizeLimitAreRefused_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("refused");
    QTest::newRow("15872x15872") << 15872 << 15872 << true;
    QTest::newRow("8192x8192") << 8192 << 8192 << true;
    // 8208 is the next multiple of 16 after 8192. The picture has only about 8.4 million pixels,
    // so it must be refused for its side alone.
    QTest::newRow("8208 wide") << 8208 << 1024 << true;
    QTest::newRow("8208 high") << 1024 << 8208 << true;
    // Both sides are within 8192 here, but 7680 * 5216 = 40,058,880 pixels, so the area decides.
    // The accepted 8192x4096 has 33,554,432.
    QTest::newRow("7680x5216, above 40 megapixels") << 7680 << 5216 << true;
    QTest::newRow("4K") << 3840 << 2160 << false;
    QTest::newRow("8192x4096") << 8192 << 4096 << false;
}

// A stream whose SPS announces a huge picture (the slice data are those of a
// small one) is refused at that SPS, before the decoder allocates pictures
// for it: the process does not grow.
void TestPhoneVideo::picturesAboveTheSizeLimitAreRefused()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, refused);
    H264TestStream stream;
    QVERIFY2(stream.Encode(64, 64, 3), qPrintable(stream.Error()));
    const QByteArray claim = stream.FirstUnitClaiming(width, height);
    QVERIFY(!claim.isEmpty());
    int nWidth = 0, nHeight = 0;
    QVERIFY(ParseSpsSize(reinterpret_cast<const uint8_t*>(stream.Sps().constData()), stream.Sps().size(), &nWidth,
                         &nHeight));
    // Checks the rule by itself first, so a wrong limit can be told apart from a decoder that does
    // not apply it.
    QCOMPARE(H264Decoder::IsPictureSizeAllowed(width, height), !refused);

    H264Decoder decoder;
    QVERIFY(decoder.Open());
    // The decoder is already open, so its own start-up memory is not counted. The peak is reset
    // before the baseline is read, so that the difference covers only what decoding adds.
    QVERIFY(ProcessMemory::ResetPeak());
    const int64_t nBefore = ProcessMemory::ResidentBytes();
    int nResult = 0;
    // Stops at the first refusal, since a later call could return something else and hide it.
    // Accepted sizes go through all four rounds.
    for (int i = 0; i < 4 && nResult != H264Decoder::kRefused; ++i) {
        // The parser hands out a frame once the next one starts.
        const QByteArray bytes = claim + stream.Units().value(1);
        nResult = decoder.Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &nWidth, &nHeight);
    }
    QCOMPARE(nResult == H264Decoder::kRefused, refused);
    if (refused) {
        // 15872x15872 held 8 GB before the limit; a refused stream costs next to nothing.
        QVERIFY2(ProcessMemory::PeakBytes() - nBefore < 64 * 1024 * 1024,
                 qPrintable(QString::number((ProcessMemory::PeakBytes() - nBefore) >> 20) + " MiB"));
        QCOMPARE(decoder.GetBgraSize(), 0);
    }
}

// A start code followed by bytes that never end the unit: the parser lets
// go of them past the bound instead of holding all of them, and a real
// stream after them decodes.
void TestPhoneVideo::unitThatNeverEndsResetsTheParser()
{
    H264Decoder decoder;
    QVERIFY(decoder.Open());
    QVERIFY(ProcessMemory::ResetPeak());
    const int64_t nBefore = ProcessMemory::ResidentBytes();
    int nWidth = 0, nHeight = 0;
    const QByteArray start("\0\0\0\1\x65", 5);
    QCOMPARE(decoder.Decode(reinterpret_cast<const uint8_t*>(start.constData()), start.size(), &nWidth, &nHeight), 0);
    // The filler has no zero bytes, so it can't contain a start code by accident, and no call can
    // complete a unit.
    const QByteArray endless(1024 * 1024, '\x11');
    for (int i = 0; i < 72; ++i)
        QCOMPARE(
            decoder.Decode(reinterpret_cast<const uint8_t*>(endless.constData()), endless.size(), &nWidth, &nHeight),
            0);
    // The count stays at 1 over all 72 calls because the bytes after the overflow are dropped, not
    // gathered into another unit.
    QCOMPARE(decoder.GetUnitOverflows(), 1); // then nothing is held until a start code
    // Without the bound the parser held all 72 MiB (and more while growing).
    QVERIFY2(ProcessMemory::PeakBytes() - nBefore < 48 * 1024 * 1024,
             qPrintable(QString::number((ProcessMemory::PeakBytes() - nBefore) >> 20) + " MiB"));

    H264TestStream stream;
    QVERIFY2(stream.Encode(160, 120, 4), qPrintable(stream.Error()));
    const QByteArray all = stream.All();
    int nPictures = 0;
    // The start of the second copy releases the last frame of the first. Of the 8 frames sent, 4
    // are enough, which leaves room for losses while the parser finds its place again.
    for (int i = 0; i < 2; ++i)
        nPictures += decoder.Decode(reinterpret_cast<const uint8_t*>(all.constData()), all.size(), &nWidth, &nHeight);
    QVERIFY(nPictures >= 4);
    QCOMPARE(nWidth, 160);
    QCOMPARE(nHeight, 120);
}

// No window is needed because the decoded pictures are checked in memory.
QTEST_GUILESS_MAIN(TestPhoneVideo)
#include "tst_phonevideo.moc"
