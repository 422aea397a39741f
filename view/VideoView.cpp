#include "view/VideoView.h"

#include "sources/CameraFrame.h"
#include "sources/Globals.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "recording/RecordingLog.h"
#include "recording/VideoWriter.h"
#include "annotation/RemarkLayer.h"
#include "view/AppLocations.h"
#include "view/CaptureRules.h"
#include "view/ControlCode.h"
#include "view/FramePacer.h"
#include "view/IVideoRender.h"
#include "view/PenSettings.h"
#include "view/RecordingBadge.h"
#include "view/SettingCode.h"
#include "view/SettingDlg.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPen>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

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

// The recording thread: samples the renderer's latest output picture at the
// frame rate and hands it to the writer, until bRunning is cleared. It never
// waits for a new camera frame, so an unchanged picture is recorded again.
// Picture times that pass while the encoder is still busy are skipped in the
// file, so the pictures keep pace with the sound.
void RunRecording(const std::atomic<bool>& bRunning, IVideoRender* pRender, VideoWriter* pWriter,
                  int nFrameRate)
{
    using Clock = std::chrono::steady_clock; // immune to wall-clock changes
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    FramePacer pacer(nFrameRate);
    const auto start = Clock::now();
    while (bRunning) {
        const auto t0 = Clock::now();
        bool bWritten = false;
        if (const QImage* pOutput = pRender->GetOutputPixmap()) {
            // Take our own reference at once: the next paint may reuse the slot.
            QImage frame = *pOutput;
            if (!frame.isNull()) {
                if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32
                    && frame.format() != QImage::Format_ARGB32_Premultiplied)
                    frame = frame.convertToFormat(QImage::Format_RGB32);
                pWriter->WriteVideoFrame(frame.constBits(), frame.width(), frame.height());
                bWritten = true;
            }
        }
        if (!bWritten)
            pWriter->SkipVideoFrames(1); // nothing painted yet: this picture time stays empty
        const auto t1 = Clock::now();
        qCDebug(lcRecording) << "Frame time =" << duration_cast<std::chrono::milliseconds>(t1 - t0).count();
        const FramePacer::Step step = pacer.AfterPicture(duration_cast<microseconds>(t1 - start).count());
        pWriter->SkipVideoFrames(step.llSkipped);
        std::this_thread::sleep_for(step.llWaitUs > 0 ? microseconds(step.llWaitUs)
                                                      : microseconds(1000));
    }
}

QVariant ReadSetting(const char* pszGroup, const char* pszKey, const QVariant& def)
{
    if (!g_pSettings)
        return def;
    g_pSettings->beginGroup(QLatin1String(pszGroup));
    const QVariant value = g_pSettings->value(QLatin1String(pszKey), def);
    g_pSettings->endGroup();
    return value;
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

    m_pBadge = new RecordingBadge(this);
    m_pBadge->hide();
    m_pBadgeTimer = new QTimer(this);
    m_pBadgeTimer->setInterval(100);
    connect(m_pBadgeTimer, &QTimer::timeout, this, &VideoView::UpdateRecordingBadge);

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
    StopRecording();
    GetRenderWidget()->Remarks().SetHistoryListener(nullptr);
    if (m_pCamera) {
        m_pCamera->Release();
        m_pCamera = nullptr;
    }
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
        : ReadSetting("Setting", "Device", 0).toString().toUtf8();
    const int nIndex = g_pDeviceMgr->Find(baName.constData());
    if (nIndex != -1)
        m_pCamera = g_pDeviceMgr->CreateCamera(unsigned(nIndex), 0);
    else if (nCount != 0)
        m_pCamera = g_pDeviceMgr->CreateCamera(0, 0);
}

void VideoView::OnReadFrame()
{
    if (!m_pCamera || m_bFrozen)
        return;
    unsigned char* pBuffer = nullptr;
    int nSize = 0;
    if (!m_pCamera->LockFrame(&pBuffer, &nSize, &m_nFrameWidth, &m_nFrameHeight))
        return;
    // The camera's buffer, wrapped without a copy; the viewport has copied
    // what it needs when SetImage returns.
    QImage image = CameraFrame::Wrap(pBuffer, nSize, m_nFrameWidth, m_nFrameHeight);
    if (!image.isNull())
        m_pViewWidget->SetImage(image);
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
    m_pZoomTimer->start(ZOOM_TICK_MS);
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
}

