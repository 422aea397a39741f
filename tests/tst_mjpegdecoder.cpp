// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/MjpegDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include "support/JpegSamples.h"

#include <turbojpeg.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Turns the four bytes of one pixel, stored as blue, green, red, alpha, into a QColor. The offset
// takes a row to be exactly Width() * 4 bytes, so padded rows would give wrong colours. Nothing
// checks x and y against the picture.
QColor PixelAt(const MjpegDecoder& decoder, int x, int y)
{
    // The cast comes before the multiplication so that the offset is worked out in size_t. In a
    // 160x120 picture, pixel 159,119 is at (119 * 160 + 159) * 4 = 76796, the last four of 76800
    // bytes.
    const uint8_t* p = decoder.Buffer() + (size_t(y) * decoder.Width() + x) * 4;
    return QColor(p[2], p[1], p[0], p[3]);
}

// Each colour channel may differ by up to nTolerance, since JPEG is lossy. Alpha is left out, so
// tests that care about it compare it separately.
bool Near(const QColor& a, const QColor& b, int nTolerance = 12)
{
    return std::abs(a.red() - b.red()) <= nTolerance && std::abs(a.green() - b.green()) <= nTolerance
           && std::abs(a.blue() - b.blue()) <= nTolerance;
}

// Encodes one plain level from a single-channel image, so the decoder has to spread brightness
// over blue, green and red itself.
Bytes GreyJpeg(int w, int h, int nLevel)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(QColor(nLevel, nLevel, nLevel));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return Bytes(bytes.begin(), bytes.end());
}

// Four quadrants of plain colour (red, green, blue, white).
QImage Quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(220, 30, 30));
    // The right and bottom parts take w - w / 2 and h - h / 2, so an odd size leaves no unpainted
    // column or row; a new QImage starts with undefined pixels.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 200, 40));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(20, 40, 210));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(250, 250, 250));
    return image;
}

// Centres of the four quadrants.
QVector<QPoint> QuadrantCentres(int w, int h)
{
    // The order is top left, top right, bottom left, bottom right at every size, so entry i of two
    // lists names the same quadrant in a picture and in its shrunk copy.
    return {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)};
}

// Uses the brightness weights of JPEG's own colour conversion. The red quadrant (220, 30, 30)
// gives 65.78 + 17.61 + 3.42 = 86.81, so 87 in all three channels.
QColor Grey(const QColor& c)
{
    const int y = qRound(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue());
    return QColor(y, y, y);
}

} // namespace

// Needed for addColumn and QFETCH, which carry values by their meta type. The macro specialises a
// Qt template and therefore has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(MjpegDecoder::Engine)
Q_DECLARE_METATYPE(MjpegDecoder::Buffering)
Q_DECLARE_METATYPE(MjpegDecoder::Outcome)

class TestMjpegDecoder : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added, with a fresh fetch of the columns.
    void decodesSolid_data();
    void decodesSolid();
    void rowsArePacked_data();
    void rowsArePacked();
    void decodesGreyscale();
    void rejects_data();
    void rejects();
    void sizeChangesAndBufferOnlyGrows();
    void decodesEachSubsampling_data();
    void decodesEachSubsampling();
    void decodesWithoutHuffmanTables();
    void refusedSampleGoesToFFmpeg();
    void dropsDamagedSamples_data();
    void dropsDamagedSamples();
    void endOfImageCheck_data();
    void endOfImageCheck();
};

// Runs each size through both engines. 33x17 ends in the middle of a JPEG block in both
// directions, and 1x1 is the smallest picture there is.
void TestMjpegDecoder::decodesSolid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<MjpegDecoder::Engine>("engine");
    for (MjpegDecoder::Engine e : {MjpegDecoder::Engine::TurboJpegFirst, MjpegDecoder::Engine::FFmpegOnly}) {
        const char* pszEngine = e == MjpegDecoder::Engine::FFmpegOnly ? "ffmpeg" : "turbo";
        QTest::addRow("%s 720p red", pszEngine) << 1280 << 720 << QColor(230, 20, 20) << e;
        QTest::addRow("%s odd size teal", pszEngine) << 33 << 17 << QColor(0, 128, 128) << e;
        QTest::addRow("%s one pixel", pszEngine) << 1 << 1 << QColor(250, 250, 250) << e;
        QTest::addRow("%s 5 MP dark blue", pszEngine) << 2592 << 1944 << QColor(10, 20, 120) << e;
    }
}

