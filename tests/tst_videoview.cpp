// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/CameraErrorText.h"
#include "sources/IDeviceMgr.h"
#include "support/ModalAnswer.h"
#include "support/PixelProbe.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/IVideoRender.h"
#include "view/QTRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/VideoViewWidget.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using Cmd = ScriptedCamera::Command;
using Commands = QVector<ScriptedCamera::Command>;
// Lets the alias travel through QVariant, which QTest::addColumn<Commands> and QFETCH(Commands,
// ...) need for the rows of controlDispatch. The macro has to stand at global scope, ahead of that
// first use.
Q_DECLARE_METATYPE(Commands)

class TestVideoView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startupCamera_data();
    void startupCamera();
    void noDeviceManager();
    void framePump();
    void lockUnlockPairing();
    void eachPictureShownOnce();
    void controlDispatch_data();
    void controlDispatch();
    void codesWithoutCamera();
    void softwareRotation();
    void softwareMirrorAndMosaic_data();
    void softwareMirrorAndMosaic();
    void softwareFreeze();
    void phoneDoesMirrorAndFreeze();
    void settingCodesOutOfRange();
    void remarkOperation();
    void clearAllKeepsTool();
    void repeatedOperationDoesNothing();
    void optionSettingForShape();
    void optionSettingForText_data();
    void optionSettingForText();
    void penReachesLayer_data();
    void penReachesLayer();
    void textCommittedInColour();
    void sizeIndexClamped_data();
    void sizeIndexClamped();
    void cameraSwitch_data();
    void cameraSwitch();
    void sameCameraOpensAgainWhenNoneRuns();
    void resizeFillsViewport();
    void destructionReleasesCamera();
    void cameraLossShownAndUndone_data();
    void cameraLossShownAndUndone();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
    void startupTakesFirstThatOpens_data();
    void startupTakesFirstThatOpens();
    void noCameraSaidAndFirstToComeOpened_data();
    void noCameraSaidAndFirstToComeOpened();

private:
    // Opens the settings dialog through setting code 2 and answers it: choose
    // the camera nIndex and confirm, or (bConfirm false) choose it and cancel.
    void RunSettingDialog(VideoView& view, int nIndex, bool bConfirm);
    // A view over the scripted devices; the first device's camera (if any)
    // delivers a 64 x 48 picture and does nothing itself.
    std::unique_ptr<VideoView> NewView();
    // This follows the newest camera: after a switch or a reopening it returns a different object.
    // Tests that need the earlier one keep its pointer first (pFirst, pLost) and still read its
    // counters after the view has released it.
    ScriptedCamera* Camera() const { return m_pMgr->LastCamera(); }

    // Owns the settings store that m_pStore borrows, so m_pStore is valid only between init() and
    // cleanup().
    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    // Kept apart from m_pMgr so that noDeviceManager can hand the view a null manager while the
    // scripted one still exists.
    IDeviceMgr* m_pDeviceMgr = nullptr;
    QByteArray m_baOverride; // --device
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
};

// QtTest runs this before each test function and again before each data row, so devices, settings
// and call counts never carry over from one row to the next.
void TestVideoView::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    // The lambda runs later, when a camera is created for a device, and reads m_pMgr at that
    // moment. Naming the camera after its device is what lets tests tell which entry of the list
    // was opened.
    m_pMgr->SetFactory([this](unsigned int nIndex) {
        auto* pCamera = new ScriptedCamera(QString::fromUtf8(m_pMgr->GetName(nIndex)));
        pCamera->SetFrame(64, 48, qRgb(10, 20, 30));
        return pCamera;
    });
    m_pDeviceMgr = m_pMgr.get();
    m_baOverride.clear();
}

// By now the test's own view, a local variable, is gone, so nothing uses the store or the manager
// while they are dropped. A view kept in a member would have to be destroyed here first.
void TestVideoView::cleanup()
{
    m_pDeviceMgr = nullptr;
    m_baOverride.clear();
    m_pMgr.reset();
    m_pSettings.reset();
}

// The constructor itself looks up and opens a camera, so devices, stored settings, m_baOverride
// and m_pDeviceMgr must be set before this call. A device added afterwards is found only through a
// device event, the retry or the settings dialog.
std::unique_ptr<VideoView> TestVideoView::NewView()
{
    return std::make_unique<VideoView>(m_pStore, m_pDeviceMgr, m_baOverride);
}

// An invalid "stored" means the key is absent, "findName" is the one name the manager must be
// asked for, and a "createdIndex" of -1 means no creation may be tried.
void TestVideoView::startupCamera_data()
{
    QTest::addColumn<QByteArrayList>("devices");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("override");
    QTest::addColumn<QByteArray>("findName");
    QTest::addColumn<int>("createdIndex");
    QTest::addColumn<bool>("hasCamera");
    const QByteArrayList two {"Cam A", "Cam B"};
    // With nothing stored the lookup is made for "0". No device has that name, so the view falls
    // back to index 0, the same path as a stored name that is missing from the list.
    QTest::newRow("no config: first") << two << true << QVariant() << QByteArray() << QByteArray("0") << 0 << true;
    QTest::newRow("stored found") << two << true << QVariant("Cam B") << QByteArray() << QByteArray("Cam B") << 1
                                  << true;
    QTest::newRow("stored missing: first")
        << two << true << QVariant("Cam X") << QByteArray() << QByteArray("Cam X") << 0 << true;
    QTest::newRow("override wins") << two << true << QVariant("Cam A") << QByteArray("Cam B") << QByteArray("Cam B")
                                   << 1 << true;
    QTest::newRow("override missing: first")
        << two << true << QVariant("Cam B") << QByteArray("Nope") << QByteArray("Nope") << 0 << true;
    QTest::newRow("no devices") << QByteArrayList() << true << QVariant("Cam A") << QByteArray() << QByteArray("Cam A")
                                << -1 << false;
    // A stored name that is found is the only one tried: index 1 is created once and its failure
    // does not lead on to "Cam A". startupTakesFirstThatOpens covers the case without a stored
    // name, where the list is walked.
    QTest::newRow("fails to open") << two << false << QVariant("Cam B") << QByteArray() << QByteArray("Cam B") << 1
                                   << false;
    // A name that is not UTF-8 does not survive config.ini: the first camera is used.
    QTest::newRow("non-UTF-8 name") << QByteArrayList {"Cam A", "C\xe4m"} << true
                                    << QVariant(QString::fromUtf8("C\xe4m")) << QByteArray()
                                    << QString::fromUtf8("C\xe4m").toUtf8() << 0 << true;
}

