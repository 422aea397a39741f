#include "sources/uvc/MjpegDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "support/JpegSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;

QColor PixelAt(const MjpegDecoder& decoder, int x, int y)
{
    const uint8_t* p = decoder.Buffer() + (size_t(y) * decoder.Width() + x) * 4;
    return QColor(p[2], p[1], p[0], p[3]);
}

bool Near(const QColor& a, const QColor& b, int nTolerance = 12)
{
    return std::abs(a.red() - b.red()) <= nTolerance && std::abs(a.green() - b.green()) <= nTolerance
        && std::abs(a.blue() - b.blue()) <= nTolerance;
}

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

} // namespace

Q_DECLARE_METATYPE(Bytes)

class TestMjpegDecoder : public QObject
{
    Q_OBJECT
private slots:
    void decodesSolid_data();
    void decodesSolid();
    void rowsArePacked_data();
    void rowsArePacked();
    void decodesGreyscale();
    void rejects_data();
    void rejects();
    void sizeChangesAndBufferOnlyGrows();
    void damagedSampleRejected_data();
    void damagedSampleRejected();
};

void TestMjpegDecoder::decodesSolid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("720p red") << 1280 << 720 << QColor(230, 20, 20);
    QTest::newRow("odd size teal") << 33 << 17 << QColor(0, 128, 128);
    QTest::newRow("one pixel") << 1 << 1 << QColor(250, 250, 250);
    QTest::newRow("5 MP dark blue") << 2592 << 1944 << QColor(10, 20, 120);
}

void TestMjpegDecoder::decodesSolid()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QColor, colour);
    MjpegDecoder decoder;
    QVERIFY(decoder.IsOpened());
    const Bytes jpeg = JpegSamples::Solid(width, height, colour);
    QVERIFY(decoder.Decode(jpeg.data(), jpeg.size()));
    QCOMPARE(decoder.Width(), width);
    QCOMPARE(decoder.Height(), height);
    QVERIFY(decoder.Capacity() >= width * height * 4);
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
    for (int y : {0, height / 3, height - 1}) {
        QVERIFY(Near(PixelAt(decoder, 2, y), QColor(220, 0, 0), 16));
        QVERIFY(Near(PixelAt(decoder, width - 3, y), QColor(0, 0, 220), 16));
    }
}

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
    QTest::newRow("only start and end markers") << Bytes{0xFF, 0xD8, 0xFF, 0xD9};
    QTest::newRow("header cut short") << Bytes(good.begin(), good.begin() + 40);
    Bytes noScan(good.begin(), good.end());
    noScan.resize(noScan.size() / 2);
    std::fill(noScan.begin() + 2, noScan.end(), 0x00); // markers wiped out
    QTest::newRow("markers wiped") << noScan;
}

void TestMjpegDecoder::rejects()
{
    QFETCH(Bytes, sample);
    MjpegDecoder decoder;
    QVERIFY(!decoder.Decode(sample.data(), sample.size()));
    QVERIFY(!decoder.Decode(nullptr, 100));
    // The decoder is fine afterwards.
    const Bytes good = JpegSamples::Solid(64, 48, Qt::green);
    QVERIFY(decoder.Decode(good.data(), good.size()));
    QVERIFY(Near(PixelAt(decoder, 10, 10), QColor(0, 255, 0)));
}

void TestMjpegDecoder::sizeChangesAndBufferOnlyGrows()
{
    MjpegDecoder decoder;
    const Bytes big = JpegSamples::Solid(640, 480, Qt::red);
    const Bytes small = JpegSamples::Solid(160, 120, Qt::blue);
    QVERIFY(decoder.Decode(big.data(), big.size()));
    const int nCapacity = decoder.Capacity();
    const uint8_t* pBuffer = decoder.Buffer();
    QVERIFY(decoder.Decode(small.data(), small.size()));
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(160, 120));
    QCOMPARE(decoder.Capacity(), nCapacity);
    QCOMPARE(decoder.Buffer(), pBuffer);
    QVERIFY(Near(PixelAt(decoder, 159, 119), QColor(0, 0, 255)));
    QVERIFY(decoder.Decode(big.data(), big.size()));
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(640, 480));
    QVERIFY(Near(PixelAt(decoder, 639, 479), QColor(255, 0, 0)));
}

void TestMjpegDecoder::damagedSampleRejected_data()
{
    QTest::addColumn<Bytes>("sample");
    const Bytes good = JpegSamples::Halves(320, 240, Qt::yellow, Qt::cyan);
    // A USB transfer cut short: the picture data stops half-way.
    QTest::newRow("cut in half") << Bytes(good.begin(), good.begin() + good.size() / 2);
    Bytes cutWithEnd(good.begin(), good.begin() + good.size() / 2);
    cutWithEnd.insert(cutWithEnd.end(), {0xFF, 0xD9});
    QTest::newRow("cut in half, end marker added") << cutWithEnd;
    QTest::newRow("picture data damaged") << JpegSamples::Damaged(320, 240);
}

void TestMjpegDecoder::damagedSampleRejected()
{
    // Strict error recognition: a damaged sample fails instead of giving a
    // picture with a concealed (grey or green) part, and the picture decoded
    // before it stays in the buffer untouched.
    QFETCH(Bytes, sample);
    MjpegDecoder decoder;
    const Bytes before = JpegSamples::Halves(320, 240, Qt::red, Qt::blue);
    QVERIFY(decoder.Decode(before.data(), before.size()));
    QVERIFY(!decoder.Decode(sample.data(), sample.size()));
    QCOMPARE(QSize(decoder.Width(), decoder.Height()), QSize(320, 240));
    QVERIFY(Near(PixelAt(decoder, 5, 235), QColor(255, 0, 0), 16));
    QVERIFY(Near(PixelAt(decoder, 315, 235), QColor(0, 0, 255), 16));
    // The next good sample decodes normally.
    const Bytes good = JpegSamples::Halves(320, 240, Qt::yellow, Qt::cyan);
    QVERIFY(decoder.Decode(good.data(), good.size()));
    QVERIFY(Near(PixelAt(decoder, 315, 235), QColor(0, 255, 255), 16));
}

QTEST_GUILESS_MAIN(TestMjpegDecoder)
#include "tst_mjpegdecoder.moc"