void TestMjpegDecoder::decodesSolid()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QColor, colour);
    QFETCH(MjpegDecoder::Engine, engine);
    MjpegDecoder decoder(engine);
    QVERIFY(decoder.IsOpened());
    const Bytes jpeg = JpegSamples::Solid(width, height, colour);
    QVERIFY(decoder.Decode(jpeg.data(), jpeg.size()));
    // The outcome names the engine that produced the picture. Without this check a turbo row would
    // still pass if the sample had quietly gone to FFmpeg.
    QCOMPARE(decoder.LastOutcome(), engine == MjpegDecoder::Engine::FFmpegOnly
                                        ? MjpegDecoder::Outcome::DecodedFFmpeg
                                        : MjpegDecoder::Outcome::DecodedTurboJpeg);
    QCOMPARE(decoder.Width(), width);
    QCOMPARE(decoder.Height(), height);
    // Only a lower bound: the buffer may be larger than the picture needs.
    QVERIFY(decoder.Capacity() >= width * height * 4);
    // The last pixel shows whether partly filled blocks at the right and bottom edges come out: in
    // 33x17 it is 32,16, the first pixel of a new 8x8 block. For 1x1 all three points are the same
    // pixel.
    for (const QPoint& pt : {QPoint(0, 0), QPoint(width - 1, height - 1), QPoint(width / 2, height / 2)}) {
        const QColor got = PixelAt(decoder, pt.x(), pt.y());
        QVERIFY2(Near(got, colour), qPrintable(QString("%1 at %2,%3").arg(got.name()).arg(pt.x()).arg(pt.y())));
        QCOMPARE(got.alpha(), 255);
    }
}

void TestMjpegDecoder::rowsArePacked_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1920x1080") << 1920 << 1080;
    // 1000 is 62 * 16 + 8, so a decoder that rounds its rows up to whole 16-pixel blocks would
    // make them 1008 pixels wide.
    QTest::newRow("width not a multiple of 16") << 1000 << 64;
}

void TestMjpegDecoder::rowsArePacked()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // Left half red, right half blue (FFmpeg's encoder, 4:2:2 like a webcam):
    // with rows of exactly width * 4 bytes every row starts red and ends blue.
    const Bytes jpeg = JpegSamples::Halves(width, height, QColor(220, 0, 0), QColor(0, 0, 220));
    MjpegDecoder decoder;
    QVERIFY(decoder.Decode(jpeg.data(), jpeg.size()));
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(width, height));
    // Row 0 looks right even with padded rows; the later ones do not. With rows of 1008 pixels,
    // reading 2,21 of the 1000x64 picture would land on pixel 21002, which is row 20, column 842,
    // in the blue half.
    for (int y : {0, height / 3, height - 1}) {
        // Both probes are two pixels in from the side edges, far from the middle, where the two
        // colours can bleed into each other.
        QVERIFY(Near(PixelAt(decoder, 2, y), QColor(220, 0, 0), 16));
        QVERIFY(Near(PixelAt(decoder, width - 3, y), QColor(0, 0, 220), 16));
    }
}

// One plain level leaves little room for coding error, hence the narrow tolerance of 4. The alpha
// must be filled in as opaque, as a grey JPEG has none.
void TestMjpegDecoder::decodesGreyscale()
{
    const Bytes jpeg = GreyJpeg(160, 90, 100);
    MjpegDecoder decoder;
    QVERIFY(decoder.Decode(jpeg.data(), jpeg.size()));
    QVERIFY(Near(PixelAt(decoder, 80, 45), QColor(100, 100, 100), 4));
    QCOMPARE(PixelAt(decoder, 80, 45).alpha(), 255);
}

