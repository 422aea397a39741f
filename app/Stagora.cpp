// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/Stagora.h"

#include "gallery/Gallery.h"
#include "gallery/GalleryStrip.h"
#include "panels/ClassroomPanel.h"
#include "panels/ControlPanel.h"
#include "panels/FullScreenButton.h"
#include "panels/KeyboardShortcuts.h"
#include "panels/OptionPanel.h"
#include "panels/PresenterStrip.h"
#include "panels/RemarkView.h"
#include "panels/ScanButton.h"
#include "panels/ScanPanel.h"
#include "panels/SettingPanel.h"
#include "panels/TimelapseBar.h"
#include "panels/TimelapseDialog.h"
#include "panels/ToolView.h"
#include "panels/VirtualCameraButton.h"
#include "view/SettingCode.h"
#include "view/SnapshotCountdown.h"
#include "view/TimelapseSession.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/VirtualCameraChoice.h"
#include "virtualcamera/VirtualCamera.h"

#include <QAbstractButton>
#include <QCursor>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {
// How often the mouse position is looked at in full screen.
constexpr int kEdgePollMs = 100;
// The buttons of the full-screen tool strip, top to bottom.
const char* const kStripButtons[] = {"lineButton",  "doodleButton", "arrowButton", "triangleButton",
                                     "rectButton",  "roundButton",  "textButton",  "eraserButton",
                                     "clearButton", "undoButton",   "redoButton",  "fullScreenButton"};
} // namespace

