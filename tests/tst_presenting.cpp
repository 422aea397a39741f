// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// In front of a class: full-screen presenting, the keyboard shortcuts, the
// dimmed spotlight in snapshots, and the recording clock with "● REC".
#include "annotation/RemarkLayer.h"
#include "app/Stagora.h"
#include "app/StagoraResources.h"
#include "panels/ControlPanel.h"
#include "panels/FullScreenButton.h"
#include "panels/KeyboardShortcuts.h"
#include "panels/PresenterStrip.h"
#include "panels/RemarkView.h"
#include "panels/SettingPanel.h"
#include "panels/ToolView.h"
#include "panels/VirtualCameraButton.h"
#include "sources/IDeviceMgr.h"
#include "support/ButtonPicture.h"
#include "support/FileMicrophone.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/QTRender.h"
#include "view/RecordingBadge.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/VideoViewWidget.h"

#include <QAbstractButton>
#include <QDir>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// 16:9, so that a 4:3 screen shows black bands in full screen.
constexpr int kPictureW = 384;
constexpr int kPictureH = 216;
const QRgb kGround = qRgb(200, 160, 120);

void SetSetting(QSettings* pSettings, const char* pszKey, const QVariant& value)
{
    pSettings->beginGroup(QStringLiteral("Setting"));
    pSettings->setValue(QLatin1String(pszKey), value);
    pSettings->endGroup();
}

// A picture point under a point of the display widget, from the widget's
// geometry alone (no rotation, no mirror).
QPoint PictureUnder(const VideoRenderWidget* pWidget, QPoint pt)
{
    return QPoint(pt.x() * kPictureW / pWidget->width(), pt.y() * kPictureH / pWidget->height());
}

} // namespace

class TestPresenting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullScreenRestoresTheWindow_data();
    void fullScreenRestoresTheWindow();
    void remarksLandUnderTheMouseInFullScreen();
    void fullScreenButtonOverThePicture();
    void doubleClickOnlyWithoutDrawingTool_data();
    void doubleClickOnlyWithoutDrawingTool();
    void toolStripAtTheLeftEdge();
    void shortcutsPressTheirButtons_data();
    void shortcutsPressTheirButtons();
    void shortcutsAreListed();
    void pictureKeysDoWhatTheListSays();
    void spotDimmingReachesSnapshots_data();
    void spotDimmingReachesSnapshots();
    void recordingClockAndTitle();
    void silentMicrophoneWarns_data();
    void silentMicrophoneWarns();

private:
    void NewWindow();
    QAbstractButton* Button(const char* pszName) const
    {
        return m_pWindow->findChild<QAbstractButton*>(QLatin1String(pszName));
    }
    VideoView* View() const { return m_pWindow->GetVideoView(); }
    QList<QWidget*> Panels() const
    {
        return {m_pWindow->findChild<ToolView*>(), m_pWindow->findChild<SettingPanel*>(),
                m_pWindow->findChild<ControlPanel*>()};
    }
    VideoRenderWidget* Picture() const { return View()->GetRenderWidget(); }
    QString SaveDir() const { return m_pSaveDir->path(); }

    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    IDeviceMgr* m_pDeviceMgr = nullptr;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    std::unique_ptr<QTemporaryDir> m_pSaveDir;
    std::unique_ptr<Stagora> m_pWindow;
};

void TestPresenting::initTestCase()
{
    StagoraInitResources();
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestPresenting::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pSaveDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pSaveDir->isValid());
    SetSetting(m_pStore, "SavePath", SaveDir());
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(kPictureW, kPictureH, kGround);
        return pCamera;
    });
    m_pMgr->AddDevice("Cam");
    m_pDeviceMgr = m_pMgr.get();
}

void TestPresenting::cleanup()
{
    m_pWindow.reset();
    m_pDeviceMgr = nullptr;
    m_pMgr.reset();
    m_pSettings.reset();
    m_pSaveDir.reset();
}

void TestPresenting::NewWindow()
{
    m_pWindow = std::make_unique<Stagora>(m_pStore, m_pDeviceMgr);
    m_pWindow->setGeometry(40, 30, 1300, 800);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    m_pWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
    View()->OnReadFrame();
    Picture()->grab(); // painted: there is a picture to save or record
}

