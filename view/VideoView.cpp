// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/VideoView.h"

#include "sources/ICamera.h"
#include "view/CameraLevelKeeper.h"
#include "view/CameraMemory.h"
#include "view/ControlCode.h"
#include "view/ControlDispatch.h"
#include "view/IVideoRender.h"
#include "view/RemarkTools.h"
#include "view/SettingCode.h"
#include "view/SettingDlg.h"
#include "view/SettingValues.h"
#include "view/SnapshotCountdown.h"
#include "view/SnapshotTaker.h"
#include "view/SoftwareEffects.h"
#include "view/StillPicture.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"
#include "view/ViewRecorder.h"
#include "view/pipeline/PicturePipeline.h"
#include "view/split/SplitScreen.h"
#include "virtualcamera/VirtualCamera.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <iterator>

// Wires a camera session to the screen and to everything that uses its picture. A camera notice or
// the pump's PictureWanted signal leads to OnReadFrame, which drops a lost camera, works out the
// picture size the pipeline needs and lets the pump fetch a picture. Control codes go to the
// camera first and fall back on software effects or the digital zoom, while setting codes pick an
// action from a table. Captures, boards and the split screen share one still picture and one
// remark sheet to forget, so switching between them follows a fixed order. The helpers are built
// before they are connected, and the camera is opened last.
VideoView::VideoView(QSettings* pSettings, IDeviceMgr* pDeviceMgr, const QByteArray& baDeviceOverride, QWidget* parent)
    : QWidget(parent)
    , m_pSettings(pSettings)
    , m_pDeviceMgr(pDeviceMgr)
{
    m_ui.setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_pViewWidget = new VideoViewWidget(this);
    m_pViewWidget->show();
    m_pViewWidget->move(0, 0);
    // Placed and sized by hand; resizeEvent repeats this whenever the view changes size.
    m_pViewWidget->setFixedSize(size());

    // Over the picture area: camera disconnected, or why it cannot be opened.
    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("cameraMessage"));
    m_pMessage->setAlignment(Qt::AlignCenter);
    m_pMessage->setWordWrap(true);
    m_pMessage->setStyleSheet(
        QStringLiteral("QLabel#cameraMessage { color: rgb(255, 255, 255); background-color: rgba(0, 0, 0, 170);"
                       " font-size: 20px; padding: 16px; border-radius: 6px; }"));
    // Stays hidden until ShowMessage gets a text that is not empty; PlaceMessage and GetMessage
    // both take the hidden state to mean that there is no message.
    m_pMessage->hide();

    m_pSession = std::make_unique<CameraSession>(m_pDeviceMgr, m_pSettings);
    m_pLevels = std::make_unique<CameraLevelKeeper>(m_pSettings);
    // The pipeline needs the view widget's renderer, the pump and the recorder need the pipeline,
    // and the split screen needs the still picture, so these lines cannot be reordered freely.
    m_pPipeline = std::make_unique<PicturePipeline>(GetRenderWidget()->Renderer());
    // Attached with an empty size for now; NeededPictureSize fills in the real box each time it is
    // asked.
    m_nViewOutput = m_pPipeline->Attach(OutputRole::View, QSize());
    m_pPump = std::make_unique<PicturePump>(m_pViewWidget, m_pPipeline.get());
    m_pEffects = std::make_unique<SoftwareEffects>(m_pViewWidget);
    m_pZoom = std::make_unique<ZoomControl>(m_pViewWidget);
    m_pTools = std::make_unique<RemarkTools>(m_pViewWidget, m_pSettings);
    m_pRecorder = std::make_unique<ViewRecorder>(this, GetRenderWidget(), m_pPipeline.get(), m_pSettings);
    m_pStill = std::make_unique<StillPicture>(m_pViewWidget);
    m_pSplit = std::make_unique<SplitScreen>(m_pViewWidget, m_pStill.get());
    m_pCountdown = new SnapshotCountdown(this, m_pSettings, this);

    connect(m_pSession.get(), &CameraSession::MessageChanged, this, &VideoView::ShowMessage);
    connect(m_pSession.get(), &CameraSession::CameraNotified, this, &VideoView::OnReadFrame);
    connect(m_pSession.get(), &CameraSession::Reopened, this, &VideoView::OnCameraReopened);
    // Qt runs slots in the order they were connected, so OnReadFrame comes first. It may drop a
    // lost camera, which is why the pointer is fetched here at call time and not captured.
    connect(m_pSession.get(), &CameraSession::CameraNotified, this,
            [this] { m_pLevels->Update(m_pSession->Camera()); });
    connect(m_pSession.get(), &CameraSession::Opened, this, [this](const QByteArray& baKey) {
        m_pLevels->Start(baKey);
        CameraMemory::Apply(m_pSettings, baKey, m_pSession->Camera(), *m_pEffects, *m_pZoom);
    });
    connect(m_pSession.get(), &CameraSession::Released, m_pPump.get(), &PicturePump::Forget);
    connect(m_pSession.get(), &CameraSession::EffectsChanged, this, &VideoView::CameraEffectsChanged);
    connect(m_pPump.get(), &PicturePump::PictureWanted, this, &VideoView::OnReadFrame);
    connect(m_pEffects.get(), &SoftwareEffects::RotationChanged, this, &VideoView::RotationChanged);
    connect(m_pEffects.get(), &SoftwareEffects::FrozenChanged, this, &VideoView::FrozenChanged);
    connect(m_pZoom.get(), &ZoomControl::ZoomedChanged, this, &VideoView::DigitalZoomChanged);
    connect(m_pZoom.get(), &ZoomControl::ZoomedChanged, this, &VideoView::RefitFrozenPicture);
    // The camera key is read when the zoom settles, so the value is noted under the camera the
    // session has at that moment.
    connect(m_pZoom.get(), &ZoomControl::Settled, this, [this](double dZoom, const QPointF& ptCentre) {
        CameraMemory::NoteDigitalZoom(m_pSettings, m_pSession->CameraKey(), dZoom, ptCentre);
    });
    connect(m_pTools.get(), &RemarkTools::UndoStateChanged, this, &VideoView::UndoStateChanged);
    connect(m_pRecorder.get(), &ViewRecorder::RecordingChanged, this, &VideoView::RecordingChanged);
    connect(m_pCountdown, &SnapshotCountdown::Finished, this, &VideoView::SaveSnapshot);
    connect(m_pSplit.get(), &SplitScreen::LayoutChanged, this, &VideoView::SplitLayoutChanged);

    connect(GetRenderWidget(), &VideoRenderWidget::DoubleClicked, this, &VideoView::FullScreenRequested);
    connect(GetRenderWidget(), &VideoRenderWidget::PanStarted, m_pZoom.get(), &ZoomControl::OnPanStarted);
    connect(GetRenderWidget(), &VideoRenderWidget::PanDragged, this, [this](const QPoint& ptPictureDelta) {
        m_pZoom->OnPanDragged(ptPictureDelta, QSize(GetFrameWidth(), GetFrameHeight()));
    });
    connect(GetRenderWidget(), &VideoRenderWidget::PanEnded, m_pZoom.get(), &ZoomControl::OnPanEnded);
    connect(m_pViewWidget, &VideoViewWidget::ZoomMarkDoubleClicked, m_pZoom.get(), &ZoomControl::Reset);

    // Comes after all the connections, so that messages and the Opened signal sent while the
    // camera opens find their receivers.
    OpenStartupCamera(baDeviceOverride);
    // Started whether or not a camera was opened; OnReadFrame returns early while there is none.
    m_pPump->Timer()->start(kFrameIntervalMs);
}