void TestMjpegDecoder::rejects_data()
{
    QTest::addColumn<Bytes>("sample");
    const Bytes good = JpegSamples::Solid(64, 48, Qt::green);
    QTest::newRow("empty") << Bytes();
    QTest::newRow("random bytes") << JpegSamples::Garbage(20000);
    // Ends with a proper end-of-image marker but has no frame or scan between the markers, so
    // looking at the tail alone would not reject it.
    QTest::newRow("only start and end markers") << Bytes {0xFF, 0xD8, 0xFF, 0xD9};
    QTest::newRow("header cut short") << Bytes(good.begin(), good.begin() + 40);
    Bytes noScan(good.begin(), good.end());
    noScan.resize(noScan.size() / 2);
    // The first two bytes, the start marker, are kept, so the sample still begins like a JPEG and
    // fails only further on.
    std::fill(noScan.begin() + 2, noScan.end(), 0x00); // markers wiped out
    QTest::newRow("markers wiped") << noScan;
}

void TestMjpegDecoder::rejects()
{
    QFETCH(Bytes, sample);
    MjpegDecoder decoder;
    QVERIFY(!decoder.Decode(sample.data(), sample.size()));
    // A null pointer has to be refused whatever length comes with it.
    QVERIFY(!decoder.Decode(nullptr, 100));
    // The decoder is fine afterwards, libjpeg-turbo included.
    const Bytes good = JpegSamples::Solid(64, 48, Qt::green);
    // The same decoder object is used after two failures. The outcome checked next shows that a
    // rejected sample does not leave it on FFmpeg for the samples that follow.
    QVERIFY(decoder.Decode(good.data(), good.size()));
    QCOMPARE(decoder.LastOutcome(), MjpegDecoder::Outcome::DecodedTurboJpeg);
    QVERIFY(Near(PixelAt(decoder, 10, 10), QColor(0, 255, 0)));
}

void TestMjpegDecoder::sizeChangesAndBufferOnlyGrows()
{
    // Two buffers take turns (one handed out, one decoded into); once both
    // have grown to the large size, no sample allocates again.
    MjpegDecoder decoder;
    const Bytes big = JpegSamples::Solid(640, 480, Qt::red);
    const Bytes small = JpegSamples::Solid(160, 120, Qt::blue);
    // Two large samples come first, so that each of the two buffers has been decoded into once and
    // has its full size before any address is noted.
    QVERIFY(decoder.Decode(big.data(), big.size()));
    QVERIFY(decoder.Decode(big.data(), big.size()));
    const QSet<const uint8_t*> buffers {decoder.Buffer()};
    QVERIFY(decoder.Decode(big.data(), big.size()));
    // A set drops duplicates, so the size is 2 only if this decode handed out a different address
    // from the one before it.
    const QSet<const uint8_t*> both = buffers + QSet<const uint8_t*> {decoder.Buffer()};
    QCOMPARE(both.size(), 2);
    // Small and large samples alternate. An address outside the set would mean a new allocation,
    // and the capacity has to stay at 640 * 480 * 4 = 1228800 bytes or more although the small
    // picture needs only 76800.
    for (int i = 0; i < 4; ++i) {
        const Bytes& sample = i % 2 == 0 ? small : big;
        QVERIFY(decoder.Decode(sample.data(), sample.size()));
        QVERIFY(both.contains(decoder.Buffer()));
        QVERIFY(decoder.Capacity() >= 640 * 480 * 4);
    }
    QVERIFY(decoder.Decode(small.data(), small.size()));
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(160, 120));
    // The last pixel is found with the new width of 160. It is blue only if the rows are packed
    // for the small picture and not laid out for the old width of 640.
    QVERIFY(Near(PixelAt(decoder, 159, 119), QColor(0, 0, 255)));
    QVERIFY(decoder.Decode(big.data(), big.size()));
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(640, 480));
    QVERIFY(Near(PixelAt(decoder, 639, 479), QColor(255, 0, 0)));
}