void TestVideoView::startupCamera()
{
    QFETCH(QByteArrayList, devices);
    QFETCH(bool, opens);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, override);
    QFETCH(QByteArray, findName);
    QFETCH(int, createdIndex);
    QFETCH(bool, hasCamera);
    for (const QByteArray& name : devices)
        m_pMgr->AddDevice(name, opens);
    if (stored.isValid()) {
        m_pStore->beginGroup("Setting");
        m_pStore->setValue("Device", stored);
        m_pStore->endGroup();
    }
    m_baOverride = override;

    auto view = NewView();
    // Comparing the whole list also fixes the number of lookups: exactly one per start, even when
    // there are no devices.
    QCOMPARE(m_pMgr->FindCalls(), QVector<QByteArray> {findName});
    if (createdIndex < 0) {
        QVERIFY(m_pMgr->CreateCalls().isEmpty());
    } else {
        QCOMPARE(m_pMgr->CreateCalls().size(), 1);
        QCOMPARE(int(m_pMgr->CreateCalls()[0].nIndex), createdIndex);
        QCOMPARE(m_pMgr->CreateCalls()[0].nFormatIndex, 0);
    }
    QCOMPARE(view->GetCamera() != nullptr, hasCamera);
    if (hasCamera)
        QCOMPARE(view->GetCamera(), static_cast<ICamera*>(Camera()));
    // 50 ms is the pace after start-up; cameraSwitch expects 200 ms once a camera was opened
    // through the dialog. The timer has to run in the rows without a camera too.
    QCOMPARE(view->GetFrameTimer()->interval(), 50);
    QVERIFY(view->GetFrameTimer()->isActive());
    // The stored name is left alone.
    m_pStore->beginGroup("Setting");
    // For the row with nothing stored, both sides are invalid variants, so this also fails if the
    // view writes the key. In the fallback rows it shows that using another camera does not
    // overwrite the user's choice.
    QCOMPARE(m_pStore->value("Device"), stored);
    m_pStore->endGroup();
}

// With a null manager the constructor and the frame pump must both cope with having neither a
// device list nor a camera.
void TestVideoView::noDeviceManager()
{
    m_pDeviceMgr = nullptr;
    auto view = NewView();
    QVERIFY(!view->GetCamera());
    view->OnReadFrame();
    QVERIFY(view->GetFrameTimer()->isActive());
}

void TestVideoView::framePump()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    // The picture is centred at its own size in the 800 x 600 view: x = (800 - 64) / 2 = 368 and y
    // = (600 - 48) / 2 = 276, the position expected below.
    view->resize(800, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->OnReadFrame();
    // Waiting for the window runs the event loop, so the picture may have been read before the
    // explicit OnReadFrame. Either way it counts once, because a picture already taken is not
    // locked again.
    QCOMPARE(Camera()->SuccessfulLocks(), 1);
    QCOMPARE(view->GetFrameWidth(), 64);
    QCOMPARE(view->GetFrameHeight(), 48);
    // The viewport placed the display widget for the picture.
    QCOMPARE(view->GetRenderWidget()->geometry(), QRect(368, 276, 64, 48));
    // What is shown is the picture as it was while locked, not what the
    // camera wrote into its buffer after UnlockFrame.
    const QImage shown = view->GetRenderWidget()->grab().toImage();
    QCOMPARE(shown.pixel(5, 5), qRgb(10, 20, 30));
    QCOMPARE(view->GetRender()->GetOutputPixmap()->pixel(63, 47), qRgb(10, 20, 30));
}

void TestVideoView::lockUnlockPairing()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    ScriptedCamera* pCamera = Camera();
    // A new picture is set in every round because the view does not lock for one it has already
    // seen. The loop never runs the event loop itself, so no timer tick adds to the counts.
    for (int i = 0; i < 12; ++i) {
        pCamera->SetFrame(64, 48, qRgb(10, 20, i)); // a new picture each time
        // Rounds 0, 3, 6 and 9 have no frame available, so 12 lock attempts give 8 successes. Only
        // those 8 may be unlocked; an unlock after a failed lock would break the pairing.
        pCamera->SetFrameAvailable(i % 3 != 0);
        view->OnReadFrame();
    }
    QCOMPARE(pCamera->LockCalls(), 12);
    QCOMPARE(pCamera->SuccessfulLocks(), 8);
    QCOMPARE(pCamera->UnlockCalls(), 8);
    QVERIFY(!pCamera->IsLocked());
    QCOMPARE(pCamera->ProtocolErrors(), 0);

    // A camera that reports a picture of no usable size, or one larger than
    // its buffer, is still unlocked, and nothing reaches the screen.
    for (const QSize& size :
         {QSize(0, 0), QSize(-64, 48), QSize(64, -1), QSize(640, 480), QSize(64, 49), QSize(1 << 16, 1 << 15)}) {
        // The bad sizes are zero, negative, or too big for the 64 x 48 buffer, down to a single
        // row too many (64 x 49). The last, 65536 x 32768, is 2^31 pixels, one more than a signed
        // 32-bit int holds, so a size check done in int would overflow.
        pCamera->SetReportedSize(size);
        pCamera->SetFrame(64, 48, qRgb(10, 20, 30));
        view->OnReadFrame();
        QVERIFY(!pCamera->IsLocked());
    }
    QCOMPARE(pCamera->ProtocolErrors(), 0);
    // The source rectangle still belongs to the last good picture, so a rejected frame neither
    // replaces nor clears what is shown.
    QCOMPARE(view->GetRenderWidget()->SourceRect(), QRect(0, 0, 64, 48));
}

