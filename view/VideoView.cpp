#include "view/VideoView.h"

#include "annotation/RemarkLayer.h"
#include "sources/CameraErrorText.h"
#include "sources/CameraFrame.h"
#include "sources/DeviceWatcher.h"
#include "sources/Globals.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "view/AppLocations.h"
#include "view/CaptureRules.h"
#include "view/ControlCode.h"
#include "view/IVideoRender.h"
#include "view/PenSettings.h"
#include "view/PictureSizeChoice.h"
#include "view/SettingCode.h"
#include "view/SettingDlg.h"
#include "view/SettingValues.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"
#include "view/ViewRecorder.h"
#include "virtualcamera/VirtualCamera.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPen>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>

namespace {

constexpr int kPenWidths[] = {1, 3, 5, 7};
constexpr int kTextSizes[] = {18, 26, 34, 45};

// One arrow key press pans the digital zoom by this share of the shown picture.
constexpr int kArrowPanParts = 10;

// A size index from the tool box or from a hand-edited config.ini, kept
// inside the four-entry tables.
int ClampSizeIndex(int nSizeIndex)
{
    return std::clamp(nSizeIndex, 0, 3);
}

} // namespace

VideoView::VideoView(QWidget* parent)
    : QWidget(parent)
{
    m_ui.setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_pViewWidget = new VideoViewWidget(this);
    m_pViewWidget->show();
    m_pViewWidget->move(0, 0);
    m_pViewWidget->setFixedSize(size());

    // Over the picture area: camera disconnected, or why it cannot be opened.
    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("cameraMessage"));
    m_pMessage->setAlignment(Qt::AlignCenter);
    m_pMessage->setWordWrap(true);
    m_pMessage->setStyleSheet(QStringLiteral(
        "QLabel#cameraMessage { color: rgb(255, 255, 255); background-color: rgba(0, 0, 0, 170);"
        " font-size: 20px; padding: 16px; border-radius: 6px; }"));
    m_pMessage->hide();

    m_pDeviceWatcher = new DeviceWatcher(QStringLiteral("/dev"), this);
    connect(m_pDeviceWatcher, &DeviceWatcher::DevicesChanged, this, &VideoView::OnDevicesChanged);
    m_pReopenTimer = new QTimer(this);
    m_pReopenTimer->setInterval(kReopenIntervalMs);
    connect(m_pReopenTimer, &QTimer::timeout, this, &VideoView::TryReopen);

    m_pRecorder = std::make_unique<ViewRecorder>(this, GetRenderWidget(), GetRender());
    connect(m_pRecorder.get(), &ViewRecorder::RecordingChanged, this, &VideoView::RecordingChanged);

    RemarkLayer& remarks = GetRenderWidget()->Remarks();
    remarks.SetHistoryListener([this] {
        const RemarkLayer& layer = GetRenderWidget()->Remarks();
        emit UndoStateChanged(layer.CanUndo(), layer.CanRedo());
    });
    ApplySpotDarkness();
    connect(GetRenderWidget(), &VideoRenderWidget::DoubleClicked, this, &VideoView::FullScreenRequested);

    OpenStartupCamera();

    m_pTimer = new QTimer(this);
    m_pTimer->start(kFrameIntervalMs);
    connect(m_pTimer, &QTimer::timeout, this, &VideoView::OnReadFrame);

    m_pZoomTimer = new QTimer(this);
    connect(m_pZoomTimer, &QTimer::timeout, this, &VideoView::OnZoomTick);
    connect(GetRenderWidget(), &VideoRenderWidget::PanStarted, this, &VideoView::OnPanStarted);
    connect(GetRenderWidget(), &VideoRenderWidget::PanDragged, this, &VideoView::OnPanDragged);
    connect(m_pViewWidget, &VideoViewWidget::ZoomMarkDoubleClicked, this, &VideoView::ResetDigitalZoom);
}

VideoView::~VideoView()
{
    // Stops a recording without calling back into the window, which is
    // itself being torn down.
    m_pRecorder.reset();
    SetVirtualCamera(nullptr);
    GetRenderWidget()->Remarks().SetHistoryListener(nullptr);
    ReleaseCamera();
}

int VideoView::PenWidth(int nSizeIndex)
{
    return kPenWidths[ClampSizeIndex(nSizeIndex)];
}

