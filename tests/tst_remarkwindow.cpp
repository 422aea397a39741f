// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Every remark tool in the main window: chosen with its button, drawn with the
// mouse on the display widget, seen in the output picture in the pen chosen
// in the tool box.
#include "app/Stagora.h"
#include "sources/IDeviceMgr.h"
#include "support/PixelProbe.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/QTRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using Points = QVector<QPoint>;

namespace {

// Runs the real main window on a scripted camera that delivers a plain white picture, so whatever
// else appears in the output comes from a remark tool. Tests press tool box buttons by object
// name, drag in picture coordinates that are converted to widget positions, then read a new frame
// and examine the rendered picture. The fixture is rebuilt around each test row, so tool, pen and
// remarks start fresh. Colours are compared exactly, with a small search area where a line's
// position may vary slightly.
constexpr int W = 320;
constexpr int H = 240;
const QRgb kBackground = qRgb(255, 255, 255);

} // namespace

class TestRemarkWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven
    // tests around each row.
    void init();
    void cleanup();

    void shapeTools_data();
    void shapeTools();
    void textTool();
    void eraserAndClearAll();
    void emphasizeAndShade_data();
    void emphasizeAndShade();

private:
    void Click(const char* pszButton);
    // Widget point of a picture point (the display shows the picture scaled).
    QPoint ToWidget(QPoint picture) const;
    void Drag(const Points& picturePoints);
    QImage Output();
    // The radius is a tolerance in picture pixels: 2 searches a 5 x 5 square around the point.
    bool HasColour(const QImage& image, QPoint p, QRgb colour, int radius = 2) const;

    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    // Borrowed from m_pMgr, which keeps ownership; cleanup() sets it to null before the manager
    // goes.
    IDeviceMgr* m_pDeviceMgr = nullptr;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    std::unique_ptr<Stagora> m_pWindow;
    // The view is found inside the window and not owned here, so this pointer is valid only until
    // m_pWindow is reset.
    VideoView* m_pView = nullptr;
    VideoRenderWidget* m_pDisplay = nullptr;
};

void TestRemarkWindow::init()
{
    cleanup();
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->AddDevice("Cam");
    // The factory reads the name through m_pMgr when it is called, so the manager must still be
    // alive at that time.
    m_pMgr->SetFactory([this](unsigned int nIndex) {
        auto* pCamera = new ScriptedCamera(QString::fromUtf8(m_pMgr->GetName(nIndex)));
        pCamera->SetFrame(W, H, kBackground);
        return pCamera;
    });
    m_pDeviceMgr = m_pMgr.get();
    m_pWindow = std::make_unique<Stagora>(m_pStore, m_pDeviceMgr);
    m_pWindow->resize(1280, 800);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
    m_pView = m_pWindow->findChild<VideoView*>();
    QVERIFY(m_pView);
    // Takes a first frame by hand, so the view has a picture before the display's shape is
    // checked.
    m_pView->OnReadFrame();
    m_pDisplay = m_pView->GetRenderWidget();
    // Compares the aspect ratios by cross-multiplying, without rounding: a 960 x 720 display gives
    // 230400 on both sides. ToWidget relies on this, as it uses the width's scale for both axes.
    QCOMPARE(m_pDisplay->width() * H, m_pDisplay->height() * W);
    QVERIFY(m_pDisplay->width() >= W / 2);
}

void TestRemarkWindow::cleanup()
{
    // The window was given the settings and the device manager, so it has to be destroyed before
    // either of them.
    m_pWindow.reset();
    m_pDeviceMgr = nullptr;
    m_pMgr.reset();
    m_pSettings.reset();
}

void TestRemarkWindow::Click(const char* pszButton)
{
    auto* pButton = m_pWindow->findChild<QPushButton*>(QLatin1String(pszButton));
    QVERIFY2(pButton, pszButton);
    pButton->click();
}

QPoint TestRemarkWindow::ToWidget(QPoint picture) const
{
    // On a 960 pixel wide display the scale is 3, so picture pixel (40, 30) covers columns 120 to
    // 122 and maps to (121, 91).
    const double s = double(m_pDisplay->width()) / W;
    // The middle of the widget pixels showing that picture pixel.
    return QPoint(int((picture.x() + 0.5) * s), int((picture.y() + 0.5) * s));
}