// Builds the window in an order that matters: first the panels, then Layout(), which uses them,
// then the signals between them, and last the tool strip and the shortcuts, which look up buttons
// by object name and so need the widgets to exist.
Stagora::Stagora(QSettings* pSettings, IDeviceMgr* pDeviceMgr, const QByteArray& baDeviceOverride, QWidget* pParent)
    : QMainWindow(pParent)
    , m_pSettings(pSettings)
{
    m_ui.setupUi(this);

    m_pToolView = new ToolView(pSettings, this);
    m_pToolView->show();
    m_pSettingPanel = new SettingPanel(this);
    m_pSettingPanel->show();
    m_pVideoView = new VideoView(pSettings, pDeviceMgr, baDeviceOverride, this);
    m_pVideoView->show();
    m_pControlPanel = new ControlPanel(this);
    m_pControlPanel->show();
    // This button and the scan button are children of the render widget, so they lie over the
    // picture and Layout() does not place them.
    m_pFullScreenButton = new FullScreenButton(m_pVideoView->GetRenderWidget());
    m_pScanButton = new ScanButton(m_pVideoView->GetRenderWidget());
    m_pGallery = new Gallery(m_pVideoView, pSettings, this);
    m_pSettings = pSettings;
    m_pTimelapseBar = new TimelapseBar(m_pVideoView->GetRenderWidget());
    m_pTimelapse = new TimelapseSession(m_pVideoView, pSettings, this);

    Layout();

    // A remark operation reaches the video view before the pen panel: the
    // pen the panel then reports is stored for the view's new tool.
    RemarkView* pRemarkView = m_pToolView->GetRemarkView();
    OptionPanel* pOptionPanel = m_pToolView->GetOptionPanel();
    connect(pRemarkView, &RemarkView::RemarkTypeChanged, this, &Stagora::OnRemarkTypeChanged);
    connect(pRemarkView, &RemarkView::RemarkOperationChanged, m_pVideoView, &VideoView::OnRemarkOperationChanged);
    connect(pOptionPanel, &OptionPanel::OptionSettingChanged, m_pVideoView, &VideoView::OptionSettingChanged);
    connect(m_pControlPanel, &ControlPanel::OneControlHappend, pRemarkView, &RemarkView::OnOneControlHappend);
    connect(m_pControlPanel, &ControlPanel::OneControlHappend, m_pVideoView, &VideoView::OnOneControlHappend);
    // The setting codes pass through the window, which turns the photo
    // button's into a page while scanning.
    connect(m_pSettingPanel, &SettingPanel::OneControlHappend, this, &Stagora::OnSettingCode);
    connect(pRemarkView, &RemarkView::RemarkOperationChanged, pOptionPanel, &OptionPanel::OnPenTypeChanged);
    connect(pRemarkView, &RemarkView::RemarkOperationChanged, m_pControlPanel, &ControlPanel::OnOptionChanged);

    // Kept once, so that OnRecordingChanged can put the recording mark before it and take it away
    // again without reading back a title that already has it.
    m_strTitle = windowTitle();
    connect(m_pVideoView, &VideoView::RecordingChanged, this, &Stagora::OnRecordingChanged);
    connect(m_pVideoView, &VideoView::RecordingChanged, m_pSettingPanel, &SettingPanel::OnRecordingChanged);
    connect(m_pVideoView, &VideoView::FullScreenRequested, this, &Stagora::TogglePresenting);
    connect(m_pVideoView, &VideoView::CameraEffectsChanged, m_pControlPanel, &ControlPanel::SetEffectsOffered);
    connect(m_pVideoView, &VideoView::RotationChanged, m_pControlPanel, &ControlPanel::OnRotationChanged);
    // The signal tells only of later changes, so the present state is handed over once by hand.
    // ShowCountdown below does the same for the countdown.
    m_pControlPanel->SetEffectsOffered(m_pVideoView->IsNegativeOffered(), m_pVideoView->IsBlackWhiteOffered());
    connect(m_pFullScreenButton, &QPushButton::clicked, this, &Stagora::TogglePresenting);
    connect(m_pScanButton, &QPushButton::clicked, this, [this] { SetScanning(!m_bScanning); });
    connect(pRemarkView, &RemarkView::UndoRequested, m_pVideoView, &VideoView::Undo);
    connect(pRemarkView, &RemarkView::RedoRequested, m_pVideoView, &VideoView::Redo);
    connect(m_pVideoView, &VideoView::UndoStateChanged, pRemarkView, &RemarkView::OnUndoStateChanged);

    m_pVirtualCamera = new VirtualCamera(this);
    m_pVideoView->SetVirtualCamera(m_pVirtualCamera);
    new VirtualCameraButton(m_pVideoView->GetRenderWidget(), m_pVirtualCamera, pSettings);
    // Switched on only after the view and the button have been given the camera.
    if (VirtualCameraChoice::Stored(pSettings))
        m_pVirtualCamera->SetOn(true);
    ClassroomPanel* pClassroom = m_pToolView->GetClassroomPanel();
    connect(pClassroom, &ClassroomPanel::BlankPageChosen, m_pVideoView, &VideoView::SetBlankPage);
    connect(m_pVideoView, &VideoView::BlankPageChanged, pClassroom, &ClassroomPanel::OnBlankPageChanged);
    SnapshotCountdown* pCountdown = m_pVideoView->GetSnapshotCountdown();
    connect(pClassroom, &ClassroomPanel::CountdownChosen, pCountdown, &SnapshotCountdown::SetSeconds);
    pClassroom->ShowCountdown(pCountdown->Seconds());
    connect(pClassroom, &ClassroomPanel::GalleryChosen, m_pGallery, &Gallery::SetShown);
    connect(m_pGallery, &Gallery::ShownChanged, pClassroom, &ClassroomPanel::OnGalleryShown);
    connect(m_pGallery, &Gallery::ShownChanged, this, &Stagora::Layout);
    // UpdateEscape uses m_pLeaveShortcut, which BindShortcuts makes at the very end of the
    // constructor. Nothing before that may show a still picture or enter full screen.
    connect(m_pVideoView, &VideoView::StillShown, this, &Stagora::UpdateEscape);
    connect(pClassroom, &ClassroomPanel::SplitChosen, m_pVideoView, &VideoView::SetSplitLayout);
    connect(m_pVideoView, &VideoView::SplitLayoutChanged, pClassroom, &ClassroomPanel::OnSplitChanged);

    connect(m_pTimelapseBar, &TimelapseBar::StartRequested, this, &Stagora::AskForTimelapse);
    connect(m_pTimelapseBar, &TimelapseBar::StopRequested, m_pTimelapse, &TimelapseSession::Stop);
    connect(m_pTimelapse, &TimelapseSession::RunningChanged, m_pTimelapseBar, &TimelapseBar::SetRunning);
    connect(m_pTimelapse, &TimelapseSession::Progress, m_pTimelapseBar, &TimelapseBar::ShowProgress);
    connect(m_pTimelapse, &TimelapseSession::GapChanged, m_pTimelapseBar, &TimelapseBar::ShowGap);
    connect(m_pTimelapse, &TimelapseSession::WritingVideo, m_pTimelapseBar, &TimelapseBar::ShowWriting);
    connect(m_pTimelapse, &TimelapseSession::Finished, this, &Stagora::OnTimelapseFinished);

    m_pStrip = new PresenterStrip(this);
    // findChild searches all descendants, so it also reaches the buttons inside the tool view and
    // over the picture.
    for (const char* pszName : kStripButtons)
        m_pStrip->AddButton(findChild<QAbstractButton*>(QLatin1String(pszName)));
    m_pStrip->hide();
    // Made here but not started: it runs only between entering and leaving full screen.
    m_pEdgeTimer = new QTimer(this);
    m_pEdgeTimer->setInterval(kEdgePollMs);
    connect(m_pEdgeTimer, &QTimer::timeout, this, &Stagora::WatchLeftEdge);

    BindShortcuts();
}

