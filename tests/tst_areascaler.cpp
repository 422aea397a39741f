// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The view's area-average scaler: its weights, and its pictures against an
// exact area average computed in floating point, on both of its paths.
#include "support/TestImages.h"
#include "view/AreaScaler.h"

#include <QtTest>

#include <cmath>

// Checks an image shrinker three ways: its integer weight table for one axis, its pixels against
// an exact integer reference, and its two code paths against each other. The data functions supply
// sizes, colours or images as rows, and the test of the same name runs once per row with a fresh
// scaler. Weights are checked alone first, so a wrong table can be told apart from wrong
// arithmetic on pixels. The remaining tests cover flat colours, a one-pixel stripe pattern,
// requests that must return false, and when the output image's buffer may be kept.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(AreaScaler::Path)

namespace {

// Exact area average of one channel at target pixel (x, y), rounded to the
// nearest level (a half up), in integers: in units of 1 / (source * target)
// per axis, source pixel k spans [k * target, (k + 1) * target).
int ExactRounded(const QImage& src, int nWidth, int nHeight, int x, int y, int nShift)
{
    // Held in 64 bits so that the products below, which multiply both sizes and a level, do not
    // overflow int.
    const qint64 sw = src.width();
    const qint64 sh = src.height();
    qint64 llSum = 0;
    // The division rounds down to the first source row that overlaps the target row. The loop ends
    // at the first row starting at or past the target's end, so a row that only touches the border
    // is left out.
    for (qint64 sy = y * sh / nHeight; sy < sh && sy * nHeight < (y + 1) * sh; ++sy) {
        const qint64 wy = std::min((y + 1) * sh, (sy + 1) * nHeight) - std::max(y * sh, sy * nHeight);
        // For 3 pixels into 2 at x = 1 the target spans 3 to 6 and source pixel k spans 2k to 2k +
        // 2. The loop starts at 3 / 2 = 1 and gives pixel 1 the overlap 4 - 3 = 1 and pixel 2 the
        // overlap 6 - 4 = 2, a third and two thirds.
        for (qint64 sx = x * sw / nWidth; sx < sw && sx * nWidth < (x + 1) * sw; ++sx) {
            const qint64 wx = std::min((x + 1) * sw, (sx + 1) * nWidth) - std::max(x * sw, sx * nWidth);
            llSum += wx * wy * ((src.pixel(int(sx), int(sy)) >> nShift) & 0xFF);
        }
    }
    // The overlaps of one target pixel add up to sw across and sh down, so this is the sum of all
    // its weights. Adding half of it before dividing rounds halves up: for 64x48 into 32x24,
    // levels 1, 1, 2, 2 weigh 32 * 24 = 768 each, and (2 * 4608 + 3072) / 6144 = 2.
    const qint64 llUnits = sw * sh;
    return int((2 * llSum + llUnits) / (2 * llUnits));
}

} // namespace

class TestAreaScaler : public QObject
{
    Q_OBJECT
private slots:
    void spans_data();
    void spans();
    void matchesExactAreaAverage_data();
    void matchesExactAreaAverage();
    void pathsGiveTheSamePixels_data();
    void pathsGiveTheSamePixels();
    void flatColoursStayExact_data();
    void flatColoursStayExact();
    void alternatingLinesBecomeGrey();
    void refuses_data();
    void refuses();
    void reusesItsTarget();
};

// The expected weights are steps between rounded running totals, not shares rounded one by one,
// which keeps their sum at 256. For 5 into 2 the totals 102.4, 204.8 and 256 round to 102, 205 and
// 256, giving 102, 103, 51.
void TestAreaScaler::spans_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("first");
    QTest::addColumn<std::vector<int>>("weights");
    QTest::newRow("2:1") << 4 << 2 << 1 << 2 << std::vector<int> {128, 128};
    QTest::newRow("3:2 first") << 3 << 2 << 0 << 0 << std::vector<int> {171, 85};
    QTest::newRow("3:2 second") << 3 << 2 << 1 << 1 << std::vector<int> {85, 171};
    QTest::newRow("1:1") << 5 << 5 << 3 << 3 << std::vector<int> {256};
    QTest::newRow("5:2 middle pixel shared") << 5 << 2 << 0 << 0 << std::vector<int> {102, 103, 51};
    QTest::newRow("all into one") << 7 << 1 << 0 << 0 << std::vector<int> {37, 36, 37, 36, 37, 36, 37};
}