// Needs at least one point. The last point is sent as a move and again as the release, so the tool
// sees the final position while the button is still down.
void TestRemarkWindow::Drag(const Points& picturePoints)
{
    QTest::mousePress(m_pDisplay, Qt::LeftButton, {}, ToWidget(picturePoints.first()));
    for (const QPoint& p : picturePoints.mid(1)) {
        const QPoint w = ToWidget(p);
        // A move is caused by no button, but the left one is listed as held; this is what tells a
        // drag from a hover.
        QMouseEvent move(QEvent::MouseMove, w, m_pDisplay->mapToGlobal(w), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_pDisplay, &move);
    }
    QTest::mouseRelease(m_pDisplay, Qt::LeftButton, {}, ToWidget(picturePoints.last()));
}

QImage TestRemarkWindow::Output()
{
    m_pView->OnReadFrame();
    auto* pRender = static_cast<QTRender*>(m_pView->GetRender());
    // A failed render returns a null image, which then fails the caller's size or colour checks.
    if (!pRender->RenderOutput())
        return QImage();
    return pRender->GetOutputPixmap()->convertToFormat(QImage::Format_ARGB32);
}

// One exact match is enough, so blended edge pixels do not count. Points beyond the picture's
// border are skipped, which allows probing close to the edge.
bool TestRemarkWindow::HasColour(const QImage& image, QPoint p, QRgb colour, int radius) const
{
    for (int y = p.y() - radius; y <= p.y() + radius; ++y)
        for (int x = p.x() - radius; x <= p.x() + radius; ++x)
            if (image.rect().contains(x, y) && image.pixel(x, y) == colour)
                return true;
    return false;
}

void TestRemarkWindow::shapeTools_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QRgb>("rgb");
    QTest::addColumn<Points>("drag");
    QTest::addColumn<QPoint>("probe");
    // A point that must keep the background colour, to catch shapes that are filled or drawn in
    // the wrong place.
    QTest::addColumn<QPoint>("clear");

    QTest::newRow("line") << "lineButton"
                          << "redButton" << qRgb(255, 0, 0) << Points {{40, 40}, {160, 40}, {280, 40}}
                          << QPoint(200, 40) << QPoint(160, 60);
    // The clear point lies on the straight line between the first and last points, so a doodle
    // that ignored the points between would fail.
    QTest::newRow("doodle") << "doodleButton"
                            << "blueButton" << qRgb(0, 0, 255) << Points {{40, 200}, {80, 120}, {200, 120}, {280, 200}}
                            << QPoint(280, 200) << QPoint(160, 200);
    // The clear point is the middle of the drag: this tool must leave ink at the end of the drag
    // but none halfway.
    QTest::newRow("arrow") << "arrowButton"
                           << "blackButton" << qRgb(0, 0, 0) << Points {{40, 120}, {280, 120}} << QPoint(280, 120)
                           << QPoint(160, 120);
    QTest::newRow("triangle") << "triangleButton"
                              << "redButton" << qRgb(255, 0, 0) << Points {{160, 20}, {160, 200}} << QPoint(160, 20)
                              << QPoint(160, 120);
    QTest::newRow("rectangle") << "rectButton"
                               << "blueButton" << qRgb(0, 0, 255) << Points {{60, 50}, {260, 190}} << QPoint(160, 50)
                               << QPoint(160, 120);
    // The box spans x 60 to 260 and y 50 to 190, so the ellipse touches its left side at (60,
    // 120). Its centre must stay empty.
    QTest::newRow("ellipse") << "roundButton"
                             << "blackButton" << qRgb(0, 0, 0) << Points {{60, 50}, {260, 190}} << QPoint(60, 120)
                             << QPoint(160, 120);
}

void TestRemarkWindow::shapeTools()
{
    QFETCH(QString, tool);
    QFETCH(QString, colour);
    QFETCH(QRgb, rgb);
    QFETCH(Points, drag);
    QFETCH(QPoint, probe);
    QFETCH(QPoint, clear);

    Click(qPrintable(tool));
    // Width and colour are chosen after the tool because they are stored for the tool that is
    // current.
    Click("sizeWidth3");
    Click(qPrintable(colour));
    Drag(drag);
    const QImage out = Output();
    QCOMPARE(out.size(), QSize(W, H));
    QVERIFY2(HasColour(out, probe, rgb), qPrintable(QStringLiteral("%1,%2").arg(probe.x()).arg(probe.y())));
    QCOMPARE(out.pixel(clear), kBackground);

    // The choice is kept for the tool: after another tool, it comes back.
    Click("textButton");
    Click(qPrintable(tool));
    // Without this the first drawing would still be there and satisfy the probe, whatever pen the
    // second one used.
    m_pView->GetRenderWidget()->ClearRemarks();
    Drag(drag);
    QVERIFY(HasColour(Output(), probe, rgb));
}