void TestVideoView::controlDispatch_data()
{
    QTest::addColumn<int>("code");
    // The full, ordered list of commands the camera must have received. It is empty for codes
    // handled without the camera (0, 15, 16) and for those outside 0 to 19.
    QTest::addColumn<Commands>("expected");
    QTest::newRow("0 overlay off") << 0 << Commands {};
    QTest::newRow("1 auto") << 1 << Commands {ScriptedCamera::AutoFocusCmd};
    QTest::newRow("2 lamp on") << 2 << Commands {ScriptedCamera::LampOnCmd};
    QTest::newRow("3 lamp off") << 3 << Commands {ScriptedCamera::LampOffCmd};
    QTest::newRow("4 zoom in") << 4 << Commands {ScriptedCamera::ZoomInCmd};
    QTest::newRow("5 zoom out") << 5 << Commands {ScriptedCamera::ZoomOutCmd};
    QTest::newRow("6 brighten") << 6 << Commands {ScriptedCamera::BrightenCmd};
    QTest::newRow("7 darken") << 7 << Commands {ScriptedCamera::DarkenCmd};
    QTest::newRow("8 focus far") << 8 << Commands {ScriptedCamera::FocusFarCmd};
    QTest::newRow("9 focus near") << 9 << Commands {ScriptedCamera::FocusNearCmd};
    QTest::newRow("10 rotate") << 10 << Commands {ScriptedCamera::RotateCmd};
    QTest::newRow("11 mirror") << 11 << Commands {ScriptedCamera::MirrorCmd};
    QTest::newRow("12 negative") << 12 << Commands {ScriptedCamera::NegativeCmd};
    QTest::newRow("13 black and white") << 13 << Commands {ScriptedCamera::BlackWhiteCmd};
    QTest::newRow("14 spare") << 14 << Commands {ScriptedCamera::SpareCommandCmd};
    QTest::newRow("15 shade on") << 15 << Commands {};
    QTest::newRow("16 emphasize on") << 16 << Commands {};
    QTest::newRow("17 freeze") << 17 << Commands {ScriptedCamera::FreezeCmd};
    QTest::newRow("18 mosaic") << 18 << Commands {ScriptedCamera::MosaicCmd};
    QTest::newRow("19 stop motion") << 19 << Commands {ScriptedCamera::StopMotionCmd};
    QTest::newRow("20") << 20 << Commands {};
    QTest::newRow("-1") << -1 << Commands {};
    QTest::newRow("1000") << 1000 << Commands {};
}

void TestVideoView::controlDispatch()
{
    QFETCH(int, code);
    QFETCH(Commands, expected);
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    ScriptedCamera* pCamera = Camera();
    // The camera does everything itself: no software effect may start.
    pCamera->SetAllSupported(true);
    QSignalSpy rotations(view.get(), &VideoView::RotationChanged);
    view->OnOneControlHappend(code);
    // The camera has recorded since its creation, so this also fails if the view sends a command
    // while starting up, or sends one twice.
    QCOMPARE(pCamera->Commands(), expected);
    QCOMPARE(view->GetRotateAngle(), 0);
    QVERIFY(!view->IsMirror() && !view->IsMosaic() && !view->IsFrozen());
    QVERIFY(rotations.isEmpty());
}

void TestVideoView::codesWithoutCamera()
{
    auto view = NewView();
    QVERIFY(!view->GetCamera());
    QSignalSpy rotations(view.get(), &VideoView::RotationChanged);
    // Runs through the valid codes 0 to 19 and one neighbour on each side. Without a camera even
    // the effects the view can do in software must stay off, which the checks below confirm for
    // both the view and the display widget.
    for (int code = -1; code <= 20; ++code)
        view->OnOneControlHappend(code);
    QCOMPARE(view->GetRotateAngle(), 0);
    QVERIFY(rotations.isEmpty());
    QCOMPARE(view->GetRenderWidget()->GetRotation(), 0);
    QVERIFY(!view->IsMirror() && !view->IsMosaic() && !view->IsFrozen());
    QVERIFY(!view->GetRenderWidget()->IsMirrored());
}

void TestVideoView::softwareRotation()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    view->OnReadFrame();
    QSignalSpy rotations(view.get(), &VideoView::RotationChanged);
    // Five presses go once round and one further, which checks the wrap from 270 to 0. The last
    // value is 90, so the fit size checked after the loop has its sides swapped.
    for (int expected : {90, 180, 270, 0, 90}) {
        view->OnOneControlHappend(10);
        QCOMPARE(view->GetRotateAngle(), expected);
        // takeFirst() empties the spy in each round, so each press is matched with its own signal
        // and not with one left from an earlier press.
        QCOMPARE(rotations.takeFirst().at(0).toInt(), expected);
        QCOMPARE(view->GetRenderWidget()->GetRotation(), expected);
    }
    // The picture is turned: the 64 x 48 frame is shown as 48 x 64.
    QCOMPARE(view->GetViewWidget()->FitSize(), QSize(48, 64));
    // The camera is asked every time, even though it does not support turning; the view turns the
    // picture itself only because the camera did not.
    QCOMPARE(Camera()->TimesCalled(ScriptedCamera::RotateCmd), 5);
}

void TestVideoView::softwareMirrorAndMosaic_data()
{
    QTest::addColumn<int>("code");
    // The frame is blue with a red top-left pixel; where red shows afterwards.
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("blueAt");
    // The frame is 20 pixels wide, so column 0 lands on column 19 when mirrored.
    QTest::newRow("mirror") << 11 << QPoint(19, 0) << QPoint(0, 0);
    // Red at (9, 9) and blue at (10, 0) pin the block to 10 pixels a side, filled with the colour
    // of its top-left pixel. An averaged block would be nearly blue.
    QTest::newRow("mosaic") << 18 << QPoint(9, 9) << QPoint(10, 0);
}

void TestVideoView::softwareMirrorAndMosaic()
{
    QFETCH(int, code);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    QImage frame(20, 10, QImage::Format_ARGB32);
    frame.fill(Qt::blue);
    frame.setPixel(0, 0, qRgb(255, 0, 0));
    Camera()->SetFrame(frame);
    view->OnReadFrame();
    auto effectOn = [&] { return code == 11 ? view->IsMirror() : view->IsMosaic(); };

    view->OnOneControlHappend(code);
    QVERIFY(effectOn());
    // The display widget maps mouse positions through the mirror.
    QCOMPARE(view->GetRenderWidget()->IsMirrored(), code == 11);
    // grab() paints at once, even though the view is never shown, so the output picture is up to
    // date when it is read. It is fetched again after the second switch and not reused.
    view->GetRenderWidget()->grab();
    const QImage* pOutput = view->GetRender()->GetOutputPixmap();
    QCOMPARE(pOutput->pixel(redAt), qRgb(255, 0, 0));
    QCOMPARE(pOutput->pixel(blueAt), qRgb(0, 0, 255));

    view->OnOneControlHappend(code);
    QVERIFY(!effectOn());
    QVERIFY(!view->GetRenderWidget()->IsMirrored());
    view->GetRenderWidget()->grab();
    pOutput = view->GetRender()->GetOutputPixmap();
    QCOMPARE(pOutput->pixel(0, 0), qRgb(255, 0, 0));
    // Tests the pixel the effect had turned red, so an output picture left over from before the
    // second switch would fail here.
    QCOMPARE(pOutput->pixel(redAt), qRgb(0, 0, 255));
}