void TestAreaScaler::spans()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(int, index);
    QFETCH(int, first);
    QFETCH(std::vector<int>, weights);
    const std::vector<AreaScaler::Span> spans = AreaScaler::Spans(source, target, 256);
    // A failed comparison leaves the function, so this also guards the indexing by row below.
    QCOMPARE(int(spans.size()), target);
    QCOMPARE(spans[size_t(index)].nFirst, first);
    QCOMPARE(spans[size_t(index)].vecWeight, weights);
    // Every target pixel's weights add up to the total, and together the
    // spans cover each source pixel with its full weight.
    std::vector<int> vecCover(size_t(source), 0);
    // A source pixel on a border collects weight from two spans. For 3 into 2 the middle one gets
    // 85 + 85 = 170 and the outer ones 171, against 256 * 2 / 3 = 170; the tolerance leaves room
    // for such rounding.
    for (const AreaScaler::Span& span : spans) {
        int nSum = 0;
        for (size_t k = 0; k < span.vecWeight.size(); ++k) {
            nSum += span.vecWeight[k];
            vecCover[size_t(span.nFirst) + k] += span.vecWeight[k];
        }
        QCOMPARE(nSum, 256);
    }
    for (int c : vecCover)
        QVERIFY(std::abs(c - 256 * target / source) <= target);
}

void TestAreaScaler::matchesExactAreaAverage_data()
{
    QTest::addColumn<AreaScaler::Path>("path");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    struct Size
    {
        const char* pszName;
        QSize source;
        QSize target;
    };
    const Size sizes[] = {
        {"2:1, halves round up", QSize(64, 48), QSize(32, 24)},
        {"4:1", QSize(96, 40), QSize(24, 10)},
        {"1:1", QSize(17, 9), QSize(17, 9)},
        {"2.79:1 like 5 MP in the window", QSize(130, 98), QSize(47, 35)},
        {"2.07:1 like 1080p in the window", QSize(124, 62), QSize(60, 30)},
        {"uneven axes", QSize(100, 10), QSize(33, 10)},
        {"3:2", QSize(45, 30), QSize(30, 20)},
        {"6:5, halves between odd units", QSize(72, 60), QSize(60, 50)},
        {"everything into one pixel", QSize(23, 11), QSize(1, 1)},
        {"width not a multiple of 4", QSize(37, 21), QSize(29, 20)},
    };
    // Crossing both paths with every size means a size added to the table is tested on each path.
    // The path is part of the row name, so a failure shows which one is wrong.
    for (const auto path : {AreaScaler::Path::Vector, AreaScaler::Path::Plain}) {
        for (const Size& size : sizes) {
            QTest::addRow("%s, %s", path == AreaScaler::Path::Vector ? "vector" : "plain", size.pszName)
                << path << size.source << size.target;
        }
    }
}

void TestAreaScaler::matchesExactAreaAverage()
{
    // Every channel is the exact area average rounded to the nearest level.
    QFETCH(AreaScaler::Path, path);
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    // The source goes in as premultiplied ARGB while the result must be RGB32, so this test also
    // covers an input format that differs from the output format.
    const QImage src =
        TestImages::Noise(source.width(), source.height(), 7).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    AreaScaler scaler(path);
    QImage dst;
    QVERIFY(scaler.Scale(src, target.width(), target.height(), dst));
    QCOMPARE(dst.size(), target);
    QCOMPARE(dst.format(), QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const QRgb px = dst.pixel(x, y);
            QCOMPARE(qAlpha(px), 255);
            // The shifts pick blue, green and red out of a QRgb. There is no tolerance: a result
            // one level off fails.
            for (int nShift : {0, 8, 16}) {
                const int nWant = ExactRounded(src, target.width(), target.height(), x, y, nShift);
                const int nGot = (px >> nShift) & 0xFF;
                QVERIFY2(
                    nGot == nWant,
                    qPrintable(
                        QString("(%1,%2) channel %3: %4, exact %5").arg(x).arg(y).arg(nShift).arg(nGot).arg(nWant)));
            }
        }
    }
}

// Target widths 93, 259 and 101 are not multiples of 4, so rows do not divide evenly into groups
// of four pixels. The second row keeps the width and shrinks only the height, 131 rows into 43,
// which exercises the vertical direction alone.
void TestAreaScaler::pathsGiveTheSamePixels_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QSize>("target");
    const QImage noise = TestImages::Noise(259, 131, 11);
    QTest::newRow("noise 2.79:1, odd widths") << noise << QSize(93, 47);
    QTest::newRow("noise, three rows into one") << noise << QSize(259, 43);
    QTest::newRow("noise, odd tap counts") << noise << QSize(101, 77);
    QTest::newRow("1-px columns 1.5:1") << TestImages::Columns(243, 60) << QSize(162, 40);
}

void TestAreaScaler::pathsGiveTheSamePixels()
{
    QFETCH(QImage, source);
    QFETCH(QSize, target);
    AreaScaler vector(AreaScaler::Path::Vector);
    AreaScaler plain(AreaScaler::Path::Plain);
    QImage fromVector;
    QImage fromPlain;
    QVERIFY(vector.Scale(source, target.width(), target.height(), fromVector));
    QVERIFY(plain.Scale(source, target.width(), target.height(), fromPlain));
    // This proves only that the paths agree; an error common to both would pass here and has to be
    // caught by the comparison with the exact average.
    QCOMPARE(fromVector, fromPlain);
}

