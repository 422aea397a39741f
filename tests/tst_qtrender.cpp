// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PixelProbe.h"
#include "support/TestImages.h"
#include "view/ImageEffects.h"
#include "view/QTRender.h"

#include <QtTest>

#include <future>

#include <memory>

namespace {

struct RenderDeleter
{
    void operator()(QTRender* p) const { p->Release(); }
};
using RenderPtr = std::unique_ptr<QTRender, RenderDeleter>;

RenderPtr NewRender()
{
    return RenderPtr(new QTRender);
}

QImage Opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Rotated(const QImage& image, int nAngle)
{
    return Opaque(image).transformed(QTransform().rotate(nAngle), Qt::FastTransformation);
}

// The output picture of one paint of the given frame.
QImage RenderOnce(QTRender& render, const QImage& frame)
{
    render.SetImage(frame);
    if (!render.RenderOutput())
        return QImage();
    return *render.GetOutputPixmap();
}

} // namespace

class TestQTRender : public QObject
{
    Q_OBJECT
private slots:
    void rotation_data();
    void rotation();
    void mosaicBlocks();
    void combinedEffects_data();
    void combinedEffects();
    void frameIsCopied();
    void frameIsOpaque();
    void otherFormatsAreConverted();
    void effectsOfOtherFormats();
    void outputSlots();
    void heldPicturesStayIntact_data();
    void heldPicturesStayIntact();
    void twoReaders();
    void outputSlotsWhilePainting();
    void sizeChangeReplacesLayer();
    void nothingBeforeFirstPicture();
    void attach();
};

void TestQTRender::rotation_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("angle");
    for (int angle : {0, 90, 180, 270}) {
        QTest::addRow("1920x1080 at %d", angle) << 1920 << 1080 << angle;
        QTest::addRow("37x23 at %d", angle) << 37 << 23 << angle;
        QTest::addRow("1x5 at %d", angle) << 1 << 5 << angle;
    }
}

void TestQTRender::rotation()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, angle);
    const QImage frame = TestImages::Noise(width, height);
    auto render = NewRender();
    render->SetRotation(angle);
    const QImage output = RenderOnce(*render, frame);
    const bool bSwap = angle == 90 || angle == 270;
    QCOMPARE(output.size(), bSwap ? QSize(height, width) : QSize(width, height));
    QCOMPARE(output, Rotated(frame, angle));
}

void TestQTRender::mosaicBlocks()
{
    const QImage frame = TestImages::Noise(1366, 768);
    auto render = NewRender();
    render->SetMosaic(true);
    const QImage output = RenderOnce(*render, frame);
    QCOMPARE(output, Opaque(TestImages::Pixelated(frame)));

    // The blocks of the last column are 6 pixels wide, those of the last row 8 high.
    const QRgb lastBlock = frame.pixel(1360, 760);
    QCOMPARE(output.pixel(1365, 767), lastBlock);
    QCOMPARE(output.pixel(1360, 760), lastBlock);
    QVERIFY(output.pixel(1359, 760) != lastBlock);
    QVERIFY(output.pixel(1360, 759) != lastBlock);
}

void TestQTRender::combinedEffects_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("mosaic");
    for (int angle : {0, 90, 180, 270}) {
        QTest::addRow("mirror at %d", angle) << angle << true << false;
        QTest::addRow("mosaic at %d", angle) << angle << false << true;
        QTest::addRow("mirror and mosaic at %d", angle) << angle << true << true;
    }
}

void TestQTRender::combinedEffects()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(bool, mosaic);
    const QImage frame = TestImages::Noise(64, 43);
    auto render = NewRender();
    render->SetRotation(angle);
    render->SetMirror(mirror);
    render->SetMosaic(mosaic);

    // Rotation first, then the mosaic on the rotated picture, then the mirror.
    QImage expected = Rotated(frame, angle);
    if (mosaic)
        expected = TestImages::Pixelated(expected);
    if (mirror)
        expected = expected.mirrored(true, false);
    QCOMPARE(RenderOnce(*render, frame), expected);
}

void TestQTRender::frameIsCopied()
{
    // The frame's pixels belong to the camera: they change right after SetImage.
    QImage buffer = TestImages::Noise(40, 30);
    const QImage original = buffer.copy();
    QImage wrapper(buffer.bits(), 40, 30, 40 * 4, QImage::Format_ARGB32);
    auto render = NewRender();
    render->SetImage(wrapper);
    buffer.fill(Qt::red);
    QVERIFY(render->RenderOutput());
    QCOMPARE(*render->GetOutputPixmap(), Opaque(original));
}