// The body takes apart what needs a set order; the remaining smart pointers then go in reverse
// order of declaration. The child widgets are deleted later still, by the QWidget base, so the
// helpers can use the view widget until their own end.
VideoView::~VideoView()
{
    // Stops a recording without calling back into the window, which is
    // itself being torn down.
    m_pRecorder.reset();
    // The virtual camera outlives the view and holds callbacks into this object and its pipeline,
    // so they are removed while the pipeline still exists.
    SetVirtualCamera(nullptr);
    m_pTools.reset();
    // Done here and not left to the member's destructor, so that the pump connected to Released is
    // still alive.
    m_pSession->Release();
}

int VideoView::PenWidth(int nSizeIndex)
{
    return RemarkTools::PenWidth(nSizeIndex);
}

int VideoView::TextSize(int nSizeIndex)
{
    return RemarkTools::TextSize(nSizeIndex);
}

ICamera* VideoView::GetCamera() const
{
    return m_pSession->Camera();
}

VideoRenderWidget* VideoView::GetRenderWidget() const
{
    return m_pViewWidget->GetRenderWidget();
}

IVideoRender* VideoView::GetRender() const
{
    return GetRenderWidget()->GetRender();
}

const QTimer* VideoView::GetFrameTimer() const
{
    return m_pPump->Timer();
}