int VideoView::TextSize(int nSizeIndex)
{
    return kTextSizes[ClampSizeIndex(nSizeIndex)];
}

VideoRenderWidget* VideoView::GetRenderWidget() const
{
    return m_pViewWidget->GetRenderWidget();
}

IVideoRender* VideoView::GetRender() const
{
    return GetRenderWidget()->GetRender();
}

void VideoView::OpenStartupCamera()
{
    if (!g_pDeviceMgr)
        return;
    const int nCount = g_pDeviceMgr->GetCount();
    // --device names the camera for this run; otherwise the stored one.
    const QByteArray baName = !g_baDeviceOverride.isEmpty()
        ? g_baDeviceOverride
        : SettingValues::Read("Setting", "Device", 0).toString().toUtf8();
    const int nIndex = g_pDeviceMgr->Find(baName.constData());
    if (nIndex != -1) {
        OpenCamera(nIndex);
        return;
    }
    // No stored camera here: the first one that opens (on a laptop the first
    // node may be one that no program can stream from). When none does, the
    // first one's reason is shown and the view waits for it.
    const CameraError eFirstError = OpenFirstCamera();
    if (!m_pCamera && nCount != 0) {
        m_baCameraName = g_pDeviceMgr->GetName(0);
        ShowMessage(CameraErrorText::Window(eFirstError));
    } else if (nCount == 0) {
        // Nothing to show yet: say so, and take the first camera that comes.
        ShowMessage(CameraErrorText::NoCamera());
        m_pReopenTimer->start();
    }
}

CameraError VideoView::OpenFirstCamera()
{
    CameraError eFirstError = CameraError::None;
    for (int i = 0; i < g_pDeviceMgr->GetCount() && !m_pCamera; ++i) {
        if (!OpenCamera(i) && i == 0)
            eFirstError = g_pDeviceMgr->LastOpenError();
    }
    return eFirstError;
}

bool VideoView::OpenCamera(int nIndex)
{
    ReleaseCamera();
    if (!g_pDeviceMgr)
        return false;
    const char* pszName = g_pDeviceMgr->GetName(unsigned(nIndex));
    m_baCameraName = pszName ? QByteArray(pszName) : QByteArray();
    m_pCamera = CreateCamera(unsigned(nIndex));
    if (!m_pCamera) {
        ShowMessage(CameraErrorText::Window(g_pDeviceMgr->LastOpenError()));
        m_pReopenTimer->start(); // e.g. busy now: it may be free later
        return false;
    }
    m_pReopenTimer->stop();
    ShowMessage(QString());
    // Called on the camera's thread: only post an event, at most one at a time.
    m_pCamera->SetFrameNotify([this] {
        if (!m_bNotifyPending.exchange(true))
            QMetaObject::invokeMethod(this, &VideoView::OnCameraNotify, Qt::QueuedConnection);
    });
    UpdateCameraEffects(); // known already, or notified when known
    return true;
}

void VideoView::ReleaseCamera()
{
    if (!m_pCamera)
        return;
    m_pCamera->SetFrameNotify(nullptr); // no call into this view after this
    m_pCamera->Release();
    m_pCamera = nullptr;
    m_nShownGeneration = 0;
    UpdateCameraEffects();
}

void VideoView::UpdateCameraEffects()
{
    const bool bNegative = m_pCamera && m_pCamera->OffersEffect(CameraEffect::Negative);
    const bool bBlackWhite = m_pCamera && m_pCamera->OffersEffect(CameraEffect::BlackWhite);
    if (bNegative == m_bNegativeOffered && bBlackWhite == m_bBlackWhiteOffered)
        return;
    m_bNegativeOffered = bNegative;
    m_bBlackWhiteOffered = bBlackWhite;
    emit CameraEffectsChanged(bNegative, bBlackWhite);
}

void VideoView::OnCameraNotify()
{
    m_bNotifyPending = false;
    UpdateCameraEffects();
    // A new picture is shown as soon as it is ready, at the camera's own
    // rate; the frame timer only catches a notification that never came.
    OnReadFrame();
}

void VideoView::DropLostCamera()
{
    // The last picture stays under the message, so the user sees what was there.
    ReleaseCamera();
    ShowMessage(CameraErrorText::Disconnected());
    m_pReopenTimer->start();
}