void TestVideoView::eachPictureShownOnce()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    view->resize(800, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    ScriptedCamera* pCamera = Camera();
    // The camera's first picture is taken while the event loop runs. Waiting for it gives the
    // count of 1 from which the loop below goes on.
    QTRY_COMPARE(pCamera->SuccessfulLocks(), 1);

    // Every new picture is shown when the camera says it is ready, without
    // waiting for the frame timer, and each exactly once.
    const_cast<QTimer*>(view->GetFrameTimer())->blockSignals(true);
    // With the timer's signals blocked, only the camera's own notification can bring a picture in.
    // The green values 10 to 50 differ, so a match proves that this very picture arrived, and the
    // count of 1 + i that it was locked once.
    for (int i = 1; i <= 5; ++i) {
        pCamera->SetFrame(64, 48, qRgb(200, 10 * i, 0));
        QTRY_COMPARE(view->GetRender()->GetOutputPixmap()->pixel(5, 5), qRgb(200, 10 * i, 0));
        QCOMPARE(pCamera->SuccessfulLocks(), 1 + i);
    }
    const_cast<QTimer*>(view->GetFrameTimer())->blockSignals(false);

    // No new picture (a still camera, a stalled one): the timer's ticks lock
    // and copy nothing.
    const int nLocks = pCamera->LockCalls();
    // Six intervals leave room for several ticks. LockCalls is compared, not SuccessfulLocks, so
    // even an attempted lock without a new picture fails.
    QTest::qWait(6 * VideoView::kFrameIntervalMs);
    view->OnReadFrame();
    QCOMPARE(pCamera->LockCalls(), nLocks);

    // A camera that does not say so is still picked up by the timer.
    pCamera->SetFrameNotify(nullptr);
    // The notification was removed before this picture is set; otherwise the camera would announce
    // it and the timer path would go untested. The single extra lock shows that later ticks do not
    // take it again.
    pCamera->SetFrame(64, 48, qRgb(1, 200, 1));
    QTRY_COMPARE(view->GetRender()->GetOutputPixmap()->pixel(5, 5), qRgb(1, 200, 1));
    QCOMPARE(pCamera->LockCalls(), nLocks + 1);
    QCOMPARE(pCamera->ProtocolErrors(), 0);
}

void TestVideoView::softwareFreeze()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    ScriptedCamera* pCamera = Camera();
    view->OnReadFrame();
    QCOMPARE(pCamera->LockCalls(), 1);
    // The scripted camera does not support freezing by itself, so the view freezes: it stops
    // reading, and the lock count has to stay at 1 through the reads that follow.
    view->OnOneControlHappend(17);
    QVERIFY(view->IsFrozen());
    for (int i = 0; i < 5; ++i)
        view->OnReadFrame();
    QCOMPARE(pCamera->LockCalls(), 1);
    // Unfreezing resumes with the camera's newest picture.
    pCamera->SetFrame(32, 16, qRgb(1, 2, 3));
    // The 32 x 16 picture came in while the view was frozen. Unfreezing has to fetch it itself,
    // which makes the second lock; the OnReadFrame after it finds nothing new and leaves the count
    // at 2.
    view->OnOneControlHappend(17);
    QVERIFY(!view->IsFrozen());
    QCOMPARE(pCamera->LockCalls(), 2); // at once, not at the next picture
    view->OnReadFrame();
    QCOMPARE(pCamera->LockCalls(), 2);
    QCOMPARE(view->GetFrameWidth(), 32);
    QCOMPARE(pCamera->ProtocolErrors(), 0);
}

void TestVideoView::phoneDoesMirrorAndFreeze()
{
    m_pMgr->AddDevice("[USB Device]");
    auto view = NewView();
    ScriptedCamera* pCamera = Camera();
    pCamera->SetSupported(ScriptedCamera::MirrorCmd, true);
    pCamera->SetSupported(ScriptedCamera::FreezeCmd, true);
    // Codes 11 and 17 are done by the camera, so the view's own flags must stay off, or the effect
    // would be applied twice. Codes 10 and 18 are not supported by it and fall back to the view.
    for (int code : {10, 11, 17, 18})
        view->OnOneControlHappend(code);
    QVERIFY(!view->IsMirror());
    QVERIFY(!view->IsFrozen());
    QCOMPARE(view->GetRotateAngle(), 90);
    QVERIFY(view->IsMosaic());
    view->OnReadFrame();
    // The view did not freeze itself, so it goes on reading: a frozen one would have made no lock.
    QCOMPARE(pCamera->LockCalls(), 1);
}

void TestVideoView::settingCodesOutOfRange()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    for (int code : {-1, 3, 99})
        view->OnSetControlHappend(code);
    QVERIFY(Camera()->Commands().isEmpty());
    QCOMPARE(view->GetCamera(), static_cast<ICamera*>(Camera()));
    QVERIFY(m_pMgr->RefreshCalls() == 0);
}

void TestVideoView::remarkOperation()
{
    auto view = NewView();
    // Stored only after the view exists, so the check passes only if the settings are read when
    // the tool is chosen and not at construction.
    m_pStore->beginGroup("Text");
    m_pStore->setValue("Weight", 2);
    m_pStore->setValue("Color", 0x4000ff00u);
    m_pStore->endGroup();
    view->OnRemarkOperationChanged(5);
    QCOMPARE(view->GetRemarkOperation(), 5);
    QCOMPARE(view->GetRender()->GetRemarkType(), 5);
    view->OnRemarkOperationChanged(8);
    QCOMPARE(view->GetRender()->GetRemarkType(), 8);
    QTextEdit* pBox = view->GetRenderWidget()->GetTextEdit();
    // Weight is an index, not a point size: 2 stands for 34 points, as the table in
    // sizeIndexClamped_data shows.
    QCOMPARE(pBox->font().pointSize(), 34);
    // Read back opaque whatever the stored alpha.
    QCOMPARE(pBox->palette().color(QPalette::Active, QPalette::Text), QColor(0, 255, 0));
    // Nothing is written by choosing a tool.
    m_pStore->beginGroup("Rectangle");
    QVERIFY(m_pStore->childKeys().isEmpty());
    m_pStore->endGroup();
}

void TestVideoView::clearAllKeepsTool()
{
    auto view = NewView();
    view->OnRemarkOperationChanged(8);
    // Operation 10 is a one-time action. It must not become the current tool, so the text tool (8)
    // chosen before it stays active in both the view and the renderer.
    view->OnRemarkOperationChanged(10);
    QCOMPARE(view->GetRemarkOperation(), 8);
    QCOMPARE(view->GetRender()->GetRemarkType(), 8);
}

