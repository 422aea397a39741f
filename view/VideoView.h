#pragma once

#include "view/DigitalZoom.h"

#include "ui_VideoView.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>

#include "sources/CameraError.h"

#include <atomic>
#include <memory>

class DeviceWatcher;
class ICamera;
class IVideoRender;
class QLabel;
class QTimer;
class RecordingBadge;
class VideoRenderWidget;
class VideoViewWidget;
class ViewRecorder;
class VirtualCamera;

// The central view: owns the current camera, pulls a frame from it every
// 50 ms on the GUI thread and hands it to the viewport; turns the panels'
// control and setting codes into camera commands, software effects,
// snapshots, recordings (through its ViewRecorder) and the camera switch;
// passes the tool box's annotation choices to the renderer and keeps them in
// the settings.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);
    ~VideoView() override;

    // Interval of the frame pump right after start-up, and after a camera
    // was switched in the settings dialog.
    static constexpr int kFrameIntervalMs = 50;
    static constexpr int kSwitchedFrameIntervalMs = 200;

    // Pen widths in pixels and text sizes in points by size index 0..3.
    static int PenWidth(int nSizeIndex);
    static int TextSize(int nSizeIndex);

    ICamera* GetCamera() const { return m_pCamera; }
    VideoViewWidget* GetViewWidget() const { return m_pViewWidget; }
    VideoRenderWidget* GetRenderWidget() const;
    IVideoRender* GetRender() const;
    const QTimer* GetFrameTimer() const { return m_pTimer; }
    // Camera pictures handed to the display so far (benchmarks).
    int ShownPictures() const { return m_nShownPictures; }
    int GetRemarkOperation() const { return m_nRemarkOperation; }
    bool IsFrozen() const { return m_bFrozen; }
    int GetRotateAngle() const { return m_nRotateAngle; }
    bool IsMosaic() const { return m_bMosaic; }
    bool IsMirror() const { return m_bMirror; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetFrameHeight() const { return m_nFrameHeight; }
    // The message shown over the picture area (camera disconnected, or why
    // the camera cannot be opened); empty when none is shown.
    QString GetMessage() const;
    // Name of the camera the view shows or waits for (empty: none chosen).
    const QByteArray& GetCameraName() const { return m_baCameraName; }
    // A key the picture answers itself while digitally zoomed: an arrow pans,
    // 0 goes back to 1x. False when it did nothing (not zoomed, another key).
    // The window binds these keys, so that they work wherever the focus is.
    bool HandlePictureKey(int nKey);
    // What the open camera offers for the negative and black-and-white buttons.
    bool IsNegativeOffered() const { return m_bNegativeOffered; }
    bool IsBlackWhiteOffered() const { return m_bBlackWhiteOffered; }

    // How often the view looks for its lost camera in the device list.
    static constexpr int kReopenIntervalMs = 1000;

    // The digital zoom of a camera that cannot zoom itself.
    const DigitalZoom& GetDigitalZoom() const { return m_zoom; }
    // Sets the digital zoom (kept within 1x..4x), keeping the crop's centre.
    void SetDigitalZoom(double dZoom);
    // How often a held zoom button enlarges the digital zoom.
    static constexpr int kZoomTickMs = 30;
    bool IsRecording() const;
    // The sign shown over the picture while recording.
    const RecordingBadge* GetRecordingBadge() const;

    // Full-screen presenting: the picture scaled to the whole view (also
    // beyond its own size) on black. The window does the rest.
    void SetPresenting(bool bOn);
    bool IsPresenting() const { return m_bPresenting; }

    // Publishes every output picture, and the message over the picture,
    // through pCamera, which the settings dialog offers too (null: none).
    // The camera outlives the view.
    void SetVirtualCamera(VirtualCamera* pCamera);

signals:
    // A recording started (true) or ended (false).
    void RecordingChanged(bool bRecording);
    // Whether there is something to undo and to redo.
    void UndoStateChanged(bool bCanUndo, bool bCanRedo);
    // The user double-clicked the picture to enter or leave full screen.
    void FullScreenRequested();
    // What the open camera offers for the negative and black-and-white
    // buttons changed (both false while no camera is open).
    void CameraEffectsChanged(bool bNegative, bool bBlackWhite);
    // The picture was digitally zoomed above 1x (true) or went back to 1x.
    void DigitalZoomChanged(bool bZoomed);

public slots:
    void OnReadFrame();
    void OnRemarkOperationChanged(int nOperation);
    void OptionSettingChanged(int nSizeIndex, QColor& crColor);
    void OnOneControlHappend(int nType);
    void OnSetControlHappend(int nType);
    // Cameras came or went: scans the devices again and reopens the camera
    // the view waits for when it is back.
    void OnDevicesChanged();
    // Take back the last remark operation, or bring it back.
    void Undo();
    void Redo();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    // Arrow keys pan the digital zoom, 0 goes back to 1x.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OpenStartupCamera();
    // Opens entry nIndex as the view's camera; on failure shows why. True
    // when it opened.
    bool OpenCamera(int nIndex);
    // Opens the first listed camera that opens; when entry 0 does not, why
    // (None when it opened or nothing is listed).
    CameraError OpenFirstCamera();
    // Ends the camera: no more notifications, then Release.
    void ReleaseCamera();
    // Asks the camera what it offers and says so when that changed.
    void UpdateCameraEffects();
    // The camera reported something (a new picture, or its loss).
    void OnCameraNotify();
    // The camera is gone: release it, say so, wait for it to come back.
    void DropLostCamera();
    // Without a camera: open the one the view waits for if it is listed.
    void TryReopen();
    void ShowMessage(const QString& strText);
    void PlaceMessage();
    // Opens entry nIndex of the device list with the picture size stored for it.
    ICamera* CreateCamera(unsigned int nIndex);
    void RotateInSoftware();
    void MirrorInSoftware();
    void MosaicInSoftware();
    void FreezeInSoftware();
    // Digital zoom: zoom in or out while the button is held, stop, back to 1x.
    void DigitalZoomIn();
    void DigitalZoomOut();
    void StartDigitalZoom(int nDirection);
    void StopDigitalZoom();
    void ResetDigitalZoom();
    void OnZoomTick();
    void OnPanStarted();
    void OnPanDragged(const QPoint& ptPictureDelta);
    // Hands the zoom to the renderer and the zoom mark.
    void ApplyDigitalZoom();
    // Setting code 0: snapshot of the current output picture.
    void TakeSnapshot();
    // Setting code 1: start or stop a recording.
    void ToggleRecording();
    // Setting code 2: the settings dialog and the camera switch.
    void RunSettingDialog();
    // Releases the current camera and opens entry nIndex of the device list.
    void SwitchCamera(int nIndex);
    void ApplyTextSettings(int nSizeIndex, const QColor& crColor);
    // The emphasize and shade darkness stored in the settings.
    void ApplySpotDarkness();

    Ui::VideoView m_ui;
    int m_nRemarkOperation = 0;
    VideoViewWidget* m_pViewWidget = nullptr;
    QTimer* m_pTimer = nullptr;
    ICamera* m_pCamera = nullptr;
    bool m_bFrozen = false;
    uint64_t m_nShownGeneration = 0; // FrameGeneration of the picture last shown
    int m_nShownPictures = 0;
    int m_nRotateAngle = 0;
    bool m_bMosaic = false;
    bool m_bMirror = false;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;

    QByteArray m_baCameraName;      // the camera shown, or waited for
    DeviceWatcher* m_pDeviceWatcher = nullptr;
    QTimer* m_pReopenTimer = nullptr;
    QLabel* m_pMessage = nullptr;
    std::atomic<bool> m_bNotifyPending{false};
    bool m_bZoomedShown = false;       // as last told by DigitalZoomChanged
    bool m_bNegativeOffered = false;   // as last told by CameraEffectsChanged
    bool m_bBlackWhiteOffered = false;
    DigitalZoom m_zoom;
    QTimer* m_pZoomTimer = nullptr;
    QElapsedTimer m_zoomClock;
    int m_nZoomDirection = 0;
    QPointF m_ptPanStartCentre;
    std::unique_ptr<ViewRecorder> m_pRecorder;
    bool m_bPresenting = false;
    VirtualCamera* m_pVirtualCamera = nullptr;
};