void VideoView::OnDevicesChanged()
{
    if (!g_pDeviceMgr)
        return;
    g_pDeviceMgr->Refresh();
    if (m_pCamera)
        return;
    TryReopen();
}

void VideoView::TryReopen()
{
    if (m_pCamera || !g_pDeviceMgr)
        return;
    // Without inotify the list is scanned here, still no more than once a second.
    if (!m_pDeviceWatcher->IsWatching())
        g_pDeviceMgr->Refresh();
    if (m_baCameraName.isEmpty()) {
        // No camera was ever chosen (none at start-up): the first that opens;
        // the phone, which inotify does not see, is found by this look too.
        OpenFirstCamera();
        return;
    }
    const int nIndex = g_pDeviceMgr->Find(m_baCameraName.constData());
    if (nIndex < 0)
        return; // not back yet; the phone list and inotify keep this current
    if (OpenCamera(nIndex) && !m_pTimer->isActive())
        m_pTimer->start(); // stopped by a camera switch that failed
}

void VideoView::ShowMessage(const QString& strText)
{
    m_pMessage->setText(strText);
    m_pMessage->setVisible(!strText.isEmpty());
    PlaceMessage();
    if (m_pVirtualCamera)
        m_pVirtualCamera->SetMessage(strText);
}

void VideoView::PlaceMessage()
{
    if (m_pMessage->isHidden())
        return;
    const int nWidth = qMin(width() - 40, 560);
    m_pMessage->setFixedWidth(qMax(nWidth, 120));
    m_pMessage->adjustSize();
    m_pMessage->move((width() - m_pMessage->width()) / 2, (height() - m_pMessage->height()) / 2);
    m_pMessage->raise();
}

QString VideoView::GetMessage() const
{
    return m_pMessage->isHidden() ? QString() : m_pMessage->text();
}

ICamera* VideoView::CreateCamera(unsigned int nIndex)
{
    // The picture size chosen for this camera in the settings dialog.
    const char* pszName = g_pDeviceMgr->GetName(nIndex);
    const int nFormat = pszName ? PictureSizeChoice::IndexFor(g_pSettings, QString::fromUtf8(pszName),
                                                              g_pDeviceMgr->GetFormats(nIndex))
                                : 0;
    return g_pDeviceMgr->CreateCamera(nIndex, nFormat);
}

void VideoView::OnReadFrame()
{
    if (m_pCamera && m_pCamera->IsLost())
        DropLostCamera();
    if (!m_pCamera || m_bFrozen)
        return;
    // Each camera picture is shown once: nothing to copy or paint while none
    // came (a still scene, a stalled camera). Asked before locking, so that a
    // picture finished during the lock is shown next time rather than missed.
    const uint64_t nGeneration = m_pCamera->FrameGeneration();
    if (nGeneration != 0 && nGeneration == m_nShownGeneration)
        return;
    unsigned char* pBuffer = nullptr;
    int nSize = 0;
    if (!m_pCamera->LockFrame(&pBuffer, &nSize, &m_nFrameWidth, &m_nFrameHeight))
        return;
    m_nShownGeneration = nGeneration;
    // The camera's buffer, wrapped without a copy; the viewport has copied
    // what it needs when SetImage returns.
    QImage image = CameraFrame::Wrap(pBuffer, nSize, m_nFrameWidth, m_nFrameHeight);
    if (!image.isNull()) {
        m_pViewWidget->SetImage(image, m_pCamera->GetFrameTime());
        ++m_nShownPictures;
    }
    m_pCamera->UnlockFrame();
}

void VideoView::OnRemarkOperationChanged(int nOperation)
{
    if (nOperation == m_nRemarkOperation)
        return;
    if (nOperation == RemarkLayer::OpClearAll) {
        GetRenderWidget()->ClearRemarks();
        return;
    }
    m_nRemarkOperation = nOperation;
    GetRender()->SetRemarkType(nOperation);
    // A stored colour comes back opaque: the alpha byte is ignored.
    if (PenSettings::IsShapeTool(nOperation)) {
        const PenSettings::Pen pen = PenSettings::Read(nOperation, {});
        m_pViewWidget->SetPen(QPen(QBrush(QColor(pen.uColor)), PenWidth(pen.nSizeIndex)));
    } else if (nOperation == RemarkLayer::OpText) {
        const PenSettings::Pen pen = PenSettings::Read(nOperation, {});
        ApplyTextSettings(pen.nSizeIndex, QColor(pen.uColor));
    }
}