void TestVideoView::repeatedOperationDoesNothing()
{
    auto view = NewView();
    view->OnRemarkOperationChanged(8);
    QCOMPARE(view->GetRenderWidget()->GetTextEdit()->font().pointSize(), 18);
    m_pStore->beginGroup("Text");
    m_pStore->setValue("Weight", 3);
    m_pStore->endGroup();
    // Choosing the current tool again returns early without reading the settings: the font stays
    // at 18 (index 0), where a fresh read of Weight 3 would give 45. A value changed in the store
    // therefore takes effect only when the operation changes.
    view->OnRemarkOperationChanged(8);
    QCOMPARE(view->GetRenderWidget()->GetTextEdit()->font().pointSize(), 18);
}

void TestVideoView::optionSettingForShape()
{
    auto view = NewView();
    view->OnRemarkOperationChanged(3);
    QColor crColor(0x12, 0x34, 0x56, 0x78);
    view->OptionSettingChanged(2, crColor);
    m_pStore->beginGroup("Arrow");
    QCOMPARE(m_pStore->value("Width").toInt(), 2);
    // The colour is stored as 0xAARRGGBB with its alpha kept: red 0x12, green 0x34, blue 0x56 and
    // alpha 0x78 give 0x78123456.
    QCOMPARE(m_pStore->value("Color").toUInt(), 0x78123456u);
    m_pStore->endGroup();
    m_pStore->beginGroup("Text");
    QVERIFY(m_pStore->childKeys().isEmpty());
    m_pStore->endGroup();
    // The text box keeps its font.
    QCOMPARE(view->GetRenderWidget()->GetTextEdit()->font().pointSize(), QTextEdit().font().pointSize());
}

// Operations without a pen of their own, and the state with no tool, all save to the "Text" group,
// under "Weight" where shapes use "Width".
void TestVideoView::optionSettingForText_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("none") << 0;
    QTest::newRow("text") << 8;
    QTest::newRow("eraser") << 9;
    QTest::newRow("emphasize") << 11;
    QTest::newRow("shade") << 12;
}

void TestVideoView::optionSettingForText()
{
    QFETCH(int, operation);
    auto view = NewView();
    view->OnRemarkOperationChanged(operation);
    QColor crColor(200, 100, 50);
    view->OptionSettingChanged(1, crColor);
    m_pStore->beginGroup("Text");
    QCOMPARE(m_pStore->value("Weight").toInt(), 1);
    // 200, 100 and 50 are 0xc8, 0x64 and 0x32, with the alpha of an opaque colour, 0xff, in front.
    QCOMPARE(m_pStore->value("Color").toUInt(), 0xffc86432u);
    m_pStore->endGroup();
    QTextEdit* pBox = view->GetRenderWidget()->GetTextEdit();
    QCOMPARE(pBox->font().pointSize(), 26);
    QCOMPARE(pBox->palette().color(QPalette::Inactive, QPalette::Text), crColor);
}

namespace {

// Width of a horizontal line in the layer at column x: the coverage summed
// over the column, in pixels.
double LineWidthAt(const QImage& layer, int x)
{
    // Summing the alpha measures antialiased lines correctly wherever they fall: three opaque
    // pixels give 3, and so do two opaque ones with a half-covered pixel on each side. Everything
    // in the column counts, so a caller with two lines in it must crop first.
    double dSum = 0;
    for (int y = 0; y < layer.height(); ++y)
        dSum += qAlpha(layer.pixel(x, y)) / 255.0;
    return dSum;
}

// The most opaque pixel of column x.
QRgb StrongestInColumn(const QImage& layer, int x)
{
    // Starts from transparent, so an empty column returns 0. The strict comparison keeps the
    // topmost of equally opaque pixels.
    QRgb best = 0;
    for (int y = 0; y < layer.height(); ++y)
        if (qAlpha(layer.pixel(x, y)) > qAlpha(best))
            best = layer.pixel(x, y);
    return best;
}

// The cast holds only while the view draws with a QTRender. The reference points into that
// renderer, so it must not outlive the view.
const QImage& LayerOf(VideoView& view)
{
    return static_cast<QTRender*>(view.GetRender())->Remarks().Layer();
}

} // namespace