void TestPresenting::fullScreenRestoresTheWindow_data()
{
    QTest::addColumn<QString>("enter");
    QTest::addColumn<QString>("leave");
    QTest::newRow("F11, Esc") << QStringLiteral("F11") << QStringLiteral("Esc");
    QTest::newRow("F11, F11") << QStringLiteral("F11") << QStringLiteral("F11");
    QTest::newRow("button, Esc") << QStringLiteral("button") << QStringLiteral("Esc");
    QTest::newRow("double-click, double-click") << QStringLiteral("double") << QStringLiteral("double");
}

// The picture alone fills the screen, on black, the panels hidden; leaving
// brings back the window's geometry and its panels.
void TestPresenting::fullScreenRestoresTheWindow()
{
    QFETCH(QString, enter);
    QFETCH(QString, leave);
    NewWindow();
    const QRect before = m_pWindow->geometry();
    const QRect viewBefore = View()->geometry();
    const QSize fitBefore = View()->GetViewWidget()->FitSize();
    QCOMPARE(fitBefore, QSize(kPictureW, kPictureH)); // never enlarged in the window

    auto act = [&](const QString& how) {
        if (how == QLatin1String("F11"))
            QTest::keyClick(m_pWindow.get(), Qt::Key_F11);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(m_pWindow.get(), Qt::Key_Escape);
        else if (how == QLatin1String("button"))
            Button("fullScreenButton")->click();
        else
            QTest::mouseDClick(Picture(), Qt::LeftButton, Qt::NoModifier, Picture()->rect().center());
    };
    act(enter);
    QVERIFY(m_pWindow->IsPresenting());
    QTRY_VERIFY(m_pWindow->isFullScreen());
    const QRect screen = m_pWindow->screen()->geometry();
    QTRY_COMPARE(m_pWindow->geometry(), screen);
    QCOMPARE(View()->geometry(), QRect(QPoint(0, 0), screen.size()));
    QVERIFY(!m_pWindow->GetPresenterStrip()->isVisible());
    for (const QWidget* pPanel : Panels())
        QVERIFY(!pPanel->isVisible());
    // Scaled to fit the screen, beyond the picture's own size, on black.
    const QSize fit = View()->GetViewWidget()->FitSize();
    QVERIFY(fit.width() == screen.width() || fit.height() == screen.height());
    QCOMPARE(fit.width() * kPictureH / kPictureW, fit.height());
    const QImage shot = View()->grab().toImage();
    QVERIFY(fit.height() < screen.height());
    QCOMPARE(QColor(shot.pixel(screen.width() / 2, 2)), QColor(Qt::black));
    QCOMPARE(QColor(shot.pixel(screen.width() / 2, screen.height() / 2)).rgb(), kGround);

    act(leave);
    QVERIFY(!m_pWindow->IsPresenting());
    QTRY_VERIFY(!m_pWindow->isFullScreen());
    QTRY_COMPARE(m_pWindow->geometry(), before);
    QCOMPARE(View()->geometry(), viewBefore);
    QCOMPARE(View()->GetViewWidget()->FitSize(), fitBefore);
    for (const QWidget* pPanel : Panels())
        QVERIFY(pPanel->isVisible());
}