void VideoView::OptionSettingChanged(int nSizeIndex, QColor& crColor)
{
    PenSettings::Write(m_nRemarkOperation, nSizeIndex, crColor);
    if (PenSettings::IsShapeTool(m_nRemarkOperation))
        m_pViewWidget->SetPen(QPen(QBrush(crColor), PenWidth(nSizeIndex)));
    else
        ApplyTextSettings(nSizeIndex, crColor);
}

void VideoView::ApplyTextSettings(int nSizeIndex, const QColor& crColor)
{
    const int nPointSize = TextSize(nSizeIndex);
    GetRender()->SetFontSize(nPointSize);
    QTextEdit* pTextEdit = GetRenderWidget()->GetTextEdit();
    QFont font = pTextEdit->font();
    font.setPointSize(nPointSize);
    pTextEdit->setFont(font);
    GetRenderWidget()->SetTextColor(crColor);
}

void VideoView::OnOneControlHappend(int nType)
{
    // Control code -> camera command, and what the view does itself when the
    // camera answers false. Emphasize and shade concern the tool box only.
    struct Control
    {
        bool (ICamera::*pCommand)();
        void (VideoView::*pFallback)();
    };
    static const Control kControls[] = {
        {nullptr, nullptr},                                      // kControlSpotOff
        {&ICamera::AutoFocus, nullptr},                          // kControlAutoFocus
        {&ICamera::LampOn, nullptr},                             // kControlLampOn
        {&ICamera::LampOff, nullptr},                            // kControlLampOff
        {&ICamera::ZoomIn, &VideoView::DigitalZoomIn},          // kControlZoomIn
        {&ICamera::ZoomOut, &VideoView::DigitalZoomOut},        // kControlZoomOut
        {&ICamera::Brighten, nullptr},                           // kControlBrighten
        {&ICamera::Darken, nullptr},                             // kControlDarken
        {&ICamera::FocusFar, nullptr},                           // kControlFocusFar
        {&ICamera::FocusNear, nullptr},                          // kControlFocusNear
        {&ICamera::Rotate, &VideoView::RotateInSoftware},        // kControlRotate
        {&ICamera::Mirror, &VideoView::MirrorInSoftware},        // kControlMirror
        {&ICamera::Negative, nullptr},                           // kControlNegative
        {&ICamera::BlackWhite, nullptr},                         // kControlBlackWhite
        {&ICamera::SpareCommand, nullptr},                       // kControlSpare
        {nullptr, nullptr},                                      // kControlShadeOn
        {nullptr, nullptr},                                      // kControlEmphasizeOn
        {&ICamera::Freeze, &VideoView::FreezeInSoftware},        // kControlFreeze
        {&ICamera::Mosaic, &VideoView::MosaicInSoftware},        // kControlMosaic
        {&ICamera::StopMotion, nullptr},                         // kControlStopMotion
    };
    static_assert(std::size(kControls) == kControlCodeCount, "one entry per control code");
    if (!m_pCamera || nType < 0 || nType >= kControlCodeCount)
        return;
    const Control& control = kControls[nType];
    if (!control.pCommand)
        return;
    const bool bDone = (m_pCamera->*control.pCommand)();
    if (!bDone && control.pFallback)
        (this->*control.pFallback)();
    // A digital zoom stops with the button, whatever else the camera stops.
    if (nType == kControlStopMotion)
        StopDigitalZoom();
}