int VideoView::ShownPictures() const
{
    return m_pPump->ShownPictures();
}

int VideoView::GetRemarkOperation() const
{
    return m_pTools->Operation();
}

bool VideoView::IsFrozen() const
{
    return m_pEffects->IsFrozen();
}

int VideoView::GetRotateAngle() const
{
    return m_pEffects->RotateAngle();
}

bool VideoView::IsMosaic() const
{
    return m_pEffects->IsMosaic();
}

bool VideoView::IsMirror() const
{
    return m_pEffects->IsMirror();
}

int VideoView::GetFrameWidth() const
{
    return m_pPump->FrameWidth();
}

int VideoView::GetFrameHeight() const
{
    return m_pPump->FrameHeight();
}

const QByteArray& VideoView::GetCameraName() const
{
    return m_pSession->CameraName();
}

bool VideoView::IsNegativeOffered() const
{
    return m_pSession->IsNegativeOffered();
}

bool VideoView::IsBlackWhiteOffered() const
{
    return m_pSession->IsBlackWhiteOffered();
}

const DigitalZoom& VideoView::GetDigitalZoom() const
{
    return m_pZoom->Zoom();
}

void VideoView::SetDigitalZoom(double dZoom)
{
    m_pZoom->SetZoom(dZoom);
    // ZoomedChanged also leads here, but it tells of passing between 1x and zoomed. A step from 2x
    // to 3x stays zoomed and yet may need more pixels.
    RefitFrozenPicture();
}

// A non-empty override wins and the stored name is then not read. Nothing is written back here, so
// the stored choice survives the run.
void VideoView::OpenStartupCamera(const QByteArray& baDeviceOverride)
{
    // --device names the camera for this run; otherwise the stored one.
    const QByteArray baName = !baDeviceOverride.isEmpty()
                                  ? baDeviceOverride
                                  : SettingValues::Read(m_pSettings, "Setting", "Device", 0).toString().toUtf8();
    m_pSession->OpenStartup(baName);
}

void VideoView::OnDevicesChanged()
{
    m_pSession->OnDevicesChanged();
}

void VideoView::OnCameraReopened()
{
    // Calling start() without an interval keeps the one set last: the start-up interval, or the
    // switched one after an earlier successful switch.
    if (!m_pPump->Timer()->isActive())
        m_pPump->Timer()->start(); // stopped by a camera switch that failed
}

void VideoView::ShowMessage(const QString& strText)
{
    m_pMessage->setText(strText);
    // Visibility is set before PlaceMessage, which skips a hidden label. An empty text hides the
    // label, and it is passed on to the virtual camera as well.
    m_pMessage->setVisible(!strText.isEmpty());
    PlaceMessage();
    if (m_pVirtualCamera)
        m_pVirtualCamera->SetMessage(strText);
}

