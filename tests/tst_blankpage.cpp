// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The blank page: a white or black board in place of the camera picture,
// written on with the mouse, in snapshots, with its remarks and the camera's
// kept apart; through the real view, a scripted camera and the window's buttons.
#include "app/Stagora.h"
#include "support/MessageBoxCatcher.h"
#include "support/OneCameraRoom.h"
#include "support/ScriptedCamera.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(BlankPage)

namespace {

const QRgb kCamera = qRgb(200, 30, 30);
const QColor kPen(0, 0, 255);

bool Near(QRgb a, QRgb b, int nTolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) < nTolerance && std::abs(qGreen(a) - qGreen(b)) < nTolerance
           && std::abs(qBlue(a) - qBlue(b)) < nTolerance;
}

// The picture point at a share of the picture, in widget coordinates.
QPoint At(const QWidget* pWidget, double fx, double fy)
{
    return QPoint(int(pWidget->width() * fx), int(pWidget->height() * fy));
}

} // namespace

class TestBlankPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boardInSnapshotsWithItsOwnRemarks_data();
    void boardInSnapshotsWithItsOwnRemarks();
    void boardWithoutCamera();
    void windowButtonsSwitchTheBoard();

private:
    // A line drawn with the mouse across the picture at height fy.
    void DrawLine(VideoView& view, double fy);
    QImage TakeSnapshot(VideoView& view);
    QImage Output(VideoView& view);

    std::unique_ptr<OneCameraRoom> m_pRoom;
};

void TestBlankPage::init()
{
    qRegisterMetaType<BlankPage>();
    m_pRoom = std::make_unique<OneCameraRoom>(QSize(320, 240), kCamera);
}

void TestBlankPage::cleanup()
{
    m_pRoom.reset();
}

void TestBlankPage::DrawLine(VideoView& view, double fy)
{
    view.OnRemarkOperationChanged(1); // line
    QColor crPen = kPen;
    view.OptionSettingChanged(3, crPen);
    VideoRenderWidget* pWidget = view.GetRenderWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, At(pWidget, 0.1, fy));
    QTest::mouseMove(pWidget, At(pWidget, 0.5, fy));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, At(pWidget, 0.9, fy));
}

QImage TestBlankPage::TakeSnapshot(VideoView& view)
{
    view.GetRenderWidget()->grab();
    const int nBefore = m_pRoom->Snapshots().size();
    MessageBoxCatcher warnings;
    view.OnSetControlHappend(0);
    const QStringList files = m_pRoom->Snapshots();
    if (warnings.Count() != 0 || files.size() != nBefore + 1)
        return QImage();
    return QImage(m_pRoom->SnapshotDir() + QLatin1Char('/') + files.first());
}

QImage TestBlankPage::Output(VideoView& view)
{
    view.GetRenderWidget()->grab();
    const QImage* pOutput = view.GetRender()->GetOutputPixmap();
    return pOutput ? pOutput->copy() : QImage();
}

void TestBlankPage::boardInSnapshotsWithItsOwnRemarks_data()
{
    QTest::addColumn<BlankPage>("page");
    QTest::addColumn<QRgb>("ground");
    QTest::newRow("white") << BlankPage::White << qRgb(255, 255, 255);
    QTest::newRow("black") << BlankPage::Black << qRgb(0, 0, 0);
}

// The board takes the camera picture's place in the snapshot, with what was
// written on it and without the camera picture's remarks; back on the camera
// picture, its remarks are there again, and the board's come back with the board.
void TestBlankPage::boardInSnapshotsWithItsOwnRemarks()
{
    QFETCH(BlankPage, page);
    QFETCH(QRgb, ground);
    VideoView view(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    view.resize(640, 480);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.OnReadFrame();
    DrawLine(view, 0.25); // on the camera picture

    QSignalSpy changes(&view, &VideoView::BlankPageChanged);
    view.SetBlankPage(page);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(view.GetBlankPage(), page);
    // The camera goes on delivering; the board stays.
    m_pRoom->DeviceMgr()->LastCamera()->SetFrame(320, 240, qRgb(30, 200, 30));
    view.OnReadFrame();
    DrawLine(view, 0.75); // on the board

    QImage shot = TakeSnapshot(view);
    QVERIFY(!shot.isNull());
    const int w = shot.width(), h = shot.height();
    QVERIFY2(Near(shot.pixel(w / 2, h / 2), ground), qPrintable(QColor(shot.pixel(w / 2, h / 2)).name()));
    QVERIFY(Near(shot.pixel(w / 2, h / 4), ground));         // no camera remark
    QVERIFY(Near(shot.pixel(w / 2, h * 3 / 4), kPen.rgb())); // the board's own

    view.SetBlankPage(BlankPage::Off);
    QImage live = Output(view);
    const int lw = live.width(), lh = live.height();
    QVERIFY2(Near(live.pixel(lw / 2, lh / 2), qRgb(30, 200, 30)),
             qPrintable(QColor(live.pixel(lw / 2, lh / 2)).name()));
    QVERIFY(Near(live.pixel(lw / 2, lh / 4), kPen.rgb()));
    QVERIFY(Near(live.pixel(lw / 2, lh * 3 / 4), qRgb(30, 200, 30)));

    view.SetBlankPage(page);
    QImage again = Output(view);
    QVERIFY(Near(again.pixel(lw / 2, lh * 3 / 4), kPen.rgb()));
    QVERIFY(Near(again.pixel(lw / 2, lh / 4), ground));
    // Erase all on the board leaves the camera picture's remarks alone.
    view.OnRemarkOperationChanged(10);
    view.SetBlankPage(BlankPage::Off);
    QVERIFY(Near(Output(view).pixel(lw / 2, lh / 4), kPen.rgb()));
}

// Without a camera the board is full HD; leaving it shows no picture, not
// the board.
void TestBlankPage::boardWithoutCamera()
{
    m_pRoom->DeviceMgr()->Clear();
    VideoView view(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    view.resize(640, 480);
    view.SetBlankPage(BlankPage::White);
    const QImage shot = TakeSnapshot(view);
    QCOMPARE(shot.size(), QSize(1600, 900));
    QVERIFY(Near(shot.pixel(800, 450), qRgb(255, 255, 255)));
    view.SetBlankPage(BlankPage::Off);
    QVERIFY(Near(Output(view).pixel(800, 450), qRgb(0, 0, 0)));
}

// The two buttons under the pen options: a click shows its board, a second
// goes back to the camera, the other button changes the board.
void TestBlankPage::windowButtonsSwitchTheBoard()
{
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    VideoView* pView = window.GetVideoView();
    auto* pWhite = window.findChild<QPushButton*>(QStringLiteral("whiteBoardButton"));
    auto* pBlack = window.findChild<QPushButton*>(QStringLiteral("blackBoardButton"));
    QVERIFY(pWhite && pBlack);
    const struct
    {
        QPushButton* pButton;
        BlankPage eAfter;
    } steps[] = {{pWhite, BlankPage::White}, {pBlack, BlankPage::Black}, {pBlack, BlankPage::Off},
                 {pBlack, BlankPage::Black}, {pWhite, BlankPage::White}, {pWhite, BlankPage::Off}};
    for (const auto& step : steps) {
        step.pButton->click();
        QCOMPARE(pView->GetBlankPage(), step.eAfter);
    }
}

QTEST_MAIN(TestBlankPage)
#include "tst_blankpage.moc"
