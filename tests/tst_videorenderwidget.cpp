// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PixelProbe.h"
#include "support/TestImages.h"
#include "view/IVideoRender.h"
#include "view/QTRender.h"
#include "view/SnapshotTaker.h"
#include "view/VideoRenderWidget.h"
#include "view/pipeline/PicturePipeline.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <QtTest>

namespace {

// A picture whose top half is red and bottom half blue.
QImage TwoBands(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < nHeight / 2; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// Shows the widget (400 x 300, active, so it takes the focus) with a picture
// of the same size and the text tool chosen.
bool ShowWithTextTool(VideoRenderWidget& w)
{
    w.resize(400, 300);
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.SetImage(QImage(400, 300, QImage::Format_ARGB32));
    w.GetRender()->SetRemarkType(8);
    return true;
}

} // namespace

class TestVideoRenderWidget : public QObject
{
    Q_OBJECT
private slots:
    void mapToImage_data();
    void mapToImage();
    void remarkLandsUnderTheMouse_data();
    void remarkLandsUnderTheMouse();
    void resizeCursorsFollowTheScreen_data();
    void resizeCursorsFollowTheScreen();
    void mouseDrawsInPictureCoordinates_data();
    void mouseDrawsInPictureCoordinates();
    void sourceRect();
    void paintsScaledOutput_data();
    void paintsScaledOutput();
    void shownSmallerIsAreaAveraged();
    void shownAtFullSizeIsExact();
    void saveSnapshot();
    void textBoxOpensOnRelease();
    void clickOnPictureEndsTyping();
    void textBoxBreaksOnlyWhereTyped();
    void rightButton();
    void textColour();
};

void TestVideoRenderWidget::mapToImage_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("expected");
    const QSize hd(1920, 1080);
    QTest::newRow("90: top-left corner") << hd << QSize(540, 960) << 90 << false << QPoint(0, 0) << QPoint(0, 1080);
    QTest::newRow("90: top-right corner") << hd << QSize(540, 960) << 90 << false << QPoint(540, 0) << QPoint(0, 0);
    QTest::newRow("90") << hd << QSize(540, 960) << 90 << false << QPoint(10, 20) << QPoint(40, 1060);
    QTest::newRow("0: scale 2") << hd << QSize(960, 540) << 0 << false << QPoint(10, 20) << QPoint(20, 40);
    QTest::newRow("0: truncation") << hd << QSize(700, 393) << 0 << false << QPoint(3, 5) << QPoint(8, 13);
    QTest::newRow("180") << hd << QSize(960, 540) << 180 << false << QPoint(10, 20) << QPoint(1900, 1040);
    QTest::newRow("270") << hd << QSize(540, 960) << 270 << false << QPoint(10, 20) << QPoint(1880, 20);
    QTest::newRow("mirror at 0: left edge") << hd << QSize(960, 540) << 0 << true << QPoint(0, 7) << QPoint(1920, 14);
    // Mirrored after turning: at 90 and 270 degrees the picture's y is flipped.
    QTest::newRow("mirror at 90") << hd << QSize(540, 960) << 90 << true << QPoint(10, 20) << QPoint(40, 20);
    QTest::newRow("mirror at 180") << hd << QSize(960, 540) << 180 << true << QPoint(10, 20) << QPoint(20, 1040);
    QTest::newRow("mirror at 270") << hd << QSize(540, 960) << 270 << true << QPoint(10, 20) << QPoint(1880, 1060);
    QTest::newRow("no picture") << QSize() << QSize(300, 200) << 0 << false << QPoint(50, 60) << QPoint(0, 0);
}

void TestVideoRenderWidget::mapToImage()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, widget);
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QPoint, point);
    QFETCH(QPoint, expected);
    VideoRenderWidget w;
    w.resize(widget);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (picture.isValid())
        w.SetImage(QImage(picture, QImage::Format_ARGB32));
    w.SetRotation(angle);
    w.SetMirrorFlag(mirror);
    QCOMPARE(w.MapToImage(point), expected);
}

void TestVideoRenderWidget::remarkLandsUnderTheMouse_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    for (int nAngle : {0, 90, 180, 270})
        for (bool bMirror : {false, true})
            QTest::addRow("%d%s", nAngle, bMirror ? " mirrored" : "") << nAngle << bMirror;
}