// A stroke drawn in full screen lands in the picture under the mouse, with
// the pen chosen before.
void TestPresenting::remarksLandUnderTheMouseInFullScreen()
{
    NewWindow();
    Button("lineButton")->click();
    Button("redButton")->click();
    QTest::keyClick(m_pWindow.get(), Qt::Key_F11);
    QTRY_COMPARE(m_pWindow->geometry(), m_pWindow->screen()->geometry());
    QTRY_COMPARE(Picture()->size(), View()->GetViewWidget()->FitSize());
    View()->OnReadFrame();

    const QPoint from(Picture()->width() / 4, Picture()->height() / 3);
    const QPoint to(Picture()->width() * 3 / 4, Picture()->height() / 3);
    QTest::mousePress(Picture(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Picture(), to);
    QTest::mouseRelease(Picture(), Qt::LeftButton, Qt::NoModifier, to);

    const QImage& layer = static_cast<QTRender*>(Picture()->GetRender())->Remarks().Layer();
    QCOMPARE(layer.size(), QSize(kPictureW, kPictureH));
    const QPoint mid = PictureUnder(Picture(), (from + to) / 2);
    QCOMPARE(QColor(layer.pixel(mid)).rgb(), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(layer.pixel(mid.x(), mid.y() + 20)), 0);
    // Ctrl+Z works in full screen too.
    QTest::keyClick(m_pWindow.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(qAlpha(layer.pixel(mid)), 0);
}

// The full-screen button sits over the picture's bottom right corner and
// shows only while the mouse is over the picture, so the panels keep their
// places; a click on it enters full screen, where it offers to leave.
void TestPresenting::fullScreenButtonOverThePicture()
{
    NewWindow();
    auto* pButton = m_pWindow->findChild<FullScreenButton*>(QStringLiteral("fullScreenButton"));
    QVERIFY(pButton);
    QCOMPARE(pButton->parentWidget(), static_cast<QWidget*>(Picture()));
    QList<QRect> panelsBefore;
    for (const QWidget* pPanel : Panels())
        panelsBefore << pPanel->geometry();
    const QRect viewBefore = View()->geometry();
    auto corner = [this] {
        const int nFar = FullScreenButton::kSize + FullScreenButton::kMargin;
        return QRect(Picture()->width() - nFar, Picture()->height() - nFar, FullScreenButton::kSize,
                     FullScreenButton::kSize);
    };

    QTest::mouseMove(m_pWindow->findChild<ToolView*>(), QPoint(50, 50));
    QVERIFY(!pButton->isVisible());
    QTest::mouseMove(Picture(), Picture()->rect().center());
    QTRY_VERIFY(pButton->isVisible());
    QCOMPARE(pButton->geometry(), corner());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("FullScreen.png")));
    // The virtual camera's button beside it, shown and hidden with it.
    auto* pCameraButton = m_pWindow->findChild<VirtualCameraButton*>(QStringLiteral("virtualCameraButton"));
    QVERIFY(pCameraButton);
    QCOMPARE(pCameraButton->parentWidget(), static_cast<QWidget*>(Picture()));
    QVERIFY(pCameraButton->isVisible());
    QCOMPARE(pCameraButton->geometry(), corner().translated(-(PictureButton::kSize + PictureButton::kMargin), 0));
    for (int i = 0; i < Panels().size(); ++i)
        QCOMPARE(Panels().at(i)->geometry(), panelsBefore.at(i));
    QCOMPARE(View()->geometry(), viewBefore);
    QTest::mouseMove(m_pWindow->findChild<ToolView*>(), QPoint(50, 50));
    QTRY_VERIFY(!pButton->isVisible());
    QVERIFY(!pCameraButton->isVisible());

    QTest::mouseMove(Picture(), Picture()->rect().center());
    QTRY_VERIFY(pButton->isVisible());
    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(m_pWindow->IsPresenting());
    QTRY_COMPARE(m_pWindow->geometry(), m_pWindow->screen()->geometry());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("LeaveFullScreen.png")));
    QTest::mouseMove(Picture(), Picture()->rect().center());
    QTRY_VERIFY(pButton->isVisible());
    QCOMPARE(pButton->geometry(), corner()); // of the picture scaled to the screen
    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(!m_pWindow->IsPresenting());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("FullScreen.png")));
    QTRY_COMPARE(View()->geometry(), viewBefore);
}

void TestPresenting::doubleClickOnlyWithoutDrawingTool_data()
{
    QTest::addColumn<QString>("tool"); // button clicked first; empty: none
    QTest::addColumn<bool>("presents");
    QTest::newRow("no tool") << QString() << true;
    QTest::newRow("spotlight") << QStringLiteral("emphasizeButton") << true;
    QTest::newRow("line") << QStringLiteral("lineButton") << false;
    QTest::newRow("text") << QStringLiteral("textButton") << false;
}

void TestPresenting::doubleClickOnlyWithoutDrawingTool()
{
    QFETCH(QString, tool);
    QFETCH(bool, presents);
    NewWindow();
    if (!tool.isEmpty())
        Button(tool.toLatin1().constData())->click();
    QTest::mouseDClick(Picture(), Qt::LeftButton, Qt::NoModifier, Picture()->rect().center());
    QCOMPARE(m_pWindow->IsPresenting(), presents);
}