void Stagora::AskForTimelapse()
{
    if (m_pTimelapse->IsRunning())
        return;
    auto* pDialog = new TimelapseDialog(m_pSettings, this);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The choices are read inside accepted, while the dialog still exists; it deletes itself after
    // closing.
    connect(pDialog, &QDialog::accepted, this, [this, pDialog] {
        m_pTimelapse->Start(pDialog->EverySeconds(), pDialog->ForSeconds(), pDialog->FrameRate());
    });
    pDialog->open();
}

void Stagora::OnTimelapseFinished(bool bOk, const QString& strMessage)
{
    // Not modal: the live picture goes on while the message waits.
    auto* pBox = new QMessageBox(bOk ? QMessageBox::Information : QMessageBox::Warning, tr("延时摄影"), strMessage,
                                 QMessageBox::Ok, this);
    pBox->setObjectName(QStringLiteral("timelapseMessage"));
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->open();
}

// Must run only once. A second pass would add another QShortcut for each key, and Qt reports a key
// with two enabled shortcuts as ambiguous instead of activating either.
void Stagora::BindShortcuts()
{
    for (const KeyboardShortcuts::Entry& entry : KeyboardShortcuts::Table()) {
        // A table entry without a matching button is skipped, so it gets neither shortcut nor tool
        // tip.
        auto* pButton = findChild<QAbstractButton*>(QLatin1String(entry.pszButton));
        if (!pButton)
            continue;
        for (const QKeySequence& key : entry.keys) {
            auto* pShortcut = new QShortcut(key, this);
            // The key goes through the button's click, so it takes the same path as the mouse and
            // does nothing while the button is disabled.
            connect(pShortcut, &QShortcut::activated, pButton, &QAbstractButton::click);
        }
        pButton->setToolTip(KeyboardShortcuts::TooltipWithKeys(pButton->toolTip(), entry));
    }
    // The picture's own keys work only while it is zoomed; otherwise the
    // arrows and 0 do what they do in the focused widget.
    for (const KeyboardShortcuts::Entry& entry : KeyboardShortcuts::PictureKeys()) {
        for (const QKeySequence& key : entry.keys) {
            auto* pShortcut = new QShortcut(key, this);
            // Off until DigitalZoomChanged reports a zoom; the signal's value then switches the
            // shortcut on and off.
            pShortcut->setEnabled(false);
            const int nKey = KeyboardShortcuts::FirstKey(key);
            connect(pShortcut, &QShortcut::activated, m_pVideoView,
                    [this, nKey] { m_pVideoView->HandlePictureKey(nKey); });
            connect(m_pVideoView, &VideoView::DigitalZoomChanged, pShortcut, &QShortcut::setEnabled);
        }
    }
    m_pStrip->Sync();
    m_pLeaveShortcut = new QShortcut(KeyboardShortcuts::LeaveFullScreenKey(), this);
    m_pLeaveShortcut->setEnabled(false);
    connect(m_pLeaveShortcut, &QShortcut::activated, this, &Stagora::OnEscape);
}

void Stagora::OnSettingCode(int nType)
{
    // m_pScanPanel needs no null check: SetScanning makes the panel before it sets m_bScanning.
    if (m_bScanning && nType == kSettingSnapshot)
        m_pScanPanel->AddPage();
    else
        m_pVideoView->OnSetControlHappend(nType);
}

// Calls that change nothing are dropped. Since m_bScanning starts as false, the first call that
// gets past that check turns scanning on and makes the panel, so the panel is never null further
// down. Later calls reuse it.
void Stagora::SetScanning(bool bOn)
{
    if (bOn == m_bScanning)
        return;
    if (bOn && !m_pScanPanel) {
        m_pScanPanel = new ScanPanel(m_pVideoView, m_pSettings, this);
        connect(m_pScanPanel, &ScanPanel::CloseRequested, this, [this] { SetScanning(false); });
    }
    // Set before Layout(), which reads it to reserve the panel's width.
    m_bScanning = bOn;
    // In full screen the mode may change, but the panel stays hidden; SetPresenting(false) shows
    // it if scanning is still on.
    m_pScanPanel->setVisible(bOn && !m_bPresenting);
    m_pScanPanel->SetActive(bOn);
    m_pScanButton->ShowScanning(bOn);
    Layout();
}