void TestRemarkWindow::textTool()
{
    Click("textButton");
    Click("redButton");
    QTest::mouseClick(m_pDisplay, Qt::LeftButton, {}, ToWidget({40, 30}));
    QTextEdit* pBox = m_pDisplay->GetTextEdit();
    QVERIFY(pBox->isVisible());
    // Focus may arrive only after events have been processed, so the test waits for it before
    // typing.
    QTRY_VERIFY(pBox->hasFocus());
    QTest::keyClicks(pBox, QStringLiteral("HELLO"));
    // A click on the picture ends the typing and opens no new box.
    QTest::mouseClick(m_pDisplay, Qt::LeftButton, {}, ToWidget({250, 200}));
    QVERIFY(!pBox->isVisible());

    const QImage out = Output();
    bool red = false;
    for (int y = 30; y < 90 && !red; ++y)
        for (int x = 40; x < 200 && !red; ++x)
            red = out.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(red);
    // The text must start at the clicked point (40, 30); one pixel of slack is allowed to the left
    // and above.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x < 39 || y < 29)
                QCOMPARE(out.pixel(x, y), kBackground);
}

void TestRemarkWindow::eraserAndClearAll()
{
    Click("rectButton");
    Click("sizeWidth4");
    // Two nested rectangles are drawn with no colour chosen, so the check for black also covers
    // the pen's initial colour.
    Drag({{60, 50}, {260, 190}});
    Drag({{20, 20}, {300, 220}});
    QVERIFY(HasColour(Output(), {160, 50}, qRgb(0, 0, 0)));

    Click("eraserButton");
    // This area encloses the inner rectangle with 20 pixels to spare and stays 10 pixels inside
    // the outer one, so just one of the two may vanish.
    Drag({{40, 30}, {280, 210}});
    QImage out = Output();
    QVERIFY(!HasColour(out, {160, 50}, qRgb(0, 0, 0), 4));
    QVERIFY(HasColour(out, {160, 20}, qRgb(0, 0, 0)));

    Click("clearButton");
    out = Output();
    QVERIFY(!HasColour(out, {160, 20}, qRgb(0, 0, 0), 4));
    // The eraser stays the tool: dragging draws nothing.
    Drag({{60, 50}, {260, 190}});
    QVERIFY(!HasColour(Output(), {160, 50}, qRgb(0, 0, 0), 4));
}

void TestRemarkWindow::emphasizeAndShade_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QRgb>("inside");
    QTest::addColumn<QRgb>("outside");
    // The two rows mirror each other: emphasize blackens everything around the dragged area, shade
    // blackens the area itself.
    QTest::newRow("emphasize") << "emphasizeButton" << kBackground << qRgb(0, 0, 0);
    QTest::newRow("shade") << "shadeButton" << qRgb(0, 0, 0) << kBackground;
}

void TestRemarkWindow::emphasizeAndShade()
{
    QFETCH(QString, button);
    QFETCH(QRgb, inside);
    QFETCH(QRgb, outside);

    Click(qPrintable(button));
    Drag({{100, 80}, {220, 160}});
    QImage out = Output();
    QCOMPARE(out.pixel(160, 120), inside);
    QCOMPARE(out.pixel(20, 20), outside);
    QCOMPARE(out.pixel(300, 220), outside);

    // Dragging just outside the right edge widens it.
    const QPoint hover = ToWidget({222, 120});
    QMouseEvent move(QEvent::MouseMove, hover, m_pDisplay->mapToGlobal(hover), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(m_pDisplay, &move);
    QCOMPARE(m_pDisplay->cursor().shape(), Qt::SizeHorCursor);
    Drag({{222, 120}, {260, 120}, {290, 120}});
    out = Output();
    // x = 270 was outside the old edge and has to have changed sides, while x = 300 lies beyond
    // the end of the drag at 290.
    QCOMPARE(out.pixel(270, 120), inside);
    QCOMPARE(out.pixel(300, 120), outside);

    // A tool of the tool box ends it.
    Click("lineButton");
    // Both points are needed: the first was black in the emphasize row, the second in the shade
    // row.
    QCOMPARE(Output().pixel(20, 20), kBackground);
    QCOMPARE(Output().pixel(160, 120), kBackground);
}

QTEST_MAIN(TestRemarkWindow)
#include "tst_remarkwindow.moc"