// Resting the mouse at the left edge shows the tool strip; its buttons act
// like the tool box's; moving on to the picture hides it again.
void TestPresenting::toolStripAtTheLeftEdge()
{
    NewWindow();
    QTest::keyClick(m_pWindow.get(), Qt::Key_F11);
    QTRY_COMPARE(m_pWindow->geometry(), m_pWindow->screen()->geometry());
    PresenterStrip* pStrip = m_pWindow->GetPresenterStrip();
    QCursor::setPos(m_pWindow->mapToGlobal(QPoint(200, 300)));
    QTest::qWait(Stagora::kEdgeRestMs + 300);
    QVERIFY(!pStrip->isVisible());
    QCursor::setPos(m_pWindow->mapToGlobal(QPoint(0, 300)));
    QTRY_VERIFY(pStrip->isVisible());

    auto* pRemarkView = m_pWindow->findChild<RemarkView*>();
    auto* pStripText = pStrip->findChild<QPushButton*>(QStringLiteral("textButtonStrip"));
    QVERIFY(pStripText);
    pStripText->click();
    QCOMPARE(pRemarkView->GetOperation(), int(RemarkLayer::OpText));
    QCOMPARE(View()->GetRemarkOperation(), int(RemarkLayer::OpText));
    QCOMPARE(pStripText->icon().cacheKey() == Button("textButton")->icon().cacheKey(), true);

    QCursor::setPos(m_pWindow->mapToGlobal(QPoint(400, 300)));
    QTRY_VERIFY(!pStrip->isVisible());
    QTest::keyClick(m_pWindow.get(), Qt::Key_Escape);
    QCursor::setPos(m_pWindow->mapToGlobal(QPoint(0, 300)));
    QTest::qWait(Stagora::kEdgeRestMs + 300);
    QVERIFY(!pStrip->isVisible()); // only in full screen
}

void TestPresenting::shortcutsPressTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("fullScreen");
    for (const KeyboardShortcuts::Entry& entry : KeyboardShortcuts::Table()) {
        // The settings dialog is modal; its key is checked on its own below.
        if (QByteArray(entry.pszButton) == "setButton" || QByteArray(entry.pszButton) == "fullScreenButton")
            continue;
        for (const QKeySequence& key : entry.keys) {
            for (bool bFull : {false, true}) {
                const QString name = QStringLiteral("%1 %2%3").arg(QLatin1String(entry.pszButton), key.toString(),
                                                                   bFull ? QStringLiteral(" full screen") : QString());
                QTest::newRow(qPrintable(name)) << QString::fromLatin1(entry.pszButton) << key << bFull;
            }
        }
    }
}

// A key press reaches the same code as a click on its button: the button
// itself is clicked, in the window and in full screen.
void TestPresenting::shortcutsPressTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    QFETCH(bool, fullScreen);
    FileMicrophone mic; // the record key starts a real recording
    NewWindow();
    // Something to undo and redo, so that those buttons are not greyed out.
    Button("lineButton")->click();
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(Picture(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10 + 50 * i));
        QTest::mouseRelease(Picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    }
    View()->Undo();
    if (fullScreen) {
        QTest::keyClick(m_pWindow.get(), Qt::Key_F11);
        QVERIFY(m_pWindow->IsPresenting());
    }
    QAbstractButton* pButton = Button(button.toLatin1().constData());
    QVERIFY(pButton);
    QVERIFY(pButton->isEnabled());
    QSignalSpy clicked(pButton, &QAbstractButton::clicked);
    if (button == QLatin1String("moreButton")) {
        // The colour dialog: answered at once.
        QTimer::singleShot(0, [] {
            if (QWidget* pDialog = QApplication::activeModalWidget())
                pDialog->close();
        });
    }
    const int nKey = KeyboardShortcuts::FirstKey(key);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_pWindow.get(),
                    Qt::Key(nKey & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(nKey & Qt::KeyboardModifierMask));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m_pWindow->IsPresenting(), fullScreen);
    if (View()->IsRecording())
        Button("recordButton")->click();
}

void TestPresenting::shortcutsAreListed()
{
    NewWindow();
    const QString listing = KeyboardShortcuts::Listing();
    for (const KeyboardShortcuts::Entry& entry : KeyboardShortcuts::Table()) {
        QAbstractButton* pButton = Button(entry.pszButton);
        QVERIFY2(pButton, entry.pszButton);
        const QString keys = KeyboardShortcuts::KeysText(entry);
        QVERIFY2(pButton->toolTip().endsWith(QStringLiteral("(%1)").arg(keys)), qPrintable(pButton->toolTip()));
        QVERIFY2(listing.contains(keys + QLatin1Char('\t') + KeyboardShortcuts::ActionText(entry)), entry.pszButton);
    }
}