void VideoView::PlaceMessage()
{
    // isHidden() is false for a label told to show inside a window not yet on screen, so a
    // start-up message is placed too; isVisible() would miss it.
    if (m_pMessage->isHidden())
        return;
    // Leaves 20 pixels on each side, within 120 to 560. A view 400 wide gives 360, one 1000 wide
    // gives 560, and one 100 wide gives 60, raised to 120 on the next line, so the label then
    // sticks out by 10 on both sides.
    const int nWidth = qMin(width() - 40, 560);
    m_pMessage->setFixedWidth(qMax(nWidth, 120));
    // The width is fixed first, so this only finds the height the wrapped text needs; the centring
    // below depends on both.
    m_pMessage->adjustSize();
    m_pMessage->move((width() - m_pMessage->width()) / 2, (height() - m_pMessage->height()) / 2);
    m_pMessage->raise();
}

QString VideoView::GetMessage() const
{
    return m_pMessage->isHidden() ? QString() : m_pMessage->text();
}

void VideoView::OnReadFrame()
{
    // Must come before the camera is fetched, since it can leave the session without one.
    m_pSession->DropIfLost();
    ICamera* pCamera = m_pSession->Camera();
    if (!pCamera)
        return;
    // A frozen picture, or a still in place of the camera's (the split
    // screen without a live cell), costs nothing: the camera decodes no
    // sample meanwhile.
    const bool bHeld = m_pEffects->IsFrozen() || (m_pStill->IsShown() && !m_pSplit->WantsLive());
    // Told on every call, so decoding resumes only when this method runs again. That is why Freeze
    // and ShowLive call it directly.
    pCamera->SetPicturesWanted(!bHeld);
    if (bHeld)
        return;
    const QSize szNeeded = NeededPictureSize();
    m_pPump->SetNeededSize(szNeeded);
    m_pPump->Pump(pCamera);
    // Decoded for a smaller view than now (the window grew, the zoom went
    // up, a recording began): the full picture at once rather than a
    // smaller one until the next.
    ShowFullIfShort(szNeeded);
}

// One side falling short is enough. With 960x540 shown and 1280x720 needed the full picture is
// fetched; with 1920x1080 shown nothing happens. An empty needed size asks for the full picture
// whatever is shown.
void VideoView::ShowFullIfShort(const QSize& szNeeded)
{
    const QSize szShown = m_pPump->ShownSize();
    if (szNeeded.isEmpty() || szShown.width() < szNeeded.width() || szShown.height() < szNeeded.height())
        m_pPump->ShowFullPicture();
}

QSize VideoView::NeededPictureSize() const
{
    // The view's own need follows its size in device pixels; a recording and
    // the virtual camera add theirs while attached.
    const QSize szView = GetRenderWidget()->size();
    const qreal dRatio = GetRenderWidget()->devicePixelRatioF();
    // Although the method is const, it updates the view's box in the pipeline, so each call
    // reflects the current size. A widget of 800x600 at a ratio of 1.5 asks for 1200x900.
    m_pPipeline->SetBox(m_nViewOutput, QSize(qRound(szView.width() * dRatio), qRound(szView.height() * dRatio)));
    return m_pPipeline->DecodeSize();
}

PicturePipeline* VideoView::Pipeline() const
{
    return m_pPipeline.get();
}

QSize VideoView::GetShownPictureSize() const
{
    return m_pPump->ShownSize();
}

// Acts only on a frozen camera picture. It is called from everything that can raise the size
// needed: zoom, rotation, resizing, presenting and a change of screen.
void VideoView::RefitFrozenPicture()
{
    if (!m_pEffects->IsFrozen() || m_pStill->IsShown())
        return; // the next picture comes at the size needed
    ShowFullIfShort(NeededPictureSize());
}

void VideoView::OnRemarkOperationChanged(int nOperation)
{
    m_pTools->SetOperation(nOperation);
}

void VideoView::OptionSettingChanged(int nSizeIndex, QColor& crColor)
{
    m_pTools->SetOption(nSizeIndex, crColor);
}