void VideoView::keyPressEvent(QKeyEvent* pEvent)
{
    if (!m_zoom.IsZoomed()) {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    const QSize szShown = GetRenderWidget()->size();
    QPoint ptStep;
    switch (pEvent->key()) {
    case Qt::Key_0:
        ResetDigitalZoom();
        return;
    case Qt::Key_Left: ptStep = QPoint(-szShown.width() / kArrowPanParts, 0); break;
    case Qt::Key_Right: ptStep = QPoint(szShown.width() / kArrowPanParts, 0); break;
    case Qt::Key_Up: ptStep = QPoint(0, -szShown.height() / kArrowPanParts); break;
    case Qt::Key_Down: ptStep = QPoint(0, szShown.height() / kArrowPanParts); break;
    default:
        QWidget::keyPressEvent(pEvent);
        return;
    }
    // The arrow says where to look on the screen, whatever the turn and mirror.
    m_zoom.PanBy(QPointF(GetRenderWidget()->MapDeltaToImage(ptStep)), QSize(m_nFrameWidth, m_nFrameHeight));
    ApplyDigitalZoom();
}

void VideoView::TakeSnapshot()
{
    const QString strSavePath = ReadSetting("Setting", "SavePath", QString()).toString();
    const int nResolution = ReadSetting("Setting", "SaveResolution", 1).toInt();
    const QString strFolder = AppLocations::Running().SnapshotFolder(strSavePath);
    if (!QDir(strFolder).exists())
        QDir().mkpath(strFolder); // a failure shows as a failed save
    const QSize size = CaptureRules::SnapshotSize(nResolution);
    if (!size.isValid())
        return;
    const QString strFile =
        CaptureRules::FreeFileName(strFolder, QDateTime::currentDateTime(), QStringLiteral(".jpg"));
    GetRenderWidget()->SaveSnapshot(strFile, size.width(), size.height());
}

void VideoView::ToggleRecording()
{
    if (m_pWriter) {
        StopRecording();
        return;
    }

    const QString strSavePath = ReadSetting("Setting", "SavePath", QString()).toString();
    const int nFps = ReadSetting("Setting", "FPS", 2).toInt();
    const int nResolution = ReadSetting("Setting", "RecordResolution", 1).toInt();
    const QString strFolder = AppLocations::Running().RecordingFolder(strSavePath);
    if (!QDir(strFolder).exists())
        QDir().mkpath(strFolder);
    if (!QDir(strFolder).exists()) {
        QMessageBox::warning(this, tr("提示"), tr("创建录制文件件夹失败"), QMessageBox::Ok);
        return;
    }
    const QString strFile =
        CaptureRules::FreeFileName(strFolder, QDateTime::currentDateTime(), QStringLiteral(".avi"));

    const CaptureRules::RecordFormat format =
        CaptureRules::RecordFormatFor(nResolution, m_nFrameWidth, m_nFrameHeight);
    m_nRecordWidth = format.nWidth;
    m_nRecordHeight = format.nHeight;
    const int nFrameRate = CaptureRules::FrameRate(nFps);

    auto* pWriter = new VideoWriter;
    pWriter->SetMicrophone(ReadSetting("Setting", "Microphone", QString()).toString().toStdString());
    if (!pWriter->Open(QFile::encodeName(strFile).toStdString(), m_nRecordWidth, m_nRecordHeight,
                       nFrameRate, format.nBitRate, 48000)) {
        const VideoWriter::OpenError eError = pWriter->LastError();
        delete pWriter;
        g_bRecording = false;
        QMessageBox::warning(this, tr("提示"), CaptureRules::OpenErrorText(eError), QMessageBox::Ok);
        return;
    }
    m_pWriter = pWriter;
    m_llFrameInterval = 1000 / nFrameRate;
    m_bRecordRunning = true;
    m_pRecordThread = new std::thread(RunRecording, std::cref(m_bRecordRunning), GetRender(),
                                      m_pWriter, nFrameRate);
    g_bRecording = true;
    m_recordClock.start();
    UpdateRecordingBadge();
    PlaceRecordingBadge();
    m_pBadge->show();
    m_pBadge->raise();
    m_pBadgeTimer->start();
    emit RecordingChanged(true);
}

void VideoView::UpdateRecordingBadge()
{
    if (!m_pWriter)
        return;
    AudioLevel& level = m_pWriter->MicrophoneLevel();
    PlaceRecordingBadge();
    m_pBadge->SetElapsed(m_recordClock.elapsed());
    m_pBadge->SetLevel(level.TakePeak());
    m_pBadge->SetSilenceWarning(level.SilentFor(SILENCE_WARNING_SECONDS));
}

void VideoView::PlaceRecordingBadge()
{
    // The top-left corner of the picture itself, where it is shown smaller
    // than the view.
    const QWidget* pPicture = GetRenderWidget();
    const QPoint corner = pPicture->mapTo(this, QPoint(0, 0));
    m_pBadge->move(std::max(corner.x(), 0) + 10, std::max(corner.y(), 0) + 10);
}

void VideoView::RunSettingDialog()
{
    SettingDlg dlg;
    dlg.exec();
    ApplySpotDarkness();
    if (dlg.IsDeviceChanged())
        SwitchCamera(dlg.GetDeviceIndex());
}

void VideoView::SwitchCamera(int nIndex)
{
    ResetDigitalZoom();
    if (m_pCamera) {
        m_pTimer->stop();
        m_pCamera->Release();
        m_pCamera = nullptr;
    }
    if (!g_pDeviceMgr)
        return;
    m_pCamera = g_pDeviceMgr->CreateCamera(unsigned(nIndex), 0);
    if (m_pCamera)
        m_pTimer->start(kSwitchedFrameIntervalMs);
}

void VideoView::StopRecording()
{
    if (m_pRecordThread) {
        m_bRecordRunning = false;
        if (m_pRecordThread->joinable())
            m_pRecordThread->join();
        delete m_pRecordThread;
        m_pRecordThread = nullptr;
    }
    CloseWriter();
}

void VideoView::CloseWriter()
{
    if (!m_pWriter)
        return;
    m_pBadgeTimer->stop();
    m_pBadge->hide();
    m_pWriter->Close();
    delete m_pWriter;
    m_pWriter = nullptr;
    g_bRecording = false;
    emit RecordingChanged(false);
}

void VideoView::resizeEvent(QResizeEvent*)
{
    m_pViewWidget->setFixedSize(size());
    PlaceRecordingBadge();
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
    GetRenderWidget()->Remarks().SetSpotDarkness(ReadSetting("Setting", "SpotDarkness", 100).toInt());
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
    PlaceRecordingBadge();
}