void TestAreaScaler::flatColoursStayExact_data()
{
    // White is the largest sum the fixed point has to hold.
    QTest::addColumn<AreaScaler::Path>("path");
    QTest::addColumn<QColor>("colour");
    for (const auto path : {AreaScaler::Path::Vector, AreaScaler::Path::Plain}) {
        const char* pszPath = path == AreaScaler::Path::Vector ? "vector" : "plain";
        QTest::addRow("%s, white", pszPath) << path << QColor(Qt::white);
        QTest::addRow("%s, black", pszPath) << path << QColor(Qt::black);
        QTest::addRow("%s, paper", pszPath) << path << QColor(250, 250, 247);
        QTest::addRow("%s, 1 254 128", pszPath) << path << QColor(1, 254, 128);
    }
}

// Since the weights of a target pixel add up to the full total, a flat colour must come back
// unchanged even at uneven ratios such as 251 into 90. A lost unit of weight or a wrong rounding
// would shift a level.
void TestAreaScaler::flatColoursStayExact()
{
    QFETCH(AreaScaler::Path, path);
    QFETCH(QColor, colour);
    QImage src(251, 163, QImage::Format_RGB32);
    src.fill(colour);
    AreaScaler scaler(path);
    QImage dst;
    QVERIFY(scaler.Scale(src, 90, 61, dst));
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x)
            QCOMPARE(dst.pixel(x, y), colour.rgb());
}

// Each target pixel covers one black and one white column, so the average is 127.5. The check
// accepts 127 to 129 and therefore does not depend on how the half is rounded.
void TestAreaScaler::alternatingLinesBecomeGrey()
{
    // One-pixel black and white columns shown at half size: point sampling
    // would show all black or all white; the area average is grey.
    const QImage src = TestImages::Columns(80, 40);
    AreaScaler scaler;
    QImage dst;
    QVERIFY(scaler.Scale(src, 40, 20, dst));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            QVERIFY(std::abs(qGreen(dst.pixel(x, y)) - 128) <= 1);
}

// The first two rows exceed the source by one pixel on one axis and match it on the other, so each
// axis limit is tested by itself. Equal sizes are accepted, as the 1:1 rows of the exact
// comparison show. In the last row 32768 is one more than a signed 16-bit number can hold, and
// being next to 32769 it shares no factor with it.
void TestAreaScaler::refuses_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QSize>("target");
    const QImage rgb(40, 30, QImage::Format_RGB32);
    QTest::newRow("wider than the source") << rgb << QSize(41, 30);
    QTest::newRow("taller than the source") << rgb << QSize(40, 31);
    QTest::newRow("empty target") << rgb << QSize(0, 10);
    QTest::newRow("null source") << QImage() << QSize(10, 10);
    QTest::newRow("8-bit source") << QImage(40, 30, QImage::Format_Grayscale8) << QSize(20, 15);
    // Row weights would not fit the 16-bit factors of the row sums.
    QTest::newRow("32768 rows sharing no factor with the source")
        << QImage(1, 32769, QImage::Format_RGB32) << QSize(1, 32768);
}

void TestAreaScaler::refuses()
{
    QFETCH(QImage, source);
    QFETCH(QSize, target);
    AreaScaler scaler;
    QImage dst;
    QVERIFY(!scaler.Scale(source, target.width(), target.height(), dst));
}

void TestAreaScaler::reusesItsTarget()
{
    // A stream of pictures of one size costs no new target buffer, unless
    // someone still holds the last one.
    const QImage src = TestImages::Noise(90, 60, 3);
    AreaScaler scaler;
    QImage dst;
    QVERIFY(scaler.Scale(src, 30, 20, dst));
    // constBits() reads the address without detaching; bits() could copy a shared image and so
    // change the very thing being compared.
    const uchar* pFirst = dst.constBits();
    QVERIFY(scaler.Scale(src, 30, 20, dst));
    QCOMPARE(dst.constBits(), pFirst);
    // Copying a QImage shares its pixels, so from here the buffer has two owners. The next call
    // must write elsewhere, or the held picture would change under its owner.
    const QImage held = dst;
    // A different picture is scaled this time, so that the last check can show the held image kept
    // its old pixels.
    QVERIFY(scaler.Scale(TestImages::Noise(90, 60, 4), 30, 20, dst));
    QVERIFY(dst.constBits() != held.constBits());
    QVERIFY(held != dst);
}

// QImage works without a window system, so this program needs no GUI application and can run
// without a display.
QTEST_GUILESS_MAIN(TestAreaScaler)
#include "tst_areascaler.moc"