void VideoView::OnOneControlHappend(int nType)
{
    // Without a camera nothing below runs, so the software effects and the digital zoom do not
    // react to the buttons either.
    ICamera* pCamera = m_pSession->Camera();
    if (!pCamera)
        return;
    // The camera gets the code first; the result names the software replacement to run, or None
    // when there is nothing left to do here.
    switch (ControlDispatch::Run(*pCamera, nType)) {
    case ControlDispatch::Fallback::None:
        break;
    case ControlDispatch::Fallback::DigitalZoomIn:
        m_pZoom->Start(1);
        break;
    case ControlDispatch::Fallback::DigitalZoomOut:
        m_pZoom->Start(-1);
        break;
    case ControlDispatch::Fallback::Rotate:
        m_pEffects->Rotate();
        // A turn changes how the picture fits the view and so the pixels needed. Mirroring does
        // not, hence no refit there.
        RefitFrozenPicture();
        break;
    case ControlDispatch::Fallback::Mirror:
        m_pEffects->Mirror();
        break;
    case ControlDispatch::Fallback::Freeze:
        m_pEffects->Freeze();
        // Frozen: the camera stops decoding; live: the newest picture at
        // once, not at the next one.
        OnReadFrame();
        break;
    case ControlDispatch::Fallback::Mosaic:
        m_pEffects->Mosaic();
        break;
    }
    // Comes after the switch, so that the effects passed in already hold their new state.
    CameraMemory::Note(m_pSettings, m_pSession->CameraKey(), nType, *m_pEffects);
    m_pLevels->Moved(nType);
    // A digital zoom stops with the button, whatever else the camera stops.
    if (nType == kControlStopMotion)
        m_pZoom->Stop();
}

void VideoView::OnSetControlHappend(int nType)
{
    // Indexed by the setting code, so the order matters: code 1 runs ToggleRecording. The
    // assertion below checks the number of entries, not their order.
    static void (VideoView::*const kSettings[])() = {
        &VideoView::TakeSnapshot,     // kSettingSnapshot
        &VideoView::ToggleRecording,  // kSettingRecord
        &VideoView::RunSettingDialog, // kSettingDialog
    };
    static_assert(std::size(kSettings) == kSettingCodeCount, "one entry per setting code");
    if (nType < 0 || nType >= kSettingCodeCount)
        return;
    (this->*kSettings[nType])();
}

void VideoView::keyPressEvent(QKeyEvent* pEvent)
{
    // Keys not used here go to QWidget, whose default handler ignores them so that the parent
    // widget gets its turn.
    if (!HandlePictureKey(pEvent->key()))
        QWidget::keyPressEvent(pEvent);
}

bool VideoView::HandlePictureKey(int nKey)
{
    return m_pZoom->HandleKey(nKey, QSize(GetFrameWidth(), GetFrameHeight()));
}

// Saves nothing itself: the countdown's Finished signal leads to SaveSnapshot.
void VideoView::TakeSnapshot()
{
    if (m_pCountdown->IsRunning())
        m_pCountdown->Cancel();
    else
        m_pCountdown->Start();
}

void VideoView::SaveSnapshot()
{
    // An empty name means no file was written, and then no signal is sent.
    const QString strFile = SnapshotTaker::Take(this, *m_pPipeline, m_pSettings);
    if (!strFile.isEmpty())
        emit SnapshotSaved(strFile);
}

bool VideoView::IsStillShown() const
{
    return m_pStill->IsShown();
}

void VideoView::ShowCapture(const QImage& image)
{
    // A null image changes nothing: a board or split screen on show stays.
    if (image.isNull())
        return;
    DropBoard();
    EndSplit();
    m_pStill->Show(image);
    // Only after the capture has taken the screen are the split screen's remarks dropped. The same
    // order holds in ShowLive and SetBlankPage.
    m_pStill->ForgetSheet(SplitScreen::kSheet);
    emit StillShown(true);
}

void VideoView::EndSplit()
{
    m_pSplit->SetLayout(SplitLayout::Kind::Off);
}

void VideoView::DropBoard()
{
    if (m_eBlankPage == BlankPage::Off)
        return;
    // Set before the signal, so that a receiver asking GetBlankPage already gets Off. The board's
    // picture itself stays until the caller shows something else.
    m_eBlankPage = BlankPage::Off;
    emit BlankPageChanged(BlankPage::Off);
}