void TestMjpegDecoder::decodesEachSubsampling_data()
{
    QTest::addColumn<int>("subsampling");
    QTest::addColumn<QSize>("size"); // asked of DecodeToSize; empty: Decode in full
    const struct
    {
        const char* pszName;
        int nSubsampling;
    } kinds[] = {{"4:4:4", TJSAMP_444}, {"4:2:2", TJSAMP_422}, {"4:2:0", TJSAMP_420}, {"grey", TJSAMP_GRAY}};
    // Four kinds of chroma by four sizes. QSize() counts as empty, which the test takes as the
    // request for a full decode.
    for (const auto& kind : kinds) {
        QTest::addRow("%s", kind.pszName) << kind.nSubsampling << QSize();
        // Shrunk by way of the planes: by less than the chroma's own
        // subsampling (4:2:0 chroma is enlarged to it), and to a quarter.
        QTest::addRow("%s to 130x77", kind.pszName) << kind.nSubsampling << QSize(130, 77);
        // The 4:2:0 chroma planes of the 200x120 source are 100x60, so here brightness shrinks to
        // a quarter and chroma only to half. For 130x77 the same planes have to be enlarged.
        QTest::addRow("%s to 50x30", kind.pszName) << kind.nSubsampling << QSize(50, 30);
        // Only the height changes, so a mix-up of the horizontal and vertical scale would show.
        QTest::addRow("%s to 200x77, shorter only", kind.pszName) << kind.nSubsampling << QSize(200, 77);
    }
}

void TestMjpegDecoder::decodesEachSubsampling()
{
    QFETCH(int, subsampling);
    QFETCH(QSize, size);
    const int w = 200, h = 120; // not a multiple of the 16-pixel blocks
    const QImage source = Quadrants(w, h);
    const Bytes jpeg = JpegSamples::Turbo(source, subsampling);
    QVERIFY(!jpeg.empty());
    MjpegDecoder decoder;
    QVERIFY(size.isEmpty() ? decoder.Decode(jpeg.data(), jpeg.size())
                           : decoder.DecodeToSize(jpeg.data(), jpeg.size(), size.width(), size.height()));
    QCOMPARE(decoder.LastOutcome(), MjpegDecoder::Outcome::DecodedTurboJpeg);
    const QSize shown = size.isEmpty() ? QSize(w, h) : size;
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), shown);
    // The full size still reports the sample's own dimensions when the picture was shrunk.
    QCOMPARE(QSize(decoder.FullWidth(), decoder.FullHeight()), QSize(w, h));
    const QVector<QPoint> wanted = QuadrantCentres(w, h);
    // The same quadrants are looked up at the shown size: for 130x77 the centres are 32,19, 97,19,
    // 32,57 and 97,57. Being far from the borders, they keep their plain colour after scaling.
    const QVector<QPoint> got = QuadrantCentres(shown.width(), shown.height());
    for (int i = 0; i < wanted.size(); ++i) {
        QColor want = source.pixelColor(wanted[i]);
        // A grey sample has lost its hue, so the expected colour is reduced to its brightness too:
        // green (30, 200, 40) becomes 131.
        if (subsampling == TJSAMP_GRAY)
            want = Grey(want);
        const QColor colour = PixelAt(decoder, got[i].x(), got[i].y());
        QVERIFY2(
            Near(colour, want, 6),
            qPrintable(QString("%1 for %2 at %3,%4").arg(colour.name(), want.name()).arg(got[i].x()).arg(got[i].y())));
        QCOMPARE(colour.alpha(), 255);
    }
}

void TestMjpegDecoder::decodesWithoutHuffmanTables()
{
    // Many USB cameras leave the (standard) Huffman tables out of every sample.
    const Bytes full = JpegSamples::Turbo(Quadrants(320, 240), TJSAMP_422);
    const Bytes bare = JpegSamples::WithoutHuffmanTables(full);
    // Makes sure the helper really took the tables out; otherwise the comparison below would prove
    // nothing.
    QVERIFY(bare.size() < full.size() - 100);
    MjpegDecoder decoder;
    QVERIFY(decoder.Decode(full.data(), full.size()));
    // QByteArray copies the pixels here, so the next decode cannot change what it is compared
    // with.
    const QByteArray want(reinterpret_cast<const char*>(decoder.Buffer()), 320 * 240 * 4);
    QVERIFY(decoder.Decode(bare.data(), bare.size()));
    QCOMPARE(decoder.LastOutcome(), MjpegDecoder::Outcome::DecodedTurboJpeg);
    // Compared byte for byte, without tolerance: the same scan data read with the same tables has
    // to give identical pixels.
    QVERIFY(QByteArray(reinterpret_cast<const char*>(decoder.Buffer()), 320 * 240 * 4) == want);
}

