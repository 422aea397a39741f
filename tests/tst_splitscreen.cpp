// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The split screen: its cells and how a picture is fitted into one, and in
// the real window with a scripted camera the live picture beside captures,
// drawing across the cells, a snapshot of what is shown, and the way back.
#include "app/Stagora.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryStrip.h"
#include "support/MessageBoxCatcher.h"
#include "support/OneCameraRoom.h"
#include "support/ScriptedCamera.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/split/SplitComposer.h"
#include "view/split/SplitScreen.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(SplitLayout::Kind)

namespace {

const QRgb kFirst = qRgb(200, 30, 30);
const QRgb kLive = qRgb(30, 180, 30);
const QColor kPen(0, 0, 255);

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
           && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// The colour at a share of the picture.
QRgb At(const QImage& image, double fx, double fy)
{
    return image.pixel(int(image.width() * fx), int(image.height() * fy));
}

// The pen's colour within a few rows of a share of the picture (JPEG blurs
// a thin line's colour).
bool InkNear(const QImage& image, double fx, double fy)
{
    const int x = int(image.width() * fx), y = int(image.height() * fy);
    for (int dy = -6; dy <= 6; ++dy)
        if (Near(image.pixel(x, y + dy), kPen.rgb()))
            return true;
    return false;
}

} // namespace

class TestSplitScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cells_data();
    void cells();
    void fitting_data();
    void fitting();
    void liveBesideACaptureInSnapshots();
    void buttonStepsThroughTheLayouts();

private:
    QImage Output(VideoView* pView);
    QImage Snapshot(VideoView* pView);

    std::unique_ptr<OneCameraRoom> m_pRoom;
};

void TestSplitScreen::init()
{
    m_pRoom = std::make_unique<OneCameraRoom>(QSize(320, 240), kFirst);
}

void TestSplitScreen::cleanup()
{
    m_pRoom.reset();
}

void TestSplitScreen::cells_data()
{
    QTest::addColumn<SplitLayout::Kind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("cell");
    using K = SplitLayout::Kind;
    QTest::newRow("off: the whole picture") << K::Off << 0 << QRect(0, 0, 1920, 1080);
    QTest::newRow("two: left") << K::Two << 0 << QRect(0, 0, 960, 1080);
    QTest::newRow("two: right") << K::Two << 1 << QRect(960, 0, 960, 1080);
    QTest::newRow("two: no third") << K::Two << 2 << QRect();
    QTest::newRow("four: top left") << K::Four << 0 << QRect(0, 0, 960, 540);
    QTest::newRow("four: top right") << K::Four << 1 << QRect(960, 0, 960, 540);
    QTest::newRow("four: bottom left") << K::Four << 2 << QRect(0, 540, 960, 540);
    QTest::newRow("four: bottom right") << K::Four << 3 << QRect(960, 540, 960, 540);
    QTest::newRow("four: no fifth") << K::Four << 4 << QRect();
    QTest::newRow("four: no negative") << K::Four << -1 << QRect();
}

void TestSplitScreen::cells()
{
    QFETCH(SplitLayout::Kind, kind);
    QFETCH(int, index);
    QFETCH(QRect, cell);
    QCOMPARE(SplitLayout(kind).Cell(index), cell);
}

void TestSplitScreen::fitting_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("4:3 in a tall half: bars above and below")
        << QSize(640, 480) << QRect(960, 0, 960, 1080) << QRect(960, 180, 960, 720);
    QTest::newRow("16:9 in a quarter: exact") << QSize(1280, 720) << QRect(0, 540, 960, 540) << QRect(0, 540, 960, 540);
    QTest::newRow("upright page in a quarter: bars left and right")
        << QSize(1080, 1920) << QRect(960, 0, 960, 540) << QRect(1288, 0, 303, 540);
    QTest::newRow("smaller than the cell: enlarged")
        << QSize(160, 120) << QRect(0, 0, 960, 1080) << QRect(0, 180, 960, 720);
    QTest::newRow("a line of pixels keeps one") << QSize(4000, 1) << QRect(0, 0, 960, 540) << QRect(0, 269, 960, 1);
    QTest::newRow("no picture") << QSize() << QRect(0, 0, 960, 540) << QRect();
}

void TestSplitScreen::fitting()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, cell);
    QFETCH(QRect, fitted);
    QCOMPARE(SplitLayout::Fit(picture, cell), fitted);
}

QImage TestSplitScreen::Output(VideoView* pView)
{
    pView->GetRenderWidget()->grab();
    const QImage* pOutput = pView->GetRender()->GetOutputPixmap();
    return pOutput ? pOutput->copy() : QImage();
}

QImage TestSplitScreen::Snapshot(VideoView* pView)
{
    pView->GetRenderWidget()->grab();
    const int nBefore = m_pRoom->Snapshots().size();
    MessageBoxCatcher warnings;
    pView->OnSetControlHappend(0);
    const QStringList files = m_pRoom->Snapshots();
    if (warnings.Count() != 0 || files.size() != nBefore + 1)
        return QImage();
    return QImage(m_pRoom->SnapshotDir() + QLatin1Char('/') + files.first());
}

