// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/Stagora.h"
#include "app/StagoraResources.h"
#include "panels/ControlPanel.h"
#include "panels/OptionPanel.h"
#include "panels/RemarkView.h"
#include "panels/SettingPanel.h"
#include "panels/ToolView.h"
#include "sources/IDeviceMgr.h"
#include "support/ButtonPicture.h"
#include "support/ScopedSettings.h"
#include "view/VideoView.h"

#include <QFrame>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// True when pSender's signal is connected to exactly this slot of pReceiver;
// the connection is removed on the way.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
bool TakeConnection(Sender* pSender, Signal signal, Receiver* pReceiver, Slot slot)
{
    // disconnect() returns true only if it found something to remove. That makes it a test for the
    // connection, at the price of breaking it.
    return QObject::disconnect(pSender, signal, pReceiver, slot);
}

// True when pSender's signal has any connection left (all are removed).
template <typename Sender, typename Signal> bool StillConnected(Sender* pSender, Signal signal)
{
    // A null receiver and a null slot act as wildcards, so this matches whatever is still attached
    // to the signal.
    return QObject::disconnect(pSender, signal, nullptr, nullptr);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test by init() and dropped by cleanup(), so that one test's stored pens
    // and options do not reach the next. m_pStore is fetched again each time and must not be kept
    // from one test to another.
    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    // Stays null in all the tests here: the window has to be built, laid out and operated without
    // a device manager.
    IDeviceMgr* m_pDeviceMgr = nullptr;

private slots:
    void initTestCase() { StagoraInitResources(); }

    void init()
    {
        m_pSettings = std::make_unique<ScopedSettings>();
        m_pStore = m_pSettings->Settings();
    }

    void cleanup() { m_pSettings.reset(); }

    void layoutFollowsWindowSize_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QSize>("laidOut");
        // The minimum of 1256 x 768 applies to width and height separately: 1251 is raised to 1256
        // while 772 stays. In the last row both values are raised.
        QTest::newRow("initial 1251 x 772") << QSize(1251, 772) << QSize(1256, 772);
        QTest::newRow("larger 1600 x 900") << QSize(1600, 900) << QSize(1600, 900);
        QTest::newRow("below minimum") << QSize(800, 500) << QSize(1256, 768);
    }
    void layoutFollowsWindowSize()
    {
        QFETCH(QSize, windowSize);
        QFETCH(QSize, laidOut);
        Stagora window(m_pStore, m_pDeviceMgr);
        QCOMPARE(window.minimumSize(), QSize(1256, 768));
        QCOMPARE(window.windowTitle(), QStringLiteral("Veltrano"));
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int W = laidOut.width();
        const int H = laidOut.height();

        auto* pTool = window.findChild<ToolView*>();
        auto* pVideo = window.findChild<VideoView*>();
        auto* pSetting = window.findChild<SettingPanel*>();
        auto* pControl = window.findChild<ControlPanel*>();
        auto* pHor = window.findChild<QFrame*>("horSplitLine");
        auto* pVer = window.findChild<QFrame*>("verSplitLine");
        QVERIFY(pTool && pVideo && pSetting && pControl && pHor && pVer);
        // A widget's geometry is relative to its parent, so the rectangles below are window
        // coordinates only if the panels are direct children.
        for (QWidget* pPanel : {(QWidget*)pTool, (QWidget*)pVideo, (QWidget*)pSetting, (QWidget*)pControl})
            QVERIFY(pPanel->parent() == &window);

        // Worked for 1256 x 772: the tool view is 698 high, the video view 1055 x 697, and the
        // bottom row starts at 700. The horizontal line covers rows 699 and 700 and so overlaps
        // the first row of the bottom panels, just as the vertical line covers column 201, where
        // the video view begins.
        QCOMPARE(pTool->geometry(), QRect(0, 0, 200, H - 74));
        QCOMPARE(pVideo->geometry(), QRect(201, 0, W - 201, H - 75));
        QCOMPARE(pSetting->geometry(), QRect(0, H - 72, 200, 72));
        QCOMPARE(pControl->geometry(), QRect(201, H - 72, W - 201, 72));
        QCOMPARE(pHor->geometry(), QRect(0, H - 73, W, 2));
        QCOMPARE(pVer->geometry(), QRect(200, 0, 2, H - 74));
    }

    void initialLayoutNumbers()
    {
        // The window's own numbers for the form's initial size.
        Stagora window(m_pStore, m_pDeviceMgr);
        // There is no resize() here, unlike in layoutFollowsWindowSize(), so the numbers come from
        // the size the window gives itself.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.findChild<ToolView*>()->geometry(), QRect(0, 0, 200, 698));
        QCOMPARE(window.findChild<VideoView*>()->geometry(), QRect(201, 0, 1055, 697));
        QCOMPARE(window.findChild<SettingPanel*>()->pos(), QPoint(0, 700));
        QCOMPARE(window.findChild<ControlPanel*>()->geometry(), QRect(201, 700, 1055, 72));
        QCOMPARE(window.findChild<QFrame*>("horSplitLine")->geometry(), QRect(0, 699, 1256, 2));
        QCOMPARE(window.findChild<QFrame*>("verSplitLine")->geometry(), QRect(200, 0, 2, 698));
    }

    // Every panel signal reaches exactly its receivers, and nothing else.
    void connectionsAreWired()
    {
        Stagora window(m_pStore, m_pDeviceMgr);
        auto* pRemark = window.findChild<RemarkView*>();
        auto* pOption = window.findChild<OptionPanel*>();
        auto* pVideo = window.findChild<VideoView*>();
        auto* pControl = window.findChild<ControlPanel*>();
        auto* pSetting = window.findChild<SettingPanel*>();
        // Each check removes the connection it finds. The StillConnected() calls must therefore
        // come last: by then the expected receivers are gone, and anything left is a connection
        // not listed here. The window is no longer wired after this and serves no further test.
        QVERIFY(TakeConnection(pRemark, &RemarkView::RemarkTypeChanged, &window, &Stagora::OnRemarkTypeChanged));
        QVERIFY(
            TakeConnection(pRemark, &RemarkView::RemarkOperationChanged, pVideo, &VideoView::OnRemarkOperationChanged));
        QVERIFY(TakeConnection(pRemark, &RemarkView::RemarkOperationChanged, pOption, &OptionPanel::OnPenTypeChanged));
        QVERIFY(TakeConnection(pRemark, &RemarkView::RemarkOperationChanged, pControl, &ControlPanel::OnOptionChanged));
        QVERIFY(TakeConnection(pOption, &OptionPanel::OptionSettingChanged, pVideo, &VideoView::OptionSettingChanged));
        QVERIFY(TakeConnection(pControl, &ControlPanel::OneControlHappend, pRemark, &RemarkView::OnOneControlHappend));
        QVERIFY(TakeConnection(pControl, &ControlPanel::OneControlHappend, pVideo, &VideoView::OnOneControlHappend));
        QVERIFY(TakeConnection(pSetting, &SettingPanel::OneControlHappend, &window, &Stagora::OnSettingCode));
        QVERIFY(!StillConnected(pRemark, &RemarkView::RemarkTypeChanged));
        QVERIFY(!StillConnected(pRemark, &RemarkView::RemarkOperationChanged));
        QVERIFY(!StillConnected(pOption, &OptionPanel::OptionSettingChanged));
        QVERIFY(!StillConnected(pControl, &ControlPanel::OneControlHappend));
        QVERIFY(!StillConnected(pSetting, &SettingPanel::OneControlHappend));
    }

    // A remark operation reaches the video view, then the pen panel, then the
    // control strip: the pen the panel reports is stored for the new tool,
    // and emphasize is still on while the pen panel answers.
    void remarkOperationReachesViewThenPenPanelThenStrip()
    {
        Stagora window(m_pStore, m_pDeviceMgr);
        auto* pRemark = window.findChild<RemarkView*>();
        auto* pOption = window.findChild<OptionPanel*>();
        auto* pVideo = window.findChild<VideoView*>();
        auto* pEmphasize = window.findChild<ControlPanel*>()->findChild<QPushButton*>("emphasizeButton");
        QTest::mouseClick(pEmphasize, Qt::LeftButton);
        // Emphasize is operation 11, the value the view must have left by the time the pen panel
        // answers below.
        QCOMPARE(pVideo->GetRemarkOperation(), 11);

        // Neither start value can pass, so the test also fails if the pen panel never reports a
        // pen.
        int nViewOperation = -1;
        bool bEmphasizeShown = false;
        // This runs inside the click below, while the remark operation is still being handed from
        // receiver to receiver, and records how far it has got. If the pen panel were served
        // before the view, 11 would be seen instead of 3; if the strip came before the pen panel,
        // emphasize would already be off.
        connect(pOption, &OptionPanel::OptionSettingChanged, this, [&] {
            nViewOperation = pVideo->GetRemarkOperation();
            bEmphasizeShown = ButtonPicture::Shows(pEmphasize, QStringLiteral("EmphasizeSel.png"));
        });
        QTest::mouseClick(pRemark->findChild<QPushButton*>("arrowButton"), Qt::LeftButton);
        QCOMPARE(nViewOperation, 3);
        QVERIFY(bEmphasizeShown);
        // Once the click has returned, the strip has had its turn too and emphasize is off.
        QVERIFY(ButtonPicture::Shows(pEmphasize, QStringLiteral("Emphasize.png")));
    }

    void emphasizeShadeAndToolsThroughTheWindow()
    {
        Stagora window(m_pStore, m_pDeviceMgr);
        window.show();
        auto* pControl = window.findChild<ControlPanel*>();
        auto* pRemark = window.findChild<RemarkView*>();
        auto* pOption = window.findChild<OptionPanel*>();
        auto* pEmphasize = pControl->findChild<QPushButton*>("emphasizeButton");
        auto* pShade = pControl->findChild<QPushButton*>("shadeButton");

        QTest::mouseClick(pRemark->findChild<QPushButton*>("textButton"), Qt::LeftButton);
        QCOMPARE(pOption->GetSizeIndex(), 1); // the text pen was loaded from the settings
        QTest::mouseClick(pEmphasize, Qt::LeftButton);
        // The click goes from the control strip to the remark view, which takes over operation 11
        // and drops its own selected tool.
        QCOMPARE(pRemark->GetOperation(), 11);
        QVERIFY(ButtonPicture::Shows(pEmphasize, QStringLiteral("EmphasizeSel.png")));
        QVERIFY(ButtonPicture::Shows(pRemark->findChild<QPushButton*>("textButton"), QStringLiteral("Text.png")));

        QTest::mouseClick(pShade, Qt::LeftButton);
        // Emphasize and shade exclude each other: switching on shade (12) gives the emphasize
        // button its plain picture back.
        QCOMPARE(pRemark->GetOperation(), 12);
        QVERIFY(ButtonPicture::Shows(pShade, QStringLiteral("ShadeSel.png")));
        QVERIFY(ButtonPicture::Shows(pEmphasize, QStringLiteral("Emphasize.png")));

        // Picking a tool, even clear all, switches shade off.
        QTest::mouseClick(pRemark->findChild<QPushButton*>("clearButton"), Qt::LeftButton);
        QVERIFY(ButtonPicture::Shows(pShade, QStringLiteral("Shade.png")));
        // Clear all does not become the current operation: the remark view still reports 12
        // although the shade button is already off.
        QCOMPARE(pRemark->GetOperation(), 12);
    }

    void layoutRunsAgainOnlyForAnotherRemarkType()
    {
        Stagora window(m_pStore, m_pDeviceMgr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* pRemark = window.findChild<RemarkView*>();
        auto* pSetting = window.findChild<SettingPanel*>();
        // Read only after the window is exposed, when the layout has run, so that it is the
        // position a later run restores.
        const QPoint ptLaidOut = pSetting->pos();

        pSetting->move(5, 5);          // a layout run would put it back
        window.OnRemarkTypeChanged(0); // same as the start
        QCOMPARE(pSetting->pos(), QPoint(5, 5));
        QTest::mouseClick(pRemark->findChild<QPushButton*>("lineButton"), Qt::LeftButton); // type 1
        QCOMPARE(pSetting->pos(), ptLaidOut);
        // The click on the line button put the panel back, so it is moved away again; otherwise a
        // needless layout run for the arrow would go unseen.
        pSetting->move(5, 5);
        QTest::mouseClick(pRemark->findChild<QPushButton*>("arrowButton"), Qt::LeftButton); // type 1 again
        QCOMPARE(pSetting->pos(), QPoint(5, 5));
        // Going from type 1 to type 2 is a change again, and the panel returns to its place.
        QTest::mouseClick(pRemark->findChild<QPushButton*>("textButton"), Qt::LeftButton); // type 2
        QCOMPARE(pSetting->pos(), ptLaidOut);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