// The keys the picture answers itself are listed, and in the window they
// pan the digitally zoomed picture and take it back to 1x.
void TestPresenting::pictureKeysDoWhatTheListSays()
{
    NewWindow();
    const QString listing = KeyboardShortcuts::Listing();
    const QVector<KeyboardShortcuts::Entry>& keys = KeyboardShortcuts::PictureKeys();
    QCOMPARE(keys.size(), 2);
    for (const KeyboardShortcuts::Entry& entry : keys) {
        QVERIFY(!entry.pszButton);
        QVERIFY2(listing.contains(KeyboardShortcuts::KeysText(entry) + QLatin1Char('\t')
                                  + KeyboardShortcuts::ActionText(entry)),
                 qPrintable(listing));
    }
    // Wherever the focus is, e.g. on a button of the tool box.
    Button("lineButton")->setFocus(Qt::OtherFocusReason);
    View()->SetDigitalZoom(2.0);
    auto press = [this](const QKeySequence& key) {
        QWidget* pTarget = QApplication::focusWidget() ? QApplication::focusWidget() : m_pWindow.get();
        QTest::keyClick(pTarget, Qt::Key(KeyboardShortcuts::FirstKey(key)));
    };
    // Every arrow moves the zoomed crop its own way (the picture is neither
    // turned nor mirrored here).
    const QMap<int, QPointF> directions {{Qt::Key_Left, {-1, 0}},
                                         {Qt::Key_Right, {1, 0}},
                                         {Qt::Key_Up, {0, -1}},
                                         {Qt::Key_Down, {0, 1}}};
    for (const QKeySequence& key : keys[0].keys) {
        const QPointF before = View()->GetDigitalZoom().Centre();
        press(key);
        const QPointF moved = View()->GetDigitalZoom().Centre() - before;
        const QPointF expected = directions.value(KeyboardShortcuts::FirstKey(key));
        QVERIFY2(moved.x() * expected.x() > 0 || moved.y() * expected.y() > 0, qPrintable(key.toString()));
        QVERIFY2(moved.x() * expected.y() == 0 && moved.y() * expected.x() == 0, qPrintable(key.toString()));
    }
    QCOMPARE(View()->GetDigitalZoom().Zoom(), 2.0);
    press(keys[1].keys.first());
    QCOMPARE(View()->GetDigitalZoom().Zoom(), 1.0);

    // Typing a text remark keeps its keys: 0 and the arrows edit the text.
    View()->SetDigitalZoom(2.0);
    Button("textButton")->click();
    QTest::mouseClick(Picture(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTextEdit* pBox = Picture()->GetTextEdit();
    QTRY_VERIFY(pBox->hasFocus());
    const QPointF centre = View()->GetDigitalZoom().Centre();
    QTest::keyClicks(pBox, QStringLiteral("10"));
    QTest::keyClick(pBox, Qt::Key_Left);
    QTest::keyClick(pBox, Qt::Key_0);
    QCOMPARE(pBox->toPlainText(), QStringLiteral("100"));
    QCOMPARE(View()->GetDigitalZoom().Zoom(), 2.0);
    QCOMPARE(View()->GetDigitalZoom().Centre(), centre);
}

void TestPresenting::spotDimmingReachesSnapshots_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("kept"); // share of the picture left outside the spotlight
    QTest::newRow("not set: black as always") << QVariant() << 0.0;
    QTest::newRow("100 %") << QVariant(100) << 0.0;
    QTest::newRow("60 %") << QVariant(60) << 0.4;
    QTest::newRow("25 %") << QVariant(25) << 0.75;
    QTest::newRow("0 %") << QVariant(0) << 1.0;
    QTest::newRow("hand-edited 250") << QVariant(250) << 0.0;
    QTest::newRow("hand-edited -5") << QVariant(-5) << 1.0;
}

// Outside the spotlight the snapshot shows the picture darkened by the
// stored share; inside it the picture is untouched.
void TestPresenting::spotDimmingReachesSnapshots()
{
    QFETCH(QVariant, stored);
    QFETCH(double, kept);
    SetSetting(m_pStore, "SaveResolution", 0);
    if (stored.isValid())
        SetSetting(m_pStore, "SpotDarkness", stored);
    NewWindow();
    Button("emphasizeButton")->click();
    // In picture pixels: the picture is shown at its own size in the window.
    QCOMPARE(Picture()->size(), QSize(kPictureW, kPictureH));
    QTest::mousePress(Picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QTest::mouseMove(Picture(), QPoint(220, 160));
    QTest::mouseRelease(Picture(), Qt::LeftButton, Qt::NoModifier, QPoint(220, 160));
    Picture()->grab();
    Button("photoButton")->click();

    const QString folder = SaveDir() + QStringLiteral("/Screenshot");
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage shot = QImageReader(folder + QLatin1Char('/') + files.first()).read();
    QCOMPARE(shot.size(), QSize(1920, 1080));
    // Picture (30, 30) is outside, (160, 120) inside; the snapshot is 5 times larger.
    const QRgb outside = shot.pixel(30 * 1920 / kPictureW, 30 * 1080 / kPictureH);
    const QRgb inside = shot.pixel(160 * 1920 / kPictureW, 120 * 1080 / kPictureH);
    auto near = [](int a, double b) { return std::abs(a - b) <= 6; };
    QVERIFY2(near(qRed(outside), qRed(kGround) * kept) && near(qGreen(outside), qGreen(kGround) * kept)
                 && near(qBlue(outside), qBlue(kGround) * kept),
             qPrintable(QColor(outside).name()));
    QVERIFY2(near(qRed(inside), qRed(kGround)) && near(qBlue(inside), qBlue(kGround)),
             qPrintable(QColor(inside).name()));
}

// While recording: the window title carries "● REC", a red clock counts up
// over the picture (never in the file), and both go when it stops.
void TestPresenting::recordingClockAndTitle()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    NewWindow();
    const QString title = m_pWindow->windowTitle();
    QVERIFY(!title.contains(QStringLiteral("REC")));
    const RecordingBadge* pBadge = View()->GetRecordingBadge();
    QVERIFY(!pBadge->isVisible());

    QTest::keyClick(m_pWindow.get(), Qt::Key_R);
    QVERIFY(View()->IsRecording());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("● REC - ") + title);
    QVERIFY(pBadge->isVisible());
    QCOMPARE(pBadge->ClockText(), QStringLiteral("00:00"));
    // Over the picture's top-left corner.
    const QPoint corner = Picture()->mapTo(View(), QPoint(0, 0));
    QVERIFY(pBadge->geometry().left() >= corner.x() && pBadge->geometry().top() >= corner.y());
    QTRY_COMPARE_WITH_TIMEOUT(pBadge->ClockText(), QStringLiteral("00:01"), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(pBadge->Level() > 0.1, 3000); // the tone is heard
    // The file shows the picture, not the clock.
    const QImage* pOutput = Picture()->GetRender()->GetOutputPixmap();
    QVERIFY(pOutput && !pOutput->isNull());
    QCOMPARE(QColor(pOutput->pixel(12, 12)).rgb(), kGround);

    QTest::keyClick(m_pWindow.get(), Qt::Key_R);
    QVERIFY(!View()->IsRecording());
    QCOMPARE(m_pWindow->windowTitle(), title);
    QVERIFY(!pBadge->isVisible());
}

void TestPresenting::silentMicrophoneWarns_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("silent microphone") << true;
    QTest::newRow("microphone that hears") << false;
}

// A recording whose first 3 s are digital silence shows the warning line
// and keeps recording.
void TestPresenting::silentMicrophoneWarns()
{
    QFETCH(bool, silent);
    FileMicrophone mic(silent ? FileMicrophone::Kind::Silent : FileMicrophone::Kind::Present);
    QVERIFY(mic.IsValid());
    NewWindow();
    Button("recordButton")->click();
    QVERIFY(View()->IsRecording());
    const RecordingBadge* pBadge = View()->GetRecordingBadge();
    QTest::qWait(2000);
    QVERIFY(!pBadge->HasSilenceWarning()); // not before 3 s
    QTest::qWait(2000);
    QCOMPARE(pBadge->HasSilenceWarning(), silent);
    QVERIFY(View()->IsRecording());
    Button("recordButton")->click();
    const QStringList files = QDir(SaveDir() + QStringLiteral("/Record")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
}

QTEST_MAIN(TestPresenting)
#include "tst_presenting.moc"