void VideoView::SetSplitLayout(SplitLayout::Kind eKind)
{
    if (eKind == m_pSplit->Kind())
        return;
    // ShowLive ends the split screen itself and sends the signals, so no layout is set here.
    if (eKind == SplitLayout::Kind::Off) {
        ShowLive();
        return;
    }
    DropBoard();
    // From a capture or a board: the live picture first, for the live cell.
    if (!m_pSplit->IsOn() && m_pStill->IsShown())
        m_pStill->ShowLive();
    m_pSplit->SetLayout(eKind);
    // Also sent when one layout replaces another, so receivers can get true twice in a row.
    emit StillShown(true);
}

void VideoView::ShowLive()
{
    // Comes before the early return, so the board state is cleared in either case.
    DropBoard();
    if (!m_pStill->IsShown())
        return;
    EndSplit();
    // Has to precede OnReadFrame, which holds the camera back while a still counts as shown.
    m_pStill->ShowLive();
    m_pStill->ForgetSheet(SplitScreen::kSheet);
    OnReadFrame(); // the camera's newest picture at once
    emit StillShown(false);
}

void VideoView::SetBlankPage(BlankPage ePage)
{
    if (ePage == m_eBlankPage)
        return;
    // The field is left alone here: DropBoard, called by ShowLive, needs to see the old value to
    // reset it and send BlankPageChanged.
    if (ePage == BlankPage::Off) {
        ShowLive();
        return;
    }
    // Set directly and not through DropBoard, so going from white to black sends one change and no
    // Off in between.
    m_eBlankPage = ePage;
    EndSplit();
    // The camera picture's size, so that its remarks fit again when it returns.
    QSize size = m_pStill->IsShown() ? QSize() : GetRenderWidget()->PictureSize();
    // While a still is shown the render widget's size is the still's, so the camera frame's size
    // is used. With a capture of 800x600 over 1280x720 frames, the board becomes 1280x720.
    if (size.isEmpty())
        size = QSize(GetFrameWidth(), GetFrameHeight());
    if (size.isEmpty())
        size = QSize(1920, 1080);
    QImage board(size, QImage::Format_ARGB32);
    board.fill(ePage == BlankPage::White ? Qt::white : Qt::black);
    // Each board passes its own fixed name, which lets its remarks be found again the next time; a
    // capture passes none.
    m_pStill->Show(board, ePage == BlankPage::White ? QStringLiteral("white board") : QStringLiteral("black board"));
    m_pStill->ForgetSheet(SplitScreen::kSheet);
    emit BlankPageChanged(ePage);
    emit StillShown(true);
}

bool VideoView::IsRecording() const
{
    return m_pRecorder->IsRecording();
}

const RecordingBadge* VideoView::GetRecordingBadge() const
{
    return m_pRecorder->Badge();
}

void VideoView::ToggleRecording()
{
    if (m_pRecorder->IsRecording()) {
        m_pRecorder->Stop();
    } else {
        m_pRecorder->Start();
    }
}

void VideoView::RunSettingDialog()
{
    SettingDlg dlg(m_pSettings, m_pDeviceMgr);
    dlg.SetVirtualCamera(m_pVirtualCamera);
    // Runs its own event loop, so the camera can be lost or come back meanwhile. GetCamera is
    // therefore asked only afterwards.
    dlg.exec();
    // Applied however the dialog was closed, as the result of exec is not looked at.
    m_pTools->ApplySpotDarkness();
    // Another camera or another picture size opens the camera again at once;
    // so does the same camera chosen again when none runs (it could not be
    // opened before, or it went away and came back).
    if (dlg.IsDeviceChanged() || dlg.IsFormatChanged() || (!GetCamera() && dlg.GetDeviceIndex() >= 0))
        SwitchCamera(dlg.GetDeviceIndex());
}

void VideoView::SwitchCamera(int nIndex)
{
    // The camera opened gets its own zoom (CameraMemory); meanwhile none.
    m_pZoom->Restore(DigitalZoom::kMinZoom, QPointF(0.5, 0.5));
    if (GetCamera()) {
        // Stopped before the release, so no tick asks for a picture during the change. If the open
        // below fails, the timer stays stopped until OnCameraReopened starts it.
        m_pPump->Timer()->stop();
        m_pSession->Release();
    }
    if (m_pSession->Open(nIndex))
        m_pPump->Timer()->start(kSwitchedFrameIntervalMs);
}