void TestQTRender::frameIsOpaque()
{
    // A camera picture whose alpha bytes are not 255 is still shown opaque
    // with its colours.
    QImage frame(8, 4, QImage::Format_ARGB32);
    frame.fill(qRgba(10, 200, 30, 0));
    auto render = NewRender();
    const QImage output = RenderOnce(*render, frame);
    QCOMPARE(output.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(output.pixel(3, 2), qRgba(10, 200, 30, 255));
}

void TestQTRender::otherFormatsAreConverted()
{
    QImage frame(16, 9, QImage::Format_RGB888);
    frame.fill(QColor(1, 2, 3));
    auto render = NewRender();
    render->SetRotation(90);
    const QImage output = RenderOnce(*render, frame);
    QCOMPARE(output.size(), QSize(9, 16));
    QCOMPARE(output.pixel(0, 0), qRgb(1, 2, 3));
}

void TestQTRender::effectsOfOtherFormats()
{
    // The pixel operations leave formats that are not 32-bit alone
    // (mosaic) or fall back to Qt (mirror, rotation).
    QImage gray(13, 7, QImage::Format_Grayscale8);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            gray.scanLine(y)[x] = uchar(x * 13 + y);
    QImage mosaic = gray.copy();
    ImageEffects::MosaicInPlace(mosaic);
    QCOMPARE(mosaic, gray);
    QImage mirrored = gray.copy();
    ImageEffects::MirrorInPlace(mirrored);
    QCOMPARE(mirrored, gray.mirrored(true, false));
}

void TestQTRender::outputSlots()
{
    auto render = NewRender();
    auto colourOf = [&] {
        const QImage* p = render->GetOutputPixmap();
        return p->isNull() ? QColor() : QColor(p->pixel(0, 0));
    };
    // Before the first paint both slots hold null pictures.
    QCOMPARE(colourOf(), QColor());
    QCOMPARE(colourOf(), QColor());

    // The paint writes the slot the next read gets.
    QImage frame(10, 10, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    render->SetImage(frame);
    QVERIFY(render->RenderOutput());
    // Reads with no paint between them all give the newest picture, never
    // the older slot (a recorder sampling faster than the view paints).
    QCOMPARE(colourOf(), QColor(Qt::red));
    QCOMPARE(colourOf(), QColor(Qt::red));
    QCOMPARE(colourOf(), QColor(Qt::red));

    // The read moved the next paint to the other slot, so the red slot
    // survives the paint; the reader now gets the newer blue one.
    const QImage* pRed = render->GetOutputPixmap();
    frame.fill(Qt::blue);
    render->SetImage(frame);
    QVERIFY(render->RenderOutput());
    QCOMPARE(QColor(pRed->pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(colourOf(), QColor(Qt::blue));
    QCOMPARE(colourOf(), QColor(Qt::blue));
    // A paint with no read in between still finishes a newest picture.
    frame.fill(Qt::yellow);
    render->SetImage(frame);
    QVERIFY(render->RenderOutput());
    QVERIFY(render->RenderOutput());
    QCOMPARE(colourOf(), QColor(Qt::yellow));
    // A picture handed out stays as it was while later paints run.
    const QImage* pHeld = render->GetOutputPixmap();
    QCOMPARE(QColor(pHeld->pixel(0, 0)), QColor(Qt::yellow));
    frame.fill(Qt::green);
    render->SetImage(frame);
    QVERIFY(render->RenderOutput());
    QVERIFY(render->RenderOutput());
    QCOMPARE(QColor(pHeld->pixel(0, 0)), QColor(Qt::yellow));
}

void TestQTRender::heldPicturesStayIntact_data()
{
    QTest::addColumn<bool>("remarks");
    QTest::addColumn<int>("angle");
    QTest::newRow("plain picture") << false << 0;
    QTest::newRow("with remarks") << true << 0;
    QTest::newRow("turned") << false << 90;
    QTest::newRow("turned with remarks") << true << 270;
}

void TestQTRender::heldPicturesStayIntact()
{
    // Readers (the recording thread, a snapshot) keep output pictures while
    // new frames arrive; the buffers are reused only once nobody holds them,
    // so what a reader holds never changes.
    QFETCH(bool, remarks);
    QFETCH(int, angle);
    auto render = NewRender();
    render->SetRotation(angle);
    std::vector<QImage> vecHeld;
    std::vector<QImage> vecWant;
    for (int i = 0; i < 12; ++i) {
        const QImage frame = TestImages::Noise(48, 32, quint32(100 + i));
        render->SetImage(frame);
        if (remarks && i == 0) {
            render->SetRemarkType(RemarkLayer::OpRectangle);
            render->SetPen(QPen(Qt::yellow, 3));
            render->MousePress(5, 5);
            render->MouseRelease(20, 20);
        }
        QVERIFY(render->RenderOutput());
        const QImage out = *render->GetOutputPixmap();
        QCOMPARE(out.size(), angle % 180 ? QSize(32, 48) : QSize(48, 32));
        // The picture's own pixels away from the remark.
        const QPoint pt(40, 28);
        const QImage turned = Rotated(frame, angle);
        const QPoint ptOut =
            angle == 0 ? pt : (angle == 90 ? QPoint(31 - pt.y(), pt.x()) : QPoint(pt.y(), 47 - pt.x()));
        QCOMPARE(out.pixel(ptOut), turned.pixel(ptOut));
        if (i % 3 != 2) { // hold two of every three pictures, up to four at a time
            vecHeld.push_back(out);
            vecWant.push_back(out.copy());
            if (vecHeld.size() > 4) {
                vecHeld.erase(vecHeld.begin());
                vecWant.erase(vecWant.begin());
            }
        }
        for (size_t k = 0; k < vecHeld.size(); ++k)
            QVERIFY2(vecHeld[k] == vecWant[k],
                     qPrintable(QString("picture %1 held at frame %2 changed").arg(k).arg(i)));
    }
}

void TestQTRender::twoReaders()
{
    // The recording thread holds a picture while the GUI thread takes a
    // snapshot (which moves the next paint onto the recorder's slot) and the
    // picture is turned (which changes the slot's size): the recorder's
    // picture must stay whole.
    auto render = NewRender();
    QImage frame(20, 10, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    render->SetImage(frame);
    QVERIFY(render->RenderOutput());

    std::promise<void> taken;
    std::promise<void> painted;
    QSize heldSize;
    QColor heldColour;
    std::thread recorder([&] {
        const QImage* p = render->GetOutputPixmap();
        taken.set_value();
        painted.get_future().wait();
        heldSize = p->size();
        heldColour = QColor(p->pixel(19, 9));
    });
    taken.get_future().wait();
    render->GetOutputPixmap(); // the snapshot
    frame.fill(Qt::blue);
    render->SetImage(frame);
    render->SetRotation(90);
    QVERIFY(render->RenderOutput());
    painted.set_value();
    recorder.join();
    QCOMPARE(heldSize, QSize(20, 10));
    QCOMPARE(heldColour, QColor(Qt::red));
    QCOMPARE(render->GetOutputPixmap()->size(), QSize(10, 20));
}

void TestQTRender::outputSlotsWhilePainting()
{
    // A reader thread samples the output while the GUI thread paints; every
    // picture it gets must be a complete one: all red or all blue.
    auto render = NewRender();
    QImage red(64, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(64, 48, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    RenderOnce(*render, red);
    RenderOnce(*render, blue);

    std::atomic<bool> bRunning {true};
    std::atomic<int> nTorn {0};
    std::atomic<int> nRead {0};
    std::thread reader([&] {
        while (bRunning) {
            const QImage* p = render->GetOutputPixmap();
            const QImage copy = *p;
            if (copy.isNull())
                continue;
            const QRgb first = copy.pixel(0, 0);
            if (copy.pixel(63, 47) != first || (first != qRgb(255, 0, 0) && first != qRgb(0, 0, 255)))
                ++nTorn;
            ++nRead;
        }
    });
    // Paint until the reader has sampled a good number of pictures, however
    // the two threads happen to be scheduled.
    for (int i = 0; i < 2000 || nRead.load() < 500; ++i) {
        render->SetImage(i % 2 ? red : blue);
        render->RenderOutput();
    }
    bRunning = false;
    reader.join();
    QCOMPARE(nTorn.load(), 0);
}

void TestQTRender::sizeChangeReplacesLayer()
{
    auto render = NewRender();
    QImage frame(40, 30, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    render->SetImage(frame);
    render->SetRemarkType(1);
    render->SetPen(QPen(Qt::red, 3));
    render->MousePress(5, 5);
    render->MouseRelease(30, 20);
    const int nInk = PixelProbe::InkCount(render->Remarks().Layer());
    QVERIFY(nInk > 0);
    // The remark is part of the output picture.
    QVERIFY(render->RenderOutput());
    QVERIFY(PixelProbe::Differs(*render->GetOutputPixmap(), QPoint(17, 12), Qt::white));

    // A frame of the same size keeps the remarks, one of another size drops them.
    render->SetImage(frame);
    QCOMPARE(PixelProbe::InkCount(render->Remarks().Layer()), nInk);
    render->SetImage(frame.scaled(50, 30));
    QCOMPARE(render->Remarks().Layer().size(), QSize(50, 30));
    QCOMPARE(PixelProbe::InkCount(render->Remarks().Layer()), 0);
}

void TestQTRender::nothingBeforeFirstPicture()
{
    auto render = NewRender();
    QVERIFY(!render->RenderOutput());
    render->SetImage(QImage());
    QVERIFY(!render->RenderOutput());
    QVERIFY(render->GetOutputPixmap()->isNull());
}

void TestQTRender::attach()
{
    auto render = NewRender();
    QVERIFY(!render->Attach(nullptr));
    QWidget widget;
    QVERIFY(render->Attach(&widget));
    QWidget other;
    QVERIFY(!render->Attach(&other));
}

QTEST_MAIN(TestQTRender)
#include "tst_qtrender.moc"