// The stored number is an index into the widths 1, 3, 5 and 7, not a width itself. Out of range it
// is clamped, so 9 gives 7 and -2 gives 1; text that is no number reads as 0 and gives 1.
void TestVideoView::penReachesLayer_data()
{
    QTest::addColumn<QVariant>("storedWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("absent") << QVariant() << 1;
    QTest::newRow("1") << QVariant(1) << 3;
    QTest::newRow("3") << QVariant(3) << 7;
    QTest::newRow("9 from a hand-edited file") << QVariant(9) << 7;
    QTest::newRow("-2 from a hand-edited file") << QVariant(-2) << 1;
    QTest::newRow("text") << QVariant("wide") << 1;
}

void TestVideoView::penReachesLayer()
{
    QFETCH(QVariant, storedWidth);
    QFETCH(int, width);
    m_pMgr->AddDevice("Cam");
    m_pStore->beginGroup("Line");
    if (storedWidth.isValid())
        m_pStore->setValue("Width", storedWidth);
    m_pStore->setValue("Color", 0x00ff0000u); // alpha 0: still drawn opaque
    m_pStore->endGroup();
    auto view = NewView();
    Camera()->SetFrame(200, 100, qRgb(255, 255, 255));
    view->OnReadFrame();
    view->OnRemarkOperationChanged(1);

    IVideoRender* pRender = view->GetRender();
    // The stroke goes straight to the renderer in picture coordinates, leaving out the widget's
    // mouse mapping, so the result depends on the pen alone.
    pRender->MousePress(20, 30);
    pRender->MouseRelease(180, 30);
    // Column 100 is midway between the ends at 20 and 180, clear of the line's caps. A tolerance
    // of 0.6 allows for antialiasing and still tells neighbouring widths apart, since they differ
    // by 2.
    QVERIFY(qAbs(LineWidthAt(LayerOf(*view), 100) - width) < 0.6);
    // A thin line may have no fully covered pixel. Undoing the premultiplied alpha lets the limits
    // below judge the colour and not the coverage.
    const QRgb px = qUnpremultiply(StrongestInColumn(LayerOf(*view), 100));
    QVERIFY(qRed(px) > 200 && qGreen(px) < 50 && qBlue(px) < 50);

    // The tool box's choice replaces the stored pen.
    QColor crBlue(Qt::blue);
    view->OptionSettingChanged(2, crBlue);
    pRender->MousePress(20, 70);
    pRender->MouseRelease(180, 70);
    const QImage& layer = LayerOf(*view);
    // The crop keeps rows 50 to 99, so the first line at y = 30 is not added to the sum. Index 2
    // stands for a width of 5.
    QVERIFY(qAbs(LineWidthAt(layer.copy(0, 50, 200, 50), 100) - 5) < 0.6);
    QCOMPARE(QColor(layer.pixel(100, 70)), QColor(Qt::blue));
}

void TestVideoView::textCommittedInColour()
{
    m_pMgr->AddDevice("Cam");
    m_pStore->beginGroup("Text");
    m_pStore->setValue("Weight", 3);
    m_pStore->setValue("Color", 0x0000ff00u);
    m_pStore->endGroup();
    auto view = NewView();
    Camera()->SetFrame(400, 300, qRgb(255, 255, 255));
    view->show();
    // The window has to be active and not just exposed: the text is committed when a click takes
    // the focus back from the box.
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    view->OnReadFrame();
    view->OnRemarkOperationChanged(8);

    VideoRenderWidget* pWidget = view->GetRenderWidget();
    // At this size one widget pixel is one picture pixel, so the click positions below can be
    // compared directly with positions in the layer.
    QCOMPARE(pWidget->size(), QSize(400, 300));
    QTest::mouseClick(pWidget, Qt::LeftButton, {}, QPoint(40, 50));
    QTextEdit* pBox = pWidget->GetTextEdit();
    QVERIFY(pBox->isVisible());
    QCOMPARE(pBox->font().pointSize(), 45);
    QTest::keyClicks(pBox, "WW");
    // The box opened at x = 40 and is 300 wide, so x = 390 is outside it and the click reaches the
    // picture. This click only commits the text.
    QTest::mouseClick(pWidget, Qt::LeftButton, {}, QPoint(390, 290));
    QVERIFY(pBox->isHidden());

    const QImage& layer = LayerOf(*view);
    const QRect ink = PixelProbe::InkBounds(layer);
    QVERIFY(!ink.isNull());
    QVERIFY(ink.left() >= 40 && ink.top() >= 50);
    // Text of 45 points is well over 20 pixels high.
    QVERIFY(ink.height() > 20);
    // The centre of the inked area may fall in a gap between strokes, so a transparent pixel is
    // accepted here. The scan below is what proves that opaque green was drawn.
    const QRgb px = qUnpremultiply(layer.pixel(ink.center()));
    QVERIFY(qAlpha(px) == 0 || (qGreen(px) > 200 && qRed(px) < 50 && qBlue(px) < 50));
    bool bOpaqueGreen = false;
    for (int y = ink.top(); y <= ink.bottom() && !bOpaqueGreen; ++y)
        for (int x = ink.left(); x <= ink.right() && !bOpaqueGreen; ++x)
            bOpaqueGreen = layer.pixel(x, y) == qRgb(0, 255, 0);
    QVERIFY(bOpaqueGreen);
}

void TestVideoView::sizeIndexClamped_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("textSize");
    QTest::newRow("0") << 0 << 1 << 18;
    QTest::newRow("1") << 1 << 3 << 26;
    QTest::newRow("2") << 2 << 5 << 34;
    QTest::newRow("3") << 3 << 7 << 45;
    QTest::newRow("4 from a hand-edited file") << 4 << 7 << 45;
    QTest::newRow("1000") << 1000 << 7 << 45;
    QTest::newRow("-1") << -1 << 1 << 18;
    QTest::newRow("-100000") << -100000 << 1 << 18;
}

void TestVideoView::sizeIndexClamped()
{
    QFETCH(int, index);
    QFETCH(int, penWidth);
    QFETCH(int, textSize);
    // Checks the two lookups directly; the rest of the test sends the same index through the
    // settings, where a hand-edited value would enter.
    QCOMPARE(VideoView::PenWidth(index), penWidth);
    QCOMPARE(VideoView::TextSize(index), textSize);

    // A hand-edited config.ini reaches the text box clamped.
    m_pStore->beginGroup("Text");
    m_pStore->setValue("Weight", index);
    m_pStore->endGroup();
    m_pStore->beginGroup("Line");
    m_pStore->setValue("Width", index);
    m_pStore->endGroup();
    auto view = NewView();
    // The line tool comes first so that its out-of-range "Width" is read as well, and so that
    // choosing text afterwards is a real change of operation.
    view->OnRemarkOperationChanged(1);
    view->OnRemarkOperationChanged(8);
    QCOMPARE(view->GetRenderWidget()->GetTextEdit()->font().pointSize(), textSize);
}

// Opening the dialog blocks until it is closed, so the answer is scheduled beforehand and runs
// inside the dialog's own event loop. The captured references stay valid because the call returns
// only after that. bAnswered fails the test if no dialog appeared.
void TestVideoView::RunSettingDialog(VideoView& view, int nIndex, bool bConfirm)
{
    bool bAnswered = false;
    ModalAnswer::Schedule([&](QWidget* pDialog) {
        bAnswered = true;
        pDialog->findChild<QComboBox*>("deviceCB")->setCurrentIndex(nIndex);
        if (bConfirm)
            pDialog->findChild<QPushButton*>("okButton")->click();
        else
            static_cast<QDialog*>(pDialog)->reject();
    });
    view.OnSetControlHappend(2);
    QVERIFY(bAnswered);
}

void TestVideoView::cameraSwitch_data()
{
    QTest::addColumn<bool>("firstOpens");
    QTest::addColumn<bool>("secondOpens");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("switched");   // the first camera was released
    QTest::addColumn<int>("cameraIndex"); // index of the camera now open, -1 none
    QTest::addColumn<int>("interval");    // frame timer interval, 0 when stopped
    QTest::newRow("another camera") << true << true << 1 << true << true << 1 << 200;
    QTest::newRow("same camera") << true << true << 0 << true << false << 0 << 50;
    QTest::newRow("cancelled") << true << true << 1 << false << false << 0 << 50;
    // The first camera is released although the second does not open, and the view does not go
    // back to it: no camera is left and the timer stops.
    QTest::newRow("new camera fails") << true << false << 1 << true << true << -1 << 0;
    // "switched" is false here because there was no first camera to release, although a new one is
    // opened.
    QTest::newRow("from no camera") << false << true << 1 << true << false << 1 << 200;
}