void VideoView::OnSetControlHappend(int nType)
{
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

void VideoView::RotateInSoftware()
{
    m_nRotateAngle += 90;
    if (m_nRotateAngle == 360)
        m_nRotateAngle = 0;
    g_nRotateAngle = m_nRotateAngle;
    m_pViewWidget->SetRotation(m_nRotateAngle);
}

void VideoView::MirrorInSoftware()
{
    m_bMirror = !m_bMirror;
    GetRenderWidget()->SetMirrorFlag(m_bMirror);
    GetRender()->SetMirror(m_bMirror);
}

void VideoView::MosaicInSoftware()
{
    m_bMosaic = !m_bMosaic;
    GetRender()->SetMosaic(m_bMosaic);
}

void VideoView::FreezeInSoftware()
{
    m_bFrozen = !m_bFrozen;
    if (!m_bFrozen)
        OnReadFrame(); // the newest picture at once, not at the next one
}

void VideoView::DigitalZoomIn()
{
    StartDigitalZoom(1);
}

void VideoView::DigitalZoomOut()
{
    StartDigitalZoom(-1);
}

void VideoView::StartDigitalZoom(int nDirection)
{
    m_nZoomDirection = nDirection;
    m_zoomClock.start();
    m_pZoomTimer->start(kZoomTickMs);
}

void VideoView::StopDigitalZoom()
{
    if (!m_pZoomTimer->isActive())
        return;
    OnZoomTick(); // the time since the last tick still counts
    m_pZoomTimer->stop();
    m_nZoomDirection = 0;
}

void VideoView::SetDigitalZoom(double dZoom)
{
    m_zoom.SetZoom(dZoom);
    ApplyDigitalZoom();
}

void VideoView::ResetDigitalZoom()
{
    m_pZoomTimer->stop();
    m_nZoomDirection = 0;
    m_zoom.Reset();
    ApplyDigitalZoom();
}

void VideoView::OnZoomTick()
{
    m_zoom.Advance(m_nZoomDirection, int(m_zoomClock.restart()));
    ApplyDigitalZoom();
}

void VideoView::OnPanStarted()
{
    m_ptPanStartCentre = m_zoom.Centre();
}

void VideoView::OnPanDragged(const QPoint& ptPictureDelta)
{
    if (!m_zoom.IsZoomed())
        return;
    // The picture follows the mouse: the crop moves the other way.
    m_zoom.SetCentre(m_ptPanStartCentre);
    m_zoom.PanBy(-QPointF(ptPictureDelta), QSize(m_nFrameWidth, m_nFrameHeight));
    ApplyDigitalZoom();
}

void VideoView::ApplyDigitalZoom()
{
    GetRender()->SetCrop(m_zoom.CropFraction());
    m_pViewWidget->SetZoomMark(m_zoom.Zoom());
    if (m_zoom.IsZoomed() != m_bZoomedShown) {
        m_bZoomedShown = m_zoom.IsZoomed();
        emit DigitalZoomChanged(m_bZoomedShown);
    }
}

void VideoView::keyPressEvent(QKeyEvent* pEvent)
{
    if (!HandlePictureKey(pEvent->key()))
        QWidget::keyPressEvent(pEvent);
}

bool VideoView::HandlePictureKey(int nKey)
{
    if (!m_zoom.IsZoomed())
        return false;
    const QSize szShown = GetRenderWidget()->size();
    QPoint ptStep;
    switch (nKey) {
    case Qt::Key_0:
        ResetDigitalZoom();
        return true;
    case Qt::Key_Left: ptStep = QPoint(-szShown.width() / kArrowPanParts, 0); break;
    case Qt::Key_Right: ptStep = QPoint(szShown.width() / kArrowPanParts, 0); break;
    case Qt::Key_Up: ptStep = QPoint(0, -szShown.height() / kArrowPanParts); break;
    case Qt::Key_Down: ptStep = QPoint(0, szShown.height() / kArrowPanParts); break;
    default:
        return false;
    }
    // The arrow says where to look on the screen, whatever the turn and mirror.
    m_zoom.PanBy(QPointF(GetRenderWidget()->MapDeltaToImage(ptStep)), QSize(m_nFrameWidth, m_nFrameHeight));
    ApplyDigitalZoom();
    return true;
}

void VideoView::TakeSnapshot()
{
    const QString strSavePath = SettingValues::Read("Setting", "SavePath", QString()).toString();
    const int nResolution = int(SettingValues::ReadNumber("Setting", "SaveResolution", 1, 0, 2));
    const QString strFolder = AppLocations::Running().SnapshotFolder(strSavePath);
    const QSize size = CaptureRules::SnapshotSize(nResolution);
    const QImage* pOutput = GetRender()->GetOutputPixmap();
    if (!pOutput || pOutput->isNull()) {
        QMessageBox::warning(this, tr("提示"), tr("没有画面，无法拍照"), QMessageBox::Ok);
        return;
    }
    errno = 0;
    if (!QDir().mkpath(strFolder)) {
        const int nErrno = errno != 0 ? errno : EACCES;
        QMessageBox::warning(this, tr("提示"),
                             CaptureRules::SnapshotErrorText(strFolder, RecordingFile::Classify(nErrno), nErrno),
                             QMessageBox::Ok);
        return;
    }
    const QString strFile =
        CaptureRules::FreeFileName(strFolder, QDateTime::currentDateTime(), QStringLiteral(".jpg"));
    int nErrno = 0;
    if (!GetRenderWidget()->SaveSnapshot(strFile, size.width(), size.height(), &nErrno) && nErrno != 0)
        QMessageBox::warning(this, tr("提示"),
                             CaptureRules::SnapshotErrorText(strFile, RecordingFile::Classify(nErrno), nErrno),
                             QMessageBox::Ok);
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
    if (m_pRecorder->IsRecording())
        m_pRecorder->Stop();
    else
        m_pRecorder->Start(m_nFrameWidth, m_nFrameHeight);
}

void VideoView::RunSettingDialog()
{
    SettingDlg dlg;
    dlg.SetVirtualCamera(m_pVirtualCamera);
    dlg.exec();
    ApplySpotDarkness();
    // Another camera or another picture size opens the camera again at once;
    // so does the same camera chosen again when none runs (it could not be
    // opened before, or it went away and came back).
    if (dlg.IsDeviceChanged() || dlg.IsFormatChanged() ||
        (!m_pCamera && dlg.GetDeviceIndex() >= 0))
        SwitchCamera(dlg.GetDeviceIndex());
}

void VideoView::SwitchCamera(int nIndex)
{
    ResetDigitalZoom();
    if (m_pCamera) {
        m_pTimer->stop();
        ReleaseCamera();
    }
    if (!g_pDeviceMgr)
        return;
    if (OpenCamera(nIndex))
        m_pTimer->start(kSwitchedFrameIntervalMs);
}

void VideoView::showEvent(QShowEvent*)
{
    // A message set before the window was first shown (no camera at
    // start-up) is otherwise left out of the window's first paint.
    if (!m_pMessage->isHidden())
        m_pMessage->update();
}

void VideoView::resizeEvent(QResizeEvent*)
{
    m_pViewWidget->setFixedSize(size());
    PlaceMessage();
    m_pRecorder->PlaceBadge();
}

void VideoView::Undo()
{
    GetRenderWidget()->Remarks().Undo();
}

void VideoView::Redo()
{
    GetRenderWidget()->Remarks().Redo();
}

void VideoView::ApplySpotDarkness()
{
    GetRenderWidget()->Remarks().SetSpotDarkness(
        int(SettingValues::ReadNumber("Setting", "SpotDarkness", 100, INT_MIN, INT_MAX)));
}

void VideoView::SetPresenting(bool bOn)
{
    if (bOn == m_bPresenting)
        return;
    m_bPresenting = bOn;
    m_pViewWidget->SetEnlarge(bOn);
    // Black around the picture on the whole screen; the window's own ground otherwise.
    QPalette palette = m_pViewWidget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_pViewWidget->setPalette(palette);
    m_pViewWidget->setAutoFillBackground(bOn);
    m_pRecorder->PlaceBadge();
}

void VideoView::SetVirtualCamera(VirtualCamera* pCamera)
{
    if (m_pVirtualCamera)
        m_pVirtualCamera->SetPictureSource(nullptr);
    m_pVirtualCamera = pCamera;
    if (!pCamera) {
        GetRender()->SetOutputSink(nullptr, nullptr);
        return;
    }
    GetRender()->SetOutputSink(
        [pCamera](const QImage& output, int64_t llCaptureUs) { pCamera->OfferPicture(output, llCaptureUs); },
        [pCamera] { return pCamera->GetState() == VirtualCamera::State::Streaming; });
    pCamera->SetPictureSource([this](int64_t* pllCaptureUs) {
        const QImage* pOutput = GetRender()->GetOutputPixmap();
        *pllCaptureUs = GetRender()->GetOutputTime();
        return pOutput ? *pOutput : QImage();
    });
    pCamera->SetMessage(GetMessage());
}