// The live picture beside the newest capture, each fitted into its half; a
// line drawn across both is in the snapshot with them; the camera's pictures
// reach the live cell only; a click on a capture fills the next cell; off,
// the live picture is back with its own remarks and takes the camera's pictures.
void TestSplitScreen::liveBesideACaptureInSnapshots()
{
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VideoView* pView = window.GetVideoView();
    ScriptedCamera* pCamera = m_pRoom->DeviceMgr()->LastCamera();
    pView->OnReadFrame();
    QVERIFY(!Snapshot(pView).isNull()); // the capture: red
    pCamera->SetFrame(320, 240, kLive);
    pView->OnReadFrame();

    SplitScreen* pSplit = pView->GetSplitScreen();
    pView->SetSplitLayout(SplitLayout::Kind::Two);
    QVERIFY(pView->IsStillShown());
    QVERIFY(pSplit->IsCellLive(0));
    // The gallery reads the newest capture into the second cell.
    QTRY_VERIFY(Near(At(pSplit->Canvas(), 0.75, 0.5), kFirst));
    pCamera->SetFrame(320, 240, qRgb(240, 240, 240));
    pView->OnReadFrame();

    pView->OnRemarkOperationChanged(1); // a line right across
    QColor crPen = kPen;
    pView->OptionSettingChanged(3, crPen);
    VideoRenderWidget* pWidget = pView->GetRenderWidget();
    const int y = pWidget->height() / 2;
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(pWidget->width() / 10, y));
    QTest::mouseMove(pWidget, QPoint(pWidget->width() / 2, y));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(pWidget->width() * 9 / 10, y));

    const QImage shot = Snapshot(pView);
    QCOMPARE(shot.size(), QSize(1600, 900)); // the split screen's shape, in the 2M box
    QVERIFY2(Near(At(shot, 0.25, 0.3), qRgb(240, 240, 240)), qPrintable(QColor(At(shot, 0.25, 0.3)).name()));
    QVERIFY(Near(At(shot, 0.75, 0.3), kFirst));
    // 4:3 in a half: bars above and below, on the ground colour.
    QVERIFY(Near(At(shot, 0.25, 0.05), SplitComposer::kGround));
    QVERIFY(Near(At(shot, 0.75, 0.95), SplitComposer::kGround));
    QVERIFY(InkNear(shot, 0.25, 0.5));
    QVERIFY(InkNear(shot, 0.75, 0.5));

    // Four cells: the new ones get what there is (one more capture: the
    // snapshot just taken), the rest stay empty.
    pView->SetSplitLayout(SplitLayout::Kind::Four);
    QCOMPARE(pSplit->CellCount(), 4);
    Gallery* pGallery = window.GetGallery();
    pGallery->SetShown(true);
    QCOMPARE(pGallery->Strip()->Count(), 2);
    // The split snapshot, shrunk: its live half at the cell's left.
    QTRY_VERIFY(Near(At(pSplit->Canvas(), 0.125, 0.65), qRgb(240, 240, 240)));
    QVERIFY(Near(At(pSplit->Canvas(), 0.75, 0.75), SplitComposer::kGround));
    // A click on a capture fills the next cell; "实况" makes the next one live.
    pGallery->ShowCapture(pGallery->Strip()->PathAt(1));
    QTRY_VERIFY(Near(At(pSplit->Canvas(), 0.75, 0.75), kFirst));
    pGallery->PutInCell(QString(), 1);
    QVERIFY(pSplit->IsCellLive(1));
    pCamera->SetFrame(320, 240, qRgb(30, 30, 200));
    pView->OnReadFrame();
    QVERIFY(Near(At(Output(pView), 0.75, 0.25), qRgb(30, 30, 200)));
    QVERIFY(Near(At(Output(pView), 0.25, 0.25), qRgb(30, 30, 200)));

    // Off: the camera picture alone, without the split screen's remark.
    QSignalSpy layouts(pView, &VideoView::SplitLayoutChanged);
    window.findChild<QPushButton*>(QStringLiteral("splitButton"))->click(); // after four: off
    QCOMPARE(layouts.size(), 1);
    QVERIFY(!pView->IsStillShown());
    pCamera->SetFrame(320, 240, kLive);
    pView->OnReadFrame();
    const QImage live = Output(pView);
    QCOMPARE(live.size(), QSize(320, 240));
    QVERIFY(Near(At(live, 0.5, 0.5), kLive));
}

void TestSplitScreen::buttonStepsThroughTheLayouts()
{
    qRegisterMetaType<SplitLayout::Kind>();
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    VideoView* pView = window.GetVideoView();
    pView->OnReadFrame();
    auto* pButton = window.findChild<QPushButton*>(QStringLiteral("splitButton"));
    QVERIFY(pButton);
    using K = SplitLayout::Kind;
    for (K eKind : {K::Two, K::Four, K::Off, K::Two}) {
        pButton->click();
        QCOMPARE(pView->GetSplitScreen()->Kind(), eKind);
        QCOMPARE(pView->IsStillShown(), eKind != K::Off);
    }
    // A board ends the split screen; so does Esc's way back to the live picture.
    window.findChild<QPushButton*>(QStringLiteral("whiteBoardButton"))->click();
    QCOMPARE(pView->GetSplitScreen()->Kind(), K::Off);
    QVERIFY(pView->IsStillShown());
    pButton->click();
    QCOMPARE(pView->GetBlankPage(), BlankPage::Off);
    QCOMPARE(pView->GetSplitScreen()->Kind(), K::Two);
    window.GetGallery()->ShowLive();
    QCOMPARE(pView->GetSplitScreen()->Kind(), K::Off);
    QVERIFY(!pView->IsStillShown());
}

QTEST_MAIN(TestSplitScreen)
#include "tst_splitscreen.moc"
