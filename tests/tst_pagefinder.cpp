// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Finding and straightening the page in synthetic photographs whose true
// corners are known: desks light and dark, the page turned, the camera at a
// slant, lamp light falling off, a hand on the page, JPEG as a camera sends it.
#include "scanning/PageCleaner.h"
#include "scanning/PageFinder.h"
#include "scanning/PageStraightener.h"
#include "support/PagePhoto.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

// Makes a synthetic photograph of a printed page, lets PageFinder locate it, PageStraightener
// flatten it and PageCleaner whiten it, then measures the outcome against the corners, shape and
// print that went in. Pictures without a page take the same path and must give a quad marked as
// not found that still spans the whole picture. Clean-up is also tried alone, on a page dimmed by
// a gradient and never photographed. The metatype declaration lets the desk type be a column of
// the test tables, where values are fetched by column name.
Q_DECLARE_METATYPE(PagePhoto::Desk)

namespace {

// Normalised correlation of two pictures' grey levels at a small common size.
double Likeness(const QImage& a, const QImage& b)
{
    // Both pictures are forced to one size, whatever their shapes, so that pixels can be paired by
    // position. Smooth scaling averages the print into soft grey areas, which makes the result
    // tolerant of shifts of a few pixels.
    const QSize size(60, 85);
    const QImage sa =
        a.convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb =
        b.convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double ma = 0, mb = 0;
    const int n = size.width() * size.height();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            ma += sa.constScanLine(y)[x];
            mb += sb.constScanLine(y)[x];
        }
    // Taking the mean off each picture removes a difference in overall brightness; only the
    // pattern of light and dark is left to compare.
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double da = sa.constScanLine(y)[x] - ma, db = sb.constScanLine(y)[x] - mb;
            sab += da * db;
            saa += da * da;
            sbb += db * db;
        }
    // Dividing by the spread of both pictures cancels contrast: a picture and its paler copy, say
    // half the grey level plus 40, still score about 1, and unrelated pictures score near 0. The
    // small constant keeps a completely flat picture from dividing by zero; it scores 0.
    return sab / std::sqrt(saa * sbb + 1e-9);
}

} // namespace

// QTest runs the slots in the order declared, and a slot ending in _data fills the table for the
// slot of the same name. There are no shared fields, so each test can run alone.
class TestPageFinder : public QObject
{
    Q_OBJECT

private slots:
    void findsAndStraightens_data();
    void findsAndStraightens();
    void noPageIsTheWholePicture_data();
    void noPageIsTheWholePicture();
    void documentLookEvensThePaper();
};

void TestPageFinder::findsAndStraightens_data()
{
    QTest::addColumn<PagePhoto::Desk>("desk");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<double>("turn");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<bool>("unevenLight");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<int>("marginMm");
    QTest::addColumn<int>("jpegQuality");
    QTest::addColumn<double>("shape"); // height : width of the sheet

    const QSize hd(1920, 1080), fiveMp(2592, 1944);
    using D = PagePhoto::Desk;
    // The streamed values must match the columns above in order and type, which is why the angles
    // are written 0.0 and not 0. The square root of 2 is the height to width ratio of an upright
    // A4 sheet.
    QTest::newRow("dark desk, square-on")
        << D::Dark << hd << 0.0 << 0.0 << false << false << 20 << 90 << std::sqrt(2.0);
    QTest::newRow("light wood, square-on")
        << D::LightWood << hd << 0.0 << 0.0 << false << false << 20 << 90 << std::sqrt(2.0);
    QTest::newRow("light grey desk") << D::LightGrey << hd << 3.0 << 0.0 << false << false << 20 << 90
                                     << std::sqrt(2.0);
    QTest::newRow("turned 20") << D::Dark << hd << 20.0 << 0.0 << false << false << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("turned -40") << D::LightWood << hd << -40.0 << 0.0 << false << false << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("keystone 25") << D::Dark << hd << 0.0 << 25.0 << false << false << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("turned and keystoned, 5 MP")
        << D::LightWood << fiveMp << 12.0 << 20.0 << false << false << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("uneven light, dark") << D::Dark << hd << -8.0 << 10.0 << true << false << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("uneven light, light wood")
        << D::LightWood << fiveMp << 6.0 << 12.0 << true << false << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("hand at the edge, dark")
        << D::Dark << hd << 5.0 << 8.0 << false << true << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("hand at the edge, light")
        << D::LightWood << hd << -5.0 << 0.0 << false << true << 20 << 85 << std::sqrt(2.0);
    QTest::newRow("text to the margin") << D::Dark << hd << 10.0 << 5.0 << false << false << 2 << 85 << std::sqrt(2.0);
    QTest::newRow("text to the margin, light grey")
        << D::LightGrey << fiveMp << -10.0 << 15.0 << true << false << 2 << 80 << std::sqrt(2.0);
    // The inverse ratio, about 0.71, is below 1 and makes the test turn the printed page on its
    // side.
    QTest::newRow("A4 lying, keystoned") << D::Dark << hd << 4.0 << 18.0 << false << false << 20 << 85
                                         << 1.0 / std::sqrt(2.0);
    QTest::newRow("card 1 : 1.2, turned and keystoned")
        << D::LightWood << hd << -12.0 << 15.0 << false << false << 20 << 85 << 1.2;
    QTest::newRow("low JPEG quality") << D::LightWood << hd << 15.0 << 10.0 << false << false << 20 << 50
                                      << std::sqrt(2.0);
}