// OK with the camera already chosen opens it when none runs: it could not be
// opened at start-up and can be now.
void TestVideoView::sameCameraOpensAgainWhenNoneRuns()
{
    // The second argument makes creation fail, so the device is listed but the view starts without
    // a camera.
    m_pMgr->AddDevice("Cam A", false);
    auto view = NewView();
    QVERIFY(!view->GetCamera());
    m_pMgr->SetOpens(0, true);
    RunSettingDialog(*view, 0, true);
    QVERIFY(view->GetCamera());
    QCOMPARE(static_cast<ScriptedCamera*>(view->GetCamera())->Name(), "Cam A");
    QVERIFY(view->GetFrameTimer()->isActive());
    // Cancelled, nothing happens.
    m_pMgr->SetOpens(0, false);
    // Counted after the successful opening, so that only a creation caused by the cancelled dialog
    // could change it.
    const int nCreates = m_pMgr->CreateCalls().size();
    RunSettingDialog(*view, 0, false);
    QCOMPARE(m_pMgr->CreateCalls().size(), nCreates);
}

void TestVideoView::cameraSwitch()
{
    QFETCH(bool, firstOpens);
    QFETCH(bool, secondOpens);
    QFETCH(int, chosen);
    QFETCH(bool, confirm);
    QFETCH(bool, switched);
    QFETCH(int, cameraIndex);
    QFETCH(int, interval);
    m_pMgr->AddDevice("Cam A", firstOpens);
    m_pMgr->AddDevice("Cam B", secondOpens);
    // The stored camera is the first: only it is tried at start-up.
    m_pStore->beginGroup("Setting");
    m_pStore->setValue("Device", "Cam A");
    m_pStore->endGroup();
    auto view = NewView();
    ScriptedCamera* pFirst = Camera();
    // Without a stored name the start-up search would go on to "Cam B" in the row where the first
    // fails, and there would be a camera here.
    QCOMPARE(pFirst != nullptr, firstOpens);
    if (pFirst)
        view->OnReadFrame();
    // Start-up has already made a creation call, so only calls beyond this number belong to the
    // dialog.
    const int nCreatesBefore = m_pMgr->CreateCalls().size();

    RunSettingDialog(*view, chosen, confirm);

    if (pFirst) {
        QCOMPARE(pFirst->IsReleased(), switched);
        QCOMPARE(pFirst->ProtocolErrors(), 0);
    }
    const bool bCreated = m_pMgr->CreateCalls().size() > nCreatesBefore;
    // Only "same camera" and "cancelled" (index 0, not switched) must create nothing. A failed
    // opening (-1) still counts as an attempt, and so does opening from no camera (1).
    QCOMPARE(bCreated, cameraIndex != 0 || switched);
    if (bCreated) {
        QCOMPARE(int(m_pMgr->CreateCalls().last().nIndex), chosen);
        QCOMPARE(m_pMgr->CreateCalls().last().nFormatIndex, 0);
    }
    if (cameraIndex < 0) {
        QVERIFY(!view->GetCamera());
    } else {
        QVERIFY(view->GetCamera());
        QCOMPARE(static_cast<ScriptedCamera*>(view->GetCamera())->Name(), cameraIndex ? "Cam B" : "Cam A");
        view->OnReadFrame();
        QCOMPARE(static_cast<ScriptedCamera*>(view->GetCamera())->ProtocolErrors(), 0);
    }
    QCOMPARE(view->GetFrameTimer()->isActive(), interval != 0);
    // Checked only while the timer runs; in the failing row, 0 stands for a stopped timer and not
    // for an interval.
    if (interval)
        QCOMPARE(view->GetFrameTimer()->interval(), interval);
}

void TestVideoView::resizeFillsViewport()
{
    auto view = NewView();
    QCOMPARE(view->size(), QSize(660, 422));
    QCOMPARE(view->GetViewWidget()->size(), QSize(660, 422));
    // Qt holds back resize events for a hidden widget. Once the view is shown, resize() delivers
    // them at once, so the checks below need no waiting.
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->resize(900, 500);
    QCOMPARE(view->GetViewWidget()->geometry(), QRect(0, 0, 900, 500));
    QCOMPARE(view->GetViewWidget()->minimumSize(), QSize(900, 500));
    QCOMPARE(view->GetViewWidget()->maximumSize(), QSize(900, 500));
}

void TestVideoView::destructionReleasesCamera()
{
    m_pMgr->AddDevice("Cam");
    auto view = NewView();
    view->OnReadFrame();
    // The pointer is taken before the view goes; the scripted camera can still be read afterwards,
    // which is how the release is seen.
    ScriptedCamera* pCamera = Camera();
    QVERIFY(!pCamera->IsReleased());
    view.reset();
    QVERIFY(pCamera->IsReleased());
    QCOMPARE(pCamera->ProtocolErrors(), 0);
}

void TestVideoView::cameraLossShownAndUndone_data()
{
    QTest::addColumn<bool>("notified"); // the camera notifies its loss (else the frame pump finds it)
    QTest::addColumn<bool>("event");    // the return is signalled (else the view's own retry finds it)
    QTest::newRow("notified, device event") << true << true;
    QTest::newRow("found by the frame pump, found again by the retry") << false << false;
}