void VideoView::showEvent(QShowEvent*)
{
    // The picture follows the density of the screen the window is on.
    QWindow* pWindow = window()->windowHandle();
    // The native window does not exist before the first show, hence the hook-up here. The stored
    // pointer keeps later shows from connecting a second time.
    if (pWindow && !m_pWatchedWindow) {
        m_pWatchedWindow = pWindow;
        connect(pWindow, &QWindow::screenChanged, this, &VideoView::WatchScreen);
        WatchScreen(pWindow->screen());
    }
    // A message set before the window was first shown (no camera at
    // start-up) is otherwise left out of the window's first paint.
    if (!m_pMessage->isHidden())
        m_pMessage->update();
}

void VideoView::WatchScreen(QScreen* pScreen)
{
    // Drops the link to the previous screen, so only the current one triggers FollowScreen. On the
    // first call the connection is still empty and this does nothing.
    disconnect(m_screenWatch);
    if (pScreen)
        m_screenWatch = connect(pScreen, &QScreen::physicalDotsPerInchChanged, this, &VideoView::FollowScreen);
    FollowScreen();
}

void VideoView::FollowScreen()
{
    // Live pictures come at the new size by themselves; a frozen one is
    // decoded again, and the picture on screen is drawn anew.
    RefitFrozenPicture();
    GetRenderWidget()->update();
}

void VideoView::resizeEvent(QResizeEvent*)
{
    // Resized before the refit at the end, which takes the needed size from the render widget
    // inside it.
    m_pViewWidget->setFixedSize(size());
    PlaceMessage();
    m_pRecorder->PlaceBadge();
    m_pCountdown->Place();
    RefitFrozenPicture();
}

void VideoView::Undo()
{
    m_pTools->Undo();
}

void VideoView::Redo()
{
    m_pTools->Redo();
}

void VideoView::SetPresenting(bool bOn)
{
    if (bOn == m_bPresenting)
        return;
    m_bPresenting = bOn;
    m_pViewWidget->SetEnlarge(bOn);
    // Black around the picture on the whole screen; the window's own ground otherwise.
    QPalette palette = m_pViewWidget->palette();
    // The colour is black in both modes; whether it is painted depends on the auto-fill flag set
    // below.
    palette.setColor(QPalette::Window, Qt::black);
    m_pViewWidget->setPalette(palette);
    m_pViewWidget->setAutoFillBackground(bOn);
    m_pRecorder->PlaceBadge();
    RefitFrozenPicture();
}

void VideoView::SetVirtualCamera(VirtualCamera* pCamera)
{
    // The old camera is detached first, even when the same one is passed again, so there is at
    // most one virtual output attached.
    if (m_pVirtualCamera) {
        m_pVirtualCamera->SetPictureSource(nullptr);
        m_pPipeline->Detach(m_nVirtualOutput);
    }
    // Stored before the null check, so that ShowMessage and the settings dialog stop using the old
    // camera.
    m_pVirtualCamera = pCamera;
    if (!pCamera)
        return;
    // The camera's full composed picture, whatever the window shows.
    m_nVirtualOutput = m_pPipeline->Attach(
        OutputRole::VirtualCamera, QSize(),
        [pCamera](const QImage& picture, int64_t llCaptureUs) { pCamera->OfferPicture(picture, llCaptureUs); },
        [pCamera] { return pCamera->IsOn(); });
    // A second way to the picture: the output above pushes each one while the camera is on,
    // whereas this lets the camera fetch one itself.
    pCamera->SetPictureSource([this](int64_t* pllCaptureUs) { return m_pPipeline->Take(QSize(), pllCaptureUs); });
    // ShowMessage passes on only new texts, so one already on screen has to be handed over here.
    pCamera->SetMessage(GetMessage());
}