// Whatever the turn and the mirror, a rectangle dragged with the mouse shows
// where it was dragged: the shade overlay blackens exactly that part of the
// widget.
void TestVideoRenderWidget::remarkLandsUnderTheMouse()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    const QSize picture(40, 30);
    VideoRenderWidget w;
    // Twice the turned picture's size, so that every widget pixel maps exactly.
    w.resize(angle % 180 ? QSize(60, 80) : QSize(80, 60));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QImage grey(picture, QImage::Format_ARGB32);
    grey.fill(QColor(200, 200, 200));
    w.SetImage(grey);
    w.SetRotation(angle);
    w.SetMirrorFlag(mirror);
    w.GetRender()->SetMirror(mirror);
    w.GetRender()->SetRemarkType(12);

    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(40, 36));
    const QImage shown = w.grab().toImage();
    // Inside the dragged rectangle, away from its outline: black.
    for (const QPoint& pt : {QPoint(16, 16), QPoint(24, 22), QPoint(32, 28)})
        QVERIFY2(QColor(shown.pixel(pt)) == QColor(Qt::black),
                 qPrintable(QStringLiteral("at %1,%2").arg(pt.x()).arg(pt.y())));
    // Outside it: the picture.
    for (const QPoint& pt : {QPoint(52, 20), QPoint(24, 50), QPoint(2, 2)})
        QVERIFY2(QColor(shown.pixel(pt)) == QColor(200, 200, 200),
                 qPrintable(QStringLiteral("at %1,%2").arg(pt.x()).arg(pt.y())));
}

void TestVideoRenderWidget::resizeCursorsFollowTheScreen_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<int>("cursor");
    // Hover points beside the rectangle dragged from (16, 16) to (44, 44) on the screen.
    const struct
    {
        const char* pszWhere;
        QPoint pt;
        Qt::CursorShape shape;
    } aHovers[] = {{"left", {12, 30}, Qt::SizeHorCursor},
                   {"top", {30, 12}, Qt::SizeVerCursor},
                   {"top-left", {12, 12}, Qt::SizeFDiagCursor},
                   {"top-right", {48, 12}, Qt::SizeBDiagCursor}};
    for (int nAngle : {0, 90, 180, 270})
        for (bool bMirror : {false, true})
            for (const auto& hover : aHovers)
                QTest::addRow("%d%s, %s", nAngle, bMirror ? " mirrored" : "", hover.pszWhere)
                    << nAngle << bMirror << hover.pt << int(hover.shape);
}

// The resize cursors show the edge's direction on the screen, not in the
// unturned picture.
void TestVideoRenderWidget::resizeCursorsFollowTheScreen()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QPoint, hover);
    QFETCH(int, cursor);
    VideoRenderWidget w;
    w.resize(angle % 180 ? QSize(60, 80) : QSize(80, 60));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SetImage(QImage(40, 30, QImage::Format_ARGB32));
    w.SetRotation(angle);
    w.SetMirrorFlag(mirror);
    w.GetRender()->SetMirror(mirror);
    w.GetRender()->SetRemarkType(11);
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(16, 16));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(44, 44));
    QVERIFY(w.hasMouseTracking());
    QTest::mouseMove(&w, hover);
    QCOMPARE(int(w.cursor().shape()), cursor);
}

void TestVideoRenderWidget::mouseDrawsInPictureCoordinates_data()
{
    // A line dragged with the mouse over a 400 x 200 picture lands in the
    // layer between the mapped points.
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("pictureFrom");
    QTest::addColumn<QPoint>("pictureTo");
    QTest::newRow("0") << 0 << false << QSize(400, 200) << QPoint(50, 50) << QPoint(300, 150) << QPoint(50, 50)
                       << QPoint(300, 150);
    QTest::newRow("0 at half size") << 0 << false << QSize(200, 100) << QPoint(25, 25) << QPoint(150, 75)
                                    << QPoint(50, 50) << QPoint(300, 150);
    QTest::newRow("90") << 90 << false << QSize(200, 400) << QPoint(50, 50) << QPoint(50, 300) << QPoint(50, 150)
                        << QPoint(300, 150);
    QTest::newRow("180") << 180 << false << QSize(400, 200) << QPoint(50, 50) << QPoint(300, 150) << QPoint(350, 150)
                         << QPoint(100, 50);
    QTest::newRow("270") << 270 << false << QSize(200, 400) << QPoint(50, 50) << QPoint(50, 300) << QPoint(350, 50)
                         << QPoint(100, 50);
    QTest::newRow("mirrored") << 0 << true << QSize(400, 200) << QPoint(50, 50) << QPoint(300, 150) << QPoint(350, 50)
                              << QPoint(100, 150);
}