void TestMjpegDecoder::refusedSampleGoesToFFmpeg()
{
    // A lossless JPEG is refused by libjpeg-turbo 2 and decoded by FFmpeg; a
    // standard sample after it goes back to libjpeg-turbo.
    const QImage source = Quadrants(96, 64);
    const Bytes lossless = JpegSamples::Lossless(source);
    // An empty result means no lossless sample was made, and the test should stop here and not
    // blame the decoder.
    QVERIFY(!lossless.empty());
    MjpegDecoder decoder;
    QVERIFY(decoder.Decode(lossless.data(), lossless.size()));
    QCOMPARE(decoder.LastOutcome(), MjpegDecoder::Outcome::DecodedFFmpeg);
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(96, 64));
    // Nothing is lost in coding, so only a difference of 2 for colour conversion is allowed.
    for (const QPoint& pt : QuadrantCentres(96, 64))
        QVERIFY(Near(PixelAt(decoder, pt.x(), pt.y()), source.pixelColor(pt), 2));

    const Bytes normal = JpegSamples::Turbo(source, TJSAMP_420);
    QVERIFY(decoder.Decode(normal.data(), normal.size()));
    QCOMPARE(decoder.LastOutcome(), MjpegDecoder::Outcome::DecodedTurboJpeg);
    // 72,48 is the centre of the bottom right quadrant, the near-white one.
    QVERIFY(Near(PixelAt(decoder, 72, 48), QColor(250, 250, 250), 6));
}

void TestMjpegDecoder::dropsDamagedSamples_data()
{
    QTest::addColumn<Bytes>("sample");
    QTest::addColumn<MjpegDecoder::Engine>("engine");
    QTest::addColumn<MjpegDecoder::Buffering>("buffering");
    QTest::addColumn<QSize>("size"); // the damaged sample asked for at this size; empty: in full
    const Bytes good = JpegSamples::Halves(320, 240, Qt::yellow, Qt::cyan);
    const Bytes half(good.begin(), good.begin() + good.size() / 2);
    Bytes padded = half;
    // The padding makes the sample longer than the good one, so its length gives no hint that half
    // of the data is gone.
    padded.resize(good.size() + 512, 0x00); // cut short, zero padded to the transfer size
    // The end-of-image marker is there, but the scan data in the middle is
    // lost: the decoder runs into the marker early.
    Bytes hole(good.begin(), good.begin() + good.size() / 2);
    // Puts back the last two bytes, the end marker. This sample passes a check of its tail, so the
    // loss has to be noticed while decoding.
    hole.insert(hole.end(), good.end() - 2, good.end());
    const struct
    {
        const char* pszName;
        MjpegDecoder::Engine eEngine;
        MjpegDecoder::Buffering eBuffering;
    } decoders[] = {
        {"turbo", MjpegDecoder::Engine::TurboJpegFirst, MjpegDecoder::Buffering::KeepPrevious},
        {"turbo, one buffer", MjpegDecoder::Engine::TurboJpegFirst, MjpegDecoder::Buffering::Single},
        {"ffmpeg", MjpegDecoder::Engine::FFmpegOnly, MjpegDecoder::Buffering::KeepPrevious},
    };
    for (const auto& d : decoders) {
        QTest::addRow("%s cut at half", d.pszName) << half << d.eEngine << d.eBuffering << QSize();
        QTest::addRow("%s cut and zero padded", d.pszName) << padded << d.eEngine << d.eBuffering << QSize();
        QTest::addRow("%s end marker after lost data", d.pszName) << hole << d.eEngine << d.eBuffering << QSize();
        // Here the scan data is complete and only the last two bytes are gone. That counts as
        // damage as well, since a cut transfer looks the same.
        QTest::addRow("%s end marker missing", d.pszName)
            << Bytes(good.begin(), good.end() - 2) << d.eEngine << d.eBuffering << QSize();
        // Decoded to its planes and shrunk: damage is found the same way.
        QTest::addRow("%s cut at half, shown smaller", d.pszName)
            << half << d.eEngine << d.eBuffering << QSize(150, 110);
        // 150x110 is smaller than 320x240 in both directions, so the damage has to be reported on
        // the shrinking path too.
        QTest::addRow("%s end marker after lost data, shown smaller", d.pszName)
            << hole << d.eEngine << d.eBuffering << QSize(150, 110);
    }
}