void TestPageFinder::findsAndStraightens()
{
    QFETCH(PagePhoto::Desk, desk);
    QFETCH(QSize, pictureSize);
    QFETCH(double, turn);
    QFETCH(double, tilt);
    QFETCH(bool, unevenLight);
    QFETCH(bool, hand);
    QFETCH(int, marginMm);
    QFETCH(int, jpegQuality);
    QFETCH(double, shape);

    QImage page = PagePhoto::PrintPage(PagePhoto::EnglishLines(40), 12, marginMm);
    // The printed page is adapted to the row's shape. Below 1 it is given a quarter turn; 1.2 cuts
    // off its lower part, so a page 1000 wide keeps 1200 rows; 1.414 passes both conditions and
    // leaves the page whole.
    if (shape < 1.0)
        page = page.transformed(QTransform().rotate(90));
    else if (shape < 1.4)
        page = page.copy(0, 0, page.width(), static_cast<int>(page.width() * shape));
    PagePhoto::Shot shot;
    shot.picture = pictureSize;
    shot.eDesk = desk;
    shot.dTurnDegrees = turn;
    shot.dTiltDegrees = tilt;
    // A sheet turned 40 degrees stands about 1.22 times as high as when upright, so at a share of
    // 0.8 it would nearly fill the picture's height. Only the row turned by -40 takes the smaller
    // share.
    shot.dHeightShare = std::fabs(turn) > 30 ? 0.62 : 0.8;
    shot.bUnevenLight = unevenLight;
    shot.bHand = hand;
    shot.nJpegQuality = jpegQuality;
    const PagePhoto photo = PagePhoto::Take(page, shot);

    const PageQuad quad = PageFinder::Find(photo.m_picture);
    QVERIFY(quad.IsFound());
    const double dError = photo.CornerErrorPercent(quad.Corners());
    QVERIFY2(dError <= 1.0, qPrintable(QStringLiteral("corners %1 off by %2 % of the diagonal; true %3")
                                           .arg(quad.Text())
                                           .arg(dError)
                                           .arg(PageQuad(photo.m_corners, true).Text())));

    // The straightened page has the sheet's shape and shows it upright.
    const QImage straight = PageStraightener::Straighten(photo.m_picture, quad);
    // The tolerance is relative: for a ratio of 1.414 anything from about 1.386 to 1.442 passes. A
    // sheet straightened onto its side would give 0.71 and fail clearly.
    const double dShape = static_cast<double>(straight.height()) / straight.width();
    QVERIFY2(
        std::fabs(dShape / shape - 1.0) <= 0.02,
        qPrintable(QStringLiteral("shape %1 x %2 (1 : %3)").arg(straight.width()).arg(straight.height()).arg(dShape)));
    // Likeness squeezes both pictures to one size and so cannot notice a wrong shape, which the
    // check above covers. This one tells whether the print lies in the right places.
    const double dLikeness = Likeness(PageCleaner::Apply(straight, PageLook::DocumentGray), page);
    QVERIFY2(dLikeness > 0.6, qPrintable(QStringLiteral("likeness %1").arg(dLikeness)));
}