void TestVideoRenderWidget::mouseDrawsInPictureCoordinates()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QSize, widget);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QPoint, pictureFrom);
    QFETCH(QPoint, pictureTo);
    VideoRenderWidget w;
    w.resize(widget);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), widget);
    w.SetImage(QImage(400, 200, QImage::Format_ARGB32));
    w.SetRotation(angle);
    w.SetMirrorFlag(mirror);
    w.GetRender()->SetRemarkType(1);
    w.SetPen(QPen(Qt::red, 1));
    QTest::mousePress(&w, Qt::LeftButton, {}, from);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, to);

    const QImage& layer = static_cast<QTRender*>(w.GetRender())->Remarks().Layer();
    const QRect ink = PixelProbe::InkBounds(layer);
    const QRect expected = QRect(pictureFrom, pictureTo).normalized();
    QVERIFY2(
        ink.adjusted(-2, -2, 2, 2).contains(expected) && expected.adjusted(-2, -2, 2, 2).contains(ink),
        qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY(PixelProbe::Inked(layer, pictureFrom, 2));
    QVERIFY(PixelProbe::Inked(layer, pictureTo, 2));
}

void TestVideoRenderWidget::sourceRect()
{
    VideoRenderWidget w;
    w.resize(200, 100);
    QCOMPARE(w.SourceRect(), QRect(0, 0, 0, 0));
    w.SetImage(QImage(64, 48, QImage::Format_ARGB32));
    QCOMPARE(w.SourceRect(), QRect(0, 0, 64, 48));
    w.SetRotation(270);
    QCOMPARE(w.SourceRect(), QRect(0, 0, 48, 64));
    w.SetImage(QImage(32, 16, QImage::Format_ARGB32));
    QCOMPARE(w.SourceRect(), QRect(0, 0, 16, 32));
}

void TestVideoRenderWidget::paintsScaledOutput_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QSize>("widget");
    // Where the red (top) band of the picture ends up, as a probe point in
    // the red part and one in the blue part.
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("blueAt");
    QTest::newRow("0") << 0 << false << QSize(20, 10) << QPoint(10, 2) << QPoint(10, 8);
    QTest::newRow("90") << 90 << false << QSize(10, 20) << QPoint(8, 10) << QPoint(2, 10);
    QTest::newRow("180") << 180 << false << QSize(20, 10) << QPoint(10, 8) << QPoint(10, 2);
    QTest::newRow("270") << 270 << false << QSize(10, 20) << QPoint(2, 10) << QPoint(8, 10);
    QTest::newRow("90 mirrored") << 90 << true << QSize(10, 20) << QPoint(2, 10) << QPoint(8, 10);
}

void TestVideoRenderWidget::paintsScaledOutput()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QSize, widget);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    VideoRenderWidget w;
    w.resize(widget);
    w.SetImage(TwoBands(40, 20));
    w.SetRotation(angle);
    w.GetRender()->SetMirror(mirror);
    const QImage shown = w.grab().toImage();
    QCOMPARE(shown.size(), widget);
    QCOMPARE(QColor(shown.pixel(redAt)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(blueAt)), QColor(Qt::blue));
    // The output picture itself stays at the picture's resolution.
    const QImage* pOutput = w.GetRender()->GetOutputPixmap();
    QCOMPARE(pOutput->size(), angle % 180 ? QSize(20, 40) : QSize(40, 20));
}

void TestVideoRenderWidget::shownSmallerIsAreaAveraged()
{
    // One-pixel black and white columns (print on a page) shown at half
    // size: grey everywhere, not stripes of black or white picked by
    // point sampling.
    const QImage picture = TestImages::Columns(160, 80);
    VideoRenderWidget w;
    w.resize(80, 40);
    w.SetImage(picture);
    const QImage shown = w.grab().toImage();
    QCOMPARE(shown.size(), QSize(80, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            QVERIFY2(std::abs(qGreen(shown.pixel(x, y)) - 128) <= 1, qPrintable(QString("%1,%2").arg(x).arg(y)));
    // The output picture (snapshots, recordings) keeps every column.
    const QImage* pOutput = w.GetRender()->GetOutputPixmap();
    QCOMPARE(pOutput->size(), QSize(160, 80));
    QCOMPARE(qGreen(pOutput->pixel(10, 5)), 0);
    QCOMPARE(qGreen(pOutput->pixel(11, 5)), 255);
}

void TestVideoRenderWidget::shownAtFullSizeIsExact()
{
    const QImage picture = TestImages::Noise(64, 48, 9);
    VideoRenderWidget w;
    w.resize(64, 48);
    w.SetImage(picture);
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, picture.convertToFormat(QImage::Format_RGB32));
}

void TestVideoRenderWidget::saveSnapshot()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("shot.jpg");
    VideoRenderWidget w;
    PicturePipeline pipeline(w.Renderer());
    w.resize(40, 20);
    // No picture yet: nothing to take, nothing written.
    QVERIFY(pipeline.Take(QSize(160, 90)).isNull());
    QVERIFY(!SnapshotTaker::Save(pipeline.Take(QSize(160, 90)), strPath));
    QVERIFY(!QFile::exists(strPath));

    w.SetImage(TwoBands(40, 20));
    w.SetRotation(90);
    // Turned, the 20 x 40 picture fills the box's height with its shape kept,
    // whether the widget painted it or not.
    QVERIFY(SnapshotTaker::Save(pipeline.Take(QSize(160, 90)), strPath));
    QImage saved(strPath, "JPG");
    QCOMPARE(saved.size(), QSize(45, 90));
    // Turned clockwise, the red top band is on the right.
    QVERIFY(qRed(saved.pixel(38, 45)) > 200 && qBlue(saved.pixel(38, 45)) < 60);
    QVERIFY(qBlue(saved.pixel(6, 45)) > 200 && qRed(saved.pixel(6, 45)) < 60);
}