// One round trip: the named camera runs, is lost, stays away while others are present, and returns
// at another place in the list. The view must follow the name throughout.
void TestVideoView::cameraLossShownAndUndone()
{
    QFETCH(bool, notified);
    QFETCH(bool, event);
    m_pMgr->AddDevice("Cam A");
    m_pMgr->AddDevice("Cam B");
    m_pStore->beginGroup("Setting");
    m_pStore->setValue("Device", "Cam B");
    m_pStore->endGroup();
    auto view = NewView();
    view->resize(800, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    ScriptedCamera* pLost = Camera();
    QCOMPARE(pLost->Name(), QString("Cam B"));
    view->OnReadFrame();
    QVERIFY(view->GetMessage().isEmpty());

    // Unplugged: the camera says so, the view lets it go and tells the user.
    pLost->SetLost(notified);
    if (!notified)
        view->OnReadFrame();
    // The release may come only once the event loop runs, so it is awaited and not checked at
    // once.
    QTRY_VERIFY(pLost->IsReleased());
    QCOMPARE(pLost->ProtocolErrors(), 0);
    QVERIFY(!view->GetCamera());
    QCOMPARE(view->GetMessage(), CameraErrorText::Disconnected());
    auto* pLabel = view->findChild<QLabel*>("cameraMessage");
    QVERIFY(pLabel && pLabel->isVisible());
    QVERIFY(view->rect().contains(pLabel->geometry()));
    QVERIFY(pLabel->geometry().contains(view->rect().center()));
    // The last picture stays under the message.
    QTRY_COMPARE(view->GetRender()->GetOutputPixmap()->pixel(5, 5), qRgb(10, 20, 30));
    view->OnReadFrame(); // nothing to read, nothing breaks

    // Gone from the list: nothing to open.
    m_pMgr->RemoveDevice(1);
    // "Cam A" is still listed at this point. The unchanged count shows that the view waits for the
    // camera it lost and does not take another one.
    const int nCreates = m_pMgr->CreateCalls().size();
    view->OnDevicesChanged();
    // Longer than one retry interval, so the retry has had its turn as well as the device event.
    QTest::qWait(VideoView::kReopenIntervalMs + 200);
    QCOMPARE(m_pMgr->CreateCalls().size(), nCreates);
    QCOMPARE(view->GetMessage(), CameraErrorText::Disconnected());

    // Plugged in again, and listed elsewhere: the same name is opened.
    m_pMgr->AddDevice("Cam C");
    // The list is now Cam A, Cam C, Cam B, so the camera returns at index 2 where it used to be 1.
    // Reopening by the remembered index would pick Cam C.
    m_pMgr->AddDevice("Cam B");
    if (event)
        view->OnDevicesChanged();
    // Three intervals, because the row without a device event relies on the retry timer alone.
    QTRY_VERIFY_WITH_TIMEOUT(view->GetCamera(), 3 * VideoView::kReopenIntervalMs);
    QCOMPARE(m_pMgr->CreateCalls().last().nIndex, 2u);
    QCOMPARE(Camera()->Name(), QString("Cam B"));
    QVERIFY(view->GetMessage().isEmpty());
    QVERIFY(!pLabel->isVisible());
    view->OnReadFrame();
    QVERIFY(Camera()->SuccessfulLocks() >= 1);
    // The notification belongs to the camera object, so it has to be installed again on the new
    // one; without it pictures would arrive only at the timer's pace.
    QVERIFY(Camera()->HasFrameNotify());
    QVERIFY(view->GetFrameTimer()->isActive());
}

void TestVideoView::openFailureSaysWhy_data()
{
    // Passed as int so that the enum needs no meta-type declaration, and cast back in the test.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("word"); // what the message must mention
    QTest::newRow("busy") << int(CameraError::Busy) << QString::fromUtf8("其他程序");
    QTest::newRow("no permission") << int(CameraError::NoPermission) << QString("video");
    QTest::newRow("no USB bandwidth") << int(CameraError::NoBandwidth) << QString("USB");
    QTest::newRow("no MJPEG") << int(CameraError::NoFormat) << QString("MJPEG");
}

void TestVideoView::openFailureSaysWhy()
{
    QFETCH(int, error);
    QFETCH(QString, word);
    const auto eError = CameraError(error);
    m_pMgr->AddDevice("Cam A");
    m_pMgr->SetOpenError(0, eError);
    auto view = NewView();
    QVERIFY(!view->GetCamera());
    QCOMPARE(view->GetMessage(), CameraErrorText::Window(eError));
    QVERIFY(view->GetMessage().contains(word));
    // The name is kept although the opening failed: it tells the view which camera to try again.
    QCOMPARE(view->GetCameraName(), QByteArray("Cam A"));

    // Once the cause is gone (the other program closed, say), the camera opens.
    m_pMgr->SetOpenError(0, CameraError::None);
    // No device event is sent, since the device never left the list. Only the view's own retry can
    // notice that the cause is gone.
    QTRY_VERIFY_WITH_TIMEOUT(view->GetCamera(), 3 * VideoView::kReopenIntervalMs);
    QVERIFY(view->GetMessage().isEmpty());
}

void TestVideoView::startupTakesFirstThatOpens_data()
{
    QTest::addColumn<bool>("secondOpens");
    QTest::newRow("second opens") << true;
    QTest::newRow("none opens") << false;
}

void TestVideoView::startupTakesFirstThatOpens()
{
    // A laptop whose first node cannot stream: the next camera is opened.
    QFETCH(bool, secondOpens);
    m_pMgr->AddDevice("Cam A");
    m_pMgr->SetOpenError(0, CameraError::Busy);
    m_pMgr->AddDevice("Cam B", secondOpens);
    auto view = NewView();
    // With no stored name, each device is tried once in list order until one opens; here the first
    // is busy, so there are two attempts in both rows.
    QCOMPARE(m_pMgr->CreateCalls().size(), 2);
    QCOMPARE(m_pMgr->CreateCalls()[0].nIndex, 0u);
    QCOMPARE(m_pMgr->CreateCalls()[1].nIndex, 1u);
    QCOMPARE(view->GetCamera() != nullptr, secondOpens);
    if (secondOpens) {
        QCOMPARE(Camera()->Name(), QString("Cam B"));
        QVERIFY(view->GetMessage().isEmpty());
    } else {
        // The first camera's reason is shown, and the view waits for it.
        QCOMPARE(view->GetMessage(), CameraErrorText::Window(CameraError::Busy));
        QCOMPARE(view->GetCameraName(), QByteArray("Cam A"));
    }
}

void TestVideoView::noCameraSaidAndFirstToComeOpened_data()
{
    QTest::addColumn<bool>(
        "event"); // a USB camera's node appears; otherwise only the once-a-second look finds it (the phone)
    QTest::newRow("device event") << true;
    QTest::newRow("found by the retry") << false;
}

void TestVideoView::noCameraSaidAndFirstToComeOpened()
{
    QFETCH(bool, event);
    // The view starts with an empty list and no stored name, so it waits for no particular camera
    // and may open whichever comes first, unlike after a loss.
    auto view = NewView();
    QVERIFY(!view->GetCamera());
    QCOMPARE(view->GetMessage(), CameraErrorText::NoCamera());

    m_pMgr->AddDevice("Cam A");
    if (event)
        view->OnDevicesChanged();
    QTRY_VERIFY_WITH_TIMEOUT(view->GetCamera(), 3 * VideoView::kReopenIntervalMs);
    QCOMPARE(Camera()->Name(), QString("Cam A"));
    QVERIFY(view->GetMessage().isEmpty());
}

// Supplies a main() with a QApplication, which the widgets here need. The include after it brings
// in moc's output, required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestVideoView)
#include "tst_videoview.moc"