void TestPageFinder::noPageIsTheWholePicture_data()
{
    QTest::addColumn<PagePhoto::Desk>("desk");
    QTest::addColumn<bool>("hand");
    QTest::newRow("dark desk") << PagePhoto::Desk::Dark << false;
    QTest::newRow("light wood") << PagePhoto::Desk::LightWood << false;
    QTest::newRow("hand on a dark desk") << PagePhoto::Desk::Dark << true;
}

void TestPageFinder::noPageIsTheWholePicture()
{
    QFETCH(PagePhoto::Desk, desk);
    QFETCH(bool, hand);
    // No picture size is set here, so the 1920 x 1080 expected below rests on the size a Shot
    // starts with.
    PagePhoto::Shot shot;
    shot.eDesk = desk;
    shot.bNoPage = true;
    shot.bHand = hand;
    shot.bUnevenLight = true;
    const PagePhoto photo = PagePhoto::Take(PagePhoto::PrintPage({}, 12), shot);
    const PageQuad quad = PageFinder::Find(photo.m_picture);
    QVERIFY(!quad.IsFound());
    // A quad that was not found still carries a usable outline, so it can be passed to Straighten
    // without asking IsFound first.
    QCOMPARE(quad.Polygon().boundingRect(), QRectF(0, 0, 1920, 1080));
    // The whole picture, straightened, is the picture.
    QCOMPARE(PageStraightener::Straighten(photo.m_picture, quad).size(), QSize(1920, 1080));
}

void TestPageFinder::documentLookEvensThePaper()
{
    // Paper lit from one side: after clean-up both halves are white and the
    // print stays dark.
    const QImage page = PagePhoto::PrintPage(PagePhoto::EnglishLines(30), 14);
    // The page is copied because the painter below changes its pixels in place.
    QImage lit = page.copy();
    {
        // The inner scope ends the painter before lit is read.
        QPainter painter(&lit);
        QLinearGradient falloff(QPointF(0, 0), QPointF(lit.width(), 0));
        falloff.setColorAt(0, QColor(250, 250, 250));
        falloff.setColorAt(1, QColor(130, 130, 130));
        // Multiplying dims as light does: white becomes 250 at the left edge and 130 at the right,
        // while a dark 30 at the right drops to about 15.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(lit.rect(), falloff);
    }
    for (PageLook eLook : {PageLook::Document, PageLook::DocumentGray}) {
        const QImage clean = PageCleaner::Apply(lit, eLook).convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(clean.size(), lit.size());
        // A stripe of bare paper at the bottom margin, left and right.
        auto meanOf = [&](const QRect& rc) {
            double dSum = 0;
            // The right and bottom of a QRect are its last column and row, so the loops include
            // them and visit exactly width times height pixels.
            for (int y = rc.top(); y <= rc.bottom(); ++y)
                for (int x = rc.left(); x <= rc.right(); ++x)
                    dSum += clean.constScanLine(y)[x];
            return dSum / (rc.width() * rc.height());
        };
        // The stripes cover 30 rows and stop 30 rows short of the bottom edge, and both keep 20
        // pixels from the sides. White at the far right was dimmed to about 130, so it cannot pass
        // 240 without clean-up.
        const int y = clean.height() - 60;
        QVERIFY(meanOf(QRect(20, y, 100, 30)) > 240);
        QVERIFY(meanOf(QRect(clean.width() - 120, y, 100, 30)) > 240);
        // The darkest print on the dim side is near black.
        int nDarkest = 255;
        // Guards against a clean-up that simply whitens everything, which would satisfy both
        // stripes. Only the dim right half is searched, leaving out its last 120 columns.
        for (int yy = 100; yy < 400; ++yy)
            for (int x = clean.width() / 2; x < clean.width() - 120; ++x)
                nDarkest = std::min<int>(nDarkest, clean.constScanLine(yy)[x]);
        QVERIFY2(nDarkest < 40, qPrintable(QString::number(nDarkest)));
    }
    // The Photo look must leave the picture as it is, uneven light included; the comparison covers
    // pixels, not just size.
    QCOMPARE(PageCleaner::Apply(lit, PageLook::Photo), lit);
}

QTEST_MAIN(TestPageFinder)
#include "tst_pagefinder.moc"