void TestVideoRenderWidget::textBoxOpensOnRelease()
{
    VideoRenderWidget w;
    QVERIFY(ShowWithTextTool(w));
    QTextEdit* pBox = w.GetTextEdit();
    QVERIFY(pBox->isHidden());
    QCOMPARE(pBox->size(), QSize(300, 300));

    // Any tool but text: no box.
    w.GetRender()->SetRemarkType(5);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(30, 40));
    QVERIFY(pBox->isHidden());

    w.GetRender()->SetRemarkType(8);
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(30, 40));
    QVERIFY(pBox->isHidden());
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(50, 60));
    QVERIFY(pBox->isVisible());
    QCOMPARE(pBox->pos(), QPoint(50, 60));
    QVERIFY(pBox->hasFocus());
    QVERIFY(pBox->toPlainText().isEmpty());
}

void TestVideoRenderWidget::clickOnPictureEndsTyping()
{
    VideoRenderWidget w;
    QVERIFY(ShowWithTextTool(w));
    QTextEdit* pBox = w.GetTextEdit();

    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(pBox->isVisible());
    QTest::keyClicks(pBox, "hello");
    QCOMPARE(pBox->toPlainText(), QStringLiteral("hello"));

    // The click that takes the focus back commits the text and opens no new box.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(350, 250));
    QVERIFY(pBox->isHidden());
    QVERIFY(w.hasFocus());
    // The next click opens a new, empty one.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(20, 30));
    QVERIFY(pBox->isVisible());
    QCOMPARE(pBox->pos(), QPoint(20, 30));
    QVERIFY(pBox->toPlainText().isEmpty());
}

// The text is drawn without word wrap, clipped at the box; the box shows it
// the same way, so a long line does not look wrapped while typing and then
// come out cut off.
void TestVideoRenderWidget::textBoxBreaksOnlyWhereTyped()
{
    VideoRenderWidget w;
    QVERIFY(ShowWithTextTool(w));
    QTextEdit* pBox = w.GetTextEdit();
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(pBox->isVisible());
    const QString strLong = QStringLiteral("a line much longer than the three hundred pixels of the box");
    QTest::keyClicks(pBox, strLong);
    QTest::keyClick(pBox, Qt::Key_Return);
    QTest::keyClicks(pBox, "next");
    QTextDocument* pDoc = pBox->document();
    pDoc->adjustSize();
    QCOMPARE(pDoc->blockCount(), 2);
    QVERIFY(pBox->fontMetrics().horizontalAdvance(strLong) > pBox->viewport()->width());
    QCOMPARE(pDoc->firstBlock().layout()->lineCount(), 1);
}

void TestVideoRenderWidget::rightButton()
{
    VideoRenderWidget w;
    QVERIFY(ShowWithTextTool(w));
    QTextEdit* pBox = w.GetTextEdit();

    // A right click alone does nothing.
    QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(pBox->isHidden());
    // A right release after a left press still ends the stroke.
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(15, 25));
    QVERIFY(pBox->isVisible());
    QCOMPARE(pBox->pos(), QPoint(15, 25));
}

void TestVideoRenderWidget::textColour()
{
    VideoRenderWidget w;
    w.SetTextColor(QColor(12, 34, 56));
    const QPalette palette = w.GetTextEdit()->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(palette.color(group, QPalette::Text), QColor(12, 34, 56));
}

QTEST_MAIN(TestVideoRenderWidget)
#include "tst_videorenderwidget.moc"