void Stagora::TogglePresenting()
{
    SetPresenting(!m_bPresenting);
}

void Stagora::SetPresenting(bool bOn)
{
    if (bOn == m_bPresenting)
        return;
    // Set before the window changes its size: each resize event runs Layout(), which must already
    // take the branch for the new mode.
    m_bPresenting = bOn;
    const QList<QWidget*> panels {m_pToolView, m_pSettingPanel, m_pControlPanel, m_ui.horSplitLine, m_ui.verSplitLine};
    if (bOn) {
        // Position and state are saved before anything below changes them; leaving full screen
        // restores from these two.
        m_rcNormal = geometry();
        m_eNormalState = windowState();
        for (QWidget* pWidget : panels)
            pWidget->hide();
        // Only hidden: scan mode itself stays on, and the setting panel's photo code would still
        // add a page.
        if (m_pScanPanel)
            m_pScanPanel->hide();
        m_pVideoView->SetPresenting(true);
        // Full screen on the screen the window is on now. The geometry is
        // given as well for window systems that leave full screen to the
        // program (an X server without a window manager).
        const QRect rcScreen = screen()->geometry();
        showFullScreen();
        setGeometry(rcScreen);
        // Rest time left over from an earlier full screen must not bring the strip up early.
        m_nEdgeRestMs = 0;
        m_pEdgeTimer->start();
    } else {
        m_pEdgeTimer->stop();
        m_pStrip->hide();
        m_pVideoView->SetPresenting(false);
        for (QWidget* pWidget : panels)
            pWidget->show();
        if (m_pScanPanel)
            m_pScanPanel->setVisible(m_bScanning);
        // The full-screen bit is masked out in case the window already had it when the state was
        // saved: maximized plus full screen comes back as maximized.
        setWindowState(m_eNormalState & ~Qt::WindowFullScreen);
        // For a window that was maximized, m_rcNormal holds the maximized rectangle, so it is not
        // set as the normal one.
        if (!(m_eNormalState & Qt::WindowMaximized))
            setGeometry(m_rcNormal);
    }
    // Needs the new m_bPresenting: on leaving, Esc stays enabled only if a still picture is shown.
    UpdateEscape();
    m_pFullScreenButton->ShowFullScreen(bOn);
    // Scan mode's panel has no place in full screen.
    m_pScanButton->SetOffered(!bOn);
    // Called directly as well, because a resize event may come later, or not at all if the size
    // stays the same.
    Layout();
    // The keys keep working: the picture takes the keyboard.
    m_pVideoView->GetRenderWidget()->setFocus(Qt::OtherFocusReason);
}

void Stagora::OnEscape()
{
    // Full screen goes first: with a still picture shown there, the first Esc leaves full screen
    // and the second brings back the live picture.
    if (m_bPresenting)
        SetPresenting(false);
    else
        m_pGallery->ShowLive();
}

void Stagora::UpdateEscape()
{
    // Esc is left to the focused widget when it has nothing to do here.
    m_pLeaveShortcut->setEnabled(m_bPresenting || m_pVideoView->IsStillShown());
}

// Runs every kEdgePollMs while presenting. It asks for the global cursor position instead of
// waiting for mouse events, which would go to whichever child widget lies under the mouse. While
// the strip is hidden it adds up the rest time at the edge; while it is shown it only decides when
// to hide it.
void Stagora::WatchLeftEdge()
{
    const QPoint pos = mapFromGlobal(QCursor::pos());
    const bool bInside = rect().contains(pos);
    // The 24 pixels are a margin, so that a small slip off the strip does not close it. With a
    // strip 60 wide at x 0, right() is 59 and it hides from x 84 on. The height of the mouse does
    // not matter as long as it is inside the window.
    if (m_pStrip->isVisible()) {
        // It goes once the mouse moves on to the picture.
        if (!bInside || pos.x() > m_pStrip->geometry().right() + 24) {
            m_pStrip->hide();
            m_nEdgeRestMs = 0;
        }
        return;
    }
    // Only the two leftmost pixel columns count. One look that finds the mouse elsewhere starts
    // the count again.
    if (bInside && pos.x() <= 1)
        m_nEdgeRestMs += kEdgePollMs;
    else
        m_nEdgeRestMs = 0;
    // With 300 ms to rest and a look every 100 ms, the third look in a row at the edge shows the
    // strip. The count may stay as it is: it is not read while the strip is visible, and it is
    // cleared on hiding or on the next full screen.
    if (m_nEdgeRestMs >= kEdgeRestMs) {
        m_pStrip->Sync();
        // Centred from top to bottom: a 600 high strip in a 1080 high window starts at 240. A
        // strip taller than the window starts at 0, so that its first buttons stay in view.
        m_pStrip->move(0, std::max(0, (height() - m_pStrip->height()) / 2));
        m_pStrip->show();
        // The picture fills the window here, so the strip has to be lifted above it.
        m_pStrip->raise();
    }
}