void TestMjpegDecoder::dropsDamagedSamples()
{
    // A damaged sample (a USB transfer cut short) is never handed out with a
    // concealed grey or green part; the next good sample decodes normally.
    QFETCH(Bytes, sample);
    QFETCH(MjpegDecoder::Engine, engine);
    QFETCH(MjpegDecoder::Buffering, buffering);
    QFETCH(QSize, size);
    MjpegDecoder decoder(engine, buffering);
    const Bytes before = JpegSamples::Halves(320, 240, Qt::red, Qt::blue);
    // A good picture comes first, so that there is something the damaged sample could spoil.
    QVERIFY(decoder.Decode(before.data(), before.size()));
    const uint8_t* pBuffer = decoder.Buffer();
    // A copy of all 307200 bytes. The address alone would not show that the picture had been
    // overwritten in place.
    const QByteArray pixels(reinterpret_cast<const char*>(pBuffer), 320 * 240 * 4);

    QVERIFY(size.isEmpty() ? !decoder.Decode(sample.data(), sample.size())
                           : !decoder.DecodeToSize(sample.data(), sample.size(), size.width(), size.height()));
    QCOMPARE(decoder.LastOutcome(), MjpegDecoder::Outcome::Damaged);
    // With a single buffer there is no spare one to decode into, so the test asks nothing about
    // the old picture in that case.
    if (buffering == MjpegDecoder::Buffering::KeepPrevious) {
        // The picture before stays as it was, buffer and size.
        QCOMPARE(decoder.Buffer(), pBuffer);
        QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(320, 240));
        QVERIFY(QByteArray(reinterpret_cast<const char*>(decoder.Buffer()), 320 * 240 * 4) == pixels);
    }

    // ... and the decoder that follows is the usual one, in a sound state.
    const Bytes good = JpegSamples::Halves(320, 240, Qt::yellow, Qt::cyan);
    QVERIFY(decoder.Decode(good.data(), good.size()));
    QCOMPARE(decoder.LastOutcome(), engine == MjpegDecoder::Engine::FFmpegOnly
                                        ? MjpegDecoder::Outcome::DecodedFFmpeg
                                        : MjpegDecoder::Outcome::DecodedTurboJpeg);
    QVERIFY(Near(PixelAt(decoder, 315, 235), QColor(0, 255, 255), 16));
    QVERIFY(Near(PixelAt(decoder, 5, 5), QColor(255, 255, 0), 16));
    // The good sample has the same size as the first one, so the single buffer has no need to grow
    // and its address must not change.
    if (buffering == MjpegDecoder::Buffering::Single && engine == MjpegDecoder::Engine::TurboJpegFirst)
        QCOMPARE(decoder.Buffer(), pBuffer); // always the one buffer
}

void TestMjpegDecoder::endOfImageCheck_data()
{
    QTest::addColumn<Bytes>("tail");
    QTest::addColumn<bool>("ends");
    QTest::newRow("marker") << Bytes {0x12, 0xFF, 0xD9} << true;
    // Zero bytes after the marker are accepted, as a transfer may be padded to a fixed size.
    QTest::newRow("marker and zero padding") << Bytes {0x12, 0xFF, 0xD9, 0, 0, 0} << true;
    QTest::newRow("no marker") << Bytes {0x12, 0x34, 0x56} << false;
    QTest::newRow("other marker") << Bytes {0x12, 0xFF, 0xD8} << false;
    // Any byte other than zero after the marker means the sample does not end there.
    QTest::newRow("marker then junk") << Bytes {0xFF, 0xD9, 0x01} << false;
    QTest::newRow("only zeros") << Bytes {0, 0, 0} << false;
}

void TestMjpegDecoder::endOfImageCheck()
{
    QFETCH(Bytes, tail);
    QFETCH(bool, ends);
    // Every tail follows the start of a JPEG. In the row of zeros, skipping the padding leads back
    // to FF E0, which is a marker but not the end of the image.
    Bytes sample {0xFF, 0xD8, 0xFF, 0xE0};
    sample.insert(sample.end(), tail.begin(), tail.end());
    QCOMPARE(MjpegDecoder::EndsWithEndOfImage(sample.data(), sample.size()), ends);
}

// No GUI application is needed: the tests only fill rectangles in a QImage and never draw text,
// which would require one for its fonts.
QTEST_GUILESS_MAIN(TestMjpegDecoder)
#include "tst_mjpegdecoder.moc"