void Stagora::OnRecordingChanged(bool bRecording)
{
    setWindowTitle(bRecording ? QStringLiteral("● REC - ") + m_strTitle : m_strTitle);
}

void Stagora::OnRemarkTypeChanged(int nType)
{
    // The first report of kRemarkNoPen is dropped too, as that is the starting value. Other
    // changes lay the window out again, because Layout() asks the tool view for its content
    // height.
    if (nType == m_nLastRemarkType)
        return;
    m_nLastRemarkType = nType;
    Layout();
}

void Stagora::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    Layout();
}

// Places the panels by hand from the sizes that the setting panel, tool view and control panel
// report. It must run again whenever one of its inputs changes: window size, remark type, gallery
// strip, scan mode or full screen.
void Stagora::Layout()
{
    // In full screen the minimum size is lifted, so that the window can take the size of a small
    // screen. The early return leaves the other panels where they were; SetPresenting has hidden
    // them.
    if (m_bPresenting) {
        // The picture alone on the whole window.
        setMinimumSize(0, 0);
        m_pVideoView->move(0, 0);
        m_pVideoView->setFixedSize(size());
        m_pGallery->Strip()->hide();
        return;
    }
    const QSize szSetting = m_pSettingPanel->minimumSize();
    const int sw = szSetting.width();
    const int sh = szSetting.height();
    const int th = m_pToolView->GetContentHeight();
    const int cw = m_pControlPanel->GetButtonsWidth();

    // The 2 extra pixels each way are for the separator lines. With made-up sizes sw 200, sh 100,
    // th 400 and cw 800 the minimum is 1002 by 502.
    setMinimumSize(sw + 2 + cw, sh + 2 + th);
    // The window can still be smaller than the minimum just set; the larger value keeps the panels
    // from being squeezed below it.
    const int W = qMax(width(), sw + 2 + cw);
    const int H = qMax(height(), sh + 2 + th);

    // setCoords takes the last pixel inside, so H - sh - 3 here is the same height as the H - sh -
    // 2 given to the tool view below.
    m_rcTool.setCoords(0, 0, sw - 1, H - sh - 3);
    m_rcVideo.setCoords(sw + 1, 0, W - 1, H - sh - 4);
    m_rcBottom.setCoords(0, H - sh, W - 1, H - 1);

    m_pToolView->move(0, 0);
    m_pToolView->setFixedSize(sw, H - sh - 2);
    // The gallery strip, when shown, takes the right end of the picture
    // area; in scan mode the scan panel stands at the right of it.
    const int nScanWidth = m_bScanning ? ScanPanel::kWidth : 0;
    // A hidden strip or panel counts as width 0, so one set of formulas serves all four
    // combinations. With W 1251, sw 200, and made-up widths of 120 for the strip and 300 for the
    // scan panel, the view is 630 wide from x 201, the strip starts at 831 and the scan panel at
    // 951.
    const int nStrip = m_pGallery->IsShown() ? GalleryStrip::kWidth : 0;
    m_pVideoView->move(sw + 1, 0);
    m_pVideoView->setFixedSize(W - sw - 1 - nStrip - nScanWidth, H - sh - 3);
    m_pGallery->Strip()->setVisible(nStrip > 0);
    m_pGallery->Strip()->setGeometry(W - nScanWidth - nStrip, 0, nStrip, H - sh - 3);
    // Once made, the panel lives on after scan mode ends; it is then hidden and needs no place.
    if (m_pScanPanel && m_bScanning) {
        m_pScanPanel->move(W - nScanWidth, 0);
        m_pScanPanel->setFixedSize(nScanWidth, H - sh - 3);
    }
    m_pSettingPanel->move(0, H - sh);
    m_pControlPanel->move(sw + 1, H - sh);
    m_pControlPanel->setFixedSize(W - sw - 1, sh);
    // With H 772 and sh 100 the line covers rows 671 and 672, so its lower row shares the first
    // row of the bottom panels.
    m_ui.horSplitLine->move(0, H - sh - 1);
    m_ui.horSplitLine->setFixedSize(W, 2);
    m_ui.verSplitLine->move(sw, 0);
    m_ui.verSplitLine->setFixedSize(2, H - sh - 2);
}
